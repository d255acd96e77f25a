/*
 * Checks a simulated panel at two levels: the protocol logic in process, on a clock the tests move
 * by hand, and the built program through real pseudo-terminals. In process, bytes go into a
 * harness that hands them to the simulator with the current time and gathers the records, replies
 * and notices coming back; assertions look at one call's output or at the gathered whole. The
 * other tests start a child process, read its stdout by line and talk to it over a terminal. Reply
 * pacing and command-line parsing are exercised directly. Each test builds what it needs, so none
 * depends on another having run.
 */
#include "CommandLine.h"
#include "ConfigImage.h"
#include "Crc16.h"
#include "Decoding.h"
#include "Frames.h"
#include "LineTime.h"
#include "PanelSim.h"
#include "TestHex.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

using namespace orvex;
using namespace orvex::sim;
using namespace std::chrono_literals;
using orvex::test::hex;
using orvex::test::toByteArray;

// Both types are columns in the test tables. addColumn and QFETCH carry values through QVariant,
// which needs the metatype, and the macro has to stand at global scope, outside the anonymous
// namespace below.
Q_DECLARE_METATYPE(orvex::Bytes)
Q_DECLARE_METATYPE(orvex::sim::Options)

namespace {

// Ten seconds past the clock's zero, so a time left at its default value cannot be mistaken for
// the start of a test.
const Time kStart = Time{} + 10s;

// Every byte differs from its neighbours, so a slice in the wrong place shows.
ConfigImage sampleImage(std::uint8_t seed) {
    // 37 is odd, so i * 37 modulo 256 repeats only after 256 steps and all 112 bytes of one image
    // are distinct. Two different seeds give images that differ in every byte: with seed 3 the
    // image starts 3, 40, 77, with seed 100 it starts 100, 137, 174.
    ConfigImage img{};
    for (std::size_t i = 0; i < img.size(); ++i)
        img[i] = static_cast<std::uint8_t>(i * 37 + seed);
    return img;
}

// The panel most tests start from: address 1 and the seed 3 image. A test that expects a write to
// be refused compares against sampleImage(3), so changing the seed here breaks those checks.
Options options(std::uint8_t address = 1) {
    Options o;
    o.address = address;
    o.image = sampleImage(3);
    return o;
}

// Takes the frame by value and appends the two CRC bytes to that copy, so the caller's bytes stay
// as they were.
Bytes withCrc(Bytes f) {
    appendCrc(f);
    return f;
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Cuts the image into its three payloads and returns the frames in sending order: index 0 is write
// frame 1, index 2 is write frame 3, the one that completes a write.
std::array<Bytes, 3> writeFrames(std::uint8_t address, const ConfigImage& img) {
    return BuildWriteFrames(address, writePayload1(img), writePayload2(img), writePayload3(img));
}

Bytes fullWrite(std::uint8_t address, const ConfigImage& img) {
    const auto f = writeFrames(address, img);
    return cat({f[0], f[1], f[2]});
}

// Flips one bit and leaves the CRC alone, so the frame no longer matches its checksum. XOR changes
// the byte whatever it held, which a fixed value would not guarantee. The offset must lie inside
// the frame.
Bytes corrupted(Bytes frame, std::size_t offset) {
    frame[offset] ^= 0x40;
    return frame;
}

// A frame with one byte changed and its CRC made valid again, so only that byte is wrong.
Bytes reshaped(const Bytes& frame, std::size_t offset, std::uint8_t value) {
    // The last two bytes are the old CRC; they go before the byte is changed and a new CRC is
    // computed over the rest. The offset must therefore be less than the frame size minus 2.
    Bytes body(frame.begin(), frame.end() - 2);
    body[offset] = value;
    return withCrc(body);
}

// Joins the segments in order and drops their gaps, for tests that care about what was said and
// not when. With no replies the result is empty.
Bytes allReplies(const Output& out) {
    Bytes all;
    for (const Segment& s : out.replies)
        all.insert(all.end(), s.bytes.begin(), s.bytes.end());
    return all;
}

// Drives a simulator on a clock of its own and keeps everything it said.
struct Harness {
    explicit Harness(Options o = options()) : sim(std::move(o)) {}

    // Moves the clock first, then feeds, so the bytes arrive at the new time. It does not call
    // expire: whatever a long pause does to a half-received frame here has to happen inside the
    // simulator's own feed.
    Output feed(const Bytes& bytes, std::chrono::milliseconds after = 1ms) {
        now += after;
        return keep(sim.feed(bytes, now));
    }
    // Lets time pass with no bytes arriving. Only this path calls expire, so a test that expects
    // silence to settle something has to go through it.
    Output wait(std::chrono::milliseconds d) {
        now += d;
        return keep(sim.expire(now));
    }
    // Searches everything received since the harness was made, not just the last call, so a tag
    // once seen stays true for the rest of the test.
    bool logged(const std::string& tag) const {
        return std::any_of(all.received.begin(), all.received.end(),
                           [&](const Received& r) { return r.tag == tag; });
    }

    PanelSim sim;
    Time now = kStart;
    Output all;

  private:
    // Adds to the history and hands the same output back, so a test can check one step or the
    // total. The hangUp flag is not gathered in all; a test that needs it must read the returned
    // value.
    Output keep(Output o) {
        all.received.insert(all.received.end(), o.received.begin(), o.received.end());
        all.replies.insert(all.replies.end(), o.replies.begin(), o.replies.end());
        all.notices.insert(all.notices.end(), o.notices.begin(), o.notices.end());
        return o;
    }
};

} // namespace

// Qt Test runs the private slots in the order declared. A slot named like another plus _data is
// not a test itself: it fills the table, and its partner then runs once for each row.
class TestPanelSim : public QObject {
    Q_OBJECT
  private slots:
    void readReply();
    void readReplyFaults();
    void startupImage();
    void write_data();
    void write();
    void ignored_data();
    void ignored();
    void writeSequenceRecovers();
    void storesCodesOfItsOwn();
    void addressChange();
    void framing_data();
    void framing();
    void garbageBeforeFrame_data();
    void garbageBeforeFrame();
    void silenceDropsPartialFrame();
    void splitReply();
    void pacer();
    void commandLine_data();
    void commandLine();
    void commandLineErrors_data();
    void commandLineErrors();
    void demoImageDiffersFromTheStart();
    void realPseudoTerminal();
    void realDevice();
    void hangUpOn_data();
    void hangUpOn();
    void endsCleanlyOnSignals_data();
    void endsCleanlyOnSignals();
};

void TestPanelSim::readReply() {
    Harness h(options(9));
    // The request carries no panel address, yet the panel at address 9 answers and puts its own
    // address in the reply. This is how a reader learns which panel is on the line.
    const Output out = h.feed(BuildReadRequest());
    QCOMPARE(out.replies.size(), std::size_t(1));
    const Bytes& r = out.replies[0].bytes;
    QCOMPARE(r.size(), frame::kReadReplySize);
    const auto split = SplitReadReply(r);
    QVERIFY(split);
    QCOMPARE(int(split->address), 9);
    const ConfigImage img = sampleImage(3);
    QVERIFY(std::equal(img.begin(), img.end(), split->image.begin()));
    QCOMPARE(int(r[1]), 0x20);
    QCOMPARE(int(r[2]), 114);
    QVERIFY(h.logged("read-request"));
    QVERIFY(out.notices.empty());
}

// --trailing follows every reply with its bytes; --answer-reads answers only the first reads.
void TestPanelSim::readReplyFaults() {
    Options o = options(9);
    o.trailing = {0x00, 0xC8};
    o.answerReads = 2;
    Harness h(o);
    for (int read = 1; read <= 3; ++read) {
        // The first two reads give 118 + 2 bytes. The third is still received but gets no reply,
        // since answerReads is 2.
        const Output out = h.feed(BuildReadRequest());
        QVERIFY(h.logged("read-request"));
        if (read == 3) {
            QVERIFY(out.replies.empty());
            continue;
        }
        QCOMPARE(out.replies.size(), std::size_t(1));
        const Bytes& r = out.replies[0].bytes;
        QCOMPARE(r.size(), frame::kReadReplySize + 2);
        QCOMPARE(Bytes(r.end() - 2, r.end()), (Bytes{0x00, 0xC8}));
        // The extra bytes come after the CRC, so the reply is whole once they are cut off again.
        QVERIFY(SplitReadReply(Bytes(r.begin(), r.end() - 2)));
    }
}

// Without --image a panel answers with the image a fresh configuration encodes to.
void TestPanelSim::startupImage() {
    Options o;
    o.image = StartupImage();
    Harness h(o);
    const auto split = SplitReadReply(allReplies(h.feed(BuildReadRequest())));
    QVERIFY(split);
    // The first payload is 45 bytes: 40 of ff, then f0 01 19 10 f0. The check after it covers the
    // next 64 bytes, 45 to 108, which must be zero; the last three bytes of the image are not
    // compared.
    const QByteArray payload1 = hex(std::span(split->image).first(45));
    QCOMPARE(payload1, QByteArray("ff ").repeated(40) + "f0 01 19 10 f0");
    QVERIFY(std::all_of(split->image.begin() + 45, split->image.begin() + 109,
                        [](std::uint8_t b) { return b == 0; }));
}

void TestPanelSim::write_data() {
    QTest::addColumn<Options>("opts");
    QTest::addColumn<QList<int>>("acksPerFrame");
    QTest::addColumn<int>("ackAddress");
    Options plain = options(4);
    Options every = plain;
    every.ackEveryFrame = true;
    Options other = plain;
    other.ackAddress = 7;
    Options mute = plain;
    mute.noReply = true;
    QTest::newRow("one ack after frame 3") << plain << QList<int>{0, 0, 1} << 4;
    QTest::newRow("ack every frame") << every << QList<int>{1, 1, 1} << 4;
    QTest::newRow("ack from another address") << other << QList<int>{0, 0, 1} << 7;
    // The address 0 in this row is never compared, because a muted panel gives no reply to compare
    // it with.
    QTest::newRow("no reply") << mute << QList<int>{0, 0, 0} << 0;
}

void TestPanelSim::write() {
    QFETCH(Options, opts);
    QFETCH(QList<int>, acksPerFrame);
    QFETCH(int, ackAddress);
    Harness h(opts);
    const ConfigImage next = sampleImage(100);
    const auto frames = writeFrames(4, next);
    for (int i = 0; i < 3; ++i) {
        // Frames come 250 ms apart, so the panel has to remember its place in the sequence across
        // the pause.
        const Output out = h.feed(frames[std::size_t(i)], 250ms);
        QCOMPARE(int(out.replies.size()), acksPerFrame[i]);
        for (const Segment& s : out.replies) {
            QCOMPARE(s.bytes.size(), frame::kWriteAckSize);
            QVERIFY(IsWriteAck(s.bytes, std::uint8_t(ackAddress)));
            // Recomputing the CRC over the first two bytes must give the same four, which shows
            // the ack is address and command followed by a matching checksum.
            QCOMPARE(hex(s.bytes), hex(withCrc({s.bytes[0], s.bytes[1]})));
        }
        // The image changes only once the last frame is in.
        QCOMPARE(h.sim.image() == next, i == 2);
    }
    // One notice for the whole write, not one per frame. It is expected in the no-reply row too,
    // so a panel that stays silent still stores what it was sent.
    QCOMPARE(h.all.notices.size(), std::size_t(1));
    QCOMPARE(QByteArray::fromStdString(h.all.notices[0]), "image " + hex(next, '\0'));
}

// --store: the bytes named hold their own values after a write, the rest what was sent.
void TestPanelSim::storesCodesOfItsOwn() {
    Options o = options(4);
    // Keys are zero-based image offsets, unlike the command line, which counts bytes from 1.
    o.stores = {{42, 0x07}, {49, 0x0D}};
    Harness h(o);
    const ConfigImage sent = sampleImage(100);
    for (const Bytes& f : writeFrames(4, sent))
        h.feed(f, 250ms);
    ConfigImage held = sent;
    held[42] = 0x07;
    held[49] = 0x0D;
    QCOMPARE(hex(h.sim.image()), hex(held));
    // Guards the test itself: if the sent image already held both values, the comparison above
    // would pass without any substitution. With seed 100 byte 42 is 0x76 and byte 49 is 0x79, so
    // both are really replaced.
    QVERIFY(sent[42] != 0x07 || sent[49] != 0x0D);
    // The read reply must show the substituted bytes as well, so a client that reads back after
    // writing sees the difference.
    const auto split = SplitReadReply(allReplies(h.feed(BuildReadRequest())));
    QVERIFY(split);
    QVERIFY(std::equal(held.begin(), held.end(), split->image.begin()));
}

// Each row is a stream that a panel at address 1 must neither answer nor act on, with one tag that
// must turn up in its log. The tag pins down the reason, so a frame refused on the wrong grounds
// fails the row.
void TestPanelSim::ignored_data() {
    QTest::addColumn<Bytes>("stream");
    QTest::addColumn<QByteArray>("tag");
    const Bytes read = BuildReadRequest();
    const auto w = writeFrames(1, sampleImage(50));
    const Bytes change = BuildAddressChange(1, 5);
    QTest::newRow("read request, bad CRC")
        << Bytes{0xAA, 0x20, 0x7E, 0xC9} << QByteArray("garbage");
    // Address 1 is the panel's own, yet it is refused here: a read request is only taken with the
    // first byte BuildReadRequest puts there.
    QTest::newRow("read request, other address")
        << reshaped(read, 0, 0x01) << QByteArray("other-address");
    QTest::newRow("write to another address")
        << fullWrite(2, sampleImage(50)) << QByteArray("other-address");
    // Frame 2 fails its checksum and does not advance the sequence, so the valid frame 3 behind it
    // arrives while frame 2 is still expected.
    QTest::newRow("frame 2 with bad CRC")
        << cat({w[0], corrupted(w[1], 5), w[2]}) << QByteArray("out-of-order-write-3");
    QTest::newRow("frames 1, 3, 2")
        << cat({w[0], w[2], w[1]}) << QByteArray("out-of-order-write-3");
    // A repeated frame 1 starts the sequence again and does not stand in for frame 2.
    QTest::newRow("frame 1 twice then 3")
        << cat({w[0], w[0], w[2]}) << QByteArray("out-of-order-write-3");
    QTest::newRow("frames 2, 3 alone") << cat({w[1], w[2]}) << QByteArray("out-of-order-write-2");
    // Offset 48 is the last byte before the CRC in the 51-byte frame 1, where the address is
    // repeated. The CRC is made valid again, so only the mismatch between the two addresses can
    // cause the refusal.
    QTest::newRow("frame 1 repeats another address")
        << cat({reshaped(w[0], 48, 2), w[1], w[2]}) << QByteArray("bad-write-1");
    // Only the length byte at offset 2 changes; the frame keeps its real size and gets a valid
    // CRC, so it is still recognised as frame 3 and refused for its contents.
    QTest::newRow("frame 3 length 37")
        << cat({w[0], w[1], reshaped(w[2], 2, 37)}) << QByteArray("bad-write-3");
    QTest::newRow("address change, bad constant")
        << reshaped(change, 3, 0x65) << QByteArray("bad-address-change");
    // This row and the next sit just outside the valid range of 1 to 247, one on each side.
    QTest::newRow("address change to 0")
        << BuildAddressChange(1, 0) << QByteArray("bad-address-change");
    QTest::newRow("address change to 248")
        << BuildAddressChange(1, 248) << QByteArray("bad-address-change");
    QTest::newRow("address change for another")
        << BuildAddressChange(3, 5) << QByteArray("other-address");
}

void TestPanelSim::ignored() {
    QFETCH(Bytes, stream);
    QFETCH(QByteArray, tag);
    Harness h;
    h.feed(stream);
    // Some streams may leave bytes waiting for more; a full silence settles them before the
    // checks, so a late reply would be caught too.
    h.wait(kSilence);
    QVERIFY(h.all.replies.empty());
    QVERIFY(h.all.notices.empty());
    QVERIFY(h.sim.image() == sampleImage(3));
    QCOMPARE(int(h.sim.address()), 1);
    QVERIFY2(h.logged(tag.toStdString()), tag.constData());
    // Nothing was left half-parsed: the panel still answers.
    QCOMPARE(allReplies(h.feed(BuildReadRequest())).size(), frame::kReadReplySize);
}

void TestPanelSim::writeSequenceRecovers() {
    Harness h;
    const auto a = writeFrames(1, sampleImage(50));
    const auto b = writeFrames(1, sampleImage(90));
    // Out of order, then a restart part way through: only the last whole write counts.
    h.feed(cat({a[1], a[0], a[1], b[0], b[1], b[2]}));
    QCOMPARE(h.all.replies.size(), std::size_t(1));
    QVERIFY(h.sim.image() == sampleImage(90));
    QVERIFY(h.logged("out-of-order-write-2"));
}

void TestPanelSim::addressChange() {
    Harness h;
    const Output out = h.feed(BuildAddressChange(1, 5));
    // An address change is not acknowledged on the line; it only shows in the notice and in how
    // the panel behaves afterwards.
    QVERIFY(out.replies.empty());
    QCOMPARE(int(h.sim.address()), 5);
    QCOMPARE(out.notices, std::vector<std::string>{"address 5"});

    // The old address must stop working at once: a full write to 1 gets no ack and leaves the
    // image alone, while the same write to 5 succeeds.
    QVERIFY(h.feed(fullWrite(1, sampleImage(60))).replies.empty());
    QVERIFY(h.sim.image() == sampleImage(3));
    const Output ack = h.feed(fullWrite(5, sampleImage(60)));
    QVERIFY(IsWriteAck(allReplies(ack), 5));
    QVERIFY(h.sim.image() == sampleImage(60));
    QCOMPARE(int(allReplies(h.feed(BuildReadRequest()))[0]), 5);
}

void TestPanelSim::framing_data() {
    QTest::addColumn<QList<int>>("chunks"); // sizes, repeated to the end; 0 = all at once
    QTest::newRow("all in one feed") << QList<int>{0};
    QTest::newRow("one byte at a time") << QList<int>{1};
    QTest::newRow("uneven pieces") << QList<int>{3, 50, 7, 1, 60, 2};
    // The first 5 bytes are the 4-byte read request and one byte of write frame 1. The next 51 end
    // one byte into frame 2, so a single feed both finishes a frame and begins another.
    QTest::newRow("across frame ends") << QList<int>{5, 51, 35, 42};
}

// Read, write, read again: the same answers however the bytes are cut.
void TestPanelSim::framing() {
    QFETCH(QList<int>, chunks);
    Harness h;
    const Bytes stream =
        cat({BuildReadRequest(), fullWrite(1, sampleImage(70)), BuildReadRequest()});
    // The chunk sizes are used in turn and start over when they run out; the last piece is cut to
    // what is left. Each feed comes 1 ms after the one before.
    for (std::size_t pos = 0, k = 0; pos < stream.size(); ++k) {
        const int c = chunks[qsizetype(k % std::size_t(chunks.size()))];
        const std::size_t n =
            c == 0 ? stream.size() : std::min<std::size_t>(std::size_t(c), stream.size() - pos);
        h.feed(Bytes(stream.begin() + long(pos), stream.begin() + long(pos + n)));
        pos += n;
    }
    // The two reads surround the write, so the first answer must hold the old image and the last
    // the new one. Replies out of order would show here.
    QCOMPARE(h.all.replies.size(), std::size_t(3));
    QCOMPARE(hex(h.all.replies[0].bytes), hex(BuildReadReply(1, sampleImage(3))));
    QVERIFY(IsWriteAck(h.all.replies[1].bytes, 1));
    QCOMPARE(hex(h.all.replies[2].bytes), hex(BuildReadReply(1, sampleImage(70))));
    QVERIFY(!h.logged("garbage"));
}

void TestPanelSim::garbageBeforeFrame_data() {
    QTest::addColumn<Bytes>("garbage");
    QTest::addColumn<bool>("atOnce");
    QTest::newRow("bytes that start no frame") << Bytes{0x00, 0xFF, 0x13} << true;
    QTest::newRow("a broken read request") << Bytes{0xAA, 0x20, 0x7E} << true;
    // 0x21 promises a 51-byte frame: only the silence shows it was none.
    QTest::newRow("looks like a write frame") << Bytes{0x01, 0x21, 0x2E} << false;
}

void TestPanelSim::garbageBeforeFrame() {
    QFETCH(Bytes, garbage);
    QFETCH(bool, atOnce);
    Harness h;
    // Garbage and a good request arrive in one feed. In the first two rows the panel can tell at
    // once that the leading bytes are no frame, and answers the request right behind them.
    const Output first = h.feed(cat({garbage, BuildReadRequest()}));
    QCOMPARE(first.replies.size(), std::size_t(atOnce ? 1 : 0));
    if (!atOnce) {
        // Seven bytes are held against the 51 the length byte promises. One millisecond short of
        // the silence nothing may happen; at exactly kSilence the false start is dropped and the
        // request already in the buffer is answered.
        QVERIFY(h.wait(kSilence - 1ms).replies.empty());
        QCOMPARE(h.wait(1ms).replies.size(), std::size_t(1));
    }
    QCOMPARE(allReplies(h.all).size(), frame::kReadReplySize);
    QVERIFY(!h.all.received.empty());
    // The discarded bytes are logged as one record, ahead of the request and without any of its
    // bytes.
    QCOMPARE(hex(h.all.received.front().bytes), hex(garbage));
    QVERIFY(h.logged("read-request"));
}

void TestPanelSim::silenceDropsPartialFrame() {
    Harness h;
    const Bytes read = BuildReadRequest();
    h.feed(Bytes(read.begin(), read.begin() + 2));
    // The deadline counts from the last byte received. It is empty when no partial frame is held,
    // as checked further down.
    QCOMPARE(h.sim.silenceDeadline(), std::optional<Time>(h.now + kSilence));
    // The rest after a pause: neither half may pass as a request.
    h.feed(Bytes(read.begin() + 2, read.end()), kSilence + 20ms);
    h.wait(kSilence);
    QVERIFY(h.all.replies.empty());
    QVERIFY(h.logged("partial"));
    QVERIFY(!h.sim.silenceDeadline());
    QCOMPARE(h.feed(read).replies.size(), std::size_t(1));
}

void TestPanelSim::splitReply() {
    Options o = options();
    o.splitReplyGap = 300ms;
    Harness h(o);
    const Output out = h.feed(BuildReadRequest());
    // The 118-byte reply is cut after 60 bytes, leaving 58. The pause belongs to the second
    // segment, and joined together they are the ordinary reply.
    QCOMPARE(out.replies.size(), std::size_t(2));
    QCOMPARE(out.replies[0].bytes.size(), std::size_t(60));
    QCOMPARE(out.replies[1].bytes.size(), std::size_t(58));
    QCOMPARE(out.replies[0].gap, 0ms);
    QCOMPARE(out.replies[1].gap, 300ms);
    QCOMPARE(hex(allReplies(out)), hex(BuildReadReply(1, sampleImage(3))));
}

void TestPanelSim::pacer() {
    LinePacer p;
    const Bytes reply = BuildReadReply(1, sampleImage(3));
    p.queue({0ms, reply}, kStart);
    p.queue({300ms, {0x01, 0x21, 0x00, 0x00}}, kStart); // waits for the line, then the gap
    // 10 bits a byte at 9600 baud, counted from the start, not from the previous byte.
    QCOMPARE(*p.nextDue() - kStart, std::chrono::nanoseconds(1'041'666));
    // 61 ms holds 58.56 byte times, so 58 whole bytes are due. Asking does not consume anything,
    // which is why the later calls may even step back in time.
    QCOMPARE(p.due(kStart + 61ms).size(), std::size_t(58));
    QCOMPARE(p.due(kStart + 122'916'666ns).size(), std::size_t(118));
    QCOMPARE(p.due(kStart + 122'916'665ns).size(), std::size_t(117));
    // Consumed bytes are no longer offered, but the schedule of the rest does not move. After one
    // second the remaining 18 bytes and the 4 of the second segment are all due.
    p.consume(100);
    QCOMPARE(hex(p.due(kStart + 1s)),
             hex(cat({Bytes(reply.begin() + 100, reply.end()), {0x01, 0x21, 0x00, 0x00}})));
    p.consume(18);
    // The gap starts when the first segment has left the line: 122.9 ms for 118 bytes, 300 ms of
    // pause and 1.04 ms for the byte itself, about 424 ms after the start.
    QCOMPARE(*p.nextDue() - kStart, lineTime(118) + 300ms + lineTime(1));
    p.clear();
    QVERIFY(p.empty());
    p.queue({0ms, {0x55}}, kStart + 2s); // a cleared line starts afresh
    QCOMPARE(*p.nextDue(), kStart + 2s + lineTime(1));
}

namespace {

std::vector<std::string> toStd(const QStringList& args) {
    std::vector<std::string> out;
    for (const QString& a : args)
        out.push_back(a.toStdString());
    return out;
}

// What differs from the defaults, in a fixed order, so that a whole result compares at once.
QString changes(const Settings& s) {
    QStringList out;
    const Options& p = s.panel;
    if (p.address != 1)
        out << QStringLiteral("address %1").arg(p.address);
    // The optional is tested for presence, not value, so an ack address of 0 is still reported.
    if (p.ackAddress)
        out << QStringLiteral("ack-address %1").arg(*p.ackAddress);
    if (p.splitReplyGap)
        out << QStringLiteral("split-reply %1").arg(p.splitReplyGap->count());
    if (p.hangUpOn)
        out << QStringLiteral("hang-up-on ") + QString::fromStdString(*p.hangUpOn);
    if (p.image != StartupImage())
        out << QStringLiteral("image ") + QString::fromStdString(toHex(p.image));
    if (p.noReply)
        out << QStringLiteral("no-reply");
    if (p.ackEveryFrame)
        out << QStringLiteral("ack-every-frame");
    if (p.answerReads)
        out << QStringLiteral("answer-reads %1").arg(*p.answerReads);
    if (!p.trailing.empty())
        out << QStringLiteral("trailing ") + QString::fromStdString(toHex(p.trailing));
    if (s.chatter)
        out << QStringLiteral("chatter %1").arg(s.chatter->count());
    for (const auto& [at, value] : p.stores)
        out << QStringLiteral("store %1=%2").arg(at + 1).arg(value, 2, 16, QLatin1Char('0'));
    if (s.device)
        out << QStringLiteral("device ") + QString::fromStdString(*s.device);
    if (s.link)
        out << QStringLiteral("link ") + QString::fromStdString(*s.link);
    if (s.help)
        out << QStringLiteral("help");
    if (s.version)
        out << QStringLiteral("version");
    return out.join(QStringLiteral(", "));
}

} // namespace

void TestPanelSim::commandLine_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected");
    // 224 digits are the 112 image bytes. They are given in capitals and expected in small
    // letters, so the row also shows that either case is accepted.
    const QString hexImage(224, QLatin1Char('A'));
    const QString all = QStringLiteral("address 9, ack-address 0, split-reply 250, hang-up-on "
                                       "write-2, image ") +
                        hexImage.toLower() + QStringLiteral(", device /dev/ttyS0, link /tmp/p");
    QTest::newRow("none") << QStringList{} << QString();
    QTest::newRow("values apart")
        << QStringList{QStringLiteral("--address"),     QStringLiteral("9"),
                       QStringLiteral("--ack-address"), QStringLiteral("0"),
                       QStringLiteral("--split-reply"), QStringLiteral("250"),
                       QStringLiteral("--hang-up-on"),  QStringLiteral("write-2"),
                       QStringLiteral("--image"),       hexImage,
                       QStringLiteral("--device"),      QStringLiteral("/dev/ttyS0"),
                       QStringLiteral("--link"),        QStringLiteral("/tmp/p")}
        << all;
    QTest::newRow("values after =") << QStringList{QStringLiteral("--address=9"),
                                                   QStringLiteral("--ack-address=0"),
                                                   QStringLiteral("--split-reply=250"),
                                                   QStringLiteral("--hang-up-on=write-2"),
                                                   QStringLiteral("--image=") + hexImage,
                                                   QStringLiteral("--device=/dev/ttyS0"),
                                                   QStringLiteral("--link=/tmp/p")}
                                    << all;
    QTest::newRow("flags") << QStringList{QStringLiteral("--no-reply"),
                                          QStringLiteral("--ack-every-frame")}
                           << QStringLiteral("no-reply, ack-every-frame");
    QTest::newRow("a line's faults")
        << QStringList{QStringLiteral("--answer-reads=1"), QStringLiteral("--trailing"),
                       QStringLiteral("00C8"), QStringLiteral("--chatter=100")}
        << QStringLiteral("answer-reads 1, trailing 00c8, chatter 100");
    // The name ends at the first equals sign and the rest, 43=07, is the value. Repeating the
    // option adds another byte and does not replace the first.
    QTest::newRow("codes of its own")
        << QStringList{QStringLiteral("--store=43=07"), QStringLiteral("--store"),
                       QStringLiteral("112=Ab")}
        << QStringLiteral("store 43=07, store 112=ab");
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << QStringLiteral("help");
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << QStringLiteral("help");
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")}
                               << QStringLiteral("version");
    // A name may be cut short as long as only one option fits.
    QTest::newRow("shortened name")
        << QStringList{QStringLiteral("--addr=7")} << QStringLiteral("address 7");
    // An option that needs a value takes the next argument whatever it looks like, so --no-reply
    // is a link name here and not a flag.
    QTest::newRow("value like an option")
        << QStringList{QStringLiteral("--link"), QStringLiteral("--no-reply")}
        << QStringLiteral("link --no-reply");
    QTest::newRow("value holding =")
        << QStringList{QStringLiteral("--link=/tmp/a=b")} << QStringLiteral("link /tmp/a=b");
    QTest::newRow("last one counts")
        << QStringList{QStringLiteral("--address=3"), QStringLiteral("--address"),
                       QStringLiteral("4")}
        << QStringLiteral("address 4");
}

