/*
 * Cuts text by counting the bytes that begin a UTF-8 character.
 */
#include "OutsideText.h"

namespace orvex {

namespace {

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u;
}

} // namespace

std::string shortened(std::string_view text, std::size_t max) {
    std::size_t bytes = 0;
    std::size_t characters = 0;
    while (bytes < text.size()) {
        // Continuation bytes are not counted: with max 2, "abc" is cut before c, while "ab"
        // returns whole.
        if (!isContinuationByte(text[bytes]) && characters++ == max)
            return std::string(text.substr(0, bytes)) + "\u2026";
        ++bytes;
    }
    return std::string(text);
}

} // namespace orvex
