#pragma once

#include "PanelSim.h"

#include <chrono>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace orvex::sim {

struct Settings {
    Options panel;
    std::optional<std::string> device; // an existing serial device instead of a pty
    std::optional<std::string> link;   // a symlink to the device
    // Every this often, 20 bytes that are no frame, as a GPS or another bus master sends.
    std::optional<std::chrono::milliseconds> chatter;
    bool help = false;
    bool version = false;
};

struct CommandLineError {
    std::string message;
};

// The image a panel holds from the factory: the encoding of a fresh configuration.
ConfigImage StartupImage();

// A configuration unlike the startup values, for a first look at a read.
ConfigImage DemoImage();

// 224 hex digits, either case; nullopt for anything else.
std::optional<ConfigImage> ParseImageHex(std::string_view hex);

// `args` excludes the program name.
std::variant<Settings, CommandLineError> ParseCommandLine(std::span<const std::string> args);

std::string Usage();

} // namespace orvex::sim
