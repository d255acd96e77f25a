/*
 * Applies every change to state_ inside an Edit and records in pending_ what it touched. Public
 * setters may call one another; only the outermost Edit reports, so a group command, a load or a
 * decoded image reaches the listener as one notification. load and decode go through the same
 * setters as single edits, and set each switch before its time, because switching off empties the
 * time list. model() gathers the result into the form encoding reads.
 */
#include "PanelEditor.h"

#include "Decoding.h"

#include <utility>

namespace orvex {

// Gathers what one change touches, however deeply its steps nest, and tells the listener once
// the outermost step is done.
class PanelEditor::Edit {
  public:
    // In setAll the depth goes to 1, then to 2 and back for each input; the listener runs once,
    // when it falls to 0.
    explicit Edit(PanelEditor& p) : p_(p) { ++p_.depth_; }
    ~Edit() {
        if (--p_.depth_ > 0 || !p_.pending_.any())
            return;
        // pending_ is emptied before the call, and the depth is already 0, so a listener that
        // changes the editor starts a separate edit with its own notification. The listener must
        // not throw, since it runs inside a destructor.
        const Changes done = std::exchange(p_.pending_, Changes{});
        if (p_.listener_)
            p_.listener_(done);
    }
    Edit(const Edit&) = delete;
    Edit& operator=(const Edit&) = delete;

