/*
 * Turns a configuration's legends into sheets of cells to cut out, first as a layout in
 * millimetres and then as HTML with one SVG a page. legendStrips shares the inputs out over pages
 * and has fitLegend choose each legend's line breaks and type size; stripsHtml draws what that
 * layout holds and measures no text again. Text widths come from the caller's TextWidth, for which
 * estimatedWidth can serve. Layout positions count from the printable area's corner, and
 * stripsHtml adds the paper's margin.
 */
#include "Strips.h"

#include "OutsideText.h"
#include "Record.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace orvex::files {

namespace {

constexpr double kMillimetresAPoint = 25.4 / 72;
// Room around the grid for the cutting marks, and above it for the page's heading.
constexpr double kMarkRoom = 6;
// With the 1 mm gap stripsHtml leaves before a mark, its far end is 5 mm from the grid, inside the
// 6 mm of kMarkRoom; change them together.
constexpr double kMarkLength = 4;
constexpr double kHeadingRoom = 8;
constexpr double kHeadingPoints = 7;
constexpr double kSmallestPoints = 2;
// Halves are exact in binary, so stepping down from 16 lands on 2 exactly and that size is tried
// too.
constexpr double kStep = 0.5;

// Advances of DejaVu Sans, in 2048ths of an em, from the space to the tilde.
constexpr int kAdvances[] = {
    651,  823,  940,  1716, 1303, 1946, 1597, 563,  799,  799,  1024, 1716, 651,  739,  651,  690,
    1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 690,  690,  1716, 1716, 1716, 1087,
    2048, 1401, 1405, 1430, 1577, 1294, 1178, 1587, 1540, 604,  604,  1343, 1141, 1767, 1532, 1612,
    1235, 1612, 1423, 1300, 1251, 1499, 1401, 2025, 1403, 1251, 1403, 799,  690,  799,  1716, 1024,
    1024, 1255, 1300, 1126, 1300, 1260, 721,  1300, 1298, 569,  569,  1186, 569,  1995, 1298, 1253,
    1300, 1300, 842,  1067, 803,  1298, 1212, 1675, 1212, 1212, 1075, 1303, 690,  1303, 1716};

// The text broken into lines no wider than `room`, at word ends where it can be, else within a
// word too long for a line.
QStringList wrapped(const QString& text, double room, double points, const TextWidth& width) {
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (width(longer, points) <= room) {
            line = longer;
            continue;
        }
        // Nothing is added when the word that is too long comes first, so no blank line heads the
        // legend.
        if (!line.isEmpty())
            lines << line;
        line = word;
        while (line.size() > 1 && width(line, points) > room) {
            // Starting from one character makes each round shorten the line, so the loop ends even
            // where a single character is wider than the room. If four characters fit, a
            // ten-letter word becomes pieces of 4, 4 and 2, and the last piece stays in `line` for
            // the next word to join.
            qsizetype fits = 1;
            while (fits + 1 < line.size() && width(line.left(fits + 1), points) <= room)
                ++fits;
            lines << line.left(fits);
            line = line.mid(fits);
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

// wrapped() heeds the width alone, so the height is judged here. Two lines at 14 pt take 11.85 mm
// and fit the 12 mm that a 15 mm cell leaves; at 14.5 pt they take 12.28 mm and do not. The width
// is tested again because a lone character may still be too wide.
bool fits(const QStringList& lines, double points, CellSize room, const TextWidth& width) {
    if (double(lines.size()) * lineHeight(points) > room.height)
        return false;
    return std::all_of(lines.begin(), lines.end(),
                       [&](const QString& l) { return width(l, points) <= room.width; });
}

QString title(const ConfigFile& config) {
    QStringList where;
    for (const std::string* text :
         {&config.record.site.panel, &config.record.site.location, &config.record.site.site})
        if (!text->empty())
            where << QString::fromStdString(escapedControls(*text));
    QString t = QStringLiteral("ORVEX-01 legend strips");
    if (!where.isEmpty())
        t += QStringLiteral(" \u2014 ") + where.join(QStringLiteral(", "));
    return t;
}

// SVG wants a point as the decimal sign, which QString::number writes whatever the locale.
QString number(double mm) {
    return QString::number(mm, 'f', 2);
}

QString svgLine(double x1, double y1, double x2, double y2, const char* stroke, double width) {
    return QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" "
                          "stroke-width=\"%6\"/>")
        .arg(number(x1), number(y1), number(x2), number(y2), QLatin1String(stroke), number(width));
}

// The font size is converted because the drawing's unit is a millimetre. All the values go in by
// one arg() call, so a legend that itself contains "%1" is kept as written; escaping keeps its <
// and & from being read as markup.
QString svgText(double x, double baseline, double points, const QString& text, const char* anchor) {
    return QStringLiteral("<text x=\"%1\" y=\"%2\" font-size=\"%3\" text-anchor=\"%4\">%5</text>")
        .arg(number(x), number(baseline), number(points * kMillimetresAPoint),
             QLatin1String(anchor), text.toHtmlEscaped());
}

} // namespace

std::optional<CellSize> parseCellSize(const QString& text) {
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\d+(?:\\.\\d+)?)\\s*[x\u00d7X]\\s*(\\d+(?:\\.\\d+)?)\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const CellSize c{m.captured(1).toDouble(), m.captured(2).toDouble()};
    // Both bounds are inclusive: "10x5" passes, "9.5x15" is refused. legendStrips divides by these
    // sizes, so a cell made any other way must also be above zero.
    if (c.width < 10 || c.width > 100 || c.height < 5 || c.height > 60)
        return std::nullopt;
    return c;
}