void TestPanelSim::commandLine() {
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    // The variant holds either settings or an error. An unexpected error fails the row with its
    // own message, before std::get could throw.
    const auto parsed = ParseCommandLine(toStd(args));
    if (const auto* e = std::get_if<CommandLineError>(&parsed))
        QFAIL(e->message.c_str());
    QCOMPARE(changes(std::get<Settings>(parsed)), expected);
}

// A newcomer's first read must visibly change the window: the demonstration image differs from
// the startup values in the point count, the flash rate, both time switches and some inputs.
void TestPanelSim::demoImageDiffersFromTheStart() {
    const auto parsed = ParseCommandLine(toStd({QStringLiteral("--demo")}));
    QVERIFY(std::holds_alternative<Settings>(parsed));
    const ConfigImage demo = std::get<Settings>(parsed).panel.image;
    QCOMPARE(demo, DemoImage());
    // Decoding reads the image back the way a client would, so the checks below are on meaning and
    // not on raw bytes. The indexes are zero-based.
    const DecodedImage d = DecodeImage(demo);
    QCOMPARE(d.pointCount, std::optional<PointCount>(PointCount::P32));
    QCOMPARE(d.flashRate, std::optional<FlashRate>(FlashRate::Ms500));
    QCOMPARE(d.autoAck, std::optional<bool>(true));
    QCOMPARE(d.reAlarm, std::optional<bool>(true));
    QCOMPARE(d.words[1].contact, Contact::Nc);
    QCOMPARE(d.words[2].role, Role::Indicator);
    QCOMPARE(d.delays[3], Position(4));
}

