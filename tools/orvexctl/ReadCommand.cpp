/*
 * Reads a panel's configuration and saves it to a file or standard output. The output path is
 * checked and the old file's record taken before the session starts; the record is joined to the
 * new configuration just before it is saved.
 */
#include "Commands.h"

#include "Command.h"
#include "ExitFor.h"
#include "FileArguments.h"

namespace orvex::ctl {

int readCommand(const QStringList& args, PortSettings& settings) {
    Command c(QStringLiteral("read"),
              QStringLiteral("Reads a panel's whole configuration into a file (standard output "
                             "without -o)."),
              true);
    const QCommandLineOption output{{QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("The file to write."),
                                    QStringLiteral("FILE")};
    const QCommandLineOption anyPointCount{
        QStringLiteral("any-point-count"),
        QStringLiteral("Take a reply whose point count is none a panel has, saying so, instead "
                       "of refusing it as another device's.")};
    c.parser.addOption(output);
    c.parser.addOption(c.once);
    c.parser.addOption(anyPointCount);
    if (!c.parse(args, 0))
        return kUsage;
    const auto choice = c.choice();
    if (!choice)
        return kUsage;
    if (const int status = writable(c.parser.value(output)))
        return status;
    // This has to come before save(), which replaces the file these are taken from.
    const Kept kept = keptOver(c.parser.value(output));
    Session session(settings, *choice, c.waiting());
    ConfigFile config;
    const bool any = c.parser.isSet(anyPointCount);
    const Outcome o =
        session.read(config, c.parser.isSet(c.once),
                     any ? Session::PointCounts::Any : Session::PointCounts::OfAPanel);
    if (!o.ok())
        return exitFor(o);
    // With --any-point-count the read lets an odd point count through, so the same test is made
    // here to say what was taken.
    if (const std::optional<Outcome> refused = panel::notAPanel(config))
        tell(QStringLiteral("orvexctl: taken anyway (--any-point-count): ") + refused->detail +
             QLatin1Char('\n'));
    tellUnknown(config);
    // The panel holds no site or legends; without this line, saving over a file would lose those
    // it had.
    config.record = kept.record;
    const int saved = save(config, c.parser.value(output));
    // Told only after a good save, since a failed one has kept nothing in a new file.
    if (saved == kOk && !kept.told.isEmpty())
        tell(kept.told);
    return saved;
}

} // namespace orvex::ctl
