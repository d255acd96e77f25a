#include "Commands.h"

#include "Command.h"
#include "ExitFor.h"
#include "FileArguments.h"
#include "Sheet.h"

#include <QFileInfo>

namespace orvex::ctl {

using namespace files;

namespace {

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

} // namespace

int showCommand(const QStringList& args, PortSettings& settings) {
    Command c(QStringLiteral("show"),
              QStringLiteral("Prints the commissioning sheet of a configuration: a file, or "
                             "'panel' (read from the port given). With -p or -d and no FILE, "
                             "the panel is read."),
              true);
    const QCommandLineOption format{
        QStringLiteral("format"),
        QStringLiteral("text (the default), markdown, csv (one table, a row an input) or html "
                       "(one page to print)."),
        QStringLiteral("FORMAT"), QStringLiteral("text")};
    c.parser.addOption(format);
    c.parser.addOption(c.once);
    c.parser.addPositionalArgument(QStringLiteral("FILE"),
                                   QStringLiteral("The configuration: a file, '-' or panel."),
                                   QStringLiteral("[FILE]"));
    const auto portGiven = [&c] { return c.parser.isSet(c.port) || c.parser.isSet(c.device); };
    if (!c.parse(args,
                 [&] { return c.parser.positionalArguments().isEmpty() && portGiven() ? 0 : 1; }))
        return kUsage;
    const std::optional<SheetFormat> chosen = sheetFormat(c.parser.value(format));
    if (!chosen)
        return fail(kUsage, QStringLiteral("--format is text, markdown, csv or html"));
    const QString what = c.parser.positionalArguments().value(0, QStringLiteral("panel"));
    SheetOrigin origin{QString(), QDateTime::currentDateTime(),
                       QStringLiteral("orvexctl " ORVEX_VERSION)};
    ConfigFile config;
    if (what == QLatin1String("panel")) {
        const auto choice = c.choice();
        if (!choice)
            return kUsage;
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
    print(render(commissioningSheet(config, origin), *chosen));
    return kOk;
}

} // namespace orvex::ctl