void TestPanelSim::commandLineErrors_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    // One digit short of an image. With a g added the length is right and only the last character
    // is wrong, so the two image rows test length and content apart.
    const QString digits = QString(223, QLatin1Char('0'));
    QTest::newRow("address 0") << QStringList{QStringLiteral("--address"), QStringLiteral("0")}
                               << QStringLiteral("--address takes a whole number 1..247, not '0'");
    QTest::newRow("address 248") << QStringList{QStringLiteral("--address"), QStringLiteral("248")}
                                 << QStringLiteral(
                                        "--address takes a whole number 1..247, not '248'");
    QTest::newRow("address 1x") << QStringList{QStringLiteral("--address"), QStringLiteral("1x")}
                                << QStringLiteral(
                                       "--address takes a whole number 1..247, not '1x'");
    QTest::newRow("address =0") << QStringList{QStringLiteral("--address=0")}
                                << QStringLiteral("--address takes a whole number 1..247, not '0'");
    QTest::newRow("address empty")
        << QStringList{QStringLiteral("--address=")}
        << QStringLiteral("--address takes a whole number 1..247, not ''");
    QTest::newRow("ack address 256")
        << QStringList{QStringLiteral("--ack-address"), QStringLiteral("256")}
        << QStringLiteral("--ack-address takes a whole number 0..255, not '256'");
    QTest::newRow("split reply -5")
        << QStringList{QStringLiteral("--split-reply"), QStringLiteral("-5")}
        << QStringLiteral("--split-reply takes a whole number 0..60000, not '-5'");
    QTest::newRow("chatter too often")
        << QStringList{QStringLiteral("--chatter=5")}
        << QStringLiteral("--chatter takes a whole number 10..60000, not '5'");
    QTest::newRow("trailing not hex") << QStringList{QStringLiteral("--trailing=0g")}
                                      << QStringLiteral("--trailing takes 1 to 236 bytes in hex");
    // 474 digits are 237 bytes, one more than the limit of 236, which is twice the 118-byte reply.
    QTest::newRow("trailing past two replies")
        << QStringList{QStringLiteral("--trailing=") + QString(474, QLatin1Char('0'))}
        << QStringLiteral("--trailing takes 1 to 236 bytes in hex");
    // Byte 0 and 113 lie just outside the image, then come a missing value, one digit, a digit
    // that is not hex, and two bytes where one is allowed. The text itself serves as the row's
    // name.
    for (const char* given : {"0=07", "113=07", "43", "43=7", "43=0g", "43=0707"})
        QTest::newRow(given) << QStringList{QStringLiteral("--store=") + QLatin1String(given)}
                             << QStringLiteral("--store takes BYTE=HH, an image byte 1..112 and "
                                               "its value in two hex digits, not '%1'")
                                    .arg(QLatin1String(given));
    QTest::newRow("image too short") << QStringList{QStringLiteral("--image"), digits}
                                     << QStringLiteral("--image takes 224 hex digits");
    QTest::newRow("image not hex")
        << QStringList{QStringLiteral("--image=") + digits + QLatin1Char('g')}
        << QStringLiteral("--image takes 224 hex digits");
    QTest::newRow("missing value")
        << QStringList{QStringLiteral("--link")} << QStringLiteral("--link needs a value");
    QTest::newRow("unknown option")
        << QStringList{QStringLiteral("--baud")} << QStringLiteral("unknown option --baud");
    QTest::newRow("unknown option with value")
        << QStringList{QStringLiteral("--baud=9600")} << QStringLiteral("unknown option --baud");
    QTest::newRow("unknown short option")
        << QStringList{QStringLiteral("-x")} << QStringLiteral("unknown option -x");
    // Both --ack-address and --ack-every-frame begin this way, so no choice can be made.
    QTest::newRow("ambiguous name")
        << QStringList{QStringLiteral("--ack")} << QStringLiteral("ambiguous option --ack");
    QTest::newRow("value for a flag") << QStringList{QStringLiteral("--no-reply=yes")}
                                      << QStringLiteral("--no-reply takes no value");
    QTest::newRow("value for --help")
        << QStringList{QStringLiteral("--help=1")} << QStringLiteral("--help takes no value");
    QTest::newRow("stray argument")
        << QStringList{QStringLiteral("--no-reply"), QStringLiteral("9")}
        << QStringLiteral("unexpected argument 9");
}

