#pragma once

#include "ConfigImage.h"
#include "ConfigModel.h"
#include "InputEditor.h"

#include <array>
#include <cstdint>
#include <string>

namespace orvex {

// The whole editor's rules without a window: the 64 input editors, their delays, the global
// settings with the state of their lists, the reactions that ticking a box or choosing a
// point count runs, and decoding of a read image into all of it, step by step as the window
// does it. A program without a window reads a panel through this.
class PanelEditor {
  public:
    // A time list with its selection, and whether it and its label are enabled.
    struct TimeList {
        Position selected = 0;
        bool enabled = false;
        bool labelEnabled = true;
    };
    static constexpr int kPages = 7;

    PanelEditor();

    [[nodiscard]] InputEditor& input(int n) { return inputs_[std::size_t(n - 1)]; }
    [[nodiscard]] const InputEditor& input(int n) const { return inputs_[std::size_t(n - 1)]; }
    [[nodiscard]] Position delay(int n) const { return delays_[std::size_t(n - 1)]; }
    void selectDelay(int n, Position p) { delays_[std::size_t(n - 1)] = p; }

    [[nodiscard]] int pointCount() const { return pointCount_; }
    // Runs the point-count rule when the count changes: page p's tab is enabled when the count
    // reaches its inputs; page 1 always is.
    void selectPointCount(int count);
    [[nodiscard]] bool pageEnabled(int page) const { return pages_[std::size_t(page)]; }
    [[nodiscard]] const std::array<bool, kPages>& pages() const { return pages_; }
    [[nodiscard]] int flashRateMs() const { return flashRateMs_; }
    void selectFlashRate(int ms) { flashRateMs_ = ms; }

    // Ticking or clearing a box runs its rule when its state changes.
    [[nodiscard]] bool autoAck() const { return autoAck_; }
    void setAutoAck(bool ticked);
    [[nodiscard]] const TimeList& autoAckTime() const { return autoAckTime_; }
    void selectAutoAckTime(Position p) { autoAckTime_.selected = p; }
    [[nodiscard]] bool ringback() const { return ringback_; }
    void setRingback(bool ticked) { ringback_ = ticked; } // no rule: it enables nothing
    [[nodiscard]] bool reAlarm() const { return reAlarm_; }
    void setReAlarm(bool ticked);
    [[nodiscard]] const TimeList& ringbackTime() const { return ringbackTime_; }
    void selectRingbackTime(Position p) { ringbackTime_.selected = p; }

    [[nodiscard]] const std::string& currentAddress() const { return currentAddress_; }
    std::string newAddress = "1";

    // Sets everything a read image carries, as "ReadConfig." does.
    void decode(std::uint8_t address, const ReadImage& readImage);
    // What encoding reads.
    [[nodiscard]] ConfigModel model() const;

  private:
    void autoAckRule();
    void reAlarmRule();
    static void listRule(bool ticked, TimeList& list);

    std::array<InputEditor, kInputCount> inputs_;
    std::array<Position, kInputCount> delays_;
    int pointCount_ = 16;
    std::array<bool, kPages> pages_{true, false, false, false, false, false, false};
    int flashRateMs_ = 250;
    bool autoAck_ = false;
    TimeList autoAckTime_;
    bool ringback_ = false;
    bool reAlarm_ = false;
    TimeList ringbackTime_;
    std::string currentAddress_ = "1";
};

} // namespace orvex
