/*
 * Holds the conversions of the configuration model: attribute values to and from their words,
 * numbers to the enums of known point counts and flash rates, and delay positions to text. The
 * generic Word links the typed fields of an input to code that loops over attributes. It relies on
 * enumerators standing in the same order as their words and number tables.
 */
#include "ConfigModel.h"

#include <algorithm>
#include <charconv>

namespace orvex {

WordPair wordsOf(Attribute a) {
    switch (a) {
    case Attribute::InputType:
        return {"NO", "NC"};
    case Attribute::FaultType:
        return {"MANUAL", "AUTO"};
    case Attribute::OutputType:
        return {"BUZZER", "BELL"};
    case Attribute::OutputBoth:
        return {"SINGLE", "BOTH"};
    case Attribute::FaultIndicator:
        break;
    }
    return {"FAULT", "INDICATOR"};
}

std::string_view wordText(Attribute a, Word w) {
    const WordPair p = wordsOf(a);
    return w == Word::First ? p.first : p.second;
}

// The match is exact, case included: "NC" is a contact's second word, "nc" is nullopt.
std::optional<Word> parseWord(Attribute a, std::string_view text) {
    const WordPair p = wordsOf(a);
    if (text == p.first)
        return Word::First;
    if (text == p.second)
        return Word::Second;
    return std::nullopt;
}

// Written without the locale: a decimal comma would not match the lists' texts.
std::string delayText(int position) {
    char text[32];
    // Fifteen digits hide the binary rounding: 3 * 0.2 is slightly above 0.6 as a double, yet
    // gives "0.6". to_chars writes no terminating null, so r.ptr marks the end.
    const auto r =
        std::to_chars(text, text + sizeof text, position * 0.2, std::chars_format::general, 15);
    return std::string(text, r.ptr);
}

namespace {

// The index in the table becomes the enumerator, so E must list its values in table order: 24
// stands at index 1 and gives P24.
template <class E, std::size_t N>
std::optional<E> indexOf(const std::array<int, N>& values, int v) {
    const auto* it = std::find(values.begin(), values.end(), v);
    if (it == values.end())
        return std::nullopt;
    return static_cast<E>(it - values.begin());
}

// Plain casts suffice because each attribute enum has two values, numbered 0 and 1 like Word. A
// third value, or another order, would break both directions.
template <class E> Word asWord(E e) {
    return static_cast<Word>(e);
}
template <class E> E fromWord(Word w) {
    return static_cast<E>(w);
}

} // namespace

std::optional<PointCount> pointCountOf(int count) {
    return indexOf<PointCount>(kPointCounts, count);
}

std::optional<FlashRate> flashRateOf(int ms) {
    return indexOf<FlashRate>(kFlashRates, ms);
}

Word InputWords::word(Attribute a) const {
    switch (a) {
    case Attribute::InputType:
        return asWord(contact);
    case Attribute::FaultType:
        return asWord(reset);
    case Attribute::OutputType:
        return asWord(sounder);
    case Attribute::OutputBoth:
        return asWord(sounders);
    case Attribute::FaultIndicator:
        break;
    }
    return asWord(role);
}

// Assigns the one field and leaves the other four alone; any rule that ties attributes together
// has to be applied by the caller.
void InputWords::setWord(Attribute a, Word w) {
    switch (a) {
    case Attribute::InputType:
        contact = fromWord<Contact>(w);
        return;
    case Attribute::FaultType:
        reset = fromWord<ResetMode>(w);
        return;
    case Attribute::OutputType:
        sounder = fromWord<Sounder>(w);
        return;
    case Attribute::OutputBoth:
        sounders = fromWord<Sounders>(w);
        return;
    case Attribute::FaultIndicator:
        role = fromWord<Role>(w);
        return;
    }
}

} // namespace orvex
