#pragma once

#include "ConfigFile.h"
#include "Outcome.h"
#include "PortSettings.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace orvex::panel {

// What a search learnt of one device.
struct SearchResult {
    QString device;
    // How its reads ended: the vote's disagreement when its replies never agreed.
    Outcome outcome;
    // Why replies that agreed are no panel's (notAPanel), for the user; empty otherwise.
    QString notAPanel;
    // Whether any bytes came on it: a line that talks, but not as a panel, is not a silent one.
    bool heard = false;
    // What the panel holds, when one answered: its replies agreed (with `once`, its one reply
    // is taken) and give a point count a panel has. A line that answers with anything else is
    // no panel's.
    std::optional<files::ConfigFile> panel;
};

struct SearchResults {
    // One for each device asked, in the order asked.
    std::vector<SearchResult> ports;
    // The signal (a kill, Ctrl+C, a hang-up) that stopped the search before every device was
    // decided, with every port closed; 0 when none came.
    int signal = 0;
    // Whether the caller stopped it (a Cancel) before every device was decided; the ports not
    // decided then are closed, their outcome Ignored.
    bool cancelled = false;
};

// Told each device's result as soon as it is decided, in the order they are.
using SearchProgress = std::function<void(const SearchResult&)>;
// Asked whenever the search wakes: true stops it. Whatever makes it true should wake the wait
// (wakeTheWait()) if it is not an event of the loop itself, such as a click.
using SearchStopped = std::function<bool()>;

// Looks for panels on every device at once, with the read request only: panels answer it
// whatever their address, and it changes nothing on a panel. Each device is read until two
// replies agree, or once with `once`; a silent one takes the read's whole time limit while the
// others' replies are taken. Waits in the event loop of a running QCoreApplication.
[[nodiscard]] SearchResults searchPanels(PortSettings& settings, const QStringList& devices,
                                         bool once, const SearchProgress& progress = {},
                                         const SearchStopped& stopped = {});

} // namespace orvex::panel
