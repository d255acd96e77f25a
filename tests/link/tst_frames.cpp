/*
 * Checks the CRC, the frame builders and the two reply checks against fixed bytes. Qt Test runs a
 * method once per row of its _data partner, and the tests share no state. Built frames are checked
 * with a second, bitwise CRC, so an error in the table-driven one cannot hide itself.
 */
#include "ConfigImage.h"
#include "Crc16.h"
#include "Encoding.h"
#include "Frames.h"
#include "Hex.h"

#include <QtTest>

using namespace orvex;
using orvex::test::fromHex;
using orvex::test::hex;

namespace {

// Bitwise CRC-16/MODBUS, written independently of the table-driven code under test.
std::uint16_t referenceCrc(const Bytes& b) {
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t byte : b) {
        crc ^= byte;
        // Takes the lowest bit first: a 1 shifted out folds in 0xA001, the bit-reversed polynomial
        // 0x8005.
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? std::uint16_t((crc >> 1) ^ 0xA001) : std::uint16_t(crc >> 1);
    }
    return crc;
}

// Each frame ends with the CRC of everything before it, low byte first.
bool endsWithCrc(const Bytes& f) {
    // Needs at least two bytes in f, so callers compare the size first. For aa 20 the CRC is
    // 0xC87E, sent as 7e c8.
    const std::uint16_t crc = referenceCrc(Bytes(f.begin(), f.end() - 2));
    return f[f.size() - 2] == (crc & 0xFF) && f.back() == (crc >> 8);
}

} // namespace

Q_DECLARE_METATYPE(orvex::Bytes)

class TestFrames : public QObject {
    Q_OBJECT
  private slots:
    void crcVectors_data();
    void crcVectors();
    void crcCountsOnlyTheGivenBytes();
    void publishedTables();
    void readRequest();
    void writeFrames();
    void addressChange();
    void writeAck_data();
    void writeAck();
    void readReply_data();
    void readReply();
};

void TestFrames::crcVectors_data() {
    QTest::addColumn<Bytes>("data");
    QTest::addColumn<QByteArray>("crc"); // in sending order
    QTest::newRow("check string") << Bytes{'1', '2', '3', '4', '5', '6', '7', '8', '9'}
                                  << QByteArray("37 4b");
    QTest::newRow("read holding registers") << fromHex("01030000000a") << QByteArray("c5 cd");
    QTest::newRow("read request") << fromHex("aa20") << QByteArray("7e c8");
    Bytes all;
    for (int i = 0; i < 256; ++i)
        all.push_back(std::uint8_t(i));
    // This row's expected value is computed, then split low byte first to match the sending order
    // of the fixed rows.
    const std::uint16_t c = referenceCrc(all);
    QTest::newRow("every byte value, against bitwise")
        << all << hex(Bytes{std::uint8_t(c & 0xFF), std::uint8_t(c >> 8)});
}

void TestFrames::crcVectors() {
    QFETCH(Bytes, data);
    QFETCH(QByteArray, crc);
    const auto c = CalcCrc16(data, data.size());
    QCOMPARE(hex(c), crc);
}

void TestFrames::crcCountsOnlyTheGivenBytes() {
    // The same two bytes as the "read request" row plus a tail: reading past the given length
    // would change the result.
    const Bytes withTail = fromHex("aa20ffff");
    const auto c = CalcCrc16(withTail, 2);
    QCOMPARE(hex(c), QByteArray("7e c8"));
}

void TestFrames::publishedTables() {
    const CrcTables& t = crcTables();
    // The two 256-entry halves lie one after the other in one array; the first and last entries of
    // each are pinned.
    QCOMPARE(hex(std::span(t).first(8)), QByteArray("00 c1 81 40 01 c0 80 41"));
    QCOMPARE(hex(std::span(t).subspan(256, 8)), QByteArray("00 c0 c1 01 c3 03 02 c2"));
    QCOMPARE(int(t[255]), 0x40);
    QCOMPARE(int(t[511]), 0x40);
}

void TestFrames::readRequest() {
    QCOMPARE(hex(BuildReadRequest()), QByteArray("aa 20 7e c8"));
}

