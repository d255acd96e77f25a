#pragma once

#include "ConfigModel.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace orvex {

// The rules of one input's editor, without a window: its five attributes, which of its option
// pairs and boxes are enabled, and the selection behaviours that keep them consistent. What is
// selected, ticked and lit follows from the attributes; the editor widget draws all of it.
class InputEditor {
  public:
    enum class Element { Indicator, No, Nc, Manual, Auto, Buzzer, Bell, Both };
    static constexpr std::size_t kElements = 8;
    // Which row of a property a setter's value names: the number 1 or the first word, or the
    // number 0 or the second word.
    enum class Choice { First, Second };

    InputEditor() = default;

    [[nodiscard]] Word word(Attribute a) const { return words_.word(a); }
    [[nodiscard]] const InputWords& words() const { return words_; }
    // An option selected or a box ticked.
    [[nodiscard]] bool isOn(Element e) const;
    [[nodiscard]] bool isEnabled(Element e) const;
    // The selected option of a pair carries the highlight; boxes never do.
    [[nodiscard]] bool isLit(Element e) const { return isOption(e) && isOn(e); }

    // The property setters. A text is compared exactly, in upper or all lower case.
    [[nodiscard]] static std::optional<Choice> matchWord(Attribute a, std::string_view text);
    // The value a choice stands for: for the two boxes the first choice ticks the box, which is
    // the second value of the image's pair.
    [[nodiscard]] static Word choiceWord(Attribute a, Choice c);
    void set(Attribute a, Choice c);

    // What a click, or a program step, does to one element: an option becomes selected, a box
    // takes a state. Either runs its behaviour only when it changes something.
    void select(Element option);
    void setTicked(Element box, bool ticked);

    // Which pairs and boxes are enabled: with the words, all an editor holds, so that an editor
    // kept across a restart of the program comes back exactly.
    struct Enabled {
        bool reset = true;
        bool both = true;
        bool sounder = true;
        bool operator==(const Enabled&) const = default;
    };
    [[nodiscard]] Enabled enabled() const { return {resetEnabled_, bothEnabled_, sounderEnabled_}; }
    [[nodiscard]] static InputEditor holding(const InputWords& words, Enabled enabled) {
        InputEditor e;
        e.words_ = words;
        e.resetEnabled_ = enabled.reset;
        e.bothEnabled_ = enabled.both;
        e.sounderEnabled_ = enabled.sounder;
        return e;
    }

    [[nodiscard]] static bool isOption(Element e) {
        return e != Element::Indicator && e != Element::Both;
    }

    bool operator==(const InputEditor&) const = default;

  private:
    void onBothChanged(bool ticked);
    void onIndicatorChanged(bool ticked);

    InputWords words_;
    // The two options of a pair are enabled together; contact type and role never are disabled.
    bool resetEnabled_ = true;
    bool bothEnabled_ = true;
    bool sounderEnabled_ = true;
};

} // namespace orvex
