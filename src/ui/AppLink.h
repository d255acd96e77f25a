#pragma once

#include "LinkController.h"

#include <QObject>
#include <functional>
#include <memory>

namespace orvex {

class MainConfigWindow;
class MessageSink;
class PortSettings;
class QtSerialPort;

// Connects the link to the main window: its menu entries, the Change button, the one-second
// timer and the port's notifications reach the controller, "Communication Setting" opens the
// Setup dialog, and the controller reads and sets
// the window through the host interface.
class AppLink : public QObject, public LinkHost {
    Q_OBJECT
  public:
    using OpenSetup = std::function<void()>;
    AppLink(MainConfigWindow& window, SerialPort& port, Sleeper& sleeper,
            const PortSettings& settings, OpenSetup openSetup, QObject* parent = nullptr);
    ~AppLink() override;

    LinkController& controller() { return *controller_; }

    // The port's receive notification, and its failure after opening.
    void onPortData();
    void onPortFailed(const QString& reason);
    // Routes the real port's notifications to the two handlers above.
    void listenTo(QtSerialPort& port);

    std::optional<ConfigImage> encode() override;
    void decode(std::uint8_t address, const ReadImage& image) override;
    std::string currentAddressText() const override;
    std::string newAddressText() const override;
    void setCurrentAddressText(const std::string& text) override;
    CommPortSetting commPortSetting() const override;
    void setTimerActive(bool on) override;
    void notify(LinkMessage m, const std::string& detail) override;
    void openSetupDialog() override;
    void transferActive(bool active) override;

  private:
    MainConfigWindow& window_;
    const PortSettings& settings_;
    OpenSetup openSetup_;
    std::unique_ptr<LinkController> controller_;
};

} // namespace orvex
