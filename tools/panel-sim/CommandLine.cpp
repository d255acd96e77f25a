/*
 * Turns the simulator's command line into a Settings value or a single error message, and builds
 * the images a simulated panel can start from. A Parser copies the arguments into an argv of its
 * own and lets getopt_long walk it; each code that comes back is checked and stored in the
 * settings, or ends the walk with an error. Nothing is printed here: the errors, the usage text
 * and the help and version flags all go back to the caller. getopt_long keeps its position in
 * global variables, so two parses must not run at the same time.
 */
#include "CommandLine.h"

#include "BusAddress.h"
#include "ConfigModel.h"
#include "Encoding.h"
#include "Hex.h"
#include "Numbers.h"

#include <algorithm>
#include <getopt.h>
#include <vector>

namespace orvex::sim {
namespace {

// Values past the range of a char, so that getopt_long's answers for long options never
// collide with a short option's letter.
enum Code : int {
    // This has to stay the lowest code, because rejected() takes any value from here up for a
    // known long option. New codes go after it.
    kAddress = 256,
    kAckAddress,
    kSplitReply,
    kImage,
    kDemo,
    kHangUpOn,
    kDevice,
    kLink,
    kNoReply,
    kAckEveryFrame,
    kEcho,
    kCorruptEvery,
    kAnswerReads,
    kTrailing,
    kChatter,
    kStore,
    kVersion,
    kHelp,
};

// The null flag pointer in each entry makes getopt_long return the code in the last column. The
// all-null entry at the end is what tells it where the table stops, so new options go before it.
constexpr option kOptions[] = {
    {"address", required_argument, nullptr, kAddress},
    {"ack-address", required_argument, nullptr, kAckAddress},
    {"split-reply", required_argument, nullptr, kSplitReply},
    {"image", required_argument, nullptr, kImage},
    {"demo", no_argument, nullptr, kDemo},
    {"hang-up-on", required_argument, nullptr, kHangUpOn},
    {"device", required_argument, nullptr, kDevice},
    {"link", required_argument, nullptr, kLink},
    {"no-reply", no_argument, nullptr, kNoReply},
    {"ack-every-frame", no_argument, nullptr, kAckEveryFrame},
    {"echo", no_argument, nullptr, kEcho},
    {"corrupt-every", required_argument, nullptr, kCorruptEvery},
    {"answer-reads", required_argument, nullptr, kAnswerReads},
    {"trailing", required_argument, nullptr, kTrailing},
    {"chatter", required_argument, nullptr, kChatter},
    {"store", required_argument, nullptr, kStore},
    {"version", no_argument, nullptr, kVersion},
    {"help", no_argument, nullptr, kHelp},
    {nullptr, 0, nullptr, 0},
};

// Two replies' worth, for a second device that answers too.
constexpr std::size_t kMaxTrailing = 2 * frame::kReadReplySize;

// "+" stops at the first argument that is not an option instead of moving it to the end;
// ":" reports a missing value apart from an unknown option.
constexpr char kShortOptions[] = "+:h";

// The name an option code stands for, as the user would write it.
std::string nameOf(int code) {
    // The name check skips the closing entry, which has no name to build a string from.
    for (const option& o : kOptions)
        if (o.name && o.val == code)
            return std::string("--") + o.name;
    // No long option has this code, so it is a single letter: 'h' gives "-h".
    return "-" + std::string(1, static_cast<char>(code));
}

// Lets getopt_long, which only knows argv, walk the arguments; each option that takes a value
// gets it either from the next argument or after '='.
class Parser {
  public:
    // Builds an argv as main() would receive it: a program name first, because getopt_long begins
    // at index 1, then the arguments and a closing null pointer. The pointers are taken only after
    // args_ is complete, since a vector that grows moves its strings and a short string may keep
    // its characters inside itself. For the same reason args_ must not change afterwards.
    explicit Parser(std::span<const std::string> args) {
        args_.reserve(args.size() + 1);
        args_.emplace_back("orvex-panel-sim");
        args_.insert(args_.end(), args.begin(), args.end());
        for (std::string& a : args_)
            argv_.push_back(a.data());
        argv_.push_back(nullptr);
    }

    // Options take effect in the order given, so a repeated one overrides the earlier value,
    // except --store, which collects. The help and version flags do not end the walk: "--help
    // --nosuch" is still an error.
    std::variant<Settings, CommandLineError> run() {
        // Set before the walk, so that --image or --demo can replace it; if both are given, the
        // later one wins.
        settings_.panel.image = StartupImage();
        const int argc = static_cast<int>(args_.size());
        // 0 rather than 1 makes glibc start afresh, forgetting any earlier walk.
        optind = 0;
        // Keeps getopt_long from printing messages of its own; take() words the errors instead.
        opterr = 0;
        // Stopping at the first error keeps later options from overwriting its message.
        while (!error_) {
            const int code = ::getopt_long(argc, argv_.data(), kShortOptions, kOptions, nullptr);
            if (code == -1)
                break;
            take(code);
        }
        // With "--echo foo --demo" the walk stops at index 2 and "foo" is reported; --demo is
        // never looked at.
        if (!error_ && optind < argc)
            error_ = "unexpected argument " + args_[static_cast<std::size_t>(optind)];
        if (error_)
            return CommandLineError{*error_};
        return settings_;
    }

