/*
 * Pins the protocol's frames byte by byte from both ends of the line: the builders and reply
 * checks one side uses, and the request matching, parsing and replies of the panel. Expected bytes
 * are literal hex or come from a small CRC routine kept here, so an error in the tested CRC cannot
 * confirm itself. The helpers shape frames, by damaging a byte or resealing a changed one, and
 * turn parse results into short texts, so a table row can state its whole outcome as one string.
 * Tests share no state and may run in any order.
 */
#include "ConfigImage.h"
#include "Crc16.h"
#include "Encoding.h"
#include "Frames.h"
#include "TestHex.h"

#include <QtTest>

using namespace orvex;
using orvex::test::bytesFromHex;
using orvex::test::hex;

namespace {

// Bitwise CRC-16/MODBUS, written independently of the table-driven code under test.
std::uint16_t referenceCrc(const Bytes& b) {
    // The register starts at all ones and shifts right, low bit first. The single byte 0xFF turns
    // it into 0xFF00, and eight shifts with no set bit leave 0x00FF, which is sent as ff 00.
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t byte : b) {
        crc ^= byte;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? std::uint16_t((crc >> 1) ^ 0xA001) : std::uint16_t(crc >> 1);
    }
    return crc;
}

// Each frame ends with the CRC of everything before it, low byte first.
bool endsWithCrc(const Bytes& f) {
    // Needs at least two bytes in the frame: end() - 2 would otherwise point before its start.
    const std::uint16_t crc = referenceCrc(Bytes(f.begin(), f.end() - 2));
    return f[f.size() - 2] == (crc & 0xFF) && f.back() == (crc >> 8);
}

Bytes withCrc(Bytes f) {
    // The CRC must be taken before the first push_back, or it would cover its own low byte. The
    // body aa 20 gives 0xC87E and becomes aa 20 7e c8.
    const std::uint16_t crc = referenceCrc(f);
    f.push_back(std::uint8_t(crc & 0xFF));
    f.push_back(std::uint8_t(crc >> 8));
    return f;
}

// A frame with one byte changed and its CRC made valid again, so only that byte is wrong.
Bytes reshaped(const Bytes& frame, std::size_t offset, std::uint8_t value) {
    // The old CRC is cut off first, so the offset must lie within the body, at most size - 3.
    // Nothing checks this.
    Bytes body(frame.begin(), frame.end() - 2);
    body[offset] = value;
    return withCrc(body);
}

// One flipped bit under an unchanged CRC. The middle byte lies past the address and function in
// the frames used here (offset 17 of a 35-byte write 2), so the frame still looks like its kind
// and only the CRC can refuse it.
Bytes corrupted(Bytes frame) {
    frame[frame.size() / 2] ^= 0x40;
    return frame;
}

// The step 37 is odd, so values repeat only after 256 slots, more than an image has. With seed 5
// the slots begin 5, 42, 79 and wrap at slot 7, where 264 becomes 8.
ConfigImage distinctImage(std::uint8_t seed) {
    ConfigImage img{};
    for (std::size_t i = 0; i < img.size(); ++i)
        img[i] = std::uint8_t(i * 37 + seed); // every slot distinct, so misplacement shows
    return img;
}

// Cuts one image into the three payloads and addresses all three frames to the same panel.
std::array<Bytes, 3> writeFramesOf(std::uint8_t address, const ConfigImage& img) {
    return BuildWriteFrames(address, writePayload1(img), writePayload2(img), writePayload3(img));
}

QString byteText(std::uint8_t b) {
    return QStringLiteral("%1").arg(int(b), 2, 16, QLatin1Char('0'));
}

// What the panel's three parsers make of a frame, so that each row also shows the other two
// refusing it.
QString parsedAs(const Bytes& f) {
    // The three parsers are tried independently, with no early return. Should two accept the same
    // frame, both texts are joined and the row fails.
    QStringList found;
    if (const auto r = ParseReadRequest(f))
        found << QStringLiteral("read request to ") + byteText(r->address);
    // A parser has two ways to object: no result at all, or a result with wellFormed false. The
    // second is spelled out as "malformed", so a row can tell them apart.
    if (const auto w = ParseWriteFrame(f))
        found << QStringLiteral("write %1 to %2, image from %3, %4 bytes%5")
                     .arg(w->number)
                     .arg(byteText(w->address))
                     .arg(int(w->imageOffset))
                     .arg(int(w->payload.size()))
                     .arg(w->wellFormed ? QString() : QStringLiteral(", malformed"));
    if (const auto c = ParseAddressChange(f))
        found << QStringLiteral("address change %1 to %2%3")
                     .arg(byteText(c->address), byteText(c->next),
                          c->wellFormed ? QString() : QStringLiteral(", malformed"));
    return found.isEmpty() ? QStringLiteral("none") : found.join(QStringLiteral("; "));
}

