#pragma once

#include "ConfigModel.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvex {

// The rules of one input's editor, without a window: its two-way choices, which are selected,
// enabled and lit, the five stored words, and the selection behaviours that keep them
// consistent. The editor widget shows this state and passes the user's clicks to it; a
// program without a window (reading a panel into a file) runs the same rules.
class InputEditor {
  public:
    enum class Element { Indicator, No, Nc, Manual, Auto, Buzzer, Bell, Both };
    static constexpr std::size_t kElements = 8;
    // Which row of a property a setter's value names: the number 1 or the first word, or the
    // number 0 or the second word.
    enum class Choice { First, Second };

    InputEditor() = default;

    [[nodiscard]] const std::string& word(Attribute a) const { return words_.word(a); }
    [[nodiscard]] const InputWords& words() const { return words_; }
    // An option selected or a box ticked.
    [[nodiscard]] bool isOn(Element e) const { return on_[index(e)]; }
    [[nodiscard]] bool isEnabled(Element e) const { return enabled_[index(e)]; }
    // The selected option of a pair carries the highlight; boxes never do.
    [[nodiscard]] bool isLit(Element e) const { return isOption(e) && isOn(e); }

    // The property setters. A text is compared exactly, in upper or all lower case.
    [[nodiscard]] static std::optional<Choice> matchWord(Attribute a, std::string_view text);
    // The word a choice stores: for the two boxes the first choice ticks the box, which is the
    // second word of the image's pair.
    [[nodiscard]] static const char* choiceWord(Attribute a, Choice c);
    void set(Attribute a, Choice c);

    // What a click, or a program step, does to one element: an option becomes selected, a box
    // takes a state. Either runs its behaviour only when it changes something.
    void select(Element option);
    void setTicked(Element box, bool ticked);

    [[nodiscard]] static bool isOption(Element e) {
        return e != Element::Indicator && e != Element::Both;
    }

  private:
    static std::size_t index(Element e) { return static_cast<std::size_t>(e); }
    static Element partner(Element option);
    void store(Attribute a, Choice c);
    void enable(Element e, bool on) { enabled_[index(e)] = on; }
    void onSelected(Element option);
    void onBothChanged(bool ticked);
    void onIndicatorChanged(bool ticked);

    InputWords words_;
    std::array<bool, kElements> on_{false, true, false, true, false, true, false, false};
    std::array<bool, kElements> enabled_{true, true, true, true, true, true, true, true};
};

} // namespace orvex