  private:
    PanelEditor& p_;
};

// n must be 1 to 64, here and in the other setters that take an input; index() does not check it.
void PanelEditor::setInput(int n, Attribute a, Choice c) {
    Edit edit(*this);
    state_.inputs[index(n)].set(a, c);
    touchInput(n);
}

void PanelEditor::selectOption(int n, Element option) {
    Edit edit(*this);
    state_.inputs[index(n)].select(option);
    touchInput(n);
}

void PanelEditor::setTicked(int n, Element box, bool ticked) {
    Edit edit(*this);
    state_.inputs[index(n)].setTicked(box, ticked);
    touchInput(n);
}

void PanelEditor::setAll(Attribute a, Choice c) {
    Edit edit(*this);
    for (int n = 1; n <= kInputCount; ++n)
        setInput(n, a, c);
}

void PanelEditor::selectDelay(int n, Position p) {
    Edit edit(*this);
    state_.delays[index(n)] = p;
    touchDelay(n);
}

void PanelEditor::selectAllDelays(Position p) {
    Edit edit(*this);
    for (int n = 1; n <= kInputCount; ++n)
        selectDelay(n, p);
}

// Compares the enumerator's value with the page index: a count whose value is 2 enables pages 0, 1
// and 2.
bool PanelEditor::pageEnabled(int page) const {
    return page == 0 || page <= static_cast<int>(state_.pointCount);
}

std::array<bool, PanelEditor::kPages> PanelEditor::pages() const {
    std::array<bool, kPages> p{};
    for (int i = 0; i < kPages; ++i)
        p[std::size_t(i)] = pageEnabled(i);
    return p;
}

// Inputs beyond the new count keep their words and delays; only the count changes.
void PanelEditor::selectPointCount(PointCount count) {
    Edit edit(*this);
    state_.pointCount = count;
    touchGlobals();
}

void PanelEditor::selectFlashRate(FlashRate rate) {
    Edit edit(*this);
    state_.flashRate = rate;
    touchGlobals();
}

// Ticking leaves the selection alone. A new switch holds position 0 and keeps it when ticked; once
// cleared and ticked again it holds none, and encoding refuses that until a time is chosen.
void PanelEditor::Switched::runRule() {
    ruleRan = true;
    if (!on)
        selected.reset();
}

void PanelEditor::setSwitch(Switched& s, bool ticked) {
    Edit edit(*this);
    // Marked before the early return, so the listener is told even when the box already had this
    // state.
    touchGlobals();
    if (ticked == s.on)
        return;
    s.on = ticked;
    s.runRule();
}

void PanelEditor::setAutoAck(bool ticked) {
    setSwitch(state_.autoAck, ticked);
}

void PanelEditor::selectAutoAckTime(Position p) {
    Edit edit(*this);
    state_.autoAck.selected = p;
    touchGlobals();
}

void PanelEditor::setRingback(bool ticked) {
    Edit edit(*this);
    state_.ringback = ticked;
    touchGlobals();
}

// The minutes list belongs to re-alarm; ringback on its own enables nothing.
void PanelEditor::setReAlarm(bool ticked) {
    setSwitch(state_.reAlarm, ticked);
}

void PanelEditor::selectRingbackTime(Position p) {
    Edit edit(*this);
    state_.reAlarm.selected = p;
    touchGlobals();
}

void PanelEditor::setCurrentAddress(std::uint8_t address) {
    Edit edit(*this);
    currentAddress_ = address;
    pending_.address = true;
}

// Runs after the switch's flag has been applied, so the time code can overrule it: a flag that
// says on, followed by SwitchOffAndClear, ends off with an empty list. Select leaves the switch as
// it is.
void PanelEditor::applyTime(const TimeCodeEffect& e, Switched& s) {
    switch (e.kind) {
    case TimeCodeEffect::SwitchOffAndClear:
        s.on = false;
        s.runRule(); // also when the box was clear already; it empties the list
        break;
    case TimeCodeEffect::Select:
        s.selected = e.position;
        break;
    case TimeCodeEffect::ClearSelection:
        s.selected.reset();
        break;
    }
}

// Every input's five words through the editor's setters, attribute by attribute (the order
// matters, see Attribute), as a read sets them.
void PanelEditor::setWords(const std::function<const InputWords&(int n)>& wordsOf) {
    for (const Attribute a : kAttributes)
        for (int n = 1; n <= kInputCount; ++n) {
            // setInput takes a Choice, so choiceWord is inverted here: Word::Second of OutputBoth
            // becomes Choice::First, which ticks the box.
            const Word w = wordsOf(n).word(a);
            setInput(n, a,
                     w == InputEditor::choiceWord(a, Choice::First) ? Choice::First
                                                                    : Choice::Second);
        }
}

void PanelEditor::decode(std::uint8_t address, const ReadImage& readImage) {
    Edit edit(*this);
    const DecodedImage d = DecodeImage(imageOf(readImage));
    setCurrentAddress(address);
    // The lambda must name its reference return type; a deduced one would return a copy, and the
    // reference handed on would dangle.
    setWords([&d](int n) -> const InputWords& { return d.words[index(n)]; });
    touchGlobals();
    if (d.autoAck)
        setAutoAck(*d.autoAck);
    // Must follow the flag: clearing the switch empties the list, and a Select code then fills it
    // again.
    applyTime(d.autoAckTime, state_.autoAck);
    if (d.flashRate)
        state_.flashRate = *d.flashRate;
    if (d.pointCount)
        state_.pointCount = *d.pointCount;
    // The condition tests whether a position is present, not its value, so position 0 is applied;
    // an input without one keeps its delay.
    for (int n = 1; n <= kInputCount; ++n)
        if (const Position p = d.delays[index(n)])
            selectDelay(n, p);
    if (d.reAlarm)
        setReAlarm(*d.reAlarm);
    applyTime(d.ringbackTime, state_.reAlarm);
    if (d.ringback)
        state_.ringback = *d.ringback;
}

// Unlike decode, this copies empty values too: an input without a delay in the model ends without
// one here.
void PanelEditor::load(const ConfigModel& m) {
    Edit edit(*this);
    setWords([&m](int n) -> const InputWords& { return m.inputs[index(n)]; });
    touchGlobals();
    setAutoAck(m.global.autoAck);
    state_.autoAck.selected = m.global.autoAckTime;
    state_.flashRate = m.global.flashRate;
    state_.pointCount = m.global.pointCount;
    for (int n = 1; n <= kInputCount; ++n)
        selectDelay(n, m.inputs[index(n)].delay);
    setReAlarm(m.global.reAlarm);
    state_.reAlarm.selected = m.global.ringbackTime;
    state_.ringback = m.global.ringback;
}

void PanelEditor::load(const ConfigModel& m, const PanelRecord& record) {
    Edit edit(*this);
    load(m);
    setRecord(record);
}

void PanelEditor::setLegend(int n, const std::string& legend) {
    Edit edit(*this);
    state_.record.legends[index(n)] = legend;
    touchInput(n);
    pending_.record = true;
}

void PanelEditor::setSite(const SiteRecord& site) {
    Edit edit(*this);
    state_.record.site = site;
    pending_.record = true;
}

// Only legends that differ are set, so inputs whose legend stays the same are not reported as
// touched.
void PanelEditor::setRecord(const PanelRecord& record) {
    Edit edit(*this);
    setSite(record.site);
    for (int n = 1; n <= kInputCount; ++n)
        if (record.legend(n) != state_.record.legend(n))
            setLegend(n, record.legend(n));
}

// The current address is neither changed nor reported. The switches' ruleRan comes back with the
// rest, so a label can return to its state from before the rule ran.
void PanelEditor::restore(const Snapshot& s) {
    Edit edit(*this);
    state_ = s;
    pending_.inputs.set();
    pending_.delays.set();
    pending_.record = true;
    touchGlobals();
}

ConfigModel PanelEditor::model() const {
    return state_.model();
}

ConfigModel PanelEditor::Snapshot::model() const {
    ConfigModel m;
    for (int n = 1; n <= kInputCount; ++n) {
        InputSettings& in = m.inputs[index(n)];
        // Assigns just the InputWords part of the settings; the delay is held apart in the
        // snapshot and follows. The enabled flags, ruleRan and the record have no place in the
        // model.
        static_cast<InputWords&>(in) = inputs[index(n)].words();
        in.delay = delays[index(n)];
    }
    GlobalSettings& g = m.global;
    g.pointCount = pointCount;
    g.flashRate = flashRate;
    g.autoAck = autoAck.on;
    g.autoAckTime = autoAck.selected;
    g.ringback = ringback;
    g.reAlarm = reAlarm.on;
    g.ringbackTime = reAlarm.selected;
    return m;
}

} // namespace orvex