// The size is shown only for a whole frame; the other two outcomes are told by name alone.
QString matchText(const RequestMatch& m) {
    switch (m.start) {
    case FrameStart::Whole:
        return QStringLiteral("whole %1").arg(int(m.size));
    case FrameStart::Incomplete:
        return QStringLiteral("incomplete");
    case FrameStart::None:
        return QStringLiteral("none");
    }
    // Reached only by a value outside the cases above. The empty text matches no row, so the test
    // fails.
    return {};
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

} // namespace

// Lets Bytes travel through addColumn and QFETCH, which store values by meta-type. The macro has
// to stand outside any namespace.
Q_DECLARE_METATYPE(orvex::Bytes)

class TestFrames : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test pairs these by name: a slot ending in _data fills the table and is not run as a test
    // itself, and its partner then runs once for each row. Renaming one without the other breaks
    // the pair.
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
    // The panel's side.
    void matchRequest_data();
    void matchRequest();
    void parseRequest_data();
    void parseRequest();
    void writePayloadsRebuildTheImage();
    void buildReadReply_data();
    void buildReadReply();
    void buildWriteAck_data();
    void buildWriteAck();
};

void TestFrames::crcVectors_data() {
    QTest::addColumn<Bytes>("data");
    QTest::addColumn<QByteArray>("crc"); // in sending order
    QTest::newRow("check string") << Bytes{'1', '2', '3', '4', '5', '6', '7', '8', '9'}
                                  << QByteArray("37 4b");
    QTest::newRow("read holding registers") << bytesFromHex("01030000000a") << QByteArray("c5 cd");
    QTest::newRow("read request") << bytesFromHex("aa20") << QByteArray("7e c8");
    Bytes all;
    for (int i = 0; i < 256; ++i)
        all.push_back(std::uint8_t(i));
    // Sent low byte first, so the two halves are swapped into that order before they are compared
    // as hex.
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

// The two ff bytes lie past the given length of 2. Were they counted, the result would differ from
// the CRC of aa 20 alone.
void TestFrames::crcCountsOnlyTheGivenBytes() {
    const Bytes withTail = bytesFromHex("aa20ffff");
    const auto c = CalcCrc16(withTail, 2);
    QCOMPARE(hex(c), QByteArray("7e c8"));
}

// The published method's tables, as the CRC of each single byte shows them: for byte b,
// index i = 0xFF ^ b, the first byte sent is 0xFF ^ high[i] and the second low[i].
void TestFrames::publishedTables() {
    // The first 256 entries hold the high table, the rest the low one. For i = 1 the byte is 0xFE
    // and its CRC is sent as 3e c0, so t[1] is 0xFF ^ 0x3E = 0xC1 and t[257] is 0xC0.
    std::array<std::uint8_t, 512> t{};
    for (unsigned i = 0; i < 256; ++i) {
        const auto crc = CalcCrc16(Bytes{std::uint8_t(0xFF ^ i)}, 1);
        t[i] = std::uint8_t(0xFF ^ crc[0]);
        t[256 + i] = crc[1];
    }
    QCOMPARE(hex(std::span(t).first(8)), QByteArray("00 c1 81 40 01 c0 80 41"));
    QCOMPARE(hex(std::span(t).subspan(256, 8)), QByteArray("00 c0 c1 01 c3 03 02 c2"));
    // The last entry of each table belongs to byte 0x00, whose CRC is sent as bf 40: 0xFF ^ 0xBF
    // is 0x40, and the second byte is 0x40 as it stands.
    QCOMPARE(int(t[255]), 0x40);
    QCOMPARE(int(t[511]), 0x40);
}

void TestFrames::readRequest() {
    QCOMPARE(hex(BuildReadRequest()), QByteArray("aa 20 7e c8"));
}

void TestFrames::writeFrames() {
    ConfigImage img{};
    for (std::size_t i = 0; i < img.size(); ++i)
        img[i] = std::uint8_t(i * 37 + 5); // every slot distinct, so misplacement shows
    const auto frames =
        BuildWriteFrames(0xF7, writePayload1(img), writePayload2(img), writePayload3(img));
    // Each size is three header bytes, the payload and two CRC bytes; frame 1 adds one for the
    // repeated address: 3 + 45 + 1 + 2 = 51.
    const std::size_t sizes[] = {51, 35, 42};
    const int functions[] = {0x21, 0x22, 0x23};
    // The length byte is not simply the payload size. Frame 1 counts the repeated address too (45
    // + 1), frame 2 gives its 30 exactly, and frame 3 says 36 while carrying 37 bytes. The parser
    // calls 37 there malformed, so builder and parser must change together.
    const int lengths[] = {46, 30, 36};
    // The payloads follow each other without gap or overlap: 0 to 44, 45 to 74 and 75 to 111.
    const std::size_t payloadStart[] = {0, 45, 75};
    const std::size_t payloadSize[] = {45, 30, 37};
    for (int i = 0; i < 3; ++i) {
        const Bytes& f = frames[std::size_t(i)];
        QCOMPARE(f.size(), sizes[i]);
        QCOMPARE(int(f[0]), 0xF7);
        QCOMPARE(int(f[1]), functions[i]);
        QCOMPARE(int(f[2]), lengths[i]);
        QVERIFY(std::equal(f.begin() + 3, f.begin() + 3 + long(payloadSize[i]),
                           img.begin() + long(payloadStart[i])));
        QVERIFY(endsWithCrc(f));
    }
    // Offset 48 is the three header bytes plus the 45 of the payload.
    QCOMPARE(int(frames[0][48]), 0xF7); // the repeated address, inside the CRC
}

// The new address is the sixth byte, after the fixed 00 64 00. The builder takes 0xFF as a new
// address as readily as 2.
void TestFrames::addressChange() {
    const Bytes f = BuildAddressChange(1, 2);
    QCOMPARE(f.size(), std::size_t(8));
    QCOMPARE(hex(std::span(f).first(6)), QByteArray("01 05 00 64 00 02"));
    QVERIFY(endsWithCrc(f));
    const Bytes g = BuildAddressChange(247, 0xFF);
    QCOMPARE(hex(std::span(g).first(6)), QByteArray("f7 05 00 64 00 ff"));
}

// Acceptance rests on exactly four bytes, the expected address and function 0x21. The last two
// bytes are not checked as a CRC, and an answer with 0x23 is refused although write 3 is sent with
// that function.
void TestFrames::writeAck_data() {
    QTest::addColumn<Bytes>("buffer");
    QTest::addColumn<int>("address");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("ack") << bytesFromHex("0121aabb") << 1 << true;
    QTest::newRow("any tail") << bytesFromHex("07210000") << 7 << true;
    QTest::newRow("three bytes") << bytesFromHex("012100") << 1 << false;
    QTest::newRow("five bytes") << bytesFromHex("0121000000") << 1 << false;
    QTest::newRow("other address") << bytesFromHex("02210000") << 1 << false;
    QTest::newRow("function 0x23") << bytesFromHex("01230000") << 1 << false;
    QTest::newRow("empty") << Bytes{} << 1 << false;
}

void TestFrames::writeAck() {
    QFETCH(Bytes, buffer);
    QFETCH(int, address);
    // QTEST fetches the expected column by its name, which is why "accepted" has no QFETCH.
    QTEST(IsWriteAck(buffer, std::uint8_t(address)), "accepted");
}

// 118 is three header bytes, 114 image positions and a single CRC byte. One byte either way is
// refused.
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
    for (int i = 0; i < size; ++i)
        buf[std::size_t(i)] = std::uint8_t(255 - i); // offsets 1, 2, 117: no valid CRC
    const auto r = SplitReadReply(buf);
    QCOMPARE(r.has_value(), accepted);
    // Rows that expect a refusal end here, before the empty result would be dereferenced.
    if (!r)
        return;
    QCOMPARE(int(r->address), 255);
    QCOMPARE(int(r->image[0]), 255 - 3);     // position 1 = offset 3
    QCOMPARE(int(r->image[113]), 255 - 116); // position 114 = offset 116
}

