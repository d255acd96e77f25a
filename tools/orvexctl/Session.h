#pragma once

#include "ConfigFile.h"
#include "LinkController.h"
#include "PortSettings.h"
#include "QtSerialPort.h"
#include "ThreadSleeper.h"

#include <QObject>
#include <QTimer>

#include <optional>

namespace orvex::ctl {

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
    [[nodiscard]] bool ok() const {
        return refused.isEmpty() && (message == LinkMessage::UploadCompleted ||
                                     message == LinkMessage::DownloadCompleted);
    }
};

// One conversation with a panel through the window's own link controller, so that frames,
// pauses and timeouts are exactly the window's. Needs a running QCoreApplication.
class Session : public QObject, public LinkHost {
  public:
    Session(PortSettings& settings, PortChoice choice, bool quiet);

    // Reads the panel into a configuration, as "ReadConfig." into a window fresh from start.
    Outcome read(ConfigFile& into);
    Outcome write(const ConfigFile& config, int address);
    Outcome changeAddress(int from, int to);
    // The device the port number leads to, for what is said while waiting.
    [[nodiscard]] QString portName() const;

    std::optional<ConfigImage> encode() override;
    void decode(std::uint8_t address, const ReadImage& image) override;
    std::string currentAddressText() const override { return current_; }
    std::string newAddressText() const override { return next_; }
    void setCurrentAddressText(const std::string& text) override { current_ = text; }
    CommPortSetting commPortSetting() const override;
    void setTimerActive(bool on) override;
    void notify(LinkMessage m, const std::string& detail) override;
    void openSetupDialog() override {}

  private:
    Outcome run(void (LinkController::*command)());
    void say(const QString& text) const;

    PortSettings& settings_;
    PortChoice choice_;
    bool quiet_;
    QtSerialPort port_;
    ThreadSleeper sleeper_;
    QTimer timer_;
    LinkController controller_;
    std::optional<ConfigImage> toWrite_;
    ConfigFile* readInto_ = nullptr;
    std::string current_ = "1";
    std::string next_ = "1";
    std::optional<Outcome> outcome_;
};

} // namespace orvex::ctl
