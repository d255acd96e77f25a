/*
 * Lists the serial devices with the Com number that opens each, or, with --bind, stores a new
 * mapping and lists nothing. Both ways work on the settings passed in: the mapping is written
 * there, and the list and its Com column are read from there.
 */
#include "Commands.h"

#include "Command.h"
#include "ConsoleText.h"
#include "DeviceInfo.h"
#include "Numbers.h"
#include "PortList.h"

namespace orvex::ctl {

int portsCommand(const QStringList& args, PortSettings& settings) {
    Command c(QStringLiteral("ports"),
              QStringLiteral("Lists the serial devices present and those bound to a Com number, "
                             "and which Com number opens each; --bind N DEVICE makes Com<N> open "
                             "DEVICE."),
              false);
    const QCommandLineOption bind{QStringLiteral("bind"), QStringLiteral("Map Com<N> to DEVICE."),
                                  QStringLiteral("N")};
    c.parser.addOption(bind);
    c.parser.addPositionalArgument(QStringLiteral("DEVICE"), QStringLiteral("With --bind."),
                                   QStringLiteral("[DEVICE]"));
    // The count is a function because isSet() can answer only after parsing. With --bind it is
    // one, which the [0] below relies on.
    if (!c.parse(args, [&] { return c.parser.isSet(bind) ? 1 : 0; })) // DEVICE with --bind
        return kUsage;
    if (c.parser.isSet(bind)) {
        const std::optional<int> n = parsePortNumber(c.parser.value(bind));
        if (!n)
            return fail(kUsage, QStringLiteral("--bind takes a port number from %1 to %2")
                                    .arg(kMinPortNumber)
                                    .arg(kMaxPortNumber));
        // What the Setup dialog takes, and nothing else.
        const QString device = c.parser.positionalArguments()[0];
        // Tested before mapPort(), so a refused path leaves the stored mapping as it was.
        if (!isSerialDevicePath(device))
            return fail(kUsage, QStringLiteral("%1: --bind takes the absolute path of a serial "
                                               "(character) device")
                                    .arg(outside(device)));
        const PortResult stored = settings.mapPort(*n, device);
        if (!stored.ok())
            return fail(kBadFile, QString::fromStdString(stored.detail()));
        // This goes to standard error, so --bind puts nothing on standard output.
        tell(QStringLiteral("Com%1 now opens %2.\n").arg(*n).arg(outside(device)));
        return kOk;
    }
    const QList<DeviceInfo> listed = listedPorts(settings);
    // The heading is for a reader at a terminal; a pipe gets rows alone. With no devices nothing
    // is printed, and the status is still kOk.
    if (!listed.isEmpty() && standardOutputIsTerminal())
        print(QStringLiteral("DEVICE\tCOM\tWHAT THE SYSTEM KNOWS OF IT\n"));
    for (const DeviceInfo& port : listed) {
        const DeviceInfo info = deviceInfo(port.path, listed);
        // A tab inside a path is escaped by outside(), so the only tabs in the row are the
        // separators added here.
        QString line = outside(info.path) + QLatin1Char('\t') + comFor(settings, info.path);
        // After "Opens PATH" and "present": one column a fact, each escaped whole.
        for (const QString& s : describedFacts(info).mid(2))
            line += QLatin1Char('\t') + outside(s);
        print(line + QLatin1Char('\n'));
    }
    return kOk;
}

} // namespace orvex::ctl
