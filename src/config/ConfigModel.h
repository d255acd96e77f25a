#pragma once

#include <array>
#include <optional>
#include <string>

namespace orvex {

constexpr int kInputCount = 64;
constexpr int kDelayPositions = 13; // "0", "0.2" ... "2.4"
constexpr int kTimePositions = 240; // "1" ... "240"

// The five word-valued attributes of an input, in the order their masks stand in the image.
// Decoding sets them in this order too, and what an input ends with depends on it: setting both
// sounders resets the sounder, and setting the role resets reset mode, both sounders and the
// sounder, whenever the setter changes its box.
enum class Attribute { InputType, FaultType, OutputType, OutputBoth, FaultIndicator };
constexpr std::array<Attribute, 5> kAttributes{Attribute::InputType, Attribute::FaultType,
                                               Attribute::OutputType, Attribute::OutputBoth,
                                               Attribute::FaultIndicator};

// The pair of words an attribute can hold; the first is the startup value and a 1 bit.
struct WordPair {
    const char* first;
    const char* second;
};
[[nodiscard]] WordPair wordsOf(Attribute a);

// A list position, or none when the user typed into the list or a rule cleared it.
using Position = std::optional<int>;

// The five words of one input, reachable by attribute.
struct InputWords {
    std::string inputType = "NO";
    std::string faultType = "MANUAL";
    std::string outputType = "BUZZER";
    std::string outputBoth = "SINGLE";
    std::string faultIndicator = "FAULT";

    [[nodiscard]] const std::string& word(Attribute a) const;
    [[nodiscard]] std::string& word(Attribute a);
};

struct InputSettings : InputWords {
    Position delay = 0;
};

struct GlobalSettings {
    int pointCount = 16;
    int flashRateMs = 250;
    bool autoAck = false;
    Position autoAckTime = 0; // p stands for p + 1 seconds
    bool ringback = false;
    bool reAlarm = false;
    Position ringbackTime = 0; // p stands for p + 1 minutes
};

struct ConfigModel {
    std::array<InputSettings, kInputCount> inputs{};
    GlobalSettings global{};
};

} // namespace orvex