void TestPanelSim::commandLineErrors() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const auto parsed = ParseCommandLine(toStd(args));
    const auto* e = std::get_if<CommandLineError>(&parsed);
    QVERIFY(e);
    QCOMPARE(QString::fromStdString(e->message), message);
}

namespace {

// The real program, started for one test and stopped with SIGTERM at its end.
class SimProcess {
  public:
    // Starting does not wait for the program to be ready. Call line() first: the program prints
    // its terminal path once it has one.
    explicit SimProcess(const QStringList& args) {
        proc.setReadChannel(QProcess::StandardOutput);
        proc.start(QStringLiteral(ORVEX_PANEL_SIM_PATH), args);
    }
    // Reached with the process still running only when a check failed before terminate(). kill()
    // gives the program no chance to tidy up, but no process outlives the test.
    ~SimProcess() {
        if (proc.state() != QProcess::NotRunning) {
            proc.kill();
            proc.waitForFinished(2000);
        }
    }
    // No event loop runs here, so waitForReadyRead has to fetch the output in short steps. After
    // the timeout it returns whatever has arrived, possibly nothing, and the caller's comparison
    // fails.
    QByteArray line(int timeoutMs = 2000) {
        QElapsedTimer t;
        t.start();
        while (!proc.canReadLine() && t.elapsed() < timeoutMs)
            proc.waitForReadyRead(50);
        return proc.readLine().trimmed();
    }
    // True only if the program ends within two seconds by its own exit with code 0. Being killed
    // by the signal counts as a crash exit and gives false.
    bool terminate() {
        proc.terminate();
        return proc.waitForFinished(2000) && proc.exitStatus() == QProcess::NormalExit &&
               proc.exitCode() == 0;
    }
    QProcess proc;
};

// Stops as soon as enough bytes are in or the time is up, so the result may be shorter than asked,
// and also longer if more came in one piece. Callers check the size.
QByteArray readFor(QSerialPort& port, qsizetype count, int timeoutMs) {
    QByteArray got;
    QElapsedTimer t;
    t.start();
    while (got.size() < count && t.elapsed() < timeoutMs) {
        port.waitForReadyRead(10);
        got += port.readAll();
    }
    return got;
}

} // namespace

