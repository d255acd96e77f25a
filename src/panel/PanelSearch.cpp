#include "PanelSearch.h"

#include "ReplyVote.h"
#include "Session.h"
#include "TerminationStops.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <memory>

namespace orvex::panel {

namespace {

// One device that the search asks, read until two replies agree (or once).
class Probe {
  public:
    Probe(PortSettings& settings, const QString& device)
        : session_(settings, PortChoice{std::nullopt, device}, {},
                   Session::Pauses::InTheEventLoop) {
        // Each port's wait would otherwise delay the next one's request, and its timeout.
        session_.askAmongMany();
        result_.device = device;
    }

    void start() { session_.startRead(read_); }

    // Takes a read that has ended, and starts another where one is due; true once decided.
    // `decided` is told once, when it is.
    bool decide(bool once, const SearchProgress& decided) {
        if (decided_ || !session_.done())
            return decided_;
        const bool answered = session_.outcome().ok();
        const bool agreed = answered && (once || vote_.agrees(*session_.lastReply()));
        if (answered && !agreed && !vote_.exhausted()) {
            session_.startRead(read_);
            return false;
        }
        decided_ = true;
        result_.heard = session_.heard();
        const std::optional<Outcome> refused = notAPanel(read_);
        if (answered && !agreed)
            result_.outcome = vote_.disagreement();
        else if (!answered && vote_.replies() > 0)
            result_.outcome = unansweredAfter(vote_.replies(), session_.outcome());
        else
            result_.outcome = session_.outcome();
        if (agreed && refused)
            result_.notAPanel = refused->detail;
        else if (agreed)
            result_.panel = read_;
        if (decided)
            decided(result_);
        return true;
    }

    void stop(int signal) {
        session_.stop(signal);
        if (!decided_)
            result_.outcome = session_.outcome();
    }

    [[nodiscard]] const SearchResult& result() const { return result_; }

  private:
    Session session_;
    files::ConfigFile read_;
    ReplyVote vote_;
    bool decided_ = false;
    SearchResult result_;
};

} // namespace

SearchResults searchPanels(PortSettings& settings, const QStringList& devices, bool once,
                           const SearchProgress& progress, const SearchStopped& stopped) {
    // Before the first port opens, so that a kill meanwhile closes them all, and their locks.
    const StopRequests stops;
    // Every port at once, with the pauses as timers.
    std::vector<std::unique_ptr<Probe>> probes;
    for (const QString& device : devices) {
        probes.push_back(std::make_unique<Probe>(settings, device));
        probes.back()->start();
    }
    const auto decideAll = [&] {
        bool all = true;
        for (const auto& p : probes)
            all = p->decide(once, progress) && all;
        return all;
    };
    SearchResults results;
    while (!decideAll() && stops.signal() == 0) {
        if (stopped && stopped()) {
            results.cancelled = true;
            break;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    results.signal = stops.signal();
    for (const auto& p : probes) {
        if (results.signal != 0 || results.cancelled)
            p->stop(results.signal);
        results.ports.push_back(p->result());
    }
    return results;
}

} // namespace orvex::panel
