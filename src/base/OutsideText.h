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

// An outside text as a message names it: shortened, and its control characters escaped, so
// that a line end or an escape sequence in a path or a setting cannot make a line of its own
// or command a terminal.
[[nodiscard]] std::string outsideText(std::string_view text, std::size_t max = kMaxOutsideText);

// The text with every character that a terminal could take for a command written out instead:
// C0 and DEL as "\n", "\t", "\r" or "\x1b", C1 (U+0080 to U+009F, U+009B being a CSI in UTF-8
// terminals) as "\u009b", the bidirectional controls and the line and paragraph separators
// (which can make a path read as another) as "\u202e", and a byte that is no part of a UTF-8
// character as "\xff". With
// `keepLineEnds`, a '\n' stays a line end: for text of the program's own made of lines.
[[nodiscard]] std::string escapedControls(std::string_view text, bool keepLineEnds = false);

} // namespace orvex
