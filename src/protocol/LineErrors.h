#pragma once

#include <string>

namespace orvex {

// The errors a line reported since they were last cleared: the signs of a wrong baud rate, bad
// wiring or a missing termination.
struct LineErrors {
    unsigned framing = 0;
    unsigned overrun = 0;
    unsigned parity = 0;
    unsigned breaks = 0;
    [[nodiscard]] bool any() const { return framing + overrun + parity + breaks > 0; }
};

// What the user is told of them, e.g. "The line reported 3 framing errors: check that the panel
// runs at 9600 baud, and the wiring and its termination."; empty when there were none.
[[nodiscard]] std::string lineErrorsAdvice(const LineErrors& errors);

} // namespace orvex
