#pragma once

class QAccessibleEvent;

namespace orvex {

// While one lives, a screen reader is told of no change to controls other than the one with
// focus: a command that redraws many inputs at once would otherwise send it an event for every
// box and option, and the reader would be busy with them for seconds, and drop the notice that
// says what the command did. Readers ask a control for its state when focus reaches it, so
// nothing they say later is out of date. Structure (controls shown, hidden, made or gone) and
// focus are still told. They nest.
class QuietAside {
  public:
    // `alsoFocus`: the focused control's own changes are kept back too, for a change that is
    // told another way.
    explicit QuietAside(bool alsoFocus = false);
    ~QuietAside();
    QuietAside(const QuietAside&) = delete;
    QuietAside& operator=(const QuietAside&) = delete;

    // Whether `event` is one kept back now: a change of a control's state, name, value or text,
    // about anything but the focused control and what it holds.
    [[nodiscard]] static bool keptBack(const QAccessibleEvent& event);

  private:
    bool alsoFocus_;
};

} // namespace orvex
