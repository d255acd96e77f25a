/*
 * Takes the image that a default configuration encodes to, changes single bytes in it and checks
 * what DecodeImage reads from them. Starting from a complete image means that a difference in the
 * result comes from the bytes changed. Codes the decoder does not know give empty optionals, which
 * the tables write as -1. Image bytes are indexed from 0, and so are the inputs in the decoded
 * arrays: input 8 is words[7].
 */
#include "Decoding.h"
#include "Encoding.h"
#include "ModelText.h"

#include <QtTest>

#include <type_traits>
#include <vector>

using namespace orvex;

namespace {

// Decoding takes exactly one image: a short one, which would leave settings undecided, does not
// compile.
static_assert(std::is_invocable_v<decltype(&DecodeImage), const ConfigImage&>);
static_assert(std::is_invocable_v<decltype(&DecodeImage), decltype(imageOf(ReadImage{}))>);
static_assert(
    !std::is_invocable_v<decltype(&DecodeImage), const std::array<std::uint8_t, kImageSize - 1>&>);
// A vector or a span knows its length only at run time, so the compiler could not hold it to one
// image.
static_assert(!std::is_invocable_v<decltype(&DecodeImage), const std::vector<std::uint8_t>&>);
static_assert(!std::is_invocable_v<decltype(&DecodeImage), std::span<const std::uint8_t>>);

// std::get throws if encoding was refused, so these tests rely on the default configuration being
// valid.
ConfigImage freshImage() {
    return std::get<ConfigImage>(EncodeConfiguration(ConfigModel{}));
}

} // namespace

class TestDecoding : public QObject {
    Q_OBJECT
  private slots:
    void wordsFromMaskBits();
    void globalCodes_data();
    void globalCodes();
    void timeCodeEffects_data();
    void timeCodeEffects();
    void delayCodes();
};

// Each attribute has eight mask bytes with one bit per input, lowest bit first; a set bit is the
// first word, a cleared one the second. For input 34 in the mask that starts at byte 32, 33 = 4 *
// 8 + 1 gives byte 36 and bit 0x02.
void TestDecoding::wordsFromMaskBits() {
    ConfigImage img = freshImage();
    img[0] &= ~0x80;  // input 8: NC
    img[9] &= ~0x01;  // input 9: AUTO
    img[23] &= ~0x80; // input 64: BELL
    img[26] &= ~0x01; // input 17: BOTH
    img[36] &= ~0x02; // input 34: INDICATOR
    const DecodedImage d = DecodeImage(img);
    QCOMPARE(wordsText(d.words[7]), QStringLiteral("NC MANUAL BUZZER SINGLE FAULT"));
    QCOMPARE(wordsText(d.words[8]), QStringLiteral("NO AUTO BUZZER SINGLE FAULT"));
    QCOMPARE(wordsText(d.words[63]), QStringLiteral("NO MANUAL BELL SINGLE FAULT"));
    QCOMPARE(wordsText(d.words[16]), QStringLiteral("NO MANUAL BUZZER BOTH FAULT"));
    QCOMPARE(wordsText(d.words[33]), QStringLiteral("NO MANUAL BUZZER SINGLE INDICATOR"));
    // Input 7 shares its mask byte with input 8, whose bit was cleared, and must not change with
    // it.
    QCOMPARE(wordsText(d.words[6]), QStringLiteral("NO MANUAL BUZZER SINGLE FAULT"));
}