// Through the pseudo-terminal as the program's own port would use it: open, ask, close and
// again, then a write.
void TestPanelSim::realPseudoTerminal() {
    // Declared before the process, so it is destroyed after it: the program is gone by the time
    // the directory holding its link is removed.
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("panel"));
    SimProcess sim(
        {QStringLiteral("--link"), link, QStringLiteral("--address"), QStringLiteral("3")});
    const QByteArray path = sim.line();
    QVERIFY2(path.startsWith("/dev/"), path.constData());
    QCOMPARE(QFileInfo(link).symLinkTarget(), QString::fromLatin1(path));

    for (int round = 0; round < 2; ++round) {
        QSerialPort port(link);
        QVERIFY2(port.open(QIODevice::ReadWrite), qPrintable(port.errorString()));
        QElapsedTimer t;
        t.start();
        port.write(toByteArray(BuildReadRequest()));
        const QByteArray reply = readFor(port, 118, 1000);
        const qint64 ms = t.elapsed();
        QCOMPARE(reply.size(), 118);
        QCOMPARE(int(std::uint8_t(reply[0])), 3);
        // About 123 ms on a 9600-baud line; the upper bound leaves room for a loaded machine
        // and stays below twice that.
        QVERIFY2(ms >= 115 && ms < 240, qPrintable(QString::number(ms)));
    }

    {
        // A client that leaves part way through a reply must not leave the rest to the next.
        QSerialPort quitter(link);
        QVERIFY(quitter.open(QIODevice::ReadWrite));
        quitter.write(toByteArray(BuildReadRequest()));
        QVERIFY(readFor(quitter, 20, 1000).size() >= 20);
    }
    // The client left after some 20 of 118 bytes. The other 98 would need about 102 ms, so after
    // 200 ms a simulator that kept sending would have written them all, and the next client would
    // find them waiting.
    QTest::qSleep(200);
    QSerialPort port(link);
    QVERIFY(port.open(QIODevice::ReadWrite));
    QCOMPARE(readFor(port, 1, 100).toHex(' '), QByteArray());
    const ConfigImage next = sampleImage(80);
    port.write(toByteArray(fullWrite(3, next)));
    QCOMPARE(readFor(port, 4, 1000).left(2), QByteArray("\x03\x21"));
    // Stdout is read in order, so this must be the first line after the path: the reads before it
    // printed nothing there.
    QCOMPARE(sim.line(), "image " + hex(next, '\0'));
    port.close();

    QVERIFY(sim.terminate());
    // exists() follows a link, so it is false for one whose target has gone. isSymLink() looks at
    // the link itself and catches one left dangling.
    QVERIFY(!QFileInfo::exists(link) && !QFileInfo(link).isSymLink());
}