// "incomplete" means that more bytes could still make a request, which holds for an empty buffer
// too. "none" means that the start can no longer become one: the function is unknown, or all the
// bytes it calls for are there and the CRC is wrong.
void TestFrames::matchRequest_data() {
    QTest::addColumn<Bytes>("buffer");
    QTest::addColumn<QString>("match");
    const Bytes read = BuildReadRequest();
    const auto w = writeFramesOf(1, distinctImage(5));
    const Bytes change = BuildAddressChange(1, 2);
    QTest::newRow("empty") << Bytes{} << "incomplete";
    QTest::newRow("address only") << Bytes{0xAA} << "incomplete";
    QTest::newRow("read request") << read << "whole 4";
    // The match covers the first 4 of 55 bytes, so the size tells where the next frame begins.
    QTest::newRow("read request, then more") << cat({read, w[0]}) << "whole 4";
    QTest::newRow("read request, 3 of 4") << Bytes(read.begin(), read.end() - 1) << "incomplete";
    QTest::newRow("read request, bad CRC") << bytesFromHex("aa 20 7e c9") << "none";
    // The CRC is valid here, so the function byte alone is what refuses it.
    QTest::newRow("function 0x24") << withCrc(bytesFromHex("01 24")) << "none";
    QTest::newRow("write 1") << w[0] << "whole 51";
    QTest::newRow("write 1, 50 of 51") << Bytes(w[0].begin(), w[0].end() - 1) << "incomplete";
    QTest::newRow("write 2") << w[1] << "whole 35";
    QTest::newRow("write 3, bad CRC") << corrupted(w[2]) << "none";
    QTest::newRow("address change") << change << "whole 8";
    // Function 0x21 promises a 51-byte frame; four valid bytes are not one.
    QTest::newRow("an acknowledgement") << withCrc(bytesFromHex("01 21")) << "incomplete";
}

