/*
 * Loads two configurations in turn, from a file or from the panel, and prints how they differ. A
 * side that cannot be had ends the command with its own status before anything is compared.
 * Differences in what a panel can hold decide the exit status; those in the site and the legends
 * are printed but leave it alone.
 */
#include "Commands.h"

#include "Command.h"
#include "ExitFor.h"
#include "FileArguments.h"
#include "HeldBytes.h"
#include "Record.h"
#include "Report.h"

namespace orvex::ctl {

using namespace files;

int diffCommand(const QStringList& args, PortSettings& settings) {
    Command c(QStringLiteral("diff"),
              QStringLiteral(
                  "Compares two configurations, each a file or 'panel' (read from the "
                  "port given). Exit status 0 when the panel's settings are equal, 1 when they "
                  "differ; the site and the legends are named apart."),
              true);
    c.parser.addPositionalArgument(QStringLiteral("A"), QStringLiteral("A file, or panel."));
    c.parser.addPositionalArgument(QStringLiteral("B"), QStringLiteral("A file, or panel."));
    if (!c.parse(args, 2))
        return kUsage;
    const auto choice = c.choice();
    if (!choice)
        return kUsage;
    ConfigFile sides[2];
    bool panelRead = false;
    for (int i = 0; i < 2; ++i) {
        const QString what = c.parser.positionalArguments()[i];
        // The word is matched exactly, so a file of that name has to be given as ./panel.
        if (what == QLatin1String("panel")) {
            // The session lives for this side only, so naming the panel twice reads it twice, over
            // the same port choice.
            Session session(settings, *choice, c.waiting());
            const Outcome o = session.read(sides[i]);
            if (!o.ok())
                return exitFor(o);
            tellUnknown(sides[i]);
            panelRead = true;
            continue;
        }
        auto loaded = load(what);
        if (const int* status = std::get_if<int>(&loaded))
            return *status;
        sides[i] = std::get<ConfigFile>(loaded);
    }
    // Both lists count as differences: one entry in either is enough for kDiffer.
    const QStringList diff = differences(sides[0], sides[1]) + heldDifferences(sides[0], sides[1]);
    for (const QString& d : diff)
        print(d + QLatin1Char('\n'));
    // A panel holds no site and no legends: they are compared between files only, named
    // apart, and do not make the status.
    const PanelRecord& a = sides[0].record;
    const PanelRecord& b = sides[1].record;
    // With a panel on either side, every site or legend in the file would show as a difference, so
    // the list stays empty.
    const QStringList others = panelRead ? QStringList() : recordDifferences(a, b);
    for (const QString& d : others)
        print(QStringLiteral("not on the panel: ") + d + QLatin1Char('\n'));
    // Said apart from the differences, which alone go to standard output.
    if (diff.isEmpty() && !c.parser.isSet(c.quiet)) {
        // Two files with equal settings but different sites print a "not on the panel" line, are
        // told as "same on the panel", and still give kOk.
        const QString record = panelRead ? QString() : recordDiffers(a, b);
        tell(record.isEmpty() ? QStringLiteral("same\n")
                              : QStringLiteral("same on the panel; %1\n").arg(record));
    }
    return diff.isEmpty() ? kOk : kDiffer;
}

} // namespace orvex::ctl
