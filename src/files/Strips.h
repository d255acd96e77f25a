#pragma once

#include "ConfigFile.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace orvex::files {

// Printed legend inserts: a cell for each input in use, in the panel's order, to cut out and
// slide behind the input's window. Sizes are in millimetres.
struct CellSize {
    double width = 30;
    double height = 15;
    bool operator==(const CellSize&) const = default;
};
constexpr CellSize kDefaultCell{30, 15};
// "30x15" (or "30×15", with a decimal point allowed): from 10 x 5 to 100 x 60 mm.
[[nodiscard]] std::optional<CellSize> parseCellSize(const QString& text);
[[nodiscard]] QString cellSizeText(CellSize cell);

// The legend's type: as large as fits, down to the least size that reads; a legend that fits
// only smaller is still shrunk until it fits, never clipped, and warned of.
constexpr double kLargestPoints = 16;
constexpr double kLeastPoints = 6;
constexpr double kCellPadding = 1.5;
// The width a line takes at a size, in millimetres.
using TextWidth = std::function<double(const QString& line, double points)>;
[[nodiscard]] double lineHeight(double points);
// A width that is never less than DejaVu Sans gives, for a writer that cannot measure.
[[nodiscard]] double estimatedWidth(const QString& line, double points);

struct FittedLegend {
    QStringList lines;
    double points = 0;
    bool belowLeast = false;
    bool fits = true; // false only for a cell too small for it at any size that prints
};
[[nodiscard]] FittedLegend fitLegend(const QString& legend, CellSize cell, const TextWidth& width);

struct StripCell {
    int input = 0;
    double left = 0; // from the page's printable area
    double top = 0;
    FittedLegend legend;
};
struct StripPage {
    QList<StripCell> cells;
    double gridLeft = 0, gridTop = 0, gridWidth = 0, gridHeight = 0;
};
struct LegendStrips {
    QString title;
    QSizeF area; // the printable area
    CellSize cell;
    QList<StripPage> pages;
    QStringList warnings; // "INPUT 7: its legend fits only at 4.5 pt"
};
// `area` is the printable area in millimetres.
[[nodiscard]] LegendStrips legendStrips(const ConfigFile& config, CellSize cell, QSizeF area,
                                        const TextWidth& width);

// One HTML page a sheet, each an SVG drawn to the millimetre, with nothing outside it.
[[nodiscard]] QString stripsHtml(const LegendStrips& strips, QSizeF paper, double margin);

} // namespace orvex::files
