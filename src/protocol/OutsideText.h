#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvex {

// Text from outside the program (a device path, a settings value, the system's reason) is
// shown cut to this many characters: enough for any real path, and a 1 MB value in the
// settings file cannot stall the window laying out its message.
constexpr std::size_t kMaxOutsideText = 200;

// The text's start, whole UTF-8 characters only, with an ellipsis when something was cut.
[[nodiscard]] std::string shortened(std::string_view text, std::size_t max = kMaxOutsideText);

} // namespace orvex
