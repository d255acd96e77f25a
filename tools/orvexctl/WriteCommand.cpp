/*
 * Carries out the write command: it checks the arguments, loads the configuration file, sends it
 * to the panel and, if asked, reads the panel back to compare. The steps run strictly in that
 * order and the first failure ends the command with its own exit status, so the session is created
 * only once the arguments and the file have been accepted.
 */
#include "Commands.h"

#include "BusAddress.h"
#include "Command.h"
#include "ExitFor.h"
#include "FileArguments.h"
#include "HeldBytes.h"
#include "Report.h"

namespace orvex::ctl {

using namespace files;

int writeCommand(const QStringList& args, PortSettings& settings) {
    Command c(QStringLiteral("write"),
              QStringLiteral("Writes a file's configuration to the panel at the file's address."),
              true);
    const QCommandLineOption address{QStringLiteral("address"),
                                     QStringLiteral("Write to address A instead."),
                                     QStringLiteral("A")};
    const QCommandLineOption verify{QStringLiteral("verify"),
                                    QStringLiteral("Read the panel back and compare.")};
    c.parser.addOption(address);
    c.parser.addOption(verify);
    c.parser.addOption(c.once);
    c.parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The configuration."));
    if (!c.parse(args, 1))
        return kUsage;
    const auto choice = c.choice();
    if (!choice)
        return kUsage;
    auto loaded = load(c.parser.positionalArguments()[0]);
    if (const int* status = std::get_if<int>(&loaded))
        return *status;
    const ConfigFile& config = std::get<ConfigFile>(loaded);
    // The file's own address is the default; --address replaces it for this write alone and leaves
    // the loaded configuration as it was.
    int to = config.address;
    if (c.parser.isSet(address)) {
        // Any byte, as the window sends whatever the panel last answered from.
        const std::optional<int> given = wholeNumber(c.parser.value(address), 0, kMaxAddressByte);
        if (!given)
            return fail(
                kUsage,
                QStringLiteral("--address takes a whole number from 0 to %1").arg(kMaxAddressByte));
        to = *given;
    }
    if (!c.parser.isSet(c.quiet))
        for (const QString& note : shownOtherwise(config.model))
            tell(QStringLiteral("orvexctl: written as held: ") + outside(note) + QLatin1Char('\n'));
    Session session(settings, *choice, c.waiting());
    const Outcome sent = session.write(config, static_cast<std::uint8_t>(to));
    if (!sent.ok())
        return exitFor(sent);
    // Without --verify, success rests on the outcome of the write alone.
    if (!c.parser.isSet(verify))
        return kOk;
    ConfigFile back;
    const Outcome read = session.read(back, c.parser.isSet(c.once));
    if (!read.ok())
        return exitFor(read);
    // The same comparison as "diff FILE panel", with the address the write went to, and the
    // bytes that were sent rather than those the file was read as.
    ConfigFile written = config;
    // Without this, a file for address 5 written with --address 9 would be reported as different
    // merely because the panel answers from 9.
    written.address = to;
    written.readImage.reset();
    if (const QStringList diff = differences(written, back) + heldDifferences(written, back);
        !diff.isEmpty()) {
        for (const QString& d : diff)
            tell(d + QLatin1Char('\n'));
        // A mismatch here counts as a wrong answer from the panel, not as the "configurations
        // differ" result of a comparison the user asked for.
        return fail(kNoAnswer,
                    QStringLiteral("the panel holds another configuration than was written"));
    }
    if (!c.parser.isSet(c.quiet))
        std::fprintf(stderr, "Verified: the panel holds what was written.\n");
    return kOk;
}

} // namespace orvex::ctl
