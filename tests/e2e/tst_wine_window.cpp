// The window on Windows, under wine, against the Linux simulator: wine-window.sh links one
// simulator as the COM port in ORVEX_PANEL_COM and one that leaves the line on the read request
// as the port in ORVEX_HANGUP_COM. Ctrl+R reads the panel, as an engineer would.
#include "CaptionFit.h"
#include "Fonts.h"
#include "Ink.h"
#include "InputPages.h"
#include "InputProperties.h"
#include "MainWindow.h"
#include "Program.h"
#include "RecordingSink.h"
#include "SetupDialog.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvex;

namespace {

struct Running {
    explicit Running(QSettings& store) : program(store, messages), window(program.window()) {}

    // Ctrl+R on the shown, active window.
    bool readByShortcut() {
        window.show();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
        return true;
    }

    RecordingSink messages;
    Program program;
    MainConfigWindow& window;
};

int portFromEnvironment(const char* name) {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(name, &ok);
    return ok ? n : 0;
}

} // namespace

class TestWineWindow : public QObject {
    Q_OBJECT
  private slots:
    // As the program starts: in the fonts its package brings.
    void initTestCase() { QVERIFY(useDesignFont(bundledFontFolder())); }
    void init();
    void captionsFitOnWindows();
    void noWindowScrollBarsAtTheDefaultSize();
    void textIsDarkAndDisabledTabsFaint();
    void readsThePanelOnItsComPort();
    void reportsALineLostMidRead();

  private:
    void usePort(const char* variable);
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QSettings> store_;
};

void TestWineWindow::init() {
    store_.reset();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    store_ = std::make_unique<QSettings>(dir_->filePath(QStringLiteral("ORVEX-01.ini")),
                                         QSettings::IniFormat);
}

// Windows draws with its own font engine; in the bundled faces no caption is clipped.
void TestWineWindow::captionsFitOnWindows() {
    Running r(*store_);
    r.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&r.window));
    QCOMPARE(test::clippedCaptions(&r.window).join(QLatin1Char('\n')), QString());
    // To look at: ORVEX_SCREENSHOT=file.png.
    if (const QString shot = qEnvironmentVariable("ORVEX_SCREENSHOT"); !shot.isEmpty())
        QVERIFY(r.window.grab().save(shot));
    PortSettings settings(*store_);
    SetupDialog setup(r.messages, settings);
    setup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&setup));
    QCOMPARE(test::clippedCaptions(&setup).join(QLatin1Char('\n')), QString());
    // Its labels' face is missing here: the sans the window brings stands in, not wine's serif.
    const auto* baud = setup.findChild<QLabel*>(QStringLiteral("lblBaudRate"));
    QVERIFY(baud);
    QVERIFY2(QFontInfo(baud->font()).family().startsWith(QStringLiteral("DejaVu Sans")),
             qPrintable(QFontInfo(baud->font()).family()));
}

// On a screen with room for it, the window shows its whole surface, as on Linux.
void TestWineWindow::noWindowScrollBarsAtTheDefaultSize() {
    Running r(*store_);
    r.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&r.window));
    QTest::qWait(500); // the frame, and any refit it causes
    auto* scroll = qobject_cast<QScrollArea*>(r.window.centralWidget());
    QVERIFY(scroll);
    const QString sizes =
        QStringLiteral(
            "window %1x%2, menu bar %3 (hint %4, for its width %9), viewport %5x%6, surface %7x%8")
            .arg(r.window.width())
            .arg(r.window.height())
            .arg(r.window.menuBar()->height())
            .arg(r.window.menuBar()->sizeHint().height())
            .arg(scroll->viewport()->width())
            .arg(scroll->viewport()->height())
            .arg(scroll->widget()->minimumWidth())
            .arg(scroll->widget()->minimumHeight())
            .arg(r.window.menuBar()->heightForWidth(r.window.width()));
    qInfo("%s", qPrintable(sizes));
    QVERIFY2(!scroll->verticalScrollBar()->isVisible(), qPrintable(sizes));
    QVERIFY2(!scroll->horizontalScrollBar()->isVisible(), qPrintable(sizes));
}

// As Windows' font engine draws them: labels as dark as on Linux, and at 24 points the disabled
// tabs (from the third) plainly fainter than the enabled second one and than any label.
void TestWineWindow::textIsDarkAndDisabledTabsFaint() {
    Running r(*store_);
    r.window.findChild<QAbstractButton*>(QStringLiteral("OptNoInput24"))->click();
    r.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&r.window));
    QCOMPARE(test::lightText(&r.window), QString());
    QTabBar& tabs = *r.window.pages()->tabBar();
    QVERIFY(tabs.isTabEnabled(1));
    QVERIFY(!tabs.isTabEnabled(2));
    QCOMPARE(test::unfadedTabs(&r.window, tabs, 1), QString());
}

void TestWineWindow::usePort(const char* variable) {
    const int port = portFromEnvironment(variable);
    if (port == 0)
        QSKIP("run by wine-window.sh, which links the simulators as COM ports");
    store_->setValue(QStringLiteral("Setting/Comm Port"), port);
}

// The simulator answers at address 12 from its demonstration image, in which input 2 is NC.
void TestWineWindow::readsThePanelOnItsComPort() {
    usePort("ORVEX_PANEL_COM");
    Running p(*store_);
    QCOMPARE(p.window.editor(2)->inputType(), QStringLiteral("NO"));
    QVERIFY(p.readByShortcut());
    QTRY_COMPARE_WITH_TIMEOUT(p.messages.texts(), QStringList{QStringLiteral("UPLOAD COMPLETED")},
                              5000);
    QCOMPARE(p.window.currentAddressBox()->text(), QStringLiteral("12"));
    QCOMPARE(p.window.editor(2)->inputType(), QStringLiteral("NC"));
}

// The panel's side closes while the program waits for the reply: the read fails, as on Linux,
// and nothing read is shown.
void TestWineWindow::reportsALineLostMidRead() {
    usePort("ORVEX_HANGUP_COM");
    Running p(*store_);
    p.window.editor(5)->setInputType(QStringLiteral("NC"));
    QVERIFY(p.readByShortcut());
    QTRY_COMPARE_WITH_TIMEOUT(p.messages.texts(), QStringList{QStringLiteral("UPLOAD FAIL.")},
                              8000);
    QCOMPARE(p.messages.messages[0].icon, MessageSink::Icon::Error);
    QCOMPARE(p.window.editor(5)->inputType(), QStringLiteral("NC"));
    QCOMPARE(p.program.link().controller().state(), LinkState::Idle);
}

QTEST_MAIN(TestWineWindow)
#include "tst_wine_window.moc"
