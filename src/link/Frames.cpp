/*
 * Builds the byte frames sent to a panel and takes apart its replies, keeping no state between
 * calls. Each builder puts address and function first and calls appendCrc last, once every other
 * byte is in place.
 */
#include "Frames.h"

#include "Crc16.h"

#include <algorithm>

namespace orvex {
namespace {

// Reserving the whole frame up front also keeps GCC 12's -Warray-bounds quiet about inserts.
Bytes header(std::size_t frameSize, std::uint8_t address, std::uint8_t function,
             std::uint8_t length) {
    Bytes f;
    f.reserve(frameSize);
    f.push_back(address);
    f.push_back(function);
    f.push_back(length);
    return f;
}

} // namespace

Bytes BuildReadRequest() {
    Bytes f{frame::kReadAddress, frame::kReadFunction};
    appendCrc(f);
    return f;
}

std::array<Bytes, 3>
BuildWriteFrames(std::uint8_t address, std::span<const std::uint8_t, image::kPayload1Size> payload1,
                 std::span<const std::uint8_t, image::kPayload2Size> payload2,
                 std::span<const std::uint8_t, image::kPayload3Size> payload3) {
    Bytes f1 = header(frame::kWrite1Size, address, frame::kWrite1Function, frame::kWrite1Length);
    f1.insert(f1.end(), payload1.begin(), payload1.end());
    // The length byte 46 counts this repeated address: the 51 bytes are 3 of header, 45 of
    // payload, this one and 2 of CRC.
    f1.push_back(address);
    appendCrc(f1);

    Bytes f2 = header(frame::kWrite2Size, address, frame::kWrite2Function, frame::kWrite2Length);
    f2.insert(f2.end(), payload2.begin(), payload2.end());
    appendCrc(f2);

    Bytes f3 = header(frame::kWrite3Size, address, frame::kWrite3Function, frame::kWrite3Length);
    f3.insert(f3.end(), payload3.begin(), payload3.end());
    appendCrc(f3);
    return {f1, f2, f3};
}

Bytes BuildAddressChange(std::uint8_t current, std::uint8_t next) {
    Bytes f{current, frame::kAddressFunction, 0x00, 0x64, 0x00, next};
    appendCrc(f);
    return f;
}

// Accepts only the function code of write frame 1. The size is tested first, so a short or empty
// buffer is never indexed.
bool IsWriteAck(const Bytes& buffer, std::uint8_t address) {
    return buffer.size() == frame::kWriteAckSize && buffer[0] == address &&
           buffer[1] == frame::kWrite1Function;
}

std::optional<ReadReply> SplitReadReply(const Bytes& buffer) {
    if (buffer.size() != frame::kReadReplySize)
        return std::nullopt;
    ReadReply r;
    r.address = buffer[0];
    // Takes positions 3 to 116 of the 118; the size check above keeps the copy inside the buffer.
    std::copy_n(buffer.begin() + frame::kReadReplyImageOffset, r.image.size(), r.image.begin());
    return r;
}

} // namespace orvex
