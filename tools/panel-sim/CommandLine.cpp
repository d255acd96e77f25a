#include "CommandLine.h"

#include "BusAddress.h"
#include "ConfigModel.h"
#include "Encoding.h"

#include <charconv>

namespace orvex::sim {
namespace {

std::optional<int> parseInt(std::string_view text, int low, int high) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Walks the arguments; each option that takes a value reads the next one.
class Parser {
  public:
    explicit Parser(std::span<const std::string> args) : args_(args) {}

    std::variant<Settings, CommandLineError> run() {
        settings_.panel.image = StartupImage();
        for (pos_ = 0; pos_ < args_.size() && !error_; ++pos_)
            option(args_[pos_]);
        if (error_)
            return CommandLineError{*error_};
        return settings_;
    }

  private:
    void option(const std::string& name) {
        Options& p = settings_.panel;
        if (name == "--help" || name == "-h")
            settings_.help = true;
        else if (name == "--no-reply")
            p.noReply = true;
        else if (name == "--ack-every-frame")
            p.ackEveryFrame = true;
        else if (name == "--address")
            number(name, kMinBusAddress, kMaxBusAddress,
                   [&](int v) { p.address = static_cast<std::uint8_t>(v); });
        else if (name == "--ack-address")
            number(name, 0, kMaxAddressByte,
                   [&](int v) { p.ackAddress = static_cast<std::uint8_t>(v); });
        else if (name == "--split-reply")
            number(name, 0, 60000, [&](int v) { p.splitReplyGap = std::chrono::milliseconds{v}; });
        else if (name == "--image")
            image(name);
        else if (name == "--hang-up-on")
            p.hangUpOn = value(name);
        else if (name == "--device")
            settings_.device = value(name);
        else if (name == "--link")
            settings_.link = value(name);
        else
            error_ = "unknown option " + name;
    }

    std::optional<std::string> value(const std::string& name) {
        if (pos_ + 1 >= args_.size()) {
            error_ = name + " needs a value";
            return std::nullopt;
        }
        return args_[++pos_];
    }

    template <typename Set> void number(const std::string& name, int low, int high, Set set) {
        const auto text = value(name);
        if (!text)
            return;
        if (const auto v = parseInt(*text, low, high))
            set(*v);
        else
            error_ = name + " takes a whole number " + std::to_string(low) + ".." +
                     std::to_string(high) + ", not '" + *text + "'";
    }

    void image(const std::string& name) {
        const auto text = value(name);
        if (!text)
            return;
        if (const auto img = ParseImageHex(*text))
            settings_.panel.image = *img;
        else
            error_ = name + " takes " + std::to_string(kImageSize * 2) + " hex digits";
    }

    std::span<const std::string> args_;
    std::size_t pos_ = 0;
    Settings settings_;
    std::optional<std::string> error_;
};

} // namespace

ConfigImage StartupImage() {
    // A fresh configuration always encodes; if it ever stops doing so, fail loudly.
    return std::get<ConfigImage>(EncodeConfiguration(ConfigModel{}));
}

std::optional<ConfigImage> ParseImageHex(std::string_view hex) {
    if (hex.size() != kImageSize * 2)
        return std::nullopt;
    ConfigImage img{};
    for (std::size_t i = 0; i < kImageSize; ++i) {
        const int high = hexDigit(hex[2 * i]);
        const int low = hexDigit(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        img[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return img;
}

std::variant<Settings, CommandLineError> ParseCommandLine(std::span<const std::string> args) {
    return Parser(args).run();
}

std::string Usage() {
    const std::string addresses =
        std::to_string(kMinBusAddress) + ".." + std::to_string(kMaxBusAddress);
    return "Usage: orvex-panel-sim [options]\n"
           "Stands in for an ORVEX-01 panel on a serial line (9600 8N1).\n"
           "\n"
           "By default it creates a pseudo-terminal and prints its device path as the first\n"
           "line of output. Received frames are logged to stderr; an accepted write prints\n"
           "'image <hex>' and an address change 'address <n>' to stdout.\n"
           "\n"
           "  --link PATH         also make a symlink PATH to the pseudo-terminal\n"
           "  --device PATH       use an existing serial device instead\n"
           "  --address N         bus address, " +
           addresses +
           " (default 1)\n"
           "  --image HEX         starting image, 224 hex digits (default: startup values)\n"
           "  --no-reply          never answer\n"
           "  --split-reply MS    send the read reply as 60 bytes, a gap of MS ms, then 58\n"
           "  --ack-every-frame   acknowledge each of the three write frames\n"
           "  --ack-address N     acknowledge with address N instead of its own\n"
           "  --hang-up-on FRAME  leave the line when FRAME arrives (read-request, write-1,\n"
           "                      write-2, write-3, address-change); a read request still\n"
           "                      gets the first 60 bytes of its reply\n"
           "  -h, --help          show this text\n";
}

} // namespace orvex::sim
