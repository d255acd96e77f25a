// Decodes arbitrary images and read replies, builds the model the window would hold after
// reading them into a fresh window, and encodes it again. What comes back is worked out here
// byte by byte from the input alone:
//   masks (bytes 1..40)      unchanged: every bit is a word and encoding writes it back;
//   auto-ack flag (41)       0x0F when it was 0x0F and its time code is not 0, else 0xF0
//                            (an unknown flag leaves the switch off, code 0 switches it off);
//   auto-ack time (42)       1 stays 1 whatever the switch; 2..240 stay with the switch on;
//                            everything else comes back 0;
//   flash rate (43)          a known code stays, an unknown one gives 250 ms (code 25);
//   point count (44)         a known count stays, an unknown one gives 16;
//   reserved (45)            always 0xF0;
//   delays (46..109)         a code 0..12 stays, an unknown one gives position 0;
//   re-alarm flag (110)      1 when it was 1 and the ringback time code is not 0, else 0;
//   ringback time (111)      as the auto-ack time, with re-alarm as its switch;
//   ringback flag (112)      1 when it was 1, else 0.
// Encoding refuses, with "Please Select Time Delay" and nothing else, exactly when a switch is
// on and its time code (241..255) selected nothing.

#include "ConfigImage.h"
#include "ConfigModel.h"
#include "Decoding.h"
#include "Encoding.h"
#include "Frames.h"
#include "FuzzCheck.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

namespace {

using namespace orvex;

// Word pairs in mask order: a set bit is the first word.
constexpr std::array<std::array<const char*, 2>, 5> kWords{{{"NO", "NC"},
                                                            {"MANUAL", "AUTO"},
                                                            {"BUZZER", "BELL"},
                                                            {"SINGLE", "BOTH"},
                                                            {"FAULT", "INDICATOR"}}};
constexpr std::array<std::uint8_t, 8> kFlashCodes{12, 25, 37, 50, 62, 75, 87, 100};
constexpr std::array<std::uint8_t, 7> kCounts{16, 24, 32, 40, 48, 56, 64};

template <class C> bool contains(const C& c, std::uint8_t v) {
    return std::find(c.begin(), c.end(), v) != c.end();
}

// As the window applies a time code: a selection keeps the switch as its flag left it.
void applyTime(const TimeCodeEffect& e, bool& switchOn, Position& list) {
    switch (e.kind) {
    case TimeCodeEffect::SwitchOffAndClear:
        switchOn = false;
        list.reset();
        break;
    case TimeCodeEffect::Select:
        list = e.position;
        break;
    case TimeCodeEffect::ClearSelection:
        list.reset();
        break;
    }
}

ConfigModel modelOf(const DecodedImage& d) {
    ConfigModel m;
    for (std::size_t n = 0; n < m.inputs.size(); ++n) {
        static_cast<InputWords&>(m.inputs[n]) = d.words[n];
        if (d.delays[n])
            m.inputs[n].delay = d.delays[n];
    }
    GlobalSettings& g = m.global;
    if (d.autoAck)
        g.autoAck = *d.autoAck;
    applyTime(d.autoAckTime, g.autoAck, g.autoAckTime);
    if (d.flashRate)
        g.flashRate = *d.flashRate;
    if (d.pointCount)
        g.pointCount = *d.pointCount;
    if (d.reAlarm)
        g.reAlarm = *d.reAlarm;
    applyTime(d.ringbackTime, g.reAlarm, g.ringbackTime);
    if (d.ringback)
        g.ringback = *d.ringback;
    return m;
}

std::uint8_t expectedTime(std::uint8_t code, bool switchOn) {
    if (code == 1)
        return 1;
    return code >= 2 && code <= 240 && switchOn ? code : 0;
}

ConfigImage expectedImage(std::span<const std::uint8_t, kImageSize> in) {
    ConfigImage out{};
    std::copy_n(in.begin(), 40, out.begin());
    out[40] = in[40] == 0x0F && in[41] != 0 ? 0x0F : 0xF0;
    out[41] = expectedTime(in[41], out[40] == 0x0F);
    out[42] = contains(kFlashCodes, in[42]) ? in[42] : 25;
    out[43] = contains(kCounts, in[43]) ? in[43] : 16;
    out[44] = 0xF0;
    for (std::size_t i = 45; i < 109; ++i)
        out[i] = in[i] < 13 ? in[i] : 0;
    out[109] = in[109] == 1 && in[110] != 0 ? 1 : 0;
    out[110] = expectedTime(in[110], out[109] == 1);
    out[111] = in[111] == 1 ? 1 : 0;
    return out;
}

void checkWords(const DecodedImage& d, std::span<const std::uint8_t, kImageSize> in) {
    for (std::size_t a = 0; a < kWords.size(); ++a) {
        for (std::size_t n = 0; n < 64; ++n) {
            const bool bit = (in[a * 8 + n / 8] >> (n % 8) & 1) != 0;
            FUZZ_REQUIRE(wordText(kAttributes[a], d.words[n].word(kAttributes[a])) ==
                             kWords[a][bit ? 0 : 1],
                         "input " + std::to_string(n + 1) + " attribute " + std::to_string(a) +
                             " decodes to the word its mask bit names");
        }
    }
}

void roundTrip(std::span<const std::uint8_t, kImageSize> in) {
    const DecodedImage d = DecodeImage(in);
    checkWords(d, in);
    const EncodeResult r = EncodeConfiguration(modelOf(d));
    const bool refused = (in[40] == 0x0F && in[41] > 240) || (in[109] == 1 && in[110] > 240);
    if (const auto* err = std::get_if<ValidationError>(&r)) {
        FUZZ_REQUIRE(refused, "encoding refuses only a switched-on time without selection, got \"" +
                                  err->message + "\"");
        FUZZ_REQUIRE(err->message == kSelectTimeDelayMessage,
                     "a missing time is told as \"Please Select Time Delay\", got \"" +
                         err->message + "\"");
        return;
    }
    FUZZ_REQUIRE(!refused, "a switched-on time without selection is refused");
    const ConfigImage& got = std::get<ConfigImage>(r);
    const ConfigImage want = expectedImage(in);
    for (std::size_t i = 0; i < kImageSize; ++i)
        FUZZ_REQUIRE(got[i] == want[i], "decode then encode gives byte " + std::to_string(i + 1) +
                                            " = " + std::to_string(want[i]) + ", got " +
                                            std::to_string(got[i]));
}

} // namespace

extern "C" int ORVEX_FUZZ_ENTRY(const std::uint8_t* data, std::size_t size) {
    if (size <= kImageSize) {
        ConfigImage img{};
        std::copy_n(data, size, img.begin());
        roundTrip(img);
        return 0;
    }
    // Longer inputs are a read reply, cut or padded to its size.
    Bytes buffer(data, data + std::min(size, frame::kReadReplySize));
    buffer.resize(frame::kReadReplySize);
    const auto reply = SplitReadReply(buffer);
    FUZZ_REQUIRE(reply.has_value(), "a 118-byte buffer splits as a read reply");
    FUZZ_REQUIRE(reply->address == buffer[0], "the reply's address is its first byte");
    FUZZ_REQUIRE(std::equal(reply->image.begin(), reply->image.end(), buffer.begin() + 3),
                 "the read image is bytes 4..117 of the reply");
    roundTrip(imageOf(reply->image));
    return 0;
}