QString cellSizeText(CellSize cell) {
    return QStringLiteral("%1x%2").arg(cell.width).arg(cell.height);
}

double lineHeight(double points) {
    return points * 1.2 * kMillimetresAPoint;
}

// Sums the advances in ems, then scales them: "PUMP" is 5736 / 2048 = 2.80 em, which at 10 pt and
// with 5 % added gives 10.37 mm. Outside the table, a letter below U+0250 counts as wide as "O"
// and other characters as a full em.
double estimatedWidth(const QString& line, double points) {
    double ems = 0;
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u <= 0x7E)
            ems += kAdvances[u - 0x20] / 2048.0;
        else if (c.isLowSurrogate())
            continue; // counted with its high half
        else
            ems += c.isLetter() && u < 0x0250 ? 1612 / 2048.0 : 1.0;
    }
    return ems * points * kMillimetresAPoint * 1.05; // a little over, never under
}

// Takes the first size, from the largest down, at which the lines fit, and wraps afresh at each
// since the breaks move with the size. A blank legend gives no lines with `fits` still true, so
// its cell is printed empty and without a warning.
FittedLegend fitLegend(const QString& legend, CellSize cell, const TextWidth& width) {
    const QString text = legend.simplified();
    if (text.isEmpty())
        return {};
    const CellSize room{cell.width - 2 * kCellPadding, cell.height - 2 * kCellPadding};
    FittedLegend f;
    for (double points = kLargestPoints; points >= kSmallestPoints; points -= kStep) {
        f = {wrapped(text, room.width, points, width), points, points < kLeastPoints};
        if (fits(f.lines, points, room, width))
            return f;
    }
    // `f` still holds the lines tried at 2 pt, so they are drawn all the same. belowLeast is set
    // as well, which is why legendStrips asks about `fits` first.
    f.fits = false; // at the smallest: a cell this small takes no legend whole
    return f;
}

LegendStrips legendStrips(const ConfigFile& config, CellSize cell, QSizeF area,
                          const TextWidth& width) {
    LegendStrips s;
    s.title = title(config);
    s.area = area;
    s.cell = cell;
    // At least one column and one row, so a cell larger than the area still gets a page and the
    // remainder below never divides by zero. An area of 190 x 277 mm with 30 x 15 mm cells gives 5
    // columns and 17 rows, 85 cells a page.
    const int columns = std::max(1, int(std::floor((area.width() - 2 * kMarkRoom) / cell.width)));
    const int rows =
        std::max(1, int(std::floor((area.height() - kHeadingRoom - 2 * kMarkRoom) / cell.height)));
    const int count = countOf(config.model.global.pointCount);
    for (int n = 1; n <= count; ++n) {
        const int at = (n - 1) % (columns * rows);
        if (at == 0) {
            // The last page's grid shrinks to what is left: in 5 columns of 30 mm, 7 inputs take
            // 150 mm and (7 + 4) / 5 = 2 rows, while 3 inputs take 90 mm and one row.
            const int left = std::min(columns * rows, count - n + 1);
            StripPage page;
            page.gridWidth = std::min(columns, left) * cell.width;
            page.gridHeight = ((left + columns - 1) / columns) * cell.height;
            page.gridLeft = (area.width() - page.gridWidth) / 2;
            page.gridTop = kHeadingRoom + kMarkRoom;
            s.pages << page;
        }
        StripPage& page = s.pages.last();
        StripCell c;
        c.input = n;
        // Cells fill row by row: with 5 columns, input 7 has `at` 6 and stands second in the
        // second row.
        c.left = page.gridLeft + (at % columns) * cell.width;
        c.top = page.gridTop + (at / columns) * cell.height;
        c.legend = fitLegend(QString::fromStdString(config.record.legend(n)), cell, width);
        if (!c.legend.fits)
            s.warnings << QStringLiteral("INPUT %1: its legend does not fit the cell even at "
                                         "%2 pt: give it fewer words, or the cells more room")
                              .arg(n)
                              .arg(kSmallestPoints);
        else if (c.legend.belowLeast)
            s.warnings << QStringLiteral("INPUT %1: its legend fits the cell only at %2 pt, "
                                         "below the least size that reads, %3 pt")
                              .arg(n)
                              .arg(c.legend.points)
                              .arg(kLeastPoints);
        page.cells << c;
    }
    return s;
}

