/*
 * Words the line's error counts as advice to the user, leaving out the kinds that did not occur.
 */
#include "LineErrors.h"

namespace orvex {

std::string lineErrorsAdvice(const LineErrors& e) {
    std::string told;
    // Appends one kind to the list, so 2 framing errors and 1 break become "2 framing errors, 1
    // break".
    const auto count = [&](unsigned n, const char* one, const char* many) {
        if (n == 0)
            return;
        if (!told.empty())
            told += ", ";
        told += std::to_string(n) + " " + (n == 1 ? one : many);
    };
    count(e.framing, "framing error", "framing errors");
    count(e.parity, "parity error", "parity errors");
    count(e.overrun, "overrun", "overruns");
    count(e.breaks, "break", "breaks");
    if (told.empty())
        return told;
    return "The line reported " + told +
           ": check that the panel runs at 9600 baud, and the wiring and its termination.";
}

} // namespace orvex