  private:
    // Applies one option. While it runs, optarg points at the option's value inside args_; for an
    // option without a value it is not to be used.
    void take(int code) {
        Options& p = settings_.panel;
        // The full name, even if the user shortened it: "--chat=5" is answered with "--chatter
        // takes a whole number 10..60000, not '5'".
        const std::string name = nameOf(code);
        switch (code) {
        case 'h':
        case kHelp:
            settings_.help = true;
            break;
        case kVersion:
            settings_.version = true;
            break;
        case kNoReply:
            p.noReply = true;
            break;
        case kAckEveryFrame:
            p.ackEveryFrame = true;
            break;
        case kEcho:
            p.echo = true;
            break;
        case kCorruptEvery:
            number(name, 1, 1000000, [&](int v) { p.corruptEvery = v; });
            break;
        case kAnswerReads:
            number(name, 0, 1000000, [&](int v) { p.answerReads = v; });
            break;
        case kTrailing:
            trailing(name);
            break;
        case kChatter:
            number(name, 10, 60000,
                   [&](int v) { settings_.chatter = std::chrono::milliseconds{v}; });
            break;
        case kStore:
            store(name);
            break;
        case kAddress:
            number(name, kMinBusAddress, kMaxBusAddress,
                   [&](int v) { p.address = static_cast<std::uint8_t>(v); });
            break;
        case kAckAddress:
            // Any byte will do here, unlike --address, so that a panel can be made to acknowledge
            // with an address that no panel may be given.
            number(name, 0, kMaxAddressByte,
                   [&](int v) { p.ackAddress = static_cast<std::uint8_t>(v); });
            break;
        case kSplitReply:
            // Zero still sets the gap, so the reply goes out in two pieces with no pause between
            // them.
            number(name, 0, 60000, [&](int v) { p.splitReplyGap = std::chrono::milliseconds{v}; });
            break;
        case kImage:
            image(name);
            break;
        case kDemo:
            settings_.panel.image = DemoImage();
            break;
        case kHangUpOn:
            // Kept as text and compared later with the log tag of each frame that arrives.
            p.hangUpOn = optarg;
            break;
        case kDevice:
            settings_.device = optarg;
            break;
        case kLink:
            settings_.link = optarg;
            break;
        // The leading ":" in kShortOptions brings a missing value here instead of to '?', and
        // optopt then holds the code of the option that lacks it.
        case ':':
            error_ = nameOf(optopt) + " needs a value";
            break;
        default:
            rejected();
            break;
        }
    }

    // getopt_long said '?': an unknown or ambiguous name, or a value given to a flag.
    void rejected() {
        // A flag was given a value: for "--echo=1" getopt_long leaves the flag's own code in
        // optopt.
        if (optopt >= kAddress) {
            error_ = nameOf(optopt) + " takes no value";
            return;
        }
        // An unknown short option leaves its letter, so "-x" is reported as "unknown option -x".
        if (optopt != 0) {
            error_ = "unknown option " + nameOf(optopt);
            return;
        }
        // A long option; getopt_long has already stepped past it.
        const std::string given = args_[static_cast<std::size_t>(optind - 1)];
        // Cuts off a value: "--nosuch=3" becomes "--nosuch". Without a '=' find() gives npos and
        // the whole text stays.
        const std::string name = given.substr(0, given.find('='));
        // Counts the long names that begin with what was typed, since getopt_long reports unknown
        // and ambiguous names alike. "--ack" fits --ack-address and --ack-every-frame, so it is
        // ambiguous; "--nosuch" fits none and is unknown.
        const auto matches =
            std::count_if(std::begin(kOptions), std::end(kOptions), [&](const option& o) {
                return o.name && ("--" + std::string(o.name)).starts_with(name);
            });
        error_ = (matches > 1 ? "ambiguous option " : "unknown option ") + name;
    }

    // Hands the value to set only if it parses and lies within low..high, both included; otherwise
    // the setting stays untouched and error_ ends the walk. The casts to a byte in take() rely on
    // this range check.
    template <typename Set> void number(const std::string& name, int low, int high, Set set) {
        const std::string text = optarg;
        if (const auto v = parseWholeNumber(text, low, high))
            set(*v);
        else
            error_ = name + " takes a whole number " + std::to_string(low) + ".." +
                     std::to_string(high) + ", not '" + text + "'";
    }

    void image(const std::string& name) {
        if (const auto img = ParseImageHex(optarg))
            settings_.panel.image = *img;
        else
            error_ = name + " takes " + std::to_string(kImageSize * 2) + " hex digits";
    }

    void trailing(const std::string& name) {
        // Empty input is refused as well as malformed or overlong input. The limit is two replies
        // of 118 bytes, hence the 236 in the usage text.
        const std::optional<Bytes> bytes = fromHex(optarg);
        if (bytes && !bytes->empty() && bytes->size() <= kMaxTrailing)
            settings_.panel.trailing = *bytes;
        else
            error_ = name + " takes 1 to " + std::to_string(kMaxTrailing) + " bytes in hex";
    }

