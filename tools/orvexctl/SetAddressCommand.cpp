/*
 * Sends a panel its new bus address. Both addresses are checked before a session is made, and a
 * bad one is turned into an Outcome, so that exitFor() handles it in the same way as a failure
 * from the session itself.
 */
#include "Commands.h"

#include "BusAddress.h"
#include "Command.h"
#include "ExitFor.h"
#include "Numbers.h"

namespace orvex::ctl {

int setAddressCommand(const QStringList& args, PortSettings& settings) {
    Command c(QStringLiteral("set-address"),
              QStringLiteral("Changes the panel's bus address to NEW (1 to 247), as \"Change\" in "
                             "the window."),
              true);
    const QCommandLineOption from{QStringLiteral("from"),
                                  QStringLiteral("The panel's address now (default 1)."),
                                  QStringLiteral("A"), QStringLiteral("1")};
    c.parser.addOption(from);
    c.parser.addPositionalArgument(QStringLiteral("NEW"), QStringLiteral("The new address."));
    if (!c.parse(args, 1))
        return kUsage;
    const auto choice = c.choice();
    if (!choice)
        return kUsage;
    // Refused with the words the window uses for its boxes.
    const QString next = c.parser.positionalArguments()[0];
    const auto to = parseNewBusAddress(next.toStdString());
    if (!to)
        return exitFor(Outcome{LinkMessage::InvalidAddress,
                               QString::fromStdString(newBusAddressRefusal()), QString()});
    // The range is checked before the cast to one byte below, which would cut a larger number
    // without a word: 257 would become 1 and another panel would be addressed.
    const std::optional<int> now = wholeNumber(c.parser.value(from), 0, kMaxAddressByte);
    if (!now)
        return exitFor(
            Outcome{LinkMessage::InvalidAddress,
                    QStringLiteral("--from takes a whole number from 0 to %1").arg(kMaxAddressByte),
                    QString()});
    Session session(settings, *choice, c.waiting());
    // The status speaks for the sending alone, so kOk is no proof that the panel took the address.
    // The note below says so on standard error, and --quiet drops the note without changing the
    // status.
    const int status = exitFor(session.changeAddress(static_cast<std::uint8_t>(*now), *to));
    // The frame has left, but a panel answers an address change with nothing.
    if (status == kOk && !c.parser.isSet(c.quiet))
        std::fprintf(stderr,
                     "Sent. The panel does not confirm an address change: 'orvexctl read' shows "
                     "the address it now answers from.\n");
    return status;
}

} // namespace orvex::ctl
