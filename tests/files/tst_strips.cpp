/*
 * Checks how legends become printable strips: the parsing of a cell size, the fitting of one
 * legend into a cell, the layout of cells on pages, and the HTML drawn from that layout. The tests
 * follow that path, from parseCellSize through fitLegend and legendStrips to stripsHtml. Sizes are
 * in millimetres and type sizes in points. Each fit is measured with estimatedWidth, so the sizes
 * checked rest on that estimate rather than on an installed font.
 */
#include "ConfigFile.h"
#include "Strips.h"

#include <QtTest>

using namespace orvex;
using namespace orvex::files;

namespace {

// What a fitted legend must be: whole, every line within the cell's room, the lines within its
// height.
void checkFitted(const QString& legend, const FittedLegend& f, CellSize cell) {
    // A line break may take the place of a space, so both sides are compared without spaces. This
    // catches a lost, repeated or reordered character, but not where the breaks fall. A failed
    // check returns from this helper only; the calling test is marked failed and runs on.
    QString kept = f.lines.join(QString());
    QCOMPARE(kept.remove(QLatin1Char(' ')), QString(legend).remove(QLatin1Char(' ')));
    for (const QString& line : f.lines)
        QVERIFY2(estimatedWidth(line, f.points) <= cell.width - 2 * kCellPadding, qPrintable(line));
    QVERIFY(double(f.lines.size()) * lineHeight(f.points) <= cell.height - 2 * kCellPadding);
}

// Gives every input a legend, including those above the point count, so a layout that ignores the
// count yields too many cells. The count must be one that pointCountOf knows, because its result
// is dereferenced unchecked.
ConfigFile withLegends(int points) {
    ConfigFile f;
    f.model.global.pointCount = *pointCountOf(points);
    for (int n = 1; n <= kInputCount; ++n)
        f.record.legends[std::size_t(n - 1)] = QStringLiteral("Zone %1 smoke").arg(n).toStdString();
    return f;
}

} // namespace

// Qt Test pairs each slot with the one of the same name ending in _data, and runs it once for each
// row that slot adds.
class TestStrips : public QObject {
    Q_OBJECT
  private slots:
    void cellSizes_data();
    void cellSizes();
    void legendsShrinkToFitAndNeverClip_data();
    void legendsShrinkToFitAndNeverClip();
    void belowTheLeastSizeIsWarned();
    void cellsInThePanelsOrderOnEnoughPages_data();
    void cellsInThePanelsOrderOnEnoughPages();
    void htmlDrawsEachPageToTheMillimetre();
};

void TestStrips::cellSizes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("width"); // 0: refused
    QTest::addColumn<double>("height");
    QTest::newRow("the default") << "30x15" << 30.0 << 15.0;
    QTest::newRow("a multiplication sign") << "40 \u00d7 20" << 40.0 << 20.0;
    QTest::newRow("tenths") << "25.5x12.5" << 25.5 << 12.5;
    QTest::newRow("too small") << "9x5" << 0.0 << 0.0;
    QTest::newRow("too tall") << "30x61" << 0.0 << 0.0;
    QTest::newRow("one number") << "30" << 0.0 << 0.0;
    QTest::newRow("three") << "30x15x2" << 0.0 << 0.0;
}

void TestStrips::cellSizes() {
    QFETCH(QString, text);
    QFETCH(double, width);
    QFETCH(double, height);
    const std::optional<CellSize> c = parseCellSize(text);
    // A width of 0 in the row stands for a refusal, and the height is then not looked at.
    QCOMPARE(c.has_value(), width > 0);
    if (c) {
        QCOMPARE(*c, (CellSize{width, height}));
        // What is compared is the size, not the spelling: "40 × 20" may be written back in another
        // form as long as it parses to 40 by 20.
        QCOMPARE(parseCellSize(cellSizeText(*c)), c);
    }
}

void TestStrips::legendsShrinkToFitAndNeverClip_data() {
    QTest::addColumn<QString>("legend");
    QTest::addColumn<double>("least"); // the sizes it takes, in points
    QTest::addColumn<double>("most");
    QTest::newRow("a short one") << "Tank low" << 14.0 << kLargestPoints;
    QTest::newRow("40 characters of words")
        << "Door contact, stair B east side (lev 3)" << 8.0 << 10.0;
    // With no space to break at, this legend can be split only inside the word.
    QTest::newRow("40 wide letters without a space") << QString(40, QLatin1Char('W')) << 6.5 << 8.0;
    QTest::newRow("one long word among short ones")
        << "Pump Hochdruckkesselspeisewasser 2" << 7.0 << 12.0;
}

// In the default cell, every legend of a legend's length fits at a size that reads, the longer
// ones smaller, whole, and within the cell.
void TestStrips::legendsShrinkToFitAndNeverClip() {
    QFETCH(QString, legend);
    QFETCH(double, least);
    QFETCH(double, most);
    const FittedLegend f = fitLegend(legend, kDefaultCell, estimatedWidth);
    QVERIFY(f.fits);
    QVERIFY(!f.belowLeast);
    QVERIFY2(f.points >= least && f.points <= most, qPrintable(QString::number(f.points)));
    checkFitted(legend, f, kDefaultCell);
    // An empty legend gives no lines at all, not one empty line.
    QCOMPARE(fitLegend(QString(), kDefaultCell, estimatedWidth).lines, QStringList());
}