void TestFrames::matchRequest() {
    QFETCH(Bytes, buffer);
    QTEST(matchText(MatchRequest(buffer)), "match");
}

// A wrong size for the function or a wrong CRC gives "none". With both right, a wrong fixed field
// still gives a result that carries the address but is marked malformed.
void TestFrames::parseRequest_data() {
    QTest::addColumn<Bytes>("frame");
    QTest::addColumn<QString>("parsed");
    const Bytes read = BuildReadRequest();
    const auto w = writeFramesOf(0x07, distinctImage(9));
    const Bytes change = BuildAddressChange(1, 2);
    QTest::newRow("read request") << read << "read request to aa";
    // BuildReadRequest sends to aa, yet the parser reports whatever address it finds; comparing it
    // is left to the caller.
    QTest::newRow("read request to another") << reshaped(read, 0, 0x01) << "read request to 01";
    QTest::newRow("read request, bad CRC") << bytesFromHex("aa 20 7e c9") << "none";
    QTest::newRow("read request, a byte more") << withCrc(bytesFromHex("aa 20 00")) << "none";

    QTest::newRow("write 1") << w[0] << "write 1 to 07, image from 0, 45 bytes";
    QTest::newRow("write 2") << w[1] << "write 2 to 07, image from 45, 30 bytes";
    QTest::newRow("write 3") << w[2] << "write 3 to 07, image from 75, 37 bytes";
    // Offset 48 repeats the address; 08 there contradicts the 07 in the first byte.
    QTest::newRow("write 1, repeats another address")
        << reshaped(w[0], 48, 0x08) << "write 1 to 07, image from 0, 45 bytes, malformed";
    QTest::newRow("write 2, length 31")
        << reshaped(w[1], 2, 31) << "write 2 to 07, image from 45, 30 bytes, malformed";
    QTest::newRow("write 3, length 37")
        << reshaped(w[2], 2, 37) << "write 3 to 07, image from 75, 37 bytes, malformed";
    QTest::newRow("write 2, bad CRC") << corrupted(w[1]) << "none";
    // Dropping three bytes removes the CRC and the last payload byte. The new CRC makes 34 valid
    // bytes where function 0x22 needs 35.
    QTest::newRow("write 2, a byte short")
        << withCrc(Bytes(w[1].begin(), w[1].end() - 3)) << "none";
    // 42 bytes with a valid CRC, refused because function 0x22 calls for 35.
    QTest::newRow("write 3's bytes as function 0x22") << reshaped(w[2], 1, 0x22) << "none";

    QTest::newRow("address change") << change << "address change 01 to 02";
    QTest::newRow("address change to ff")
        << BuildAddressChange(0xF7, 0xFF) << "address change f7 to ff";
    QTest::newRow("address change, 00 65 00")
        << reshaped(change, 3, 0x65) << "address change 01 to 02, malformed";
    QTest::newRow("address change, 01 64 00")
        << reshaped(change, 2, 0x01) << "address change 01 to 02, malformed";
    QTest::newRow("address change, bad CRC") << corrupted(change) << "none";
    QTest::newRow("address change, 7 bytes") << withCrc(bytesFromHex("01 05 00 64 00")) << "none";

    QTest::newRow("empty") << Bytes{} << "none";
    QTest::newRow("a function byte alone") << Bytes{0x01, 0x21} << "none";
}