void TestFrames::writeFrames() {
    ConfigImage img{};
    // The product wraps at 256 (slot 7 gives 264, stored as 8). As 37 is odd, no two slots below
    // 256 share a value.
    for (std::size_t i = 0; i < img.size(); ++i)
        img[i] = std::uint8_t(i * 37 + 5); // every slot distinct, so misplacement shows
    const auto frames =
        BuildWriteFrames(0xF7, writePayload1(img), writePayload2(img), writePayload3(img));
    // Three header bytes, the payload and two CRC bytes: 3 + 30 + 2 = 35 and 3 + 37 + 2 = 42. The
    // first frame has one more byte, the repeated address: 3 + 45 + 1 + 2 = 51.
    const std::size_t sizes[] = {51, 35, 42};
    const int functions[] = {0x21, 0x22, 0x23};
    const int lengths[] = {46, 30, 36};
    // The payloads follow each other in the image without gaps: 0 to 44, 45 to 74, 75 to 111.
    const std::size_t payloadStart[] = {0, 45, 75};
    const std::size_t payloadSize[] = {45, 30, 37};
    for (int i = 0; i < 3; ++i) {
        const Bytes& f = frames[std::size_t(i)];
        // QCOMPARE leaves the test on a mismatch, so the indexed reads below run only on a frame
        // of the expected size.
        QCOMPARE(f.size(), sizes[i]);
        QCOMPARE(int(f[0]), 0xF7);
        QCOMPARE(int(f[1]), functions[i]);
        QCOMPARE(int(f[2]), lengths[i]);
        QVERIFY(std::equal(f.begin() + 3, f.begin() + 3 + long(payloadSize[i]),
                           img.begin() + long(payloadStart[i])));
        QVERIFY(endsWithCrc(f));
    }
    QCOMPARE(int(frames[0][48]), 0xF7); // the repeated address, inside the CRC
}

void TestFrames::addressChange() {
    const Bytes f = BuildAddressChange(1, 2);
    QCOMPARE(f.size(), std::size_t(8));
    QCOMPARE(hex(std::span(f).first(6)), QByteArray("01 05 00 64 00 02"));
    QVERIFY(endsWithCrc(f));
    // High values in both places show that the first argument lands in byte 0 and the second in
    // byte 5.
    const Bytes g = BuildAddressChange(247, 0xFF);
    QCOMPARE(hex(std::span(g).first(6)), QByteArray("f7 05 00 64 00 ff"));
}

void TestFrames::writeAck_data() {
    QTest::addColumn<Bytes>("buffer");
    QTest::addColumn<int>("address");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("ack") << fromHex("0121aabb") << 1 << true;
    QTest::newRow("any tail") << fromHex("07210000") << 7 << true;
    // Each row from here breaks one condition: the exact size of four, the address, or function
    // 0x21. The tail is not among them, as the rows above show.
    QTest::newRow("three bytes") << fromHex("012100") << 1 << false;
    QTest::newRow("five bytes") << fromHex("0121000000") << 1 << false;
    QTest::newRow("other address") << fromHex("02210000") << 1 << false;
    QTest::newRow("function 0x23") << fromHex("01230000") << 1 << false;
    QTest::newRow("empty") << Bytes{} << 1 << false;
}

void TestFrames::writeAck() {
    QFETCH(Bytes, buffer);
    QFETCH(int, address);
    QTEST(IsWriteAck(buffer, std::uint8_t(address)), "accepted");
}

void TestFrames::readReply_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("117") << 117 << false;
    QTest::newRow("118") << 118 << true;
    QTest::newRow("119") << 119 << false;
}

void TestFrames::readReply() {
    QFETCH(int, size);
    QFETCH(bool, accepted);
    Bytes buf(static_cast<std::size_t>(size));
    // Offset n holds 255 - n, so a value read back tells which offset it came from.
    for (int i = 0; i < size; ++i)
        buf[std::size_t(i)] = std::uint8_t(255 - i); // offsets 1, 2, 117: no valid CRC
    const auto r = SplitReadReply(buf);
    QCOMPARE(r.has_value(), accepted);
    if (!r)
        return;
    QCOMPARE(int(r->address), 255);
    QCOMPARE(int(r->image[0]), 255 - 3);     // position 1 = offset 3
    QCOMPARE(int(r->image[113]), 255 - 116); // position 114 = offset 116
}

// These tests need no application object. The moc file is included at the end because the Q_OBJECT
// class is defined in this source file.
QTEST_APPLESS_MAIN(TestFrames)
#include "tst_frames.moc"