// A cell too small for a legend at the least size still takes it whole, smaller, and says so;
// one too small for it at any size is told apart.
void TestStrips::belowTheLeastSizeIsWarned() {
    const QString legend = QStringLiteral("Door contact, stair B east side (lev 3)");
    const CellSize small{12, 6};
    const FittedLegend f = fitLegend(legend, small, estimatedWidth);
    QVERIFY(f.belowLeast);
    QVERIFY(f.fits);
    checkFitted(legend, f, small);
    ConfigFile config = withLegends(16);
    // Legends are indexed from 0, so index 4 is the INPUT 5 named in the warning.
    config.record.legends[4] = legend.toStdString();
    const LegendStrips strips = legendStrips(config, small, {190, 277}, estimatedWidth);
    QVERIFY(strips.warnings.size() >= 1);
    // The size in the warning comes from the direct fit above, so legendStrips must arrive at the
    // same size as fitLegend for the same cell and measure.
    QVERIFY2(strips.warnings.join(QLatin1Char('\n'))
                 .contains(QStringLiteral("INPUT 5: its legend fits the cell only at %1 pt, below "
                                          "the least size that reads, 6 pt")
                               .arg(f.points)),
             qPrintable(strips.warnings.join(QLatin1Char('\n'))));
    const FittedLegend none = fitLegend(QString(200, QLatin1Char('W')), {10, 5}, estimatedWidth);
    QVERIFY(!none.fits);
}

void TestStrips::cellsInThePanelsOrderOnEnoughPages_data() {
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("columns");
    QTest::newRow("64 in the default cell") << 64 << "30x15" << 1 << 5;
    QTest::newRow("16 in the default cell") << 16 << "30x15" << 1 << 5;
    // Three columns of 50 mm and six rows of 40 mm (240 of 277 mm) make 18 cells a page; three
    // pages hold 54 inputs and the fourth the last 10.
    QTest::newRow("64 in large cells") << 64 << "50x40" << 4 << 3;
}

// One cell an input in use, in order along the rows, within the page and apart from each other.
void TestStrips::cellsInThePanelsOrderOnEnoughPages() {
    QFETCH(int, points);
    QFETCH(QString, cell);
    QFETCH(int, pages);
    QFETCH(int, columns);
    const QSizeF area(190, 277);
    const CellSize size = *parseCellSize(cell);
    const LegendStrips s = legendStrips(withLegends(points), size, area, estimatedWidth);
    QCOMPARE(s.pages.size(), pages);
    // Runs on across pages without a reset, so a skipped or repeated input shows at once, and the
    // final value proves that the last input was reached.
    int next = 1;
    for (const StripPage& page : s.pages) {
        for (qsizetype i = 0; i < page.cells.size(); ++i) {
            const StripCell& c = page.cells[i];
            QCOMPARE(c.input, next++);
            QVERIFY(c.left >= 0 && c.left + size.width <= area.width());
            QVERIFY(c.top >= 0 && c.top + size.height <= area.height());
            // The remainder picks the cell of the same column in the page's first row. With 3
            // columns, cell 7 must line up with cell 1.
            QCOMPARE(c.left, page.cells[i % columns].left);
            // The first cell of a row has no neighbour to its left; every other one must start
            // exactly where the one before it ends.
            if (i > 0 && i % columns != 0)
                QCOMPARE(c.left, page.cells[i - 1].left + size.width);
        }
    }
    QCOMPARE(next, points + 1);
    QVERIFY(s.warnings.isEmpty());
}

void TestStrips::htmlDrawsEachPageToTheMillimetre() {
    ConfigFile config = withLegends(64);
    config.record.legends[0] = "Pump <2> & \"B\"";
    config.record.site.panel = "AN-3";
    const LegendStrips s = legendStrips(config, {50, 40}, {190, 277}, estimatedWidth);
    // The 10 mm margin on both sides turns the 210 by 297 page into the 190 by 277 area laid out
    // above.
    const QString html = stripsHtml(s, {210, 297}, 10);
    QCOMPARE(html.count(QStringLiteral("<svg ")), 4);
    QCOMPARE(html.count(QStringLiteral("<rect ")), 64);
    QVERIFY(html.contains(QStringLiteral("width=\"210.00mm\" height=\"297.00mm\"")));
    // The legend is checked in two pieces, either side of its ampersand, so a line break there
    // does not matter.
    QVERIFY(html.contains(QStringLiteral("Pump &lt;2&gt;")));
    QVERIFY(html.contains(QStringLiteral("&quot;B&quot;</text>")));
    QVERIFY(!html.contains(QStringLiteral("<2>")));
    QVERIFY(html.contains(QStringLiteral("ORVEX-01 legend strips \u2014 AN-3")));
    for (const char* outside : {"<script", "href=", "url(", "@import"})
        QVERIFY2(!html.contains(QLatin1String(outside)), outside);
}

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included here,
// after the class.
QTEST_MAIN(TestStrips)
#include "tst_strips.moc"
