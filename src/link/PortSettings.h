#pragma once

#include <QString>

#include <optional>

namespace orvex {

// The one setting kept between runs: which serial port to use. It lives in the per-user
// settings store of organization and application "ORVEX-01" (on Linux
// $XDG_CONFIG_HOME/ORVEX-01/ORVEX-01.conf), group "Setting", key "Comm Port".
namespace portsettings {

inline constexpr const char* kDefaultCommPort = "1";

// The stored text, "1" when nothing is stored. Not checked: it may be anything.
QString commPort();
void storeCommPort(const QString& text);

// A whole number 1..255, else nullopt.
std::optional<int> parsePortNumber(const QString& text);

// The device port n opens: group "Ports", key "Com<n>" (e.g. Com1=/dev/ttyUSB0) when stored,
// otherwise COM<n> on Windows and /dev/ttyUSB<n-1> elsewhere.
QString devicePathForPort(int n);

} // namespace portsettings
} // namespace orvex
