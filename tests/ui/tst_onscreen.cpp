// Run by under-openbox.sh: a real window manager frames the window after it is shown, and the
// whole frame, title bar included, must then lie in the screen's available area.
#include "MainWindow.h"
#include "Placement.h"
#include "PortSettings.h"
#include "RecordingSink.h"
#include "SetupDialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

using namespace orvex;

namespace {

QString text(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString focused() {
    const QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QStringLiteral("(nothing)");
}

// The stops that `count` presses of `key` pass through, from where focus is now.
QStringList walk(Qt::Key key, int count) {
    QStringList stops;
    for (int i = 0; i < count; ++i) {
        QTest::keyClick(QApplication::focusWidget(), key);
        stops << focused();
    }
    return stops;
}

} // namespace

class TestOnScreen : public QObject {
    Q_OBJECT
  private slots:
    void mainWindowFrameStaysOnScreen();
    void setupDialogOnScreenAndByKeyboard();
};

void TestOnScreen::mainWindowFrameStaysOnScreen() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server with a window manager (see under-openbox.sh)");
    RecordingSink messages;
    MainConfigWindow w(messages);
    // As the program starts it.
    w.show();
    keepOnScreen(w);
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Framed: a title bar above the client area.
    QTRY_VERIFY_WITH_TIMEOUT(w.windowHandle()->frameMargins().top() > 0, 5000);
    const QRect available = w.screen()->availableGeometry();
    QTRY_VERIFY2_WITH_TIMEOUT(
        available.contains(w.frameGeometry()),
        qPrintable(text(w.frameGeometry()) + QStringLiteral(" in ") + text(available)), 5000);
    // And it stays there: no late move by either side puts it back.
    QTest::qWait(500);
    QVERIFY2(available.contains(w.frameGeometry()),
             qPrintable(text(w.frameGeometry()) + QStringLiteral(" in ") + text(available)));
    // Where it had to shrink, only as far as the area; elsewhere it keeps its own size.
    const QRect frame = w.frameGeometry();
    QVERIFY(frame.width() == available.width() || w.width() == w.maximumWidth());
    if (const QString shot = qEnvironmentVariable("ORVEX_SCREENSHOT"); !shot.isEmpty())
        QVERIFY(w.screen()->grabWindow(0).save(shot));
}

// The Setup dialog, opened over the window as the menu opens it: framed whole on the screen, and
// usable without a mouse. The four fixed line settings are disabled, so no stops.
void TestOnScreen::setupDialogOnScreenAndByKeyboard() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server with a window manager (see under-openbox.sh)");
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QSettings store(home.filePath(QStringLiteral("ORVEX-01.conf")), QSettings::IniFormat);
    PortSettings settings(store);
    RecordingSink messages;
    MainConfigWindow w(messages);
    w.show();
    keepOnScreen(w);
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QPointer<SetupDialog> d = SetupDialog::showOnce(messages, settings, &w);
    QVERIFY(QTest::qWaitForWindowExposed(d));
    QTRY_VERIFY_WITH_TIMEOUT(d->windowHandle()->frameMargins().top() > 0, 5000);
    const QRect available = d->screen()->availableGeometry();
    QTRY_VERIFY2_WITH_TIMEOUT(
        available.contains(d->frameGeometry()),
        qPrintable(text(d->frameGeometry()) + QStringLiteral(" in ") + text(available)), 5000);

    QTRY_VERIFY_WITH_TIMEOUT(d->isActiveWindow(), 5000);
    QCOMPARE(focused(), QStringLiteral("Combo3"));
    QCOMPARE(walk(Qt::Key_Tab, 3),
             (QStringList{QStringLiteral("Command1"), QStringLiteral("Command2"),
                          QStringLiteral("Combo3")}));
    QCOMPARE(walk(Qt::Key_Backtab, 3),
             (QStringList{QStringLiteral("Command2"), QStringLiteral("Command1"),
                          QStringLiteral("Combo3")}));
    // Alt+Down opens the port list; Esc closes the list first, then the dialog.
    auto* ports = d->findChild<QComboBox*>(QStringLiteral("Combo3"));
    QTest::keyClick(ports, Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY_WITH_TIMEOUT(ports->view()->isVisible(), 5000);
    QTest::keyClick(ports->view(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!ports->view()->isVisible(), 5000);
    QVERIFY(d && d->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!d, 5000);       // closed, and gone with it
    QCOMPARE(store.allKeys(), QStringList{}); // Esc stores nothing
}

QTEST_MAIN(TestOnScreen)
#include "tst_onscreen.moc"
