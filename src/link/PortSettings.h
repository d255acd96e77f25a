#pragma once

#include <QString>

#include <memory>
#include <optional>

class QSettings;

namespace orvex {

// The one setting kept between runs, which serial port to use, in the store it is handed:
// group "Setting", key "Comm Port". Group "Ports" may name the device each port number opens.
class PortSettings {
  public:
    static constexpr const char* kDefaultCommPort = "1";

    explicit PortSettings(QSettings& store) : store_(store) {}

    // The stored text, "1" when nothing is stored. Not checked: it may be anything.
    [[nodiscard]] QString commPort() const;
    void storeCommPort(const QString& text);

    // The device port n opens: key "Ports/Com<n>" (e.g. Com1=/dev/ttyUSB0) when stored,
    // otherwise COM<n> on Windows and /dev/ttyUSB<n-1> elsewhere.
    [[nodiscard]] QString devicePathForPort(int n) const;

  private:
    QSettings& store_;
};

// The user's own store: organization and application "ORVEX-01" (on Linux
// $XDG_CONFIG_HOME/ORVEX-01/ORVEX-01.conf).
[[nodiscard]] std::unique_ptr<QSettings> openUserSettings();

// A whole number 1..255, else nullopt.
[[nodiscard]] std::optional<int> parsePortNumber(const QString& text);

} // namespace orvex
