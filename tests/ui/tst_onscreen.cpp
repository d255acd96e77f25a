// Run by under-openbox.sh: a real window manager frames the window after it is shown, and the
// whole frame, title bar included, must then lie in the screen's available area.
#include "MainWindow.h"
#include "Placement.h"
#include "RecordingSink.h"

#include <QScreen>
#include <QWindow>
#include <QtTest>

using namespace orvex;

namespace {

QString text(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TestOnScreen : public QObject {
    Q_OBJECT
  private slots:
    void mainWindowFrameStaysOnScreen();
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

QTEST_MAIN(TestOnScreen)
#include "tst_onscreen.moc"
