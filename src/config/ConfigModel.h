#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvex {

constexpr int kInputCount = 64;
constexpr int kDelayPositions = 13; // "0", "0.2" ... "2.4"
constexpr int kTimePositions = 240; // "1" ... "240"

// The five two-valued attributes of an input, in the order their masks stand in the image.
// Decoding sets them in this order too, and what an input ends with depends on it: setting both
// sounders resets the sounder, and setting the role resets reset mode, both sounders and the
// sounder, whenever the setter changes its box.
enum class Attribute { InputType, FaultType, OutputType, OutputBoth, FaultIndicator };
constexpr std::array<Attribute, 5> kAttributes{Attribute::InputType, Attribute::FaultType,
                                               Attribute::OutputType, Attribute::OutputBoth,
                                               Attribute::FaultIndicator};

// Which of its two values an attribute holds. The first is the startup value and a 1 bit.
enum class Word : std::uint8_t { First, Second };

// Each attribute's values, first value first, so that every one converts to and from Word.
enum class Contact : std::uint8_t { No, Nc };
enum class ResetMode : std::uint8_t { Manual, Auto };
enum class Sounder : std::uint8_t { Buzzer, Bell };
enum class Sounders : std::uint8_t { Single, Both };
enum class Role : std::uint8_t { Fault, Indicator };

// The upper-case words of an attribute's values, as the editor's properties, the file and the
// sheet show them; nothing inside the program compares them.
struct WordPair {
    std::string_view first;
    std::string_view second;
};
[[nodiscard]] WordPair wordsOf(Attribute a);
[[nodiscard]] std::string_view wordText(Attribute a, Word w);
// Exactly one of the two upper-case words, or nullopt.
[[nodiscard]] std::optional<Word> parseWord(Attribute a, std::string_view text);

// A list position, or none when the user typed into the list or a rule cleared it.
using Position = std::optional<int>;

// The text of delay position p: p x 0.2 s to 15 significant digits, "0", "0.2" ... "2.4".
[[nodiscard]] std::string delayText(int position);

// The point counts and flash rates the panel knows; the model can hold no other.
constexpr std::array<int, 7> kPointCounts{16, 24, 32, 40, 48, 56, 64};
constexpr std::array<int, 8> kFlashRates{125, 250, 375, 500, 625, 750, 875, 1000};
enum class PointCount : std::uint8_t { P16, P24, P32, P40, P48, P56, P64 };
enum class FlashRate : std::uint8_t { Ms125, Ms250, Ms375, Ms500, Ms625, Ms750, Ms875, Ms1000 };

constexpr int countOf(PointCount p) {
    return kPointCounts[static_cast<std::size_t>(p)];
}
constexpr int msOf(FlashRate r) {
    return kFlashRates[static_cast<std::size_t>(r)];
}
[[nodiscard]] std::optional<PointCount> pointCountOf(int count);
[[nodiscard]] std::optional<FlashRate> flashRateOf(int ms);

// The five attributes of one input.
struct InputWords {
    Contact contact = Contact::No;
    ResetMode reset = ResetMode::Manual;
    Sounder sounder = Sounder::Buzzer;
    Sounders sounders = Sounders::Single;
    Role role = Role::Fault;

    [[nodiscard]] Word word(Attribute a) const;
    void setWord(Attribute a, Word w);
    bool operator==(const InputWords&) const = default;
};

struct InputSettings : InputWords {
    Position delay = 0;
    bool operator==(const InputSettings&) const = default;
};

struct GlobalSettings {
    PointCount pointCount = PointCount::P16;
    FlashRate flashRate = FlashRate::Ms250;
    bool autoAck = false;
    Position autoAckTime = 0; // p stands for p + 1 seconds
    bool ringback = false;
    bool reAlarm = false;
    Position ringbackTime = 0; // p stands for p + 1 minutes
    bool operator==(const GlobalSettings&) const = default;
};

struct ConfigModel {
    std::array<InputSettings, kInputCount> inputs{};
    GlobalSettings global{};
    bool operator==(const ConfigModel&) const = default;
};

} // namespace orvex
