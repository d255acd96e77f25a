/*
 * Checks the arithmetic that fits a window's frame into a screen's available area. Two
 * table-driven tests pass rectangles and sizes straight to the functions, so their results do not
 * depend on the screen at hand. A third shows a real widget, calls keepOnScreen and compares the
 * frame it ends with to the area. Rows come from the _data slots, whose column names must match
 * those that QFETCH and QTEST look up.
 */
#include "Placement.h"

#include <QScreen>
#include <QWidget>
#include <QtTest>

using namespace orvex;

// The main window as it is created: 964 x 730 at left 512, top 3, plus a frame of the window
// manager's (a 30-pixel title bar and 1-pixel borders here).
constexpr QRect kWindow(512, 3, 966, 761);

// Qt Test runs the private slots as tests; one named like another plus _data only fills that
// test's table, so the two must be renamed together.
class TestPlacement : public QObject {
    Q_OBJECT
  private slots:
    void fitOnScreen_data();
    void fitOnScreen();
    void keepsAShownWindowOnScreen();
    void clientSizeAtFractionalScales_data();
    void clientSizeAtFractionalScales();
};

void TestPlacement::fitOnScreen_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("placed");
    QTest::newRow("1920x1080: where it is") << kWindow << QRect(0, 0, 1920, 1050) << kWindow;
    QTest::newRow("1600x1200: where it is") << kWindow << QRect(0, 0, 1600, 1170) << kWindow;
    // The right edge would be at 512 + 966 = 1478, past 1366, so the frame moves left to 1366 -
    // 966 = 400. Its height of 761 cannot fit in 738, so it goes to the top and is cut.
    QTest::newRow("1366x768: left, up and shorter")
        << kWindow << QRect(0, 0, 1366, 738) << QRect(400, 0, 966, 738);
    QTest::newRow("1600x900 at 125 %: 1280x720, smaller")
        << kWindow << QRect(0, 0, 1280, 690) << QRect(314, 0, 966, 690);
    QTest::newRow("1024x600: narrower too")
        << kWindow << QRect(0, 0, 1024, 576) << QRect(58, 0, 966, 576);
    QTest::newRow("800x600: as large as the screen")
        << kWindow << QRect(0, 0, 800, 570) << QRect(0, 0, 800, 570);
    QTest::newRow("a panel on top: below it")
        << kWindow << QRect(0, 32, 1920, 1048) << QRect(512, 32, 966, 761);
    QTest::newRow("a second screen to the right")
        << QRect(2400, 3, 966, 761) << QRect(1920, 0, 1366, 738) << QRect(2320, 0, 966, 738);
    QTest::newRow("left of the screen: moved right")
        << QRect(-100, 50, 966, 761) << QRect(0, 0, 1920, 1050) << QRect(0, 50, 966, 761);
    // A frame equal to the area must come back untouched; an edge compared one pixel off would
    // show here.
    QTest::newRow("exactly fitting")
        << QRect(0, 0, 966, 761) << QRect(0, 0, 966, 761) << QRect(0, 0, 966, 761);
}

void TestPlacement::fitOnScreen() {
    QFETCH(QRect, frame);
    QFETCH(QRect, available);
    // Qualified, since inside the class the plain name finds the slot and not the function under
    // test.
    QTEST(orvex::fitOnScreen(frame, available), "placed");
}

void TestPlacement::keepsAShownWindowOnScreen() {
    QWidget w;
    w.setGeometry(512, 3, 964, 730);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRect available = w.screen()->availableGeometry();
    if (available.contains(w.frameGeometry()))
        QSKIP("this screen is large enough for the window as it is");
    keepOnScreen(w);
    QVERIFY2(available.contains(w.frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(w.frameGeometry().x())
                            .arg(w.frameGeometry().y())
                            .arg(w.frameGeometry().width())
                            .arg(w.frameGeometry().height())));
}

void TestPlacement::clientSizeAtFractionalScales_data() {
    QTest::addColumn<QSize>("fitted");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QSize>("client");
    // The height of 720 is below the frame's 761, so it was cut: 720 - 31 = 689, less one pixel is
    // 688. The width of 966 was not cut and gives exactly 966 - 2 = 964.
    QTest::newRow("cut to the area at 150 %")
        << QSize(966, 720) << QSize(966, 761) << 1.5 << QSize(964, 688);
    QTest::newRow("cut at 125 %") << QSize(1280, 720) << QSize(1300, 761) << 1.25
                                  << QSize(1277, 688);
    QTest::newRow("cut at 100 %: exact")
        << QSize(1024, 600) << QSize(1100, 761) << 1.0 << QSize(1022, 569);
    QTest::newRow("cut at 200 %: exact")
        << QSize(960, 540) << QSize(966, 761) << 2.0 << QSize(958, 509);
    QTest::newRow("not cut at 150 %")
        << QSize(966, 761) << QSize(966, 761) << 1.5 << QSize(964, 730);
}

// Sizes cut to the area come a pixel short at a fractional scale, so that their rounding on the
// way to the screen cannot take the frame past it; others keep their size exactly.
void TestPlacement::clientSizeAtFractionalScales() {
    QFETCH(QSize, fitted);
    QFETCH(QSize, frame);
    QFETCH(qreal, scale);
    // The margins of the frame: two 1-pixel borders across, and a title bar and a border, 30 + 1,
    // down.
    QTEST(clientSizeToFit(fitted, frame, QSize(2, 31), scale), "client");
}

QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"