QString stripsHtml(const LegendStrips& s, QSizeF paper, double margin) {
    QString out =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>%1</title>\n<style>\n@page { size: %2mm %3mm; margin: 0; }\n"
                       "body { margin: 0; }\n"
                       "svg { display: block; page-break-after: always; font-family: \"DejaVu "
                       "Sans\", sans-serif; }\n</style>\n</head>\n<body>\n")
            .arg(s.title.toHtmlEscaped(), number(paper.width()), number(paper.height()));
    for (qsizetype p = 0; p < s.pages.size(); ++p) {
        const StripPage& page = s.pages[p];
        // The viewBox repeats the size in millimetres, so one unit is one millimetre; the
        // translation moves the origin from the paper's corner to the printable area's.
        out += QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1mm\" "
                              "height=\"%2mm\" viewBox=\"0 0 %1 %2\">\n<g transform=\"translate(%3 "
                              "%3)\">\n")
                   .arg(number(paper.width()), number(paper.height()), number(margin));
        out += svgText(0, kHeadingPoints * kMillimetresAPoint, kHeadingPoints,
                       QStringLiteral("%1 \u00b7 cells %2 \u00d7 %3 mm \u00b7 page %4 of %5")
                           .arg(s.title)
                           .arg(s.cell.width)
                           .arg(s.cell.height)
                           .arg(p + 1)
                           .arg(s.pages.size()),
                       "start") +
               QLatin1Char('\n');
        for (const StripCell& c : page.cells) {
            out += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" "
                                  "fill=\"none\" stroke=\"#bbb\" stroke-width=\"0.1\"/>\n")
                       .arg(number(c.left), number(c.top), number(s.cell.width),
                            number(s.cell.height));
            // Centres the block of lines, with each baseline 0.78 of a line height below its
            // line's top. One line at 16 pt is 6.77 mm high, so in a 15 mm cell it starts 4.11 mm
            // down and its baseline lies 9.40 mm down.
            const double block = double(c.legend.lines.size()) * lineHeight(c.legend.points);
            const double top = c.top + (s.cell.height - block) / 2;
            for (qsizetype i = 0; i < c.legend.lines.size(); ++i)
                out += svgText(c.left + s.cell.width / 2,
                               top + (double(i) + 0.78) * lineHeight(c.legend.points),
                               c.legend.points, c.legend.lines[i], "middle") +
                       QLatin1Char('\n');
        }
        // Cutting marks on every cell edge, outside the grid.
        const double right = page.gridLeft + page.gridWidth;
        const double bottom = page.gridTop + page.gridHeight;
        // The 0.01 mm takes up the rounding error of repeated addition, which could otherwise lose
        // the mark at the far edge. Five columns get six marks.
        for (double x = page.gridLeft; x <= right + 0.01; x += s.cell.width)
            out += svgLine(x, page.gridTop - 1 - kMarkLength, x, page.gridTop - 1, "#000", 0.15) +
                   svgLine(x, bottom + 1, x, bottom + 1 + kMarkLength, "#000", 0.15) +
                   QLatin1Char('\n');
        for (double y = page.gridTop; y <= bottom + 0.01; y += s.cell.height)
            out += svgLine(page.gridLeft - 1 - kMarkLength, y, page.gridLeft - 1, y, "#000", 0.15) +
                   svgLine(right + 1, y, right + 1 + kMarkLength, y, "#000", 0.15) +
                   QLatin1Char('\n');
        out += QStringLiteral("</g>\n</svg>\n");
    }
    return out + QStringLiteral("</body>\n</html>\n");
}

} // namespace orvex::files