// --device: the test holds the other end of a pseudo-terminal of its own.
void TestPanelSim::realDevice() {
    // O_NOCTTY keeps the terminal from becoming the test's controlling one. The other end cannot
    // be opened until grantpt and unlockpt have succeeded, so both come before the program gets
    // its name.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0);
    QVERIFY(grantpt(master) == 0 && unlockpt(master) == 0);
    const QString slave = QString::fromLatin1(ptsname(master));
    SimProcess sim({QStringLiteral("--device"), slave, QStringLiteral("--ack-every-frame")});
    // Given a device, the program prints that path and not one of its own. Waiting for the line
    // also keeps the test from writing before the program is up.
    QCOMPARE(sim.line(), slave.toLatin1());

    const Bytes frames = fullWrite(1, sampleImage(20));
    QCOMPARE(::write(master, frames.data(), frames.size()), ssize_t(frames.size()));
    QByteArray got;
    QElapsedTimer t;
    t.start();
    // Three acks of 4 bytes make 12, one for each frame. The 20 ms poll keeps the loop from
    // blocking in read when fewer arrive, so the one-second limit holds.
    while (got.size() < 12 && t.elapsed() < 1000) {
        pollfd p{master, POLLIN, 0};
        char buf[64];
        if (poll(&p, 1, 20) > 0)
            got +=
                QByteArray(buf, qsizetype(std::max<ssize_t>(0, ::read(master, buf, sizeof buf))));
    }
    QCOMPARE(got.toHex(' '), hex(cat({BuildWriteAck(1), BuildWriteAck(1), BuildWriteAck(1)})));
    QVERIFY(sim.terminate());
    ::close(master);
}

