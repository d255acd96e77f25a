#pragma once

#include "ConfigFile.h"
#include "LinkController.h"
#include "NotifyingPort.h"
#include "PortSettings.h"
#include "ThreadSleeper.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>

namespace orvex::ctl {

using files::ConfigFile;

// Text from outside (a path, an argument, a setting, a system's description) as it is put into
// a message: its control characters, line ends included, escaped.
[[nodiscard]] QString outside(const QString& text);

// Every message reaches standard error through here, so that no control character that came
// with an outside text reaches the terminal: only the message's own line ends do.
void tell(const QString& text);

// Which port to use: a number (as "Com<n>" in the window), a device path, or neither, for the
// stored "Comm Port" and its device, as the window does.
struct PortChoice {
    std::optional<int> number;
    QString device;
};

// How a conversation with the panel ended.
struct Outcome {
    LinkMessage message = LinkMessage::PortNotOpened;
    QString detail;
    // Set when the configuration failed validation and nothing was sent: why.
    QString refused;
    // The signal that ended the conversation, and whether a write's frames had left by then.
    int signal = 0;
    bool framesSent = false;
    [[nodiscard]] bool ok() const {
        return refused.isEmpty() && signal == 0 &&
               (message == LinkMessage::UploadCompleted ||
                message == LinkMessage::DownloadCompleted);
    }
};

// One conversation with a panel through the window's own link controller, so that frames,
// pauses and timeouts are exactly the window's. Needs a running QCoreApplication.
// While it lives, a kill, Ctrl+C or hang-up is taken as a request to stop, and remembered.
class StopRequests : public QObject {
  public:
    StopRequests();
    [[nodiscard]] int signal() const { return signal_; }

  private:
    int signal_ = 0;
    std::unique_ptr<QObject> notifier_;
};

// No check of the panel's reply is known (its CRC is none the panel's documents give), so a
// reply is trusted when another says the same: a bit flipped on a noisy line shows as two that
// differ.
class ReplyVote {
  public:
    static constexpr std::size_t kMaxReads = 3;

    // Takes one more reply; true once it is the same as one taken before.
    bool agrees(const ReadReply& reply);
    // No two agree, and no more reads are to be made.
    [[nodiscard]] bool exhausted() const { return replies_.size() >= kMaxReads; }
    // The outcome of reads that never agreed.
    [[nodiscard]] static Outcome disagreement();

  private:
    std::vector<ReadReply> replies_;
};

class Session : public QObject, public LinkHost, public Clock {
  public:
    // How the link's pauses (250 ms between write frames, 500 ms before a reply is read) wait:
    // blocking, as the window's do, or as timers in the event loop, so that other sessions'
    // replies and ticks are handled meanwhile.
    enum class Pauses { Blocking, InTheEventLoop };

    Session(PortSettings& settings, PortChoice choice, bool quiet,
            Pauses pauses = Pauses::Blocking);

    // Reads the panel into a configuration, as "ReadConfig." into a window fresh from start;
    // `once` false reads again until two replies agree (ReplyVote).
    Outcome read(ConfigFile& into, bool once = true);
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
    void stop(int signal);

    CommPortSetting commPortSetting() const override;
    void finished(const LinkOutcome& outcome) override;
    std::string portInUse(int number, const std::string& device) const override;
    std::string addressAdvice() const override;
    void start() override { timer_.start(); }
    void stop() override { timer_.stop(); }

  private:
    template <class Command> Outcome run(Command command);
    void say(const QString& text) const;

    PortSettings& settings_;
    PortChoice choice_;
    bool quiet_;
    std::unique_ptr<NotifyingPort> port_;
    std::unique_ptr<Sleeper> sleeper_;
    QTimer timer_;
    LinkController controller_;
    ConfigFile* readInto_ = nullptr;
    std::optional<ReadReply> lastReply_;
    std::optional<Outcome> outcome_;
};

} // namespace orvex::ctl
