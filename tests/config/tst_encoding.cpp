/*
 * Builds configurations, encodes them and checks single image bytes, the three payloads cut from
 * the image, or the message of a refusal. The payloads hold 45, 30 and 37 bytes and follow one
 * another in the image, so payload 2 starts at index 45 and payload 3 at index 75. Tests of valid
 * input go through encodeOk, those of refusals through failure. Image indices count from 0, while
 * some tables and remarks number the bytes from 1.
 */
#include "ConfigImage.h"
#include "Encoding.h"
#include "TestHex.h"

#include <QtTest>

using namespace orvex;

// The test tables can hold these types once they are declared to Qt. The macro must stand at
// global scope, hence the full names.
Q_DECLARE_METATYPE(orvex::Attribute)
Q_DECLARE_METATYPE(orvex::Position)

namespace {

// For configurations that must be valid. A refusal ends the whole run through qFatal, because
// QVERIFY returns without a value and cannot be used in a function that returns an image.
ConfigImage encodeOk(const ConfigModel& m) {
    const EncodeResult r = EncodeConfiguration(m);
    if (const auto* err = std::get_if<ValidationError>(&r))
        qFatal("unexpected validation failure: %s", err->message.c_str());
    return std::get<ConfigImage>(r);
}

// Gives the refusal's message, or an empty string if the configuration was encoded, so one column
// can expect either.
QString failure(const ConfigModel& m) {
    const EncodeResult r = EncodeConfiguration(m);
    const auto* err = std::get_if<ValidationError>(&r);
    return err ? QString::fromStdString(err->message) : QString();
}

using orvex::test::hex;

} // namespace

class TestEncoding : public QObject {
    Q_OBJECT
  private slots:
    void freshStartImage();
    void maskBits_data();
    void maskBits();
    void timeCodes_data();
    void timeCodes();
    void flashRateCodes_data();
    void flashRateCodes();
    void delayCodesStraddlePayloads();
    void validation_data();
    void validation();
    void heldWordsAreWrittenAsHeld();
};

// The default configuration, byte for byte: all 40 mask bytes at 0xFF, auto-acknowledge off (F0)
// with time code 1, flash code 0x19, 16 points (0x10), and all delays 0. Payload 3 ends with
// re-alarm off, ringback time code 1 and ringback off.
void TestEncoding::freshStartImage() {
    const ConfigImage img = encodeOk(ConfigModel{});
    QByteArray p1(40, char(0xFF));
    p1.append("\xF0\x01\x19\x10\xF0", 5);
    QByteArray p3(34, 0);
    // The length is passed because the literal starts with a NUL, at which a plain append would
    // stop.
    p3.append("\x00\x01\x00", 3);
    QCOMPARE(hex(writePayload1(img)), p1.toHex(' '));
    QCOMPARE(hex(writePayload2(img)), QByteArray(30, 0).toHex(' '));
    QCOMPARE(hex(writePayload3(img)), p3.toHex(' '));
}

// One row per mask and input position; the input is set to the pair's second word and
// exactly its one bit must drop out of the 40 mask bytes.
void TestEncoding::maskBits_data() {
    QTest::addColumn<Attribute>("attr");
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("imageByte"); // numbered from 1, as on the line
    QTest::addColumn<int>("bit");
    // "first" is the mask's first byte, counted from 1. The masks follow each other in steps of
    // eight bytes, 64 inputs at eight to a byte.
    const struct {
        Attribute a;
        const char* name;
        int first;
    } masks[] = {{Attribute::InputType, "contact", 1},
                 {Attribute::FaultType, "reset", 9},
                 {Attribute::OutputType, "sounder", 17},
                 {Attribute::OutputBoth, "both", 25},
                 {Attribute::FaultIndicator, "role", 33}};
    // Input n has byte offset (n - 1) / 8 and bit (n - 1) % 8: 19 gives offset 2 and bit 3, which
    // is 0x08. With the reset mask, input 20 is thus in byte 9 + 2 = 11.
    const struct {
        int n, byteOffset, bit;
    } inputs[] = {{1, 0, 0x01}, {8, 0, 0x80}, {9, 1, 0x01}, {20, 2, 0x08}, {64, 7, 0x80}};
    for (const auto& m : masks)
        for (const auto& in : inputs)
            QTest::addRow("%s input %d", m.name, in.n)
                << m.a << in.n << m.first + in.byteOffset << in.bit;
}