void TestPanelSim::hangUpOn_data() {
    QTest::addColumn<QString>("frame");
    QTest::addColumn<int>("framesFed"); // 0: the read request, else write frames 1..n
    QTest::addColumn<bool>("hangsUp");
    QTest::addColumn<int>("replyBytes");
    // A hang-up on the read request comes in the middle of the answer: 60 of 118 bytes are sent
    // first, although no split was asked for.
    QTest::newRow("read request") << "read-request" << 0 << true << 60;
    QTest::newRow("write frame 1") << "write-1" << 1 << true << 0;
    QTest::newRow("write frame 2, after 1") << "write-2" << 1 << false << 0;
    QTest::newRow("write frame 2") << "write-2" << 2 << true << 0;
}

void TestPanelSim::hangUpOn() {
    QFETCH(QString, frame);
    QFETCH(int, framesFed);
    Options o = options();
    o.hangUpOn = frame.toStdString();
    Harness h(o);
    // Overwritten by each feed, so the checks see only the last frame's result. That is what lets
    // the row with one frame show that write-2 does not hang up early.
    Output out;
    if (framesFed == 0) {
        out = h.feed(BuildReadRequest());
    } else {
        const auto frames = writeFrames(1, sampleImage(5));
        for (int i = 0; i < framesFed; ++i)
            out = h.feed(frames[std::size_t(i)]);
    }
    QTEST(out.hangUp, "hangsUp");
    QTEST(int(allReplies(out).size()), "replyBytes");
}

void TestPanelSim::endsCleanlyOnSignals_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void TestPanelSim::endsCleanlyOnSignals() {
    QFETCH(int, signal);
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("panel"));
    SimProcess sim({QStringLiteral("--link"), link});
    // Wait for the path before sending the signal. One that came while the program was still
    // starting could end it by the default action, and the exit code would say nothing about its
    // handling.
    QVERIFY(sim.line().startsWith("/dev/"));
    ::kill(pid_t(sim.proc.processId()), signal);
    QVERIFY(sim.proc.waitForFinished(2000));
    QCOMPARE(sim.proc.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim.proc.exitCode(), 0);
    // The terminal behind the link has gone with the program, so only isSymLink() can show that
    // the link was removed too.
    QVERIFY(!QFileInfo(link).isSymLink());
}

// Creates a QCoreApplication without a GUI, which the process and serial port classes can work
// with on a machine that has no display. The moc output is included after it because a Q_OBJECT
// class defined in a source file needs it there.
QTEST_GUILESS_MAIN(TestPanelSim)
#include "tst_panelsim.moc"
