#pragma once

#include "ConfigFile.h"
#include "LinkController.h"
#include "NotifyingPort.h"
#include "Outcome.h"
#include "PortSettings.h"
#include "ThreadSleeper.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace orvex::panel {

using files::ConfigFile;

// Which port to use: a number (as "Com<n>" in the window), a device path, or neither, for the
// stored "Comm Port" and its device, as the window does.
struct PortChoice {
    std::optional<int> number;
    QString device;
};

// A read whose point count is none a panel has came from something else on the port: its
// refusal, which says what came; nullopt for a panel's.
[[nodiscard]] std::optional<Outcome> notAPanel(const ConfigFile& read);

// The read that failed after `answered` reads of the same conversation had been answered,
// saying so.
[[nodiscard]] Outcome unansweredAfter(std::size_t answered, Outcome o);

// One conversation with a panel through the window's own link controller, so that frames,
// pauses and timeouts are exactly the window's. Needs a running QCoreApplication.
class Session : public QObject, public LinkHost, public Clock {
  public:
    // How the link's pauses (250 ms between write frames, 500 ms before a reply is read) wait:
    // blocking, as the window's do, or as timers in the event loop, so that other sessions'
    // replies and ticks are handled meanwhile.
    enum class Pauses { Blocking, InTheEventLoop };
    // Told what the session is about to wait for ("Reading the panel on ... ..."), a line
    // without its end, its outside texts escaped; none told when empty.
    using Waiting = std::function<void(const QString& line)>;

    Session(PortSettings& settings, PortChoice choice, Waiting waiting = {},
            Pauses pauses = Pauses::Blocking);

    // Whether a reply whose point count is none a panel has is taken (notAPanel).
    enum class PointCounts { OfAPanel, Any };

    // Reads the panel into a configuration, as "ReadConfig." into a window fresh from start;
    // `once` false reads again until two replies agree (ReplyVote). A kill, Ctrl+C or hang-up
    // while this and the two below wait ends the conversation as stopped by it; they are
    // caught from the session's start, so that one that comes before a wait is not fatal.
    Outcome read(ConfigFile& into, bool once = true, PointCounts taken = PointCounts::OfAPanel);
    Outcome write(const ConfigFile& config, std::uint8_t address);
    Outcome changeAddress(std::uint8_t from, std::uint8_t to);
    // The device the port number leads to, for what is said while waiting.
    [[nodiscard]] QString portName() const;

    // A read that goes on through the event loop, for several ports at a time; its outcome is
    // there once done() is true. stop() closes the port and ends it as stopped by `signal`.
    void startRead(ConfigFile& into);
    [[nodiscard]] bool done() const { return outcome_.has_value(); }
    [[nodiscard]] const Outcome& outcome() const { return *outcome_; }
    // The reply of the last read that completed.
    [[nodiscard]] const std::optional<ReadReply>& lastReply() const { return lastReply_; }
    // Whether any bytes came on the port since the session began.
    [[nodiscard]] bool heard() const { return heard_; }
    void stop(int signal);
    // For a search, which asks many ports in turn and names a silent one alone: a send does
    // not wait out the request's time on the line, as no pause follows it, and a failure's
    // detail names other programs that hold the device only once bytes have come on it.
    void askAmongMany();

    CommPortSetting commPortSetting() const override;
    void finished(const LinkOutcome& outcome) override;
    std::string portInUse(int number, const std::string& device) const override;
    std::string addressAdvice() const override;
    void start() override { timer_.start(); }
    void stop() override { timer_.stop(); }
    bool namesSharers() const override { return !amongMany_ || heard_; }

  private:
    template <class Command> Outcome run(Command command);
    void say(const QString& text) const;

    PortSettings& settings_;
    PortChoice choice_;
    Waiting waiting_;
    std::unique_ptr<NotifyingPort> port_;
    std::unique_ptr<Sleeper> sleeper_;
    QTimer timer_;
    LinkController controller_;
    ConfigFile* readInto_ = nullptr;
    std::optional<ReadReply> lastReply_;
    std::optional<Outcome> outcome_;
    bool heard_ = false;
    bool amongMany_ = false;
};

} // namespace orvex::panel
