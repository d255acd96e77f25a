#include "Contrast.h"

#include <QtTest>

#include <array>

using namespace orvex;

class TestContrast : public QObject {
    Q_OBJECT
  private slots:
    void ratio_data();
    void ratio();
    void focusColour_data();
    void focusColour();
    void fadedToward_data();
    void fadedToward();
};

void TestContrast::ratio_data() {
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("either order") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("same colour") << QColor(0x33, 0x66, 0x99) << QColor(0x33, 0x66, 0x99) << 1.0;
    // Figures the guidelines' own examples give.
    QTest::newRow("777777 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
    QTest::newRow("highlight on white") << QColor(0xC0, 0xC0, 0xC0) << QColor(Qt::white) << 1.82;
    QTest::newRow("highlight on black") << QColor(0xC0, 0xC0, 0xC0) << QColor(Qt::black) << 11.54;
    // The linear part of the curve, below 0.04045.
    QTest::newRow("near black") << QColor(0x0A, 0x0A, 0x0A) << QColor(Qt::black) << 1.061;
    // Green weighs most, blue least.
    QTest::newRow("pure green") << QColor(0, 255, 0) << QColor(Qt::black) << 15.30;
    QTest::newRow("pure blue") << QColor(0, 0, 255) << QColor(Qt::black) << 2.44;
}

void TestContrast::ratio() {
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    const double got = contrastRatio(a, b);
    QVERIFY2(qAbs(got - ratio) < 0.01, qPrintable(QString::number(got)));
}

void TestContrast::focusColour_data() {
    QTest::addColumn<QColor>("preferred");
    QTest::addColumn<QColor>("first");
    QTest::addColumn<QColor>("second");
    QTest::addColumn<QColor>("chosen");
    const QColor highlight(0xC0, 0xC0, 0xC0);
    const QColor face(0xEF, 0xEF, 0xEF);
    const QColor darkFace(0x35, 0x35, 0x35);
    QTest::newRow("dark text on highlight and face")
        << QColor(0x20, 0x20, 0x20) << highlight << face << QColor(0x20, 0x20, 0x20);
    // Fusion's selection blue passes on the face (3.2:1) but not on the highlight (2:1).
    QTest::newRow("blue on highlight and face")
        << QColor(0x30, 0x8C, 0xC6) << highlight << face << QColor(Qt::black);
    QTest::newRow("light text on a dark face")
        << QColor(Qt::white) << darkFace << darkFace << QColor(Qt::white);
    QTest::newRow("dark text on a dark face")
        << QColor(Qt::black) << darkFace << darkFace << QColor(Qt::white);
    // No colour reaches 3:1 on both; the better of black and white is taken.
    QTest::newRow("highlight and a dark face")
        << QColor(Qt::red) << highlight << darkFace << QColor(Qt::white);
}

// The colour chosen reaches 3:1 on every background, whenever one can.
void TestContrast::focusColour() {
    QFETCH(QColor, preferred);
    QFETCH(QColor, first);
    QFETCH(QColor, second);
    const std::array<QColor, 2> backgrounds{first, second};
    const QColor chosen = orvex::focusColour(preferred, backgrounds);
    QTEST(chosen, "chosen");
}

void TestContrast::fadedToward_data() {
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("first");
    QTest::addColumn<QColor>("second");
    QTest::addColumn<bool>("kept");
    const QColor window(0xEF, 0xEF, 0xEF);
    const QColor face(0xF0, 0xF0, 0xF0);
    // Fusion's disabled grey is already faint; Windows' grey text is not.
    QTest::newRow("Fusion's grey") << QColor(190, 190, 190) << window << window << true;
    QTest::newRow("Windows' grey") << QColor(0x6D, 0x6D, 0x6D) << face << window << false;
    QTest::newRow("black") << QColor(Qt::black) << face << window << false;
    QTest::newRow("white on a dark face")
        << QColor(Qt::white) << QColor(0x35, 0x35, 0x35) << QColor(0x35, 0x35, 0x35) << false;
    QTest::newRow("the background itself") << window << window << face << true;
}

// A colour is kept where it is faint enough, else brought toward the first background only as
// far as the contrast needs: by a byte more it would still contrast too much.
void TestContrast::fadedToward() {
    QFETCH(QColor, text);
    QFETCH(QColor, first);
    QFETCH(QColor, second);
    const std::array<QColor, 2> backgrounds{first, second};
    const QColor faded = orvex::fadedToward(text, backgrounds, kDisabledContrast);
    const auto most = [&backgrounds](const QColor& c) {
        return std::max(contrastRatio(c, backgrounds[0]), contrastRatio(c, backgrounds[1]));
    };
    QVERIFY2(most(faded) <= kDisabledContrast, qPrintable(faded.name()));
    QFETCH(bool, kept);
    if (kept) {
        QCOMPARE(faded, text);
        return;
    }
    // Between the text and the background, a byte short of the colour that is faint enough.
    const int step = faded.red() > text.red() ? -1 : 1;
    const QColor darker(faded.red() + step, faded.green() + step, faded.blue() + step);
    QVERIFY2(most(darker) > kDisabledContrast, qPrintable(faded.name()));
    QVERIFY((faded.red() - text.red()) * (first.red() - faded.red()) >= 0);
}

QTEST_APPLESS_MAIN(TestContrast)
#include "tst_contrast.moc"
