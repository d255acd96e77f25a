#include "PanelEditor.h"

#include "Decoding.h"

namespace orvex {

PanelEditor::PanelEditor() {
    delays_.fill(0);
}

void PanelEditor::selectPointCount(int count) {
    if (count == pointCount_)
        return;
    pointCount_ = count;
    const int k = (count - 16) / 8;
    for (int p = 2; p <= kPages; ++p)
        pages_[std::size_t(p - 1)] = p - 1 <= k;
}

void PanelEditor::setAutoAck(bool ticked) {
    if (ticked == autoAck_)
        return;
    autoAck_ = ticked;
    autoAckRule();
}

void PanelEditor::setReAlarm(bool ticked) {
    if (ticked == reAlarm_)
        return;
    reAlarm_ = ticked;
    reAlarmRule();
}

// A list follows its box; clearing the box also empties it, and ticking it again restores
// nothing.
void PanelEditor::listRule(bool ticked, TimeList& list) {
    list.enabled = ticked;
    list.labelEnabled = ticked;
    if (!ticked)
        list.selected.reset();
}

void PanelEditor::autoAckRule() {
    listRule(autoAck_, autoAckTime_);
}

// The minutes list belongs to re-alarm; ringback on its own enables nothing.
void PanelEditor::reAlarmRule() {
    listRule(reAlarm_, ringbackTime_);
}

void PanelEditor::decode(std::uint8_t address, const ReadImage& readImage) {
    const DecodedImage d = DecodeImage(imageOf(readImage));
    currentAddress_ = std::to_string(address);
    for (const Attribute a : kAttributes) // the order matters, see Attribute
        for (int n = 1; n <= kInputCount; ++n)
            if (const auto c = InputEditor::matchWord(a, d.words[std::size_t(n - 1)].word(a)))
                input(n).set(a, *c);
    const auto applyTime = [](const TimeCodeEffect& e, auto switchOff, TimeList& list) {
        switch (e.kind) {
        case TimeCodeEffect::SwitchOffAndClear:
            switchOff();
            list.selected.reset();
            break;
        case TimeCodeEffect::Select:
            list.selected = e.position;
            break;
        case TimeCodeEffect::ClearSelection:
            list.selected.reset();
            break;
        }
    };
    if (d.autoAck)
        setAutoAck(*d.autoAck);
    applyTime(
        d.autoAckTime,
        [this] {
            autoAck_ = false;
            autoAckRule(); // also when the box was clear already
        },
        autoAckTime_);
    if (d.flashRateMs)
        flashRateMs_ = *d.flashRateMs;
    if (d.pointCount)
        selectPointCount(*d.pointCount);
    for (int n = 1; n <= kInputCount; ++n)
        if (const Position p = d.delays[std::size_t(n - 1)])
            selectDelay(n, p);
    if (d.reAlarm)
        setReAlarm(*d.reAlarm);
    applyTime(
        d.ringbackTime,
        [this] {
            reAlarm_ = false;
            reAlarmRule();
        },
        ringbackTime_);
    if (d.ringback)
        ringback_ = *d.ringback;
}

ConfigModel PanelEditor::model() const {
    ConfigModel m;
    for (int n = 1; n <= kInputCount; ++n) {
        InputSettings& in = m.inputs[std::size_t(n - 1)];
        static_cast<InputWords&>(in) = input(n).words();
        in.delay = delay(n);
    }
    GlobalSettings& g = m.global;
    g.pointCount = pointCount_;
    g.flashRateMs = flashRateMs_;
    g.autoAck = autoAck_;
    g.autoAckTime = autoAckTime_.selected;
    g.ringback = ringback_;
    g.reAlarm = reAlarm_;
    g.ringbackTime = ringbackTime_.selected;
    return m;
}

} // namespace orvex
