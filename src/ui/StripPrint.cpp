/*
 * Turns a configuration's key legends into pages of cells and paints them on a paged device. The
 * layout is in millimetres and is computed elsewhere from two things measured here, the printable
 * area and the width of each text; painting then converts each position to device pixels.
 * Measuring and drawing share one font function and one scale, so a legend takes the width the
 * layout reckoned with. Strips should therefore be printed on a device with the same page layout
 * and resolution as the one they were made for.
 */
#include "StripPrint.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>

namespace orvex {

namespace {

constexpr double kMarkLength = 4;
constexpr double kHeadingPoints = 7;

QFont legendFont(double points) {
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(points);
    return font;
}

// Millimetres on the device, as pixels.
class Scale {
  public:
    // One factor, from the horizontal resolution, serves both axes: at 254 dpi a millimetre is 10
    // pixels.
    explicit Scale(const QPaintDevice& device) : perMm_(device.logicalDpiX() / 25.4) {}
    [[nodiscard]] double operator()(double mm) const { return mm * perMm_; }
    [[nodiscard]] double mm(double px) const { return px / perMm_; }

  private:
    double perMm_;
};

void drawMarks(QPainter& p, const Scale& px, const files::StripPage& page, files::CellSize cell) {
    const double right = page.gridLeft + page.gridWidth;
    const double bottom = page.gridTop + page.gridHeight;
    p.setPen(QPen(Qt::black, px(0.15)));
    // The 0.01 mm of slack keeps the last mark when repeated adding overshoots the edge by a
    // rounding error. The cell size must be above zero, or the loop would not end.
    for (double x = page.gridLeft; x <= right + 0.01; x += cell.width) {
        p.drawLine(QPointF(px(x), px(page.gridTop - 1 - kMarkLength)),
                   QPointF(px(x), px(page.gridTop - 1)));
        p.drawLine(QPointF(px(x), px(bottom + 1)), QPointF(px(x), px(bottom + 1 + kMarkLength)));
    }
    for (double y = page.gridTop; y <= bottom + 0.01; y += cell.height) {
        p.drawLine(QPointF(px(page.gridLeft - 1 - kMarkLength), px(y)),
                   QPointF(px(page.gridLeft - 1), px(y)));
        p.drawLine(QPointF(px(right + 1), px(y)), QPointF(px(right + 1 + kMarkLength), px(y)));
    }
}

void drawCell(QPainter& p, const Scale& px, const files::StripCell& c, files::CellSize cell) {
    p.setPen(QPen(QColor(0xbb, 0xbb, 0xbb), px(0.1)));
    p.drawRect(QRectF(px(c.left), px(c.top), px(cell.width), px(cell.height)));
    if (c.legend.lines.isEmpty())
        return;
    p.setPen(Qt::black);
    p.setFont(legendFont(c.legend.points));
    const QFontMetricsF metrics(p.font(), p.device());
    const double line = files::lineHeight(c.legend.points);
    // Centres the block of lines: two lines of 4 mm in a 12 mm cell start 2 mm below its top.
    const double top = c.top + (cell.height - double(c.legend.lines.size()) * line) / 2;
    for (qsizetype i = 0; i < c.legend.lines.size(); ++i) {
        const QString& text = c.legend.lines[i];
        const double width = metrics.horizontalAdvance(text);
        // drawText takes a baseline, so the font's height is centred in the line's and its ascent
        // added.
        const double baseline =
            px(top + double(i) * line) + (px(line) - metrics.height()) / 2 + metrics.ascent();
        p.drawText(QPointF(px(c.left + cell.width / 2) - width / 2, baseline), text);
    }
}

} // namespace

files::LegendStrips stripsFor(const files::ConfigFile& config, files::CellSize cell,
                              QPagedPaintDevice& device) {
    const Scale px(device);
    const files::TextWidth width = [&device, &px](const QString& line, double points) {
        // Measured in device pixels and handed back in millimetres, the layout's unit.
        return px.mm(QFontMetricsF(legendFont(points), &device).horizontalAdvance(line));
    };
    const QSizeF area = device.pageLayout().paintRect(QPageLayout::Millimeter).size();
    return files::legendStrips(config, cell, area, width);
}

void printStrips(const files::LegendStrips& strips, QPagedPaintDevice& device) {
    QPainter p(&device);
    const Scale px(device);
    for (qsizetype n = 0; n < strips.pages.size(); ++n) {
        // The painter already starts on a first page, so a new one is asked for only between
        // pages.
        if (n > 0)
            device.newPage();
        const files::StripPage& page = strips.pages[n];
        // Set again for each page, since drawing cells changes the painter's font.
        p.setPen(Qt::black);
        p.setFont(legendFont(kHeadingPoints));
        p.drawText(QPointF(0, QFontMetricsF(p.font(), &device).ascent()),
                   QStringLiteral("%1 \u00b7 cells %2 \u00d7 %3 mm \u00b7 page %4 of %5")
                       .arg(strips.title)
                       .arg(strips.cell.width)
                       .arg(strips.cell.height)
                       .arg(n + 1)
                       .arg(strips.pages.size()));
        for (const files::StripCell& c : page.cells)
            drawCell(p, px, c, strips.cell);
        drawMarks(p, px, page, strips.cell);
    }
}

} // namespace orvex
