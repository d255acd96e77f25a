/*
 * Keeps one input's five attribute words and three enabled flags consistent as options are
 * selected and boxes ticked. A table ties each element to an attribute and the word that turns it
 * on, so selecting one option of a pair deselects the other without further work. Clicks enter
 * through select and setTicked, which write the word first and then run what follows from it.
 * Property values enter through set, which makes the same calls and then writes the enabled flags
 * itself, even when no word changed.
 */
#include "InputEditor.h"

#include <cctype>

namespace orvex {

namespace {

using Element = InputEditor::Element;
using Choice = InputEditor::Choice;

bool isBox(Attribute a) {
    return a == Attribute::OutputBoth || a == Attribute::FaultIndicator;
}

// Only word is lowered, never text: against "AUTO", both "AUTO" and "auto" match, but "Auto" does
// not.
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

// Which attribute and value each element shows: an option is selected, a box ticked, while
// its attribute holds that value.
struct ElementRow {
    Element element;
    Attribute attribute;
    Word word;
};
// Rows stand in the order of Element's enumerators, because rowOf indexes by the enumerator's
// value; a new element needs its row at the same place. A box has one row, for its ticked word.
constexpr ElementRow kElementRows[] = {
    {Element::Indicator, Attribute::FaultIndicator, Word::Second},
    {Element::No, Attribute::InputType, Word::First},
    {Element::Nc, Attribute::InputType, Word::Second},
    {Element::Manual, Attribute::FaultType, Word::First},
    {Element::Auto, Attribute::FaultType, Word::Second},
    {Element::Buzzer, Attribute::OutputType, Word::First},
    {Element::Bell, Attribute::OutputType, Word::Second},
    {Element::Both, Attribute::OutputBoth, Word::Second},
};

const ElementRow& rowOf(Element e) {
    return kElementRows[static_cast<std::size_t>(e)];
}

Element optionFor(Attribute a, Word w) {
    for (const ElementRow& r : kElementRows)
        if (r.attribute == a && r.word == w)
            return r.element;
    return Element::No; // unreachable: only called for the three option attributes
}

} // namespace

bool InputEditor::isOn(Element e) const {
    const ElementRow& r = rowOf(e);
    return words_.word(r.attribute) == r.word;
}

bool InputEditor::isEnabled(Element e) const {
    switch (e) {
    case Element::Manual:
    case Element::Auto:
        return resetEnabled_;
    case Element::Buzzer:
    case Element::Bell:
        return sounderEnabled_;
    case Element::Both:
        return bothEnabled_;
    case Element::Indicator:
    case Element::No:
    case Element::Nc:
        break;
    }
    return true;
}

std::optional<Choice> InputEditor::matchWord(Attribute a, std::string_view text) {
    if (isWord(text, wordText(a, choiceWord(a, Choice::First))))
        return Choice::First;
    if (isWord(text, wordText(a, choiceWord(a, Choice::Second))))
        return Choice::Second;
    return std::nullopt;
}

// The != swaps the choice for boxes only. Choice::First gives Word::First for OutputType (true !=
// false), but Word::Second, the ticked word, for OutputBoth (true != true).
Word InputEditor::choiceWord(Attribute a, Choice c) {
    const bool first = (c == Choice::First) != isBox(a);
    return first ? Word::First : Word::Second;
}

// Does not ask isEnabled: onIndicatorChanged disables the reset pair and then still selects MANUAL
// through here. A box passed in is ignored.
void InputEditor::select(Element option) {
    if (!isOption(option) || isOn(option))
        return;
    const ElementRow& r = rowOf(option);
    words_.setWord(r.attribute, r.word);
}

void InputEditor::setTicked(Element box, bool ticked) {
    // With Both already clear, onIndicatorChanged's call ends here and onBothChanged does not run.
    if (isOption(box) || isOn(box) == ticked)
        return;
    words_.setWord(rowOf(box).attribute, ticked ? Word::Second : Word::First);
    if (box == Element::Both)
        onBothChanged(ticked);
    else
        onIndicatorChanged(ticked);
}

// Either way the box changes, the sounder goes back to BUZZER.
void InputEditor::onBothChanged(bool ticked) {
    sounderEnabled_ = !ticked;
    select(Element::Buzzer);
}

// Either way the role changes, the input starts again from MANUAL, SINGLE, BUZZER.
void InputEditor::onIndicatorChanged(bool ticked) {
    const bool enabled = !ticked;
    resetEnabled_ = enabled;
    select(Element::Manual);
    bothEnabled_ = enabled;
    setTicked(Element::Both, false); // its own behaviour enables the sounder options...
    sounderEnabled_ = enabled;       // ...so this comes after it
    select(Element::Buzzer);
}

void InputEditor::set(Attribute a, Choice c) {
    const bool first = c == Choice::First;
    switch (a) {
    case Attribute::InputType:
    case Attribute::FaultType:
    case Attribute::OutputType: // whatever Both and the role say
        select(optionFor(a, choiceWord(a, c)));
        return;
    case Attribute::OutputBoth:
        setTicked(Element::Both, first);
        sounderEnabled_ = !first; // also on an indicator input
        return;
    case Attribute::FaultIndicator:
        setTicked(Element::Indicator, first);
        resetEnabled_ = !first;
        bothEnabled_ = !first;
        // A ticked Both keeps BUZZER and BELL disabled, so clearing an indicator box that was
        // already clear must not enable them. If the box did change, onIndicatorChanged has
        // cleared Both by now and the pair is enabled.
        if (first || !isOn(Element::Both))
            sounderEnabled_ = !first;
        return;
    }
}

} // namespace orvex