    // "43=07": image byte 43, as the line numbers them, holds 07 after every write.
    void store(const std::string& name) {
        const std::string text = optarg;
        // For "43=07" this is 2: "43" becomes index 42 and "07" the value. Without a '=' the value
        // is forced to nullopt, because npos + 1 wraps round to 0 and would take the whole text
        // for the value.
        const std::size_t eq = text.find('=');
        const auto at = parseWholeNumber(text.substr(0, eq), 1, int(kImageSize));
        const std::optional<Bytes> value =
            eq == std::string::npos ? std::nullopt : fromHex(text.substr(eq + 1));
        if (at && value && value->size() == 1)
            settings_.panel.stores.emplace_back(std::size_t(*at - 1), value->front());
        else
            error_ = name + " takes BYTE=HH, an image byte 1.." + std::to_string(kImageSize) +
                     " and its value in two hex digits, not '" + text + "'";
    }

    // Owns the characters that argv_ and optarg point into.
    std::vector<std::string> args_;
    std::vector<char*> argv_;
    Settings settings_;
    std::optional<std::string> error_;
};

} // namespace

ConfigImage StartupImage() {
    // A fresh configuration always encodes; if it ever stops doing so, fail loudly.
    return std::get<ConfigImage>(EncodeConfiguration(ConfigModel{}));
}

// Far enough from the startup values that a first read visibly changes the window.
ConfigImage DemoImage() {
    ConfigModel m;
    m.global.pointCount = PointCount::P32;
    m.global.flashRate = FlashRate::Ms500;
    m.global.autoAck = true;
    m.global.autoAckTime = 29; // 30 s
    m.global.reAlarm = true;
    m.global.ringbackTime = 9; // 10 min
    // The lists count inputs from 1 while the array counts from 0, so input 2 is inputs[1].
    for (int n : {2, 5, 9, 17, 26})
        m.inputs[std::size_t(n - 1)].contact = Contact::Nc;
    for (int n : {3, 12, 30})
        m.inputs[std::size_t(n - 1)].role = Role::Indicator;
    // These three lines use the index directly: they set inputs 7, 8 and 11.
    m.inputs[6].sounders = Sounders::Both;
    m.inputs[7].sounder = Sounder::Bell;
    m.inputs[10].reset = ResetMode::Auto;
    // Inputs 1 to 8 get delays 1 to 8, so each of them shows a different value.
    for (int n = 1; n <= 8; ++n)
        m.inputs[std::size_t(n - 1)].delay = n;
    return std::get<ConfigImage>(EncodeConfiguration(m));
}

std::optional<ConfigImage> ParseImageHex(std::string_view hex) {
    const std::optional<Bytes> bytes = fromHex(hex);
    // The size has to be checked before the copy, because the image is a fixed array and more
    // bytes than it holds would be written past its end.
    if (!bytes || bytes->size() != kImageSize)
        return std::nullopt;
    ConfigImage img{};
    std::copy(bytes->begin(), bytes->end(), img.begin());
    return img;
}

std::variant<Settings, CommandLineError> ParseCommandLine(std::span<const std::string> args) {
    return Parser(args).run();
}

// Only the address range comes from the constants. The other limits, such as 224 digits, 236 bytes
// and 10 to 60000 ms, are typed into the text and have to be changed together with the checks in
// Parser.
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
           "  --demo              start from a demonstration image instead: 32 points, some\n"
           "                      inputs NC or indicators, auto-acknowledge on, 500 ms\n"
           "  --no-reply          never answer\n"
           "  --split-reply MS    send the read reply as 60 bytes, a gap of MS ms, then 58\n"
           "  --ack-every-frame   acknowledge each of the three write frames\n"
           "  --ack-address N     acknowledge with address N instead of its own\n"
           "  --hang-up-on FRAME  leave the line when FRAME arrives (read-request, write-1,\n"
           "                      write-2, write-3, address-change); a read request still\n"
           "                      gets the first 60 bytes of its reply\n"
           "  --echo              send back every byte received, before any answer, as an\n"
           "                      RS-485 adapter without echo suppression does\n"
           "  --corrupt-every N   flip one bit of every N-th read reply, a different bit\n"
           "                      each time\n"
           "  --answer-reads N    answer only the first N read requests\n"
           "  --trailing HEX      send these bytes after each read reply, as a stray byte or\n"
           "                      a second device would (1 to 236 bytes)\n"
           "  --chatter MS        every MS ms (10 to 60000), send 20 bytes that are no frame,\n"
           "                      as a GPS or another bus master on the line would\n"
           "  --store BYTE=HH     after every write, hold HH at image byte BYTE (1 to 112)\n"
           "                      whatever was sent, as a panel that stores a code of its\n"
           "                      own; may be given again for other bytes\n"
           "\n"
           "An option's value follows it either as the next argument or after '=', as in\n"
           "--address=5. Long names may be shortened while they stay unambiguous.\n"
           "\n"
           "  --version           print the version and exit\n"
           "  -h, --help          show this text and exit\n";
}

} // namespace orvex::sim