void TestEncoding::maskBits() {
    QFETCH(Attribute, attr);
    QFETCH(int, input);
    QFETCH(int, imageByte);
    QFETCH(int, bit);
    ConfigModel m;
    m.inputs[input - 1].setWord(attr, Word::Second);
    const ConfigImage img = encodeOk(m);
    for (int k = 1; k <= 40; ++k) {
        // For bit 0x08 the one changed byte is 0xF7. The other 39 must stay 0xFF, so a bit that
        // drops in a second mask fails as well.
        const int expected = k == imageByte ? 0xFF & ~bit : 0xFF;
        QVERIFY2(img[k - 1] == expected, qPrintable(QStringLiteral("image byte %1").arg(k)));
    }
}

// Switched on, the code is the position plus one. Switched off it is 0, except that position 0
// still gives 1, as in the fresh image. An empty position is accepted here because the switch is
// off.
void TestEncoding::timeCodes_data() {
    QTest::addColumn<bool>("on");
    QTest::addColumn<Position>("pos");
    QTest::addColumn<int>("code");
    QTest::newRow("on, 1") << true << Position(0) << 1;
    QTest::newRow("on, 2") << true << Position(1) << 2;
    QTest::newRow("on, 240") << true << Position(239) << 240;
    QTest::newRow("off, 1 still gives 1") << false << Position(0) << 1;
    QTest::newRow("off, 2") << false << Position(1) << 0;
    QTest::newRow("off, 37") << false << Position(36) << 0;
    QTest::newRow("off, none") << false << Position() << 0;
}

// The same table governs auto-acknowledge (byte 42) and the ringback time (byte 111).
void TestEncoding::timeCodes() {
    QFETCH(bool, on);
    QFETCH(Position, pos);
    QFETCH(int, code);
    ConfigModel ack;
    ack.global.autoAck = on;
    ack.global.autoAckTime = pos;
    const ConfigImage a = encodeOk(ack);
    QCOMPARE(int(a[41]), code);
    QCOMPARE(int(a[40]), on ? 0x0F : 0xF0);

    ConfigModel ring;
    // Re-alarm, not ringback, is the switch that governs the ringback time.
    ring.global.reAlarm = on;
    ring.global.ringbackTime = pos;
    const ConfigImage r = encodeOk(ring);
    QCOMPARE(int(r[110]), code);
    QCOMPARE(int(r[109]), on ? 1 : 0);
    QCOMPARE(int(r[111]), 0); // ringback flag is its own switch
}

void TestEncoding::flashRateCodes_data() {
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("code");
    // Paired with kFlashRates by index, so both need the same order, and a rate added there needs
    // a code here; without one the loop would read past the end.
    const int codes[] = {0x0C, 0x19, 0x25, 0x32, 0x3E, 0x4B, 0x57, 0x64};
    for (std::size_t i = 0; i < kFlashRates.size(); ++i)
        QTest::addRow("%d ms", kFlashRates[i]) << kFlashRates[i] << codes[i];
}

void TestEncoding::flashRateCodes() {
    QFETCH(int, rate);
    QFETCH(int, code);
    ConfigModel m;
    // flashRateOf gives an optional; it can be dereferenced unchecked because the rates come from
    // kFlashRates itself.
    m.global.flashRate = *flashRateOf(rate);
    // A point count other than the default shows that the byte after the flash code is written
    // from its own setting.
    m.global.pointCount = PointCount::P48;
    const ConfigImage img = encodeOk(m);
    QCOMPARE(int(img[42]), code);
    QCOMPARE(int(img[43]), 0x30);
}

// Payload 2 ends with the delay of input 30 and payload 3 begins with that of input 31. Input 64
// is then at index 33 of payload 3, which is 75 + 33 = 108 in the image.
void TestEncoding::delayCodesStraddlePayloads() {
    ConfigModel m;
    m.inputs[29].delay = 12; // input 30
    m.inputs[30].delay = 7;  // input 31
    m.inputs[63].delay = 3;  // input 64
    const ConfigImage img = encodeOk(m);
    QCOMPARE(int(writePayload2(img).back()), 12);
    QCOMPARE(int(writePayload3(img)[0]), 7);
    QCOMPARE(int(writePayload3(img)[33]), 3);
    QCOMPARE(int(img[108]), 3); // image byte 109
}

