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
    c.parser.addOption(output);
    c.parser.addOption(c.once);
    if (!c.parse(args, 0))
        return kUsage;
    const auto choice = c.choice();
    if (!choice)
        return kUsage;
    if (const int status = writable(c.parser.value(output)))
        return status;
    Session session(settings, *choice, c.waiting());
    ConfigFile config;
    const Outcome o = session.read(config, c.parser.isSet(c.once));
    if (!o.ok())
        return exitFor(o);
    return save(config, c.parser.value(output));
}

} // namespace orvex::ctl
