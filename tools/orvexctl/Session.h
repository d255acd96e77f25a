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

// Which port to use: a number (as "Com<n>" in the window), a device path, or neither, for the
// stored "Comm Port" and its device, as the window does.
struct PortChoice {
    std::optional<int> number;
    QString device;
};

// How a conversation with the panel ended.
struct Outcome {
    LinkMessage message = LinkMessage::InvalidPortNumber;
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

class Session : public QObject, public LinkHost, public Clock {
  public:
    Session(PortSettings& settings, PortChoice choice, bool quiet);

    // Reads the panel into a configuration, as "ReadConfig." into a window fresh from start.
    Outcome read(ConfigFile& into);
    Outcome write(const ConfigFile& config, std::uint8_t address);
    Outcome changeAddress(std::uint8_t from, std::uint8_t to);
    // The device the port number leads to, for what is said while waiting.
    [[nodiscard]] QString portName() const;

    // A read that goes on through the event loop, for several ports at a time; its outcome is
    // there once done() is true. stop() closes the port and ends it as stopped by `signal`.
    void startRead(ConfigFile& into);
    [[nodiscard]] bool done() const { return outcome_.has_value(); }
    [[nodiscard]] const Outcome& outcome() const { return *outcome_; }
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
    ThreadSleeper sleeper_;
    QTimer timer_;
    LinkController controller_;
    ConfigFile* readInto_ = nullptr;
    std::optional<Outcome> outcome_;
};

} // namespace orvex::ctl
