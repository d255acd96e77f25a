#include "OutsideText.h"

#include <algorithm>

namespace orvex {

namespace {

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u;
}

// The bytes of the UTF-8 character that starts at `at`; 0 where none does (a stray
// continuation byte, a sequence cut short, an overlong or out-of-range form).
std::size_t utf8Length(std::string_view text, std::size_t at) {
    const auto c = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    unsigned first = 0;
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF)
        length = 2, first = c & 0x1Fu;
    else if (c >= 0xE0 && c <= 0xEF)
        length = 3, first = c & 0x0Fu;
    else if (c >= 0xF0 && c <= 0xF4)
        length = 4, first = c & 0x07u;
    else
        return 0;
    if (at + length > text.size())
        return 0;
    unsigned code = first;
    for (std::size_t k = 1; k < length; ++k) {
        if (!isContinuationByte(text[at + k]))
            return 0;
        code = (code << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3Fu);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return overlong || surrogate || code > 0x10FFFF ? 0 : length;
}

// A character that reorders or breaks the text around it without showing: the bidirectional
// embeddings, overrides and isolates (U+202A to U+202E, U+2066 to U+2069), which can make a
// path read as another, and the line and paragraph separators (U+2028, U+2029).
bool isLayoutControl(std::string_view text, std::size_t at, std::size_t length) {
    if (length != 3 || static_cast<unsigned char>(text[at]) != 0xE2)
        return false;
    const auto second = static_cast<unsigned char>(text[at + 1]);
    const auto third = static_cast<unsigned char>(text[at + 2]);
    return (second == 0x80 && third >= 0xA8 && third <= 0xAE) ||
           (second == 0x81 && third >= 0xA6 && third <= 0xA9);
}

// The code point of a three-byte UTF-8 character, as four hex digits.
std::string codePointHex(std::string_view text, std::size_t at) {
    static constexpr char kHex[] = "0123456789abcdef";
    const unsigned code = ((static_cast<unsigned char>(text[at]) & 0x0Fu) << 12) |
                          ((static_cast<unsigned char>(text[at + 1]) & 0x3Fu) << 6) |
                          (static_cast<unsigned char>(text[at + 2]) & 0x3Fu);
    return {kHex[(code >> 12) & 15], kHex[(code >> 8) & 15], kHex[(code >> 4) & 15],
            kHex[code & 15]};
}

} // namespace

std::string shortened(std::string_view text, std::size_t max) {
    std::size_t bytes = 0;
    std::size_t characters = 0;
    while (bytes < text.size()) {
        if (!isContinuationByte(text[bytes]) && characters++ == max)
            return std::string(text.substr(0, bytes)) + "\u2026";
        ++bytes;
    }
    return std::string(text);
}

std::string outsideText(std::string_view text, std::size_t max) {
    return escapedControls(shortened(text, max));
}

std::string escapedControls(std::string_view text, bool keepLineEnds) {
    static constexpr char kHex[] = "0123456789abcdef";
    const auto hex = [](unsigned v) { return std::string{kHex[(v >> 4) & 15], kHex[v & 15]}; };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = utf8Length(text, i);
        if (c == '\n' && keepLineEnds) {
            out += '\n';
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x" + hex(c);
        } else if (length == 0) {
            out += "\\x" + hex(c); // no part of a UTF-8 character
            ++i;
            continue;
        } else if (length == 2 && c == 0xC2 &&
                   static_cast<unsigned char>(text[i + 1]) < 0xA0) { // U+0080 to U+009F
            out += "\\u00" + hex(static_cast<unsigned char>(text[i + 1]));
        } else if (isLayoutControl(text, i, length)) {
            out += "\\u" + codePointHex(text, i);
        } else {
            out.append(text.substr(i, length));
        }
        i += std::max<std::size_t>(length, 1);
    }
    return out;
}

} // namespace orvex
