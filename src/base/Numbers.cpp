#include "Numbers.h"

#include "OutsideText.h"

namespace orvex {

std::optional<int> parseWholeNumber(std::string_view text, int lo, int hi) {
    if (text.empty())
        return std::nullopt;
    long long value = 0; // holds hi * 10 + 9 for any int hi, so the check below comes in time
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > hi)
            return std::nullopt; // also keeps long runs of digits from overflowing
    }
    if (value < lo)
        return std::nullopt;
    return static_cast<int>(value);
}

std::optional<int> parsePortNumber(std::string_view text) {
    return parseWholeNumber(text, kMinPortNumber, kMaxPortNumber);
}

std::string comPortName(int number, const std::string& device) {
    const std::string com = "Com" + std::to_string(number);
    return device.empty() ? com : com + " (" + outsideText(device) + ")";
}

} // namespace orvex