void TestFrames::parseRequest() {
    QFETCH(Bytes, frame);
    QTEST(parsedAs(frame), "parsed");
}

// What the panel takes from the three frames is the image they were built from.
void TestFrames::writePayloadsRebuildTheImage() {
    const ConfigImage sent = distinctImage(11);
    // Starts as zeros, a value that seed 11 puts in no slot of the image, so a slot that no
    // payload fills shows up in the comparison.
    ConfigImage taken{};
    for (const Bytes& f : writeFramesOf(3, sent)) {
        const auto w = ParseWriteFrame(f);
        QVERIFY(w && w->wellFormed);
        // Checked before the copy, which would otherwise write past the array. The last frame just
        // fits: 75 + 37 = 112.
        QVERIFY(w->imageOffset + w->payload.size() <= taken.size());
        std::copy(w->payload.begin(), w->payload.end(), taken.begin() + long(w->imageOffset));
    }
    QCOMPARE(hex(taken), hex(sent));
}

void TestFrames::buildReadReply_data() {
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("seed");
    QTest::newRow("address 1") << 1 << 3;
    QTest::newRow("address 247") << 247 << 200;
    // A negative seed cannot be a byte, so -1 stands for the all-zero image. This is why the
    // column is an int.
    QTest::newRow("address 0, zero image") << 0 << -1;
}

void TestFrames::buildReadReply() {
    QFETCH(int, address);
    QFETCH(int, seed);
    const ConfigImage img = seed < 0 ? ConfigImage{} : distinctImage(std::uint8_t(seed));
    // Header, the image, the last two read-image positions as zeros, and the CRC's low byte.
    Bytes want{std::uint8_t(address), 0x20, 114};
    want.insert(want.end(), img.begin(), img.end());
    want.insert(want.end(), {0x00, 0x00});
    // The argument is worked out before the byte is appended, so the CRC covers the 117 bytes so
    // far and its low byte becomes the 118th. The high byte is not sent.
    want.push_back(std::uint8_t(referenceCrc(want) & 0xFF));
    const Bytes reply = BuildReadReply(std::uint8_t(address), img);
    QCOMPARE(hex(reply), hex(want));

    const auto split = SplitReadReply(reply);
    QVERIFY(split);
    QCOMPARE(int(split->address), address);
    // imageOf reduces the reply's 114 positions to the 112 of a configuration image, leaving out
    // the two zeros.
    QCOMPARE(hex(imageOf(split->image)), hex(img));
}

void TestFrames::buildWriteAck_data() {
    QTest::addColumn<int>("address");
    QTest::newRow("1") << 1;
    QTest::newRow("247") << 247;
    QTest::newRow("0") << 0;
}

void TestFrames::buildWriteAck() {
    QFETCH(int, address);
    const Bytes ack = BuildWriteAck(std::uint8_t(address));
    // The panel's acknowledgement does carry a real CRC, although IsWriteAck accepts any tail.
    QCOMPARE(hex(ack), hex(withCrc({std::uint8_t(address), 0x21})));
    QVERIFY(IsWriteAck(ack, std::uint8_t(address)));
    QVERIFY(!IsWriteAck(ack, std::uint8_t(address + 1)));
}

// No application object is created, so a test added here cannot rely on an event loop.
QTEST_APPLESS_MAIN(TestFrames)
#include "tst_frames.moc"
