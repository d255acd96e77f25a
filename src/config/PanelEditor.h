#pragma once

#include "ConfigImage.h"
#include "ConfigModel.h"
#include "InputEditor.h"
#include "PanelRecord.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>

namespace orvex {

// The whole editor's state and rules without a window: the 64 input editors, their delays, the
// global settings with their time lists, the reactions that ticking a box or choosing a point
// count runs, and decoding of a read image into all of it, step by step as the window does it.
// Every fact is held once; what follows from others (pages, the state of the time lists'
// labels) is computed. Every change, whatever made it, ends in one notification of what it
// touched, from which a window draws itself. A program without a window reads a panel through
// this.
class PanelEditor {
  public:
    using Element = InputEditor::Element;
    using Choice = InputEditor::Choice;

    // What one change touched. Parts that were set to the value they had may be named too.
    struct Changes {
        std::bitset<kInputCount> inputs; // bit n - 1: input n's editor
        std::bitset<kInputCount> delays; // bit n - 1: input n's delay
        bool globals = false;            // point count, pages, flash rate, switches, time lists
        bool address = false;
        bool record = false; // the site or a legend; a legend's input is named in `inputs` too
        [[nodiscard]] bool any() const {
            return inputs.any() || delays.any() || globals || address || record;
        }
    };
    using Listener = std::function<void(const Changes&)>;

    // A time list as it shows: its selection, and whether it and its label are enabled.
    struct TimeList {
        Position selected;
        bool enabled = false;
        bool labelEnabled = true;
    };
    static constexpr int kPages = 7;

    PanelEditor() = default;
    PanelEditor(const PanelEditor&) = delete;
    PanelEditor& operator=(const PanelEditor&) = delete;

    // One listener, told after each change, once the state is final.
    void setListener(Listener listener) { listener_ = std::move(listener); }

    [[nodiscard]] const InputEditor& input(int n) const { return state_.inputs[index(n)]; }
    [[nodiscard]] Position delay(int n) const { return state_.delays[index(n)]; }

    // An input editor's property setter, click on an option and toggle of a box.
    void setInput(int n, Attribute a, Choice c);
    void selectOption(int n, Element option);
    void setTicked(int n, Element box, bool ticked);
    // A group command: the setter on every input, 1 to 64.
    void setAll(Attribute a, Choice c);
    void selectDelay(int n, Position p);
    void selectAllDelays(Position p);

    [[nodiscard]] PointCount pointCount() const { return state_.pointCount; }
    // Page p's tab (0..6) is enabled when the point count reaches its inputs; page 1 always is.
    [[nodiscard]] bool pageEnabled(int page) const;
    [[nodiscard]] std::array<bool, kPages> pages() const;
    void selectPointCount(PointCount count);
    [[nodiscard]] FlashRate flashRate() const { return state_.flashRate; }
    void selectFlashRate(FlashRate rate);

    // Ticking or clearing a box runs its rule when its state changes.
    [[nodiscard]] bool autoAck() const { return state_.autoAck.on; }
    void setAutoAck(bool ticked);
    [[nodiscard]] TimeList autoAckTime() const { return state_.autoAck.list(); }
    void selectAutoAckTime(Position p);
    [[nodiscard]] bool ringback() const { return state_.ringback; }
    void setRingback(bool ticked); // no rule: it enables nothing
    [[nodiscard]] bool reAlarm() const { return state_.reAlarm.on; }
    void setReAlarm(bool ticked);
    [[nodiscard]] TimeList ringbackTime() const { return state_.reAlarm.list(); }
    void selectRingbackTime(Position p);

    // The site and the legends: file data, not the panel's, but edited, undone and kept
    // unsaved with the rest. A read from the panel leaves them as they are.
    [[nodiscard]] const PanelRecord& record() const { return state_.record; }
    void setLegend(int n, const std::string& legend);
    void setSite(const SiteRecord& site);
    // Several legends and the site as one change.
    void setRecord(const PanelRecord& record);

    // The bus address the panel answered from, or was last given.
    [[nodiscard]] std::uint8_t currentAddress() const { return currentAddress_; }
    void setCurrentAddress(std::uint8_t address);

  private:
    // A switch with its time list. The list is enabled exactly while the switch is on; its
    // label is enabled too until the switch's rule first runs, and then follows the list.
    struct Switched {
        bool on = false;
        Position selected = 0;
        bool ruleRan = false;
        [[nodiscard]] TimeList list() const { return {selected, on, on || !ruleRan}; }
        // The list follows its box; clearing the box also empties it, and ticking it again
        // restores nothing.
        void runRule();
        bool operator==(const Switched&) const = default;
    };

  public:
    // Everything the editor holds but the panel's address, which is a fact about the panel and
    // not an edit: what undo goes back to. The editor keeps its state in one of these, so that
    // a fact added to the editor is one that undo restores.
    struct Snapshot {
        std::array<InputEditor, kInputCount> inputs;
        std::array<Position, kInputCount> delays = [] {
            std::array<Position, kInputCount> d;
            d.fill(0);
            return d;
        }();
        PointCount pointCount = PointCount::P16;
        FlashRate flashRate = FlashRate::Ms250;
        Switched autoAck;
        bool ringback = false;
        Switched reAlarm;
        PanelRecord record;
        // What encoding reads of it.
        [[nodiscard]] ConfigModel model() const;
        bool operator==(const Snapshot&) const = default;
    };
    [[nodiscard]] const Snapshot& snapshot() const { return state_; }
    // Makes the editor hold the snapshot, as one change that touches everything.
    void restore(const Snapshot& s);

    // Sets every setting of a model as a read sets those of an image: through the same setters
    // and rules, in the same order, so that the window ends as a read of those values would
    // leave it. model() afterwards says what the window holds, which may differ (an indicator
    // input shows MANUAL).
    void load(const ConfigModel& m);
    // A file's settings and record, as one change (Open).
    void load(const ConfigModel& m, const PanelRecord& record);

    // Sets everything a read image carries, as "ReadConfig." does.
    void decode(std::uint8_t address, const ReadImage& readImage);
    // What encoding reads.
    [[nodiscard]] ConfigModel model() const;

  private:
    class Edit;

    static std::size_t index(int n) { return static_cast<std::size_t>(n - 1); }
    void setSwitch(Switched& s, bool ticked);
    void setWords(const std::function<const InputWords&(int n)>& wordsOf);
    void applyTime(const TimeCodeEffect& e, Switched& s);
    void touchInput(int n) { pending_.inputs.set(index(n)); }
    void touchDelay(int n) { pending_.delays.set(index(n)); }
    void touchGlobals() { pending_.globals = true; }

    Snapshot state_;
    std::uint8_t currentAddress_ = 1;

    Listener listener_;
    Changes pending_;
    int depth_ = 0;
};

} // namespace orvex
