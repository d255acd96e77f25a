#include "InputEditor.h"

#include <cctype>

namespace orvex {

namespace {

using Element = InputEditor::Element;
using Choice = InputEditor::Choice;

// The words a setter's choices stand for. For the two boxes the first choice ticks the box,
// which is the second word of the image's pair.
struct ChoiceWords {
    const char* first;
    const char* second;
};

ChoiceWords choiceWords(Attribute a) {
    const WordPair w = wordsOf(a);
    const bool box = a == Attribute::OutputBoth || a == Attribute::FaultIndicator;
    return box ? ChoiceWords{w.second, w.first} : ChoiceWords{w.first, w.second};
}

bool isWord(std::string_view text, std::string_view word) {
    if (text == word)
        return true;
    if (text.size() != word.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != static_cast<char>(std::tolower(static_cast<unsigned char>(word[i]))))
            return false;
    return true;
}

// The option pairs: which attribute each option stores, and with which choice.
struct OptionRow {
    Element option;
    Attribute attribute;
    Choice choice;
};
constexpr OptionRow kOptions[] = {
    {Element::No, Attribute::InputType, Choice::First},
    {Element::Nc, Attribute::InputType, Choice::Second},
    {Element::Manual, Attribute::FaultType, Choice::First},
    {Element::Auto, Attribute::FaultType, Choice::Second},
    {Element::Buzzer, Attribute::OutputType, Choice::First},
    {Element::Bell, Attribute::OutputType, Choice::Second},
};

const OptionRow& rowOf(Element option) {
    for (const OptionRow& r : kOptions)
        if (r.option == option)
            return r;
    return kOptions[0]; // unreachable: every option has a row
}

Element optionFor(Attribute a, Choice c) {
    for (const OptionRow& r : kOptions)
        if (r.attribute == a && r.choice == c)
            return r.option;
    return Element::No; // unreachable: only called for the three option attributes
}

} // namespace

std::optional<Choice> InputEditor::matchWord(Attribute a, std::string_view text) {
    const ChoiceWords w = choiceWords(a);
    if (isWord(text, w.first))
        return Choice::First;
    if (isWord(text, w.second))
        return Choice::Second;
    return std::nullopt;
}

const char* InputEditor::choiceWord(Attribute a, Choice c) {
    const ChoiceWords w = choiceWords(a);
    return c == Choice::First ? w.first : w.second;
}

Element InputEditor::partner(Element option) {
    const OptionRow& r = rowOf(option);
    return optionFor(r.attribute, r.choice == Choice::First ? Choice::Second : Choice::First);
}

void InputEditor::store(Attribute a, Choice c) {
    words_.word(a) = choiceWord(a, c);
}

void InputEditor::select(Element option) {
    if (!isOption(option) || isOn(option))
        return;
    on_[index(partner(option))] = false;
    on_[index(option)] = true;
    onSelected(option);
}

void InputEditor::setTicked(Element box, bool ticked) {
    if (isOption(box) || isOn(box) == ticked)
        return;
    on_[index(box)] = ticked;
    if (box == Element::Both)
        onBothChanged(ticked);
    else
        onIndicatorChanged(ticked);
}

void InputEditor::onSelected(Element option) {
    const OptionRow& r = rowOf(option);
    store(r.attribute, r.choice);
}

// Either way the box changes, the sounder goes back to BUZZER.
void InputEditor::onBothChanged(bool ticked) {
    store(Attribute::OutputBoth, ticked ? Choice::First : Choice::Second);
    enable(Element::Buzzer, !ticked);
    enable(Element::Bell, !ticked);
    select(Element::Buzzer);
}

// Either way the role changes, the input starts again from MANUAL, SINGLE, BUZZER.
void InputEditor::onIndicatorChanged(bool ticked) {
    const bool enabled = !ticked;
    store(Attribute::FaultIndicator, ticked ? Choice::First : Choice::Second);
    store(Attribute::FaultType, Choice::First);
    enable(Element::Manual, enabled);
    enable(Element::Auto, enabled);
    select(Element::Manual);
    store(Attribute::OutputBoth, Choice::Second);
    enable(Element::Both, enabled);
    setTicked(Element::Both, false); // its own behaviour enables the sounder options...
    store(Attribute::OutputType, Choice::First);
    enable(Element::Buzzer, enabled); // ...so this comes after it
    enable(Element::Bell, enabled);
    select(Element::Buzzer);
}

void InputEditor::set(Attribute a, Choice c) {
    const bool first = c == Choice::First;
    switch (a) {
    case Attribute::InputType:
    case Attribute::FaultType:
    case Attribute::OutputType: // whatever Both and the role say
        select(optionFor(a, c));
        store(a, c);
        return;
    case Attribute::OutputBoth:
        setTicked(Element::Both, first);
        enable(Element::Buzzer, !first); // also on an indicator input
        enable(Element::Bell, !first);
        store(a, c);
        return;
    case Attribute::FaultIndicator:
        setTicked(Element::Indicator, first);
        enable(Element::Manual, !first);
        enable(Element::Auto, !first);
        enable(Element::Both, !first);
        if (first || !isOn(Element::Both)) {
            enable(Element::Buzzer, !first);
            enable(Element::Bell, !first);
        }
        store(a, c);
        return;
    }
}

} // namespace orvex