// The checks run in a fixed order and the first failure is reported: the auto-acknowledge time,
// then the input delays, then the ringback time. The two times share one message, so it takes the
// rows that combine a time with a delay to show the order.
void TestEncoding::validation_data() {
    QTest::addColumn<bool>("autoAck");
    QTest::addColumn<Position>("ackTime");
    QTest::addColumn<bool>("reAlarm");
    QTest::addColumn<Position>("ringTime");
    QTest::addColumn<int>("emptyDelayInput"); // 0: none
    QTest::addColumn<QString>("message");
    const Position none;
    const QString select = QStringLiteral("Please Select Time Delay");
    QTest::newRow("auto-ack without time") << true << none << false << Position(0) << 0 << select;
    QTest::newRow("re-alarm without time") << false << Position(0) << true << none << 0 << select;
    QTest::newRow("both fail") << true << none << true << none << 0 << select;
    // The ringback time is required by re-alarm alone. The test switches ringback on in all rows,
    // and here that passes with no time set.
    QTest::newRow("ringback alone may be empty")
        << false << Position(0) << false << none << 0 << QString();
    QTest::newRow("delay without position")
        << false << Position(0) << false << Position(0) << 17
        << QStringLiteral("Please Select Input Delay (INPUT 17)");
    QTest::newRow("auto-ack wins over delay")
        << true << none << false << Position(0) << 17 << select;
    QTest::newRow("delay wins over re-alarm")
        << false << Position(0) << true << none << 64
        << QStringLiteral("Please Select Input Delay (INPUT 64)");
}

void TestEncoding::validation() {
    QFETCH(bool, autoAck);
    QFETCH(Position, ackTime);
    QFETCH(bool, reAlarm);
    QFETCH(Position, ringTime);
    QFETCH(int, emptyDelayInput);
    QFETCH(QString, message);
    ConfigModel m;
    m.global.autoAck = autoAck;
    m.global.autoAckTime = ackTime;
    m.global.reAlarm = reAlarm;
    m.global.ringbackTime = ringTime;
    m.global.ringback = true;
    if (emptyDelayInput) {
        // For 17 this empties index 16, input 17, and the line below index 17, input 18. Input 64
        // has no successor, hence the bound.
        m.inputs[emptyDelayInput - 1].delay.reset();
        if (emptyDelayInput < kInputCount)
            m.inputs[emptyDelayInput].delay.reset(); // only the first is named
    }
    QCOMPARE(failure(m), message);
    // Reached by the row without a message: an empty time with re-alarm off is written as code 0,
    // and ringback is still on.
    if (message.isEmpty()) {
        const ConfigImage img = encodeOk(m);
        QCOMPARE(int(img[109]), 0); // re-alarm
        QCOMPARE(int(img[110]), 0); // ringback time
        QCOMPARE(int(img[111]), 1); // ringback
    }
}

// The encoder writes each setting as it stands, even where another setting might seem to overrule
// it: the reset mode of an indicator, the sounder of an input that uses both, or an input beyond
// the point count.
void TestEncoding::heldWordsAreWrittenAsHeld() {
    ConfigModel m;
    m.inputs[0].role = Role::Indicator;
    m.inputs[0].reset = ResetMode::Auto;
    m.inputs[1].sounders = Sounders::Both;
    m.inputs[1].sounder = Sounder::Bell;
    m.inputs[2].contact = Contact::Nc;
    m.global.pointCount = PointCount::P16;
    m.inputs[59].contact = Contact::Nc; // beyond the point count
    const ConfigImage img = encodeOk(m);
    QCOMPARE(int(img[32]), 0xFE); // role of input 1
    QCOMPARE(int(img[8]), 0xFE);  // reset mode of input 1
    QCOMPARE(int(img[24]), 0xFD); // both sounders of input 2
    QCOMPARE(int(img[16]), 0xFD); // sounder of input 2
    QCOMPARE(int(img[0]), 0xFB);  // contact of input 3
    // Input 60 is bit 3 of the eighth byte, as 59 = 7 * 8 + 3, so 0x08 is cleared although the
    // point count is 16.
    QCOMPARE(int(img[7]), 0xF7);  // contact of input 60
}

QTEST_APPLESS_MAIN(TestEncoding)
#include "tst_encoding.moc"
