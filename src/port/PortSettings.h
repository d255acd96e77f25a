#pragma once

#include "LinkInterfaces.h"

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

    // Whether the store could be read is taken now, when it has just read its file.
    explicit PortSettings(QSettings& store);

    // The stored text, "1" when nothing is stored. Not checked: it may be anything.
    [[nodiscard]] QString commPort() const;
    // The same for the link, which must not use it when the settings could not be read.
    [[nodiscard]] CommPortSetting commPortSetting() const;
    // Stores the choice at once. When it cannot be written, says which file and why, and
    // leaves the choice as it was.
    PortResult storeCommPort(const QString& text);

    // The device port n opens: key "Ports/Com<n>" (e.g. Com1=/dev/ttyUSB0) when stored,
    // otherwise COM<n> on Windows and /dev/ttyUSB<n-1> elsewhere.
    [[nodiscard]] QString devicePathForPort(int n) const;
    // The devices group "Ports" maps numbers to, by number.
    [[nodiscard]] QList<QPair<int, QString>> boundDevices() const;
    // The lowest port number that opens `device`, under whatever name; none for a device that
    // is not there.
    [[nodiscard]] std::optional<int> portOpening(const QString& device) const;

    // Chooses a device by its path: maps it to a port number (the one it is mapped to already,
    // else the lowest with no mapping whose default device does not exist), and stores that
    // number as the choice, as a user would have written both by hand. `port` is that number.
    PortResult bindDevice(const QString& path, int& port);
    // Chooses a device found by its path: the number that opens it already when there is one,
    // else a number bound to it as bindDevice() does. `port` is that number.
    PortResult chooseDevice(const QString& path, int& port);
    // Makes port n open `device`, as key "Ports/Com<n>".
    PortResult mapPort(int n, const QString& device);

  private:
    [[nodiscard]] std::string problem(const char* what) const;
    [[nodiscard]] std::optional<int> portFor(const QString& path) const;
    PortResult store(const QList<QPair<QString, QString>>& values);

    QSettings& store_;
    bool readable_ = true;
};

// The user's own store: organization and application "ORVEX-01" (on Linux
// $XDG_CONFIG_HOME/ORVEX-01/ORVEX-01.conf, on Windows the registry key
// HKEY_CURRENT_USER\Software\ORVEX-01\ORVEX-01).
[[nodiscard]] std::unique_ptr<QSettings> openUserSettings();

// A whole number 1..255, else nullopt.
[[nodiscard]] std::optional<int> parsePortNumber(const QString& text);

} // namespace orvex
