/*
 * Prints a configuration as a commissioning sheet or as legend strips. The options are checked
 * first, then the configuration comes either from a panel through a session or from a file or
 * standard input through load(). Both ways fill the same configuration and the origin's source
 * text, so the printing at the end does not depend on where they came from.
 */
#include "Commands.h"

#include "Command.h"
#include "ExitFor.h"
#include "FileArguments.h"
#include "Sheet.h"
#include "Strips.h"

#include <QFileInfo>
#include <QLocale>

namespace orvex::ctl {

using namespace files;

namespace {

// Names must match exactly, so "CSV" is not taken. "legends" gives nothing here as well, since it
// is no sheet format; showCommand() tests for it apart.
std::optional<SheetFormat> sheetFormat(const QString& name) {
    const QList<QPair<QString, SheetFormat>> formats{
        {QStringLiteral("text"), SheetFormat::Text},
        {QStringLiteral("markdown"), SheetFormat::Markdown},
        {QStringLiteral("csv"), SheetFormat::Csv},
        {QStringLiteral("html"), SheetFormat::Html}};
    for (const auto& [n, f] : formats)
        if (n == name)
            return f;
    return std::nullopt;
}

// The strips on the paper the locale takes, A4 or Letter, 10 mm in; what fits only below the
// least size is told.
QString strips(const ConfigFile& config, CellSize cell) {
    // Only the US system gets Letter; any other, the UK imperial one included, gets A4.
    const bool letter = QLocale().measurementSystem() == QLocale::ImperialUSSystem;
    const QSizeF paper = letter ? QSizeF(215.9, 279.4) : QSizeF(210, 297);
    constexpr double kMargin = 10;
    // The margin comes off both sides: A4 leaves 190 by 277 mm for the strips, Letter 195.9 by
    // 259.4. The full paper and the margin go to stripsHtml(), so both calls must use the same
    // values.
    const LegendStrips s =
        legendStrips(config, cell, paper - QSizeF(2 * kMargin, 2 * kMargin), estimatedWidth);
    for (const QString& w : s.warnings)
        tell(QStringLiteral("orvexctl: ") + w + QLatin1Char('\n'));
    return stripsHtml(s, paper, kMargin);
}

} // namespace

int showCommand(const QStringList& args, PortSettings& settings) {
    Command c(QStringLiteral("show"),
              QStringLiteral("Prints the commissioning sheet of a configuration: a file, or "
                             "'panel' (read from the port given). With -p or -d and no FILE, "
                             "the panel is read."),
              true);
    const QCommandLineOption format{
        QStringLiteral("format"),
        QStringLiteral("text (the default), markdown, csv (one table, a row an input), html "
                       "(one page to print), or legends (the legend strips, an HTML page to "
                       "print at actual size)."),
        QStringLiteral("FORMAT"), QStringLiteral("text")};
    const QCommandLineOption cell{
        QStringLiteral("cell"),
        QStringLiteral("With --format legends: each strip's cell, WIDTHxHEIGHT in millimetres "
                       "(30x15 unless given)."),
        QStringLiteral("SIZE"), cellSizeText(kDefaultCell)};
    c.parser.addOption(format);
    c.parser.addOption(cell);
    c.parser.addOption(c.once);
    c.parser.addPositionalArgument(QStringLiteral("FILE"),
                                   QStringLiteral("The configuration: a file, '-' or panel."),
                                   QStringLiteral("[FILE]"));
    const auto portGiven = [&c] { return c.parser.isSet(c.port) || c.parser.isSet(c.device); };
    // "show -p 3" expects no argument and "show -p 3 panel" one. A bare "show" also expects one,
    // so a panel is never read unless it or a port was named.
    if (!c.parse(args,
                 [&] { return c.parser.positionalArguments().isEmpty() && portGiven() ? 0 : 1; }))
        return kUsage;
    const bool legends = c.parser.value(format) == QLatin1String("legends");
    const std::optional<SheetFormat> chosen = sheetFormat(c.parser.value(format));
    if (!chosen && !legends)
        return fail(kUsage, QStringLiteral("--format is text, markdown, csv, html or legends"));
    const std::optional<CellSize> cellSize = parseCellSize(c.parser.value(cell));
    // Tested before the size itself, so "--cell 1x1 --format csv" is told that the option does not
    // belong there, not that the size is wrong.
    if (c.parser.isSet(cell) && !legends)
        return fail(kUsage, QStringLiteral("--cell is for --format legends"));
    if (!cellSize)
        return fail(kUsage, QStringLiteral("--cell is WIDTHxHEIGHT in millimetres, from 10x5 to "
                                           "100x60"));
    // The argument can be absent only when a port was given, so the default stands for that panel.
    const QString what = c.parser.positionalArguments().value(0, QStringLiteral("panel"));
    SheetOrigin origin{QString(), QDateTime::currentDateTime(),
                       QStringLiteral("orvexctl " ORVEX_VERSION)};
    ConfigFile config;
    // Only this exact word means the panel; a file of that name can be given as "./panel".
    if (what == QLatin1String("panel")) {
        const auto choice = c.choice();
        if (!choice)
            return kUsage;
        // The empty path stands for standard output, tested before the port is used.
        if (const int status = writable(QString()))
            return status;
        Session session(settings, *choice, c.waiting());
        const Outcome o = session.read(config, c.parser.isSet(c.once));
        if (!o.ok())
            return exitFor(o);
        tellUnknown(config);
        origin.source =
            QStringLiteral("panel at address %1 on %2").arg(config.address).arg(session.portName());
    } else {
        // Without this, "show -p 3 FILE" would print the file and silently ignore the port.
        if (portGiven())
            return fail(kUsage, QStringLiteral("-p and -d are for the panel: give 'panel' or no "
                                               "FILE to read it"));
        auto loaded = load(what);
        if (const int* status = std::get_if<int>(&loaded))
            return *status;
        config = std::get<ConfigFile>(loaded);
        origin.source = what == QLatin1String("-")
                            ? QStringLiteral("standard input")
                            : QStringLiteral("file ") + QFileInfo(what).absoluteFilePath();
    }
    // The chosen format is empty for legends, so it may be read only on the other branch.
    print(legends ? strips(config, *cellSize)
                  : render(commissioningSheet(config, origin), *chosen));
    // A failed print does not show in this status; finish() accounts for it.
    return kOk;
}

} // namespace orvex::ctl
