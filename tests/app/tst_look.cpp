// How the window's text shows, in the font it was laid out for: ordinary text as dark as the font
// engine draws black, disabled tabs plainly fainter than any enabled text.
#include "Fonts.h"
#include "Ink.h"
#include "InputPages.h"
#include "MainWindow.h"
#include "RecordingSink.h"

#include <QAbstractButton>
#include <QApplication>
#include <QtTest>

using namespace orvex;

class TestLook : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { QVERIFY(useDesignFont(bundledFontFolder())); }
    void ordinaryTextIsDark();
    void disabledTabsAreFainterThanEnabledText();
};

void TestLook::ordinaryTextIsDark() {
    RecordingSink messages;
    MainConfigWindow w(messages);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(test::lightText(&w), QString());
}

// At 24 points the second page is enabled and the third is not; neither is on view.
void TestLook::disabledTabsAreFainterThanEnabledText() {
    RecordingSink messages;
    MainConfigWindow w(messages);
    w.findChild<QAbstractButton*>(QStringLiteral("OptNoInput24"))->click();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTabBar& tabs = *w.pages()->tabBar();
    QVERIFY(tabs.isTabEnabled(1));
    QVERIFY(!tabs.isTabEnabled(2));
    QCOMPARE(tabs.currentIndex(), 0);
    QCOMPARE(test::unfadedTabs(&w, tabs, 1), QString());
}

QTEST_MAIN(TestLook)
#include "tst_look.moc"
