/*
 * Converts bytes to hex text and back; decoding gives either all the bytes or none.
 */
#include "Hex.h"

namespace orvex {

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string toHex(std::span<const std::uint8_t> bytes, char separator) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string s;
    // Room for two digits and a separator per byte.
    s.reserve(bytes.size() * 3);
    for (std::uint8_t b : bytes) {
        // Empty text means the first byte, so none leads: 0x0a, 0xff with ':' gives "0a:ff".
        if (separator != '\0' && !s.empty())
            s.push_back(separator);
        s.push_back(kDigits[b >> 4]);
        s.push_back(kDigits[b & 0x0F]);
    }
    return s;
}

std::optional<Bytes> fromHex(std::string_view digits) {
    // Empty text passes and gives empty Bytes, not nullopt.
    if (digits.size() % 2 != 0)
        return std::nullopt;
    Bytes out(digits.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const int high = hexDigitValue(digits[2 * i]);
        const int low = hexDigitValue(digits[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // "aF" gives 10 * 16 + 15 = 175.
        out[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return out;
}

} // namespace orvex