// byte index (0-based), value, then what each field ends as (-1: left as it was).
void TestDecoding::globalCodes_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("autoAck");
    QTest::addColumn<int>("flash");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("reAlarm");
    QTest::addColumn<int>("ringback");
    QTest::newRow("auto-ack on") << 40 << 0x0F << 1 << 250 << 16 << 0 << 0;
    // Off is a code of its own, 0xF0, as in the fresh image. Zero is neither on nor off.
    QTest::newRow("auto-ack 0x00 unknown") << 40 << 0x00 << -1 << 250 << 16 << 0 << 0;
    QTest::newRow("flash 125") << 42 << 12 << 0 << 125 << 16 << 0 << 0;
    QTest::newRow("flash 1000") << 42 << 100 << 0 << 1000 << 16 << 0 << 0;
    // 30 falls between the codes 25 and 37 and is not rounded to either.
    QTest::newRow("flash 30 unknown") << 42 << 30 << 0 << -1 << 16 << 0 << 0;
    QTest::newRow("points 48") << 43 << 48 << 0 << 250 << 48 << 0 << 0;
    QTest::newRow("points 64") << 43 << 64 << 0 << 250 << 64 << 0 << 0;
    QTest::newRow("points 20 unknown") << 43 << 20 << 0 << 250 << -1 << 0 << 0;
    QTest::newRow("re-alarm on") << 109 << 1 << 0 << 250 << 16 << 1 << 0;
    QTest::newRow("re-alarm 2 unknown") << 109 << 2 << 0 << 250 << 16 << -1 << 0;
    QTest::newRow("ringback on") << 111 << 1 << 0 << 250 << 16 << 0 << 1;
    // 0x0F means on for auto-acknowledge at index 40, but ringback knows just 0 and 1.
    QTest::newRow("ringback 0x0F unknown") << 111 << 0x0F << 0 << 250 << 16 << 0 << -1;
}

void TestDecoding::globalCodes() {
    QFETCH(int, index);
    QFETCH(int, value);
    ConfigImage img = freshImage();
    // One byte changes per row; the columns of the other fields repeat the fresh values, so a side
    // effect on them fails the row.
    img[std::size_t(index)] = std::uint8_t(value);
    const DecodedImage d = DecodeImage(img);
    auto asInt = [](const auto& opt) { return opt ? int(*opt) : -1; };
    QTEST(asInt(d.autoAck), "autoAck");
    QTEST(d.flashRate ? msOf(*d.flashRate) : -1, "flash");
    QTEST(d.pointCount ? countOf(*d.pointCount) : -1, "points");
    QTEST(asInt(d.reAlarm), "reAlarm");
    QTEST(asInt(d.ringback), "ringback");
}

// Codes 1 to 240 select the position one below them, so 240 gives 239. Zero also switches the
// function off, while codes from 241 just clear the selection.
void TestDecoding::timeCodeEffects_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("position");
    QTest::newRow("0 switches off") << 0 << int(TimeCodeEffect::SwitchOffAndClear) << 0;
    QTest::newRow("1") << 1 << int(TimeCodeEffect::Select) << 0;
    QTest::newRow("240") << 240 << int(TimeCodeEffect::Select) << 239;
    QTest::newRow("241") << 241 << int(TimeCodeEffect::ClearSelection) << 0;
    QTest::newRow("255") << 255 << int(TimeCodeEffect::ClearSelection) << 0;
}

void TestDecoding::timeCodeEffects() {
    QFETCH(int, code);
    QFETCH(int, kind);
    QFETCH(int, position);
    ConfigImage img = freshImage();
    img[41] = std::uint8_t(code);
    img[110] = std::uint8_t(code);
    const DecodedImage d = DecodeImage(img);
    for (const TimeCodeEffect& e : {d.autoAckTime, d.ringbackTime}) {
        QCOMPARE(int(e.kind), kind);
        // The position has a meaning for Select alone; the 0 in the other rows is a filler.
        if (kind == TimeCodeEffect::Select)
            QCOMPARE(e.position, position);
    }
}

// The delay of an input is at index 44 plus its number: input 1 at 45, input 64 at 108. Codes up
// to 12 are positions; 13 and above give an empty one, which differs from position 0, the fresh
// value of input 2.
void TestDecoding::delayCodes() {
    ConfigImage img = freshImage();
    img[45] = 12;   // input 1
    img[74] = 6;    // input 30
    img[75] = 13;   // input 31: unknown
    img[108] = 255; // input 64: unknown
    const DecodedImage d = DecodeImage(img);
    QCOMPARE(d.delays[0], Position(12));
    QCOMPARE(d.delays[29], Position(6));
    QCOMPARE(d.delays[30], Position());
    QCOMPARE(d.delays[63], Position());
    QCOMPARE(d.delays[1], Position(0));
}

QTEST_APPLESS_MAIN(TestDecoding)
#include "tst_decoding.moc"
