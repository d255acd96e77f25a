/*
 * Builds and takes apart the byte frames exchanged with a panel, for both ends of the line. The
 * three write frames are described once, in kWriteShapes, which building, size matching and
 * parsing all read, so the two directions stay in step. For a stream, MatchRequest gives the size
 * of a whole frame at the buffer's start, and the parsers accept only a buffer cut to exactly that
 * size. No state is kept between calls.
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

// The three write frames, in sending order.
struct WriteShape {
    std::uint8_t function;
    std::uint8_t length;
    std::size_t size;
    std::size_t imageOffset;
    std::size_t payloadSize;
    bool repeatsAddress;
};
// The offsets follow from the payload sizes: 45, 30 and 37 bytes start at 0, 45 and 75.
// ParseWriteFrame derives the frame number from the position here, so the order matters.
constexpr std::array<WriteShape, 3> kWriteShapes{{
    {frame::kWrite1Function, frame::kWrite1Length, frame::kWrite1Size, 0, image::kPayload1Size,
     true},
    {frame::kWrite2Function, frame::kWrite2Length, frame::kWrite2Size, image::kPayload1Size,
     image::kPayload2Size, false},
    {frame::kWrite3Function, frame::kWrite3Length, frame::kWrite3Size,
     image::kPayload1Size + image::kPayload2Size, image::kPayload3Size, false},
}};
static_assert(kWriteShapes[2].imageOffset + kWriteShapes[2].payloadSize == kImageSize);

// The pointer leads into kWriteShapes itself, which lets ParseWriteFrame turn it back into an
// index; nullptr for a function that is no write.
const WriteShape* writeShape(std::uint8_t function) {
    const auto* s = std::find_if(kWriteShapes.begin(), kWriteShapes.end(),
                                 [&](const WriteShape& w) { return w.function == function; });
    return s == kWriteShapes.end() ? nullptr : s;
}

Bytes writeFrame(const WriteShape& shape, std::uint8_t address,
                 std::span<const std::uint8_t> payload) {
    Bytes f = header(shape.size, address, shape.function, shape.length);
    f.insert(f.end(), payload.begin(), payload.end());
    // Added before the CRC so that the CRC covers it; frame 1 is then 3 + 45 + 1 + 2 = 51 bytes.
    if (shape.repeatsAddress)
        f.push_back(address);
    appendCrc(f);
    return f;
}

// The size of the frame sent to a panel that a function byte starts; 0 for none.
std::size_t requestSize(std::uint8_t function) {
    if (function == frame::kReadFunction)
        return frame::kReadRequestSize;
    if (function == frame::kAddressFunction)
        return frame::kAddressChangeSize;
    const WriteShape* w = writeShape(function);
    return w ? w->size : 0;
}

// Whether `frame` is one whole frame of this function and size.
bool isWhole(const Bytes& frame, std::uint8_t function, std::size_t size) {
    // The size is compared first, which keeps the function byte's index in range for a short or
    // empty buffer.
    return frame.size() == size && frame[frame::kFunctionAt] == function && hasValidCrc(frame);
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
    return {writeFrame(kWriteShapes[0], address, payload1),
            writeFrame(kWriteShapes[1], address, payload2),
            writeFrame(kWriteShapes[2], address, payload3)};
}

Bytes BuildAddressChange(std::uint8_t current, std::uint8_t next) {
    Bytes f;
    f.reserve(frame::kAddressChangeSize);
    f.push_back(current);
    f.push_back(frame::kAddressFunction);
    f.insert(f.end(), frame::kAddressChangeFixed.begin(), frame::kAddressChangeFixed.end());
    f.push_back(next);
    appendCrc(f);
    return f;
}

bool IsWriteAck(const Bytes& buffer, std::uint8_t address) {
    // The buffer must hold the 4 bytes and nothing else, so an echo has to be cut off before the
    // call.
    return buffer.size() == frame::kWriteAckSize && buffer[frame::kAddressAt] == address &&
           buffer[frame::kFunctionAt] == frame::kWrite1Function;
}

std::optional<ReadReply> SplitReadReply(const Bytes& buffer) {
    if (buffer.size() != frame::kReadReplySize)
        return std::nullopt;
    ReadReply r;
    r.address = buffer[frame::kAddressAt];
    // Takes the 114 bytes from offset 3; the reply's last byte, its CRC byte, stays behind.
    std::copy_n(buffer.begin() + frame::kReadReplyImageOffset, r.image.size(), r.image.begin());
    return r;
}

RequestMatch MatchRequest(const Bytes& buffer) {
    if (buffer.size() <= frame::kFunctionAt)
        return {FrameStart::Incomplete};
    // The function byte alone decides how long to wait: after 0x21, 30 bytes are Incomplete until
    // 51 have come, while an unknown function is None at once.
    const std::size_t size = requestSize(buffer[frame::kFunctionAt]);
    if (size == 0)
        return {FrameStart::None};
    if (buffer.size() < size)
        return {FrameStart::Incomplete};
    // Only the first `size` bytes are checked, since hasValidCrc expects the CRC at the very end
    // and the next frame's bytes may already follow.
    if (!hasValidCrc(Bytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size))))
        return {FrameStart::None};
    return {FrameStart::Whole, size};
}

std::optional<ReadRequest> ParseReadRequest(const Bytes& frame) {
    if (!isWhole(frame, frame::kReadFunction, frame::kReadRequestSize))
        return std::nullopt;
    return ReadRequest{frame[frame::kAddressAt]};
}

std::optional<WriteFrame> ParseWriteFrame(const Bytes& frame) {
    const WriteShape* shape =
        frame.size() > frame::kFunctionAt ? writeShape(frame[frame::kFunctionAt]) : nullptr;
    if (!shape || !isWhole(frame, shape->function, shape->size))
        return std::nullopt;
    WriteFrame w;
    // Function 0x22 is found at index 1, which makes it frame 2.
    w.number = static_cast<int>(shape - kWriteShapes.begin()) + 1;
    w.address = frame[frame::kAddressAt];
    // A wrong length byte does not reject the frame but only clears wellFormed. It is compared
    // with the table's value, not the payload size: frame 3 must say 36 for its 37 bytes.
    w.wellFormed = frame[frame::kLengthAt] == shape->length &&
                   (!shape->repeatsAddress || frame[frame::kWrite1RepeatedAddressAt] == w.address);
    w.imageOffset = shape->imageOffset;
    const auto data = frame.begin() + frame::kDataAt;
    w.payload.assign(data, data + static_cast<std::ptrdiff_t>(shape->payloadSize));
    return w;
}

std::optional<AddressChange> ParseAddressChange(const Bytes& frame) {
    if (!isWhole(frame, frame::kAddressFunction, frame::kAddressChangeSize))
        return std::nullopt;
    AddressChange c;
    c.address = frame[frame::kAddressAt];
    c.next = frame[frame::kAddressChangeNextAt];
    // Compares bytes 2 to 4; the new address follows at 5.
    c.wellFormed = std::equal(frame::kAddressChangeFixed.begin(), frame::kAddressChangeFixed.end(),
                              frame.begin() + frame::kFunctionAt + 1);
    return c;
}

Bytes BuildReadReply(std::uint8_t address, const ConfigImage& image) {
    Bytes f = header(frame::kReadReplySize, address, frame::kReadFunction, frame::kReadReplyLength);
    f.insert(f.end(), image.begin(), image.end());
    // Pads with zeros up to 117 bytes, leaving room for the single CRC byte that completes the
    // 118.
    f.resize(frame::kReadReplyImageOffset + kReadImageSize, 0);
    f.push_back(CalcCrc16(f, f.size())[0]);
    return f;
}

Bytes BuildWriteAck(std::uint8_t address) {
    Bytes f{address, frame::kWrite1Function};
    appendCrc(f);
    return f;
}

} // namespace orvex
