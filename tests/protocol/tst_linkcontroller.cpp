/*
 * Drives a LinkController through reads, writes and address changes with no device, no real pause
 * and no event loop. A Rig joins one link to a fake port, sleeper and host, whose actions go into
 * one shared log, so a test can compare the order of steps across all three. Tests issue a
 * command, then push in bytes, timer ticks or port failures by hand. Hooks in the fakes do the
 * same from inside a send, pause, read or outcome, imitating events that reach the link while it
 * is busy. Most tests call enter() first to reach a state with a cleared log, then check state,
 * log and outcomes.
 */
#include "BusAddress.h"
#include "Frames.h"
#include "LinkController.h"
#include "TestHex.h"
#include "Texts.h"

#include <QtTest>

#include <functional>

using namespace orvex;

// QtTest carries table columns as metatypes, so these types are declared for addColumn and QFETCH.
// The macro belongs at global scope, which is why the names are written with their namespace.
Q_DECLARE_METATYPE(orvex::LinkState)
Q_DECLARE_METATYPE(orvex::LineErrors)
Q_DECLARE_METATYPE(orvex::LinkMessage)

namespace {

// The call is qualified because an unqualified hex(b) here would find this function and recurse.
// Both sides of a frame comparison go through it, so a failing QCOMPARE prints readable bytes such
// as "aa 20 7e c8".
QString hex(const Bytes& b) {
    return QString::fromLatin1(orvex::test::hex(b));
}

// A string_view need not end in a zero byte, so the length is passed along with the pointer.
QString text(LinkMessage m) {
    const std::string_view t = messageText(m);
    return QString::fromLatin1(t.data(), qsizetype(t.size()));
}

// Serves both as what the fake port answers when asked for sharers and as the text expected at the
// head of a timeout's detail. It must keep the words "also open in", which two tests search for.
const std::string kSharer = "/dev/ttyUSB0 is also open in screen (pid 7), which may take the "
                            "panel's replies: close that program.";

// Every fake writes what it is asked to do into one log, so tests can check the order.
class FakePort : public SerialPort {
  public:
    explicit FakePort(QStringList& log) : log_(log) {}

    bool isOpen() const override { return open_; }
    // The attempt is logged before it can fail, so a refused open still shows in the log while
    // isOpen() stays false.
    PortResult open(int port) override {
        log_ << QStringLiteral("open %1").arg(port);
        if (openError)
            return PortResult::failure(*openError);
        open_ = true;
        return PortResult::success();
    }
    // The frame is recorded before the hook runs and before any failure is returned, so a frame
    // that fails still counts in sent and in sentSizes().
    PortResult send(const Bytes& frame) override {
        log_ << QStringLiteral("send %1").arg(frame.size());
        sent.push_back(frame);
        if (onSend)
            onSend(frame);
        // The frame just pushed is already counted, which makes the index 1-based: with failSend
        // 2, the second send finds two frames in sent and fails. Zero matches no send, since sent
        // holds at least one frame here.
        if (failSend == int(sent.size()))
            return PortResult::failure("/dev/ttyUSB0: the frame was not sent within 2000 ms");
        return PortResult::success();
    }
    Bytes readAll() override {
        log_ << QStringLiteral("readAll");
        // The hook runs while the bytes are still waiting, so a notification raised from it sees
        // the same bytes this call is about to return.
        if (onReadAll)
            onReadAll();
        Bytes out;
        // Swapping with an empty buffer hands the bytes over once; a second readAll() returns
        // nothing unless more has arrived.
        out.swap(waiting);
        return out;
    }
    // Logged even when the port is not open, so a needless second close would show up in a test
    // that compares the log.
    void close() override {
        log_ << QStringLiteral("close");
        open_ = false;
    }
    std::string device() const override { return "/dev/ttyUSB0"; }
    // Counts how often the link asks, which is the only way a test can tell a skipped search from
    // one that found nobody. The counter is mutable because the interface makes this call const.
    std::string sharers() const override {
        ++sharersSought;
        return sharedWith;
    }
    LineErrors lineErrors() const override { return errors; }
    void clearLineErrors() override { errors = {}; }

    std::optional<std::string> openError;
    std::string sharedWith; // another program that has the device open
    mutable int sharersSought = 0;
    LineErrors errors; // what the line has reported since they were cleared
    int failSend = 0;  // 1-based index of the send that fails; 0 for none
    Bytes waiting;     // what the line has delivered and readAll() will return
    std::vector<Bytes> sent;
    std::function<void(const Bytes&)> onSend;
    std::function<void()> onReadAll;

  private:
    QStringList& log_;
    bool open_ = false;
};

class FakeSleeper : public Sleeper {
  public:
    explicit FakeSleeper(QStringList& log) : log_(log) {}
    // Returns without waiting, so only the log tells how long the link meant to pause. The entry
    // is written before the hook runs, and whatever the hook causes is logged after it.
    void sleepMs(int ms) override {
        log_ << QStringLiteral("sleep %1").arg(ms);
        if (onSleep)
            onSleep(); // what an event loop run by the pause delivers meanwhile
    }
    std::function<void()> onSleep;

  private:
    QStringList& log_;
};

// One outcome as the host saw it, with the link's state and the timer captured at that moment.
// Checking them after the test's call returns would not show whether the link had reset itself
// before telling the host.
struct Shown {
    LinkMessage message;
    QString detail;
    LinkState stateWhenShown;
    bool timerWhenShown;
};

// The window's side of the link: the port choice, the timer, and every outcome it is told.
class FakeHost : public LinkHost, public Clock {
  public:
    explicit FakeHost(QStringList& log) : log_(log) {}

    // Read afresh from the fields on each call, so a test can change the stored port between two
    // commands.
    CommPortSetting commPortSetting() const override { return {commPort, settingsUnreadable}; }
    // Its own words, which a timeout's detail is to carry.
    std::string portInUse(int number, const std::string& device) const override {
        return "port " + std::to_string(number) + " on " + device;
    }
    std::string addressAdvice() const override { return "that the host's address is right"; }
    bool namesSharers() const override { return sharersNamed; }
    void start() override {
        log_ << QStringLiteral("timer on");
        timer = true;
    }
    void stop() override {
        log_ << QStringLiteral("timer off");
        timer = false;
    }
    // Records one outcome in a fixed order: decoded reply, new address, then message. Tests
    // compare the log against that order, so moving a step here changes what they expect. The two
    // hooks run in the middle and at the end, where a real host might run other events.
    void finished(const LinkOutcome& o) override {
        // An ignored command is counted apart and kept out of shown, so texts() lists just the
        // messages a user would be given.
        if (o.message == LinkMessage::Ignored) {
            log_ << QStringLiteral("ignored");
            ++ignored;
            return;
        }
        if (o.reply) {
            log_ << QStringLiteral("decode %1").arg(o.reply->address);
            decoded.push_back(o.reply->image);
            if (onDecode)
                onDecode();
        }
        if (o.newAddress)
            log_ << QStringLiteral("address %1").arg(*o.newAddress);
        log_ << QStringLiteral("notify ") + text(o.message);
        // The snapshot is taken before onNotify runs. Taken afterwards, it could show the effect
        // of what the hook delivered rather than the state in which the link reported.
        shown.push_back({o.message, QString::fromStdString(o.detail), link->state(), timer});
        if (onNotify)
            onNotify(o.message); // what a nested event loop might deliver meanwhile
    }

    QStringList texts() const {
        QStringList t;
        for (const Shown& s : shown)
            t << text(s.message);
        return t;
    }

    std::string commPort = "1";
    std::optional<std::string> settingsUnreadable;
    bool timer = false;
    bool sharersNamed = true;
    int ignored = 0;
    std::vector<ReadImage> decoded;
    std::vector<Shown> shown;
    std::function<void(LinkMessage)> onNotify;
    std::function<void()> onDecode;
    // Set by Rig's constructor. finished() dereferences it for any outcome other than an ignored
    // one, so a FakeHost used without a Rig needs it set first.
    const LinkController* link = nullptr;

  private:
    QStringList& log_;
};

// Bytes run 3, 10, 17 and so on, wrapping past 255: index 36 gives 255 and index 37 gives 6. Since
// 7 is odd, no value repeats within 256 bytes, so a byte put in the wrong place changes the
// frames.
ConfigImage sampleImage() {
    ConfigImage image{};
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = std::uint8_t(i * 7 + 3);
    return image;
}

// Member order matters. The fakes hold references to log, and link holds references to the fakes,
// so each must be declared after what it refers to; members are built in this order and destroyed
// in reverse.
struct Rig {
    Rig() { host.link = &link; }

    QStringList log;
    FakePort port{log};
    FakeSleeper sleeper{log};
    FakeHost host{log};
    // The host is passed twice because FakeHost plays two parts, LinkHost and Clock. That puts
    // timer starts and stops in the same log as the outcomes.
    LinkController link{port, sleeper, host, host};
    ConfigImage image = sampleImage();
    std::uint8_t address = 1; // the panel's address as the window holds it

    void write() { link.write(address, image); }
    void change(std::uint8_t to) { link.changeAddress(address, to); }

    // Drives the link into a state the way a user would, then forgets how it got there.
    void enter(LinkState s) {
        // Call this with the link idle, or with the state already reached: a write during a read
        // is ignored, so Upload cannot be turned into Download here. For Idle no command is sent
        // and only the records are cleared.
        if (s == LinkState::Upload)
            link.read();
        else if (s == LinkState::Download)
            write();
        // A failed check returns from this helper, not from the test that called it, so the test
        // goes on with records that were not cleared.
        QCOMPARE(link.state(), s);
        forget();
    }
    // Clears what tests compare, but not decoded, ignored, sharersSought or bytes still waiting.
    // Emptying sent also restarts the count that failSend is matched against.
    void forget() {
        log.clear();
        host.shown.clear();
        port.sent.clear();
    }
    // Appends rather than replaces, so bytes that arrive while the link is busy pile up and come
    // out together in the next readAll().
    void arrive(const Bytes& bytes) {
        port.waiting.insert(port.waiting.end(), bytes.begin(), bytes.end());
        link.onPortNotification(true);
    }
    // Ticks are delivered back to back with no time passing. Ticks beyond a timeout reach an idle
    // link, which the tests expect to leave its counter at zero.
    void ticks(int n) {
        for (int i = 0; i < n; ++i)
            link.onTimerTick();
    }
    QStringList sentSizes() const {
        QStringList s;
        for (const Bytes& f : port.sent)
            s << QString::number(f.size());
        return s;
    }
};

// The last two bytes are the same for every address and function. Tests expect this to be accepted
// from address 1 and from address 7, so they rely on length, address and function, not on a
// checksum.
Bytes ack(std::uint8_t address = 1, std::uint8_t function = 0x21) {
    return {address, function, 0x5A, 0xA5};
}

// Bytes count down from 200 and wrap past zero, so in the 236-byte case index 201 holds 255. The
// first byte is then replaced by the address. The size must be at least 1, because that byte is
// written unconditionally.
Bytes readReply(std::uint8_t address = 9, std::size_t size = frame::kReadReplySize) {
    Bytes r(size);
    for (std::size_t i = 0; i < size; ++i)
        r[i] = std::uint8_t(200 - i);
    r[0] = address;
    return r;
}

// Takes the half-open range from..to, so slice(b, 0, 6) gives bytes 0 to 5. Both ends must lie
// within b, since nothing is checked.
Bytes slice(const Bytes& b, std::size_t from, std::size_t to) {
    return Bytes(b.begin() + long(from), b.begin() + long(to));
}

} // namespace

// QtTest runs the private slots and feeds a test from the slot with its name plus _data. Tests
// that drive a link build their own Rig, so no link state passes from one to the next.
class TestLinkController : public QObject {
    Q_OBJECT
  private slots:
    void stateTable_data();
    void stateTable();

    void readSendsRequestThenSupervises();
    void writeSendsThreeFramesWithPauses();
    void portOpensOnceWithStoredNumber();
    void changeSendsFrameThenCopiesAddress();
    void changeReportsBeforeBytesHeldBackDuringItsSend();
    void replyIsReadAfterPauseAndDecoded();

    void writeAck_data();
    void writeAck();
    void replyChunks_data();
    void replyChunks();
    void echoBeforeTheReplyIsDropped_data();
    void echoBeforeTheReplyIsDropped();
    void ackAfterEveryFrameIsNotConfirmation_data();
    void ackAfterEveryFrameIsNotConfirmation();
    void ackDeliveredDuringLastSendIsKept();
    void readDuringWriteAbandonsIt();
    void commandsWhileSendingAreIgnored();

    void oneOutcomePerTransfer_data();
    void oneOutcomePerTransfer();
    void notificationInsideReadAllIsNotDoubled();
    void tickWhileDecodingWaitsForTheReply();
    void chatteringLineCannotHoldOffTheTimeout();
    void whatCameIsTold_data();
    void whatCameIsTold();

    void commandFailures_data();
    void commandFailures();
    void portFailureClosesAndNextCommandReopens();
    void portFailureDuringSendClosesBeforeTheMessage();
    void anotherPortChosenClosesOnceIdle_data();
    void anotherPortChosenClosesOnceIdle();
    void changeAddressChecks_data();
    void changeAddressChecks();

    void outsideTextInADetailIsBounded();
    void unreadableSettingsOpenNothing();
    void timeoutDetails_data();
    void timeoutDetails();
    void aHostMaySkipTheSharers();
    void lineErrorsAreTold_data();
    void lineErrorsAreTold();
};

// Each row starts a fresh link in a state, applies one event and checks where it ends.
void TestLinkController::stateTable_data() {
    QTest::addColumn<LinkState>("start");
    QTest::addColumn<QString>("event");
    QTest::addColumn<LinkState>("next");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("sent"); // frame sizes
    QTest::addColumn<int>("counter");

    const auto idle = LinkState::Idle;
    const auto up = LinkState::Upload;
    const auto down = LinkState::Download;
    const QStringList none;
    const QStringList frames = test::texts({"51", "35", "42"});
    const QStringList done = test::texts({"DOWNLOAD COMPLETED"});

    QTest::newRow("idle read") << idle << "read" << up << none << test::texts({"4"}) << 0;
    // A second read is not refused: the request goes out again and the read starts over. A write
    // during a read or a write is refused, as the rows below show, and sends nothing.
    QTest::newRow("upload read") << up << "read" << up << none << test::texts({"4"}) << 0;
    QTest::newRow("download read") << down << "read" << up << none << test::texts({"4"}) << 0;
    QTest::newRow("idle write") << idle << "write" << down << none << frames << 0;
    QTest::newRow("upload write") << up << "write" << up << none << none << 0;
    QTest::newRow("download write") << down << "write" << down << none << none << 0;
    QTest::newRow("idle change") << idle << "change" << idle << done << test::texts({"8"}) << 0;
    // An address change reports success as soon as its frame is sent and does not touch the
    // transfer under way, so the state stays Upload with the message already given.
    QTest::newRow("upload change") << up << "change" << up << done << test::texts({"8"}) << 0;
    QTest::newRow("download change") << down << "change" << down << done << test::texts({"8"}) << 0;
    QTest::newRow("upload reply") << up << "reply" << idle << test::texts({"UPLOAD COMPLETED"})
                                  << none << 0;
    QTest::newRow("download ack") << down << "ack" << idle << done << none << 0;
    // These rows fix the limits: a write survives 2 ticks and fails on the 3rd, a read survives 3
    // and fails on the 4th. The counter is back at zero once the transfer has failed.
    QTest::newRow("download 2 ticks") << down << "2 ticks" << down << none << none << 2;
    QTest::newRow("download 3 ticks")
        << down << "3 ticks" << idle << test::texts({"DOWNLOAD FAIL."}) << none << 0;
    QTest::newRow("upload 3 ticks") << up << "3 ticks" << up << none << none << 3;
    QTest::newRow("upload 4 ticks")
        << up << "4 ticks" << idle << test::texts({"UPLOAD FAIL."}) << none << 0;
    QTest::newRow("idle tick") << idle << "1 ticks" << idle << none << none << 0;
    QTest::newRow("idle reply") << idle << "reply" << idle << none << none << 0;
    QTest::newRow("idle ack") << idle << "ack" << idle << none << none << 0;
    // An answer of the wrong kind neither ends the transfer nor restarts its count: 4 bytes are no
    // read reply, and in the next row 118 bytes are no acknowledgement.
    QTest::newRow("upload ack") << up << "ack" << up << none << none << 0;
    QTest::newRow("download reply") << down << "reply" << down << none << none << 0;
    QTest::newRow("upload other notification")
        << up << "other notification" << up << none << none << 0;
}

void TestLinkController::stateTable() {
    QFETCH(LinkState, start);
    QFETCH(QString, event);
    QFETCH(LinkState, next);
    Rig rig;
    // Leaves the log, messages and sent frames empty, so the checks at the end see only what the
    // event caused.
    rig.enter(start);

    if (event == QLatin1String("read")) {
        rig.link.read();
    } else if (event == QLatin1String("write")) {
        rig.write();
        // A write while a transfer is under way is ignored, and told as such.
        QCOMPARE(rig.host.ignored, start == LinkState::Idle ? 0 : 1);
    } else if (event == QLatin1String("change")) {
        rig.change(1);
    } else if (event == QLatin1String("reply")) {
        rig.arrive(readReply());
    } else if (event == QLatin1String("ack")) {
        rig.arrive(ack());
    } else if (event.endsWith(QLatin1String("ticks"))) {
        // The number is the text before the space, so "3 ticks" gives 3 and "1 ticks" gives 1.
        rig.ticks(event.section(QLatin1Char(' '), 0, 0).toInt());
    } else if (event == QLatin1String("other notification")) {
        rig.port.waiting = readReply(); // waiting, but this kind of notification reads nothing
        rig.link.onPortNotification(false);
        QVERIFY(!rig.log.contains(QStringLiteral("readAll")));
    } else {
        QFAIL("unknown event");
    }

    QCOMPARE(rig.link.state(), next);
    QTEST(rig.host.texts(), "messages");
    QTEST(rig.sentSizes(), "sent");
    QTEST(rig.link.counter(), "counter");
}

void TestLinkController::readSendsRequestThenSupervises() {
    Rig rig;
    rig.link.read();
    // The timer starts after the request has gone out, so the time spent opening and sending is
    // not counted against the reply.
    QCOMPARE(rig.log, (test::texts({"open 1", "send 4", "timer on"})));
    QCOMPARE(hex(rig.port.sent.at(0)), QStringLiteral("aa 20 7e c8"));
    QCOMPARE(rig.link.state(), LinkState::Upload);

    // A read already under way starts again from a zero count.
    rig.ticks(3);
    rig.link.read();
    QCOMPARE(rig.link.counter(), 0);
    // Three more ticks make six since the first read. Had the second read kept the old count, the
    // failure would have come at the first of them.
    rig.ticks(3);
    QVERIFY(rig.host.shown.empty());
    rig.ticks(1);
    QCOMPARE(rig.host.texts(), test::texts({"UPLOAD FAIL."}));
}

void TestLinkController::writeSendsThreeFramesWithPauses() {
    Rig rig;
    rig.address = 7;
    rig.write();
    // The 250 ms pauses stand between frames and not after the last. The timer starts once all
    // three are out, so the write's 3 ticks cover just the wait for the acknowledgement.
    QCOMPARE(rig.log, (test::texts({"open 1", "send 51", "sleep 250", "send 35", "sleep 250",
                                    "send 42", "timer on"})));
    const ConfigImage& img = rig.image;
    // The expected frames are built from the same image and address, so this checks that the link
    // sends the right payloads in the right order; how a frame is encoded is not examined here.
    const auto expected =
        BuildWriteFrames(7, writePayload1(img), writePayload2(img), writePayload3(img));
    QCOMPARE(rig.port.sent.size(), std::size_t(3));
    for (std::size_t i = 0; i < 3; ++i)
        QCOMPARE(hex(rig.port.sent[i]), hex(expected[i]));
    QCOMPARE(rig.link.state(), LinkState::Download);
}

void TestLinkController::portOpensOnceWithStoredNumber() {
    Rig rig;
    rig.host.commPort = "12";
    rig.link.read();
    rig.host.commPort = "3"; // chosen while open: used only once the port is reopened
    rig.link.read();
    rig.change(2);
    // Three commands, one open: the link keeps the port between commands, and a changed setting
    // alone does not make it reopen.
    QCOMPARE(rig.log.filter(QStringLiteral("open")), test::texts({"open 12"}));
}

void TestLinkController::changeSendsFrameThenCopiesAddress() {
    Rig rig;
    rig.address = 3;
    rig.change(9);
    // There is no pause, read or timer here: the change is reported complete on a successful send,
    // without waiting for an answer. The new address reaches the host before the message does.
    QCOMPARE(rig.log,
             (test::texts({"open 1", "send 8", "address 9", "notify DOWNLOAD COMPLETED"})));
    // The frame starts with the old address, 3, since that is where the panel still listens, and
    // carries the new one, 9, in its sixth byte. The last two of its 8 bytes are not compared.
    QCOMPARE(hex(slice(rig.port.sent.at(0), 0, 6)), QStringLiteral("03 05 00 64 00 09"));
}

void TestLinkController::changeReportsBeforeBytesHeldBackDuringItsSend() {
    Rig rig;
    // The bytes arrive inside send(), while the link is busy. It holds the notification back and
    // handles it after reporting the change, which is why the pause and read come last and add no
    // second message.
    rig.port.onSend = [&](const Bytes&) { rig.arrive(ack()); };
    rig.change(2);
    QCOMPARE(rig.log, (test::texts({"open 1", "send 8", "address 2", "notify DOWNLOAD COMPLETED",
                                    "sleep 500", "readAll"})));
}

void TestLinkController::replyIsReadAfterPauseAndDecoded() {
    Rig rig;
    rig.enter(LinkState::Upload);
    const Bytes reply = readReply(42);
    rig.arrive(reply);
    // The 500 ms pause before reading lets the rest of a reply come in, since a reply is accepted
    // only in one piece. The timer is stopped before the host gets the image.
    QCOMPARE(rig.log, (test::texts({"sleep 500", "readAll", "timer off", "decode 42",
                                    "notify UPLOAD COMPLETED"})));
    QCOMPARE(rig.host.decoded.size(), std::size_t(1));
    const auto& img = rig.host.decoded[0];
    // The image is bytes 3 to 116 of the 118-byte reply, 114 in all: three bytes come before it
    // and one follows.
    QCOMPARE(hex(Bytes(img.begin(), img.end())), hex(slice(reply, 3, 117)));
    // Shown once everything is reset, so a nested event loop finds the transfer over.
    QCOMPARE(rig.host.shown[0].stateWhenShown, LinkState::Idle);
    QVERIFY(!rig.host.shown[0].timerWhenShown);
}

void TestLinkController::writeAck_data() {
    QTest::addColumn<Bytes>("reply"); // to a write to address 7
    QTest::addColumn<bool>("accepted");
    QTest::newRow("ack") << ack(7) << true;
    // Each refused row differs from a good answer in one respect: who answers, the function, or a
    // length one byte below or above 4. A refused answer leaves the write waiting.
    QTest::newRow("other address") << ack(8) << false;
    QTest::newRow("function 0x23") << ack(7, 0x23) << false;
    QTest::newRow("three bytes") << Bytes{7, 0x21, 0} << false;
    QTest::newRow("five bytes") << Bytes{7, 0x21, 0, 0, 0} << false;
}

void TestLinkController::writeAck() {
    QFETCH(Bytes, reply);
    QFETCH(bool, accepted);
    Rig rig;
    rig.address = 7;
    rig.enter(LinkState::Download);
    rig.arrive(reply);
    QCOMPARE(rig.host.texts(), accepted ? test::texts({"DOWNLOAD COMPLETED"}) : test::texts({}));
    QCOMPARE(rig.link.state(), accepted ? LinkState::Idle : LinkState::Download);
    QCOMPARE(rig.host.timer, true); // a confirmed write leaves the timer running
}

void TestLinkController::replyChunks_data() {
    QTest::addColumn<QList<int>>("chunks");
    QTest::addColumn<bool>("completed");
    QTest::newRow("118 at once") << QList<int>{118} << true;
    // 60 and 58 add up to 118, but each notification's bytes are judged alone and then dropped, so
    // the two parts never form a reply.
    QTest::newRow("60 then 58") << QList<int>{60, 58} << false;
    QTest::newRow("117") << QList<int>{117} << false;
    QTest::newRow("119") << QList<int>{119} << false;
    // The stray byte is read and dropped by its own notification, so the 118 bytes that follow
    // still count as whole. One read that returned all 119 would be refused, as in the row above.
    QTest::newRow("stray byte, then 118") << QList<int>{1, 118} << true;
}

void TestLinkController::replyChunks() {
    QFETCH(QList<int>, chunks);
    QFETCH(bool, completed);
    Rig rig;
    rig.enter(LinkState::Upload);
    for (int n : chunks)
        rig.arrive(readReply(9, std::size_t(n)));
    // Four ticks bring out the failure of a read that is still waiting. After a completed read
    // they reach an idle link and must add nothing.
    rig.ticks(4);
    QCOMPARE(rig.host.texts(),
             completed ? test::texts({"UPLOAD COMPLETED"}) : test::texts({"UPLOAD FAIL."}));
    QCOMPARE(rig.host.decoded.size(), std::size_t(completed ? 1 : 0));
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// n must not exceed the size of b, or the unsigned subtraction wraps to a huge index.
Bytes tail(const Bytes& b, std::size_t n) {
    return slice(b, b.size() - n, b.size());
}

void TestLinkController::echoBeforeTheReplyIsDropped_data() {
    QTest::addColumn<LinkState>("state");
    QTest::addColumn<Bytes>("arriving");
    QTest::addColumn<QString>("told"); // empty: nothing yet
    QTest::addColumn<int>("address");  // of a reply decoded
    const Bytes request = BuildReadRequest();
    // Supplies just the address and the sample image, so the frames built below match those that
    // the test's own Rig will send. No command is run on it.
    Rig rig; // what its write sends
    const std::array<Bytes, 3> frames = BuildWriteFrames(
        rig.address, writePayload1(rig.image), writePayload2(rig.image), writePayload3(rig.image));
    const Bytes written = concat({frames[0], frames[1], frames[2]});
    QTest::newRow("read: the request's echo, then the reply")
        << LinkState::Upload << concat({request, readReply()}) << "UPLOAD COMPLETED" << 9;
    // Only a whole echo is one: the end of the request could as well be the reply's own bytes.
    for (std::size_t n : {1, 2, 3})
        QTest::addRow("read: only the last %zu bytes of the echo", n)
            << LinkState::Upload << concat({tail(request, n), readReply()}) << "" << 0;
    // The request ends in 0xC8, which is 200: a stray byte after a reply from address 200 is not
    // its echo, and dropping it would shift the reply by a byte.
    QTest::newRow("read: a panel at 200, then a stray byte")
        << LinkState::Upload << concat({readReply(200), Bytes{0x00}}) << "" << 0;
    // 119 bytes, one more than a reply. The leading 0xC8 equals the last byte of the request, but
    // one matching byte is not a whole echo, so nothing is dropped and the length is refused.
    QTest::newRow("read: a panel at 200, with 0xC8 before its reply")
        << LinkState::Upload << concat({Bytes{0xC8}, readReply(200)}) << "" << 0;
    // The same address with the whole 4-byte request in front, 122 bytes together: the echo is
    // dropped and the 118 left are taken as the reply from 200.
    QTest::newRow("read: the request's echo, then a panel at 200")
        << LinkState::Upload << concat({request, readReply(200)}) << "UPLOAD COMPLETED" << 200;
    // Its reply begins with the request's own first bytes, and is taken whole.
    Bytes at170 = readReply(0xAA);
    at170[1] = request[1];
    QTest::newRow("read: a panel at 170, without echo")
        << LinkState::Upload << at170 << "UPLOAD COMPLETED" << 170;
    // Same length as an echo, but the fourth byte is 0x00 instead of 0xC8, so the bytes are
    // compared, not just counted.
    QTest::newRow("read: other bytes before the reply")
        << LinkState::Upload << concat({Bytes{0xAA, 0x20, 0x7E, 0x00}, readReply()}) << "" << 0;
    QTest::newRow("read: more than the echo")
        << LinkState::Upload << concat({Bytes{0x01}, request, readReply()}) << "" << 0;
    // 51, 35 and 42 bytes of echo plus the 4-byte answer make 132. The next row has only the last
    // frame's 42 before the answer, since earlier echoes may be missing from what is read.
    QTest::newRow("write: the three frames' echo, then the ack")
        << LinkState::Download << concat({written, ack()}) << "DOWNLOAD COMPLETED" << 0;
    QTest::newRow("write: frame 3's whole echo, then the ack")
        << LinkState::Download << concat({frames[2], ack()}) << "DOWNLOAD COMPLETED" << 0;
    // Ten bytes are less than frame 3, so they do not count as its echo; with the answer they make
    // 14 bytes, and the write goes on waiting.
    QTest::newRow("write: only the end of frame 3's echo, then the ack")
        << LinkState::Download << concat({tail(written, 10), ack()}) << "" << 0;
    QTest::newRow("write: frame 2's end is not what was sent last")
        << LinkState::Download << concat({tail(frames[1], 5), ack()}) << "" << 0;
}

// An adapter that echoes what it sends puts the end of the link's own frames before the reply.
void TestLinkController::echoBeforeTheReplyIsDropped() {
    QFETCH(LinkState, state);
    QFETCH(Bytes, arriving);
    QFETCH(QString, told);
    QFETCH(int, address);
    Rig rig;
    rig.enter(state);
    rig.arrive(arriving);
    // An empty expected text means the transfer must still be open, with neither success nor
    // failure told.
    QCOMPARE(rig.host.texts(), told.isEmpty() ? QStringList() : QStringList{told});
    // Address 0 marks rows where no decoded reply is checked, such as writes; the other rows also
    // confirm that the address was taken from the reply and not from the echo.
    if (address)
        QCOMPARE(rig.log.filter(QStringLiteral("decode")),
                 QStringList{QStringLiteral("decode %1").arg(address)});
}

// The panel answers each write frame; while the write is sending, nothing is read, so all
// three answers wait together. Rows with `notifyDuringSend` deliver the notification inside
// the send, as a port whose wait emits it synchronously does.
void TestLinkController::ackAfterEveryFrameIsNotConfirmation_data() {
    QTest::addColumn<bool>("notifyDuringSend");
    QTest::newRow("notified after the write") << false;
    QTest::newRow("notified inside each send") << true;
}

void TestLinkController::ackAfterEveryFrameIsNotConfirmation() {
    QFETCH(bool, notifyDuringSend);
    Rig rig;
    // Fills the port's buffer directly rather than through arrive(), so that the row decides
    // whether a notification comes during the send or only afterwards.
    rig.port.onSend = [&](const Bytes&) {
        const Bytes a = ack();
        rig.port.waiting.insert(rig.port.waiting.end(), a.begin(), a.end());
        if (notifyDuringSend)
            rig.link.onPortNotification(true);
    };
    rig.write();
    rig.port.onSend = nullptr;
    if (!notifyDuringSend)
        rig.link.onPortNotification(true);
    // Three notifications inside the sends still lead to a single read. It returns three 4-byte
    // answers, 12 bytes, which is not the length of one acknowledgement, so the write stays
    // unconfirmed and times out.
    QCOMPARE(rig.log.count(QStringLiteral("readAll")), 1);
    QVERIFY(rig.port.waiting.empty()); // all 12 bytes were read and discarded
    QCOMPARE(rig.link.state(), LinkState::Download);
    rig.ticks(3);
    QCOMPARE(rig.host.texts(), test::texts({"DOWNLOAD FAIL."}));
}

void TestLinkController::ackDeliveredDuringLastSendIsKept() {
    Rig rig;
    // Answers frame 3 alone, so exactly 4 bytes are waiting when the write ends. This is the
    // counterpart to the case of three answers, where the same held-back notification confirms
    // nothing.
    rig.port.onSend = [&](const Bytes& f) {
        if (f.size() == frame::kWrite3Size)
            rig.arrive(ack());
    };
    rig.write();
    // Handled only once the write has finished, as if the port had held it meanwhile.
    QCOMPARE(rig.log.mid(rig.log.indexOf(QStringLiteral("send 42"))),
             (test::texts(
                 {"send 42", "timer on", "sleep 500", "readAll", "notify DOWNLOAD COMPLETED"})));
    QCOMPARE(rig.link.state(), LinkState::Idle);
}

void TestLinkController::readDuringWriteAbandonsIt() {
    Rig rig;
    rig.enter(LinkState::Download);
    rig.ticks(2);
    // The read starts its own count. If the write's 2 ticks were carried over, the read would fail
    // on the second of the three ticks below instead of surviving them.
    rig.link.read();
    rig.arrive(ack()); // the write's answer, too late
    rig.ticks(3);
    QVERIFY(rig.host.shown.empty());
    rig.ticks(1);
    QCOMPARE(rig.host.texts(), test::texts({"UPLOAD FAIL."}));
}

// A command that reaches the link while it is sending (a port's wait may run events) is
// ignored, and told as such, so that every command still ends in one outcome.
void TestLinkController::commandsWhileSendingAreIgnored() {
    Rig rig;
    rig.port.onSend = [&](const Bytes&) {
        rig.link.read();
        rig.write();
        rig.change(3);
    };
    rig.write();
    // Three frames, with three commands tried inside each, make 9. Had any of them got through,
    // its frame would appear among the sizes checked next.
    QCOMPARE(rig.host.ignored, 9);
    QCOMPARE(rig.sentSizes(), (test::texts({"51", "35", "42"})));
    QVERIFY(rig.host.shown.empty());
    QCOMPARE(rig.link.state(), LinkState::Download);
}

// A message box runs a nested event loop: whatever arrives while it is open must not report
// the same transfer a second time.
void TestLinkController::oneOutcomePerTransfer_data() {
    QTest::addColumn<LinkState>("start");
    QTest::addColumn<QString>("ending");    // what ends the transfer
    QTest::addColumn<QString>("duringBox"); // what arrives while its box is open
    QTest::addColumn<QString>("outcome");
    QTest::newRow("late ack during DOWNLOAD FAIL.") << LinkState::Download << "ticks"
                                                    << "ack"
                                                    << "DOWNLOAD FAIL.";
    QTest::newRow("late reply during UPLOAD FAIL.") << LinkState::Upload << "ticks"
                                                    << "reply"
                                                    << "UPLOAD FAIL.";
    QTest::newRow("repeated ack during DOWNLOAD COMPLETED") << LinkState::Download << "ack"
                                                            << "ack"
                                                            << "DOWNLOAD COMPLETED";
    QTest::newRow("ticks during DOWNLOAD COMPLETED") << LinkState::Download << "ack"
                                                     << "ticks"
                                                     << "DOWNLOAD COMPLETED";
    QTest::newRow("ticks during UPLOAD COMPLETED") << LinkState::Upload << "reply"
                                                   << "ticks"
                                                   << "UPLOAD COMPLETED";
    QTest::newRow("reply during UPLOAD COMPLETED") << LinkState::Upload << "reply"
                                                   << "reply"
                                                   << "UPLOAD COMPLETED";
}

void TestLinkController::oneOutcomePerTransfer() {
    QFETCH(LinkState, start);
    QFETCH(QString, ending);
    QFETCH(QString, duringBox);
    QFETCH(QString, outcome);
    Rig rig;
    rig.enter(start);
    // Five ticks are more than either limit, 3 for a write and 4 for a read, so one word in the
    // table serves both transfers and also leaves ticks over for the idle link.
    auto deliver = [&](const QString& what) {
        if (what == QLatin1String("ack"))
            rig.arrive(ack());
        else if (what == QLatin1String("reply"))
            rig.arrive(readReply());
        else
            rig.ticks(5);
    };
    bool delivered = false;
    rig.host.onNotify = [&](LinkMessage) {
        // The flag lets only the first message deliver the extra event. If the link did report
        // twice, the second message would be recorded and fail the check below, rather than set
        // off another delivery.
        if (!std::exchange(delivered, true))
            deliver(duringBox);
    };
    deliver(ending);
    QVERIFY(delivered);
    QCOMPARE(rig.host.texts(), QStringList{outcome});
    QCOMPARE(rig.host.shown[0].stateWhenShown, LinkState::Idle);
    QCOMPARE(rig.link.state(), LinkState::Idle);
    QCOMPARE(rig.link.counter(), 0);
    QVERIFY(rig.host.decoded.size() <= 1);
}

// Polling the port for waiting bytes may itself emit the port's notification for them.
void TestLinkController::notificationInsideReadAllIsNotDoubled() {
    Rig rig;
    rig.enter(LinkState::Upload);
    // The bytes are still waiting when the hook runs, so the nested notification looks genuine.
    // The link must leave them to the read already under way, or the same reply would be decoded
    // twice.
    rig.port.onReadAll = [&] {
        if (!rig.port.waiting.empty())
            rig.link.onPortNotification(true);
    };
    rig.arrive(readReply());
    QCOMPARE(rig.host.texts(), test::texts({"UPLOAD COMPLETED"}));
    QCOMPARE(rig.host.decoded.size(), std::size_t(1));
    QCOMPARE(rig.link.state(), LinkState::Idle);
}

// Ticks that reach the link while it is still taking a reply apart count only afterwards, so
// a timeout due then cannot report the read a second time.
void TestLinkController::tickWhileDecodingWaitsForTheReply() {
    Rig rig;
    rig.enter(LinkState::Upload);
    rig.ticks(3);
    // This is the read's 4th tick, the one that would fail it, delivered while the host is
    // handling the reply. It is held until the read has completed, when there is nothing left to
    // time out.
    rig.host.onDecode = [&] { rig.ticks(1); };
    rig.arrive(readReply());
    QCOMPARE(rig.host.texts(), test::texts({"UPLOAD COMPLETED"}));
    QCOMPARE(rig.link.state(), LinkState::Idle);
    QCOMPARE(rig.link.counter(), 0);
}

// A line on which bytes keep coming (a GPS, another bus master): each notification's pause
// lets more come, and ticks too. The handler reads what came and returns; the ticks held back
// are counted, and the read fails on the 4th, as on a silent line.
void TestLinkController::chatteringLineCannotHoldOffTheTimeout() {
    Rig rig;
    rig.enter(LinkState::Upload);
    // 20 bytes with 20 more during the pause give 40 per read, which is never the length of a
    // reply.
    const Bytes chatter(20, 0x24);
    int sleeps = 0;
    rig.sleeper.onSleep = [&] {
        if (++sleeps > 40)
            return; // the line goes quiet at last, so that a faulty link still returns
        rig.arrive(chatter);
        // A tick on every second pause puts the 4th, which ends the read, in the 8th pause.
        if (sleeps % 2 == 0)
            rig.link.onTimerTick();
    };
    QList<int> sleepsPerNotification;
    for (int i = 0; i < 12; ++i) { // the event loop delivers the next notification
        const int before = sleeps;
        rig.arrive(chatter);
        sleepsPerNotification << sleeps - before;
    }
    // One pause per notification, although each pause brings in another: the nested one is not
    // handled in a loop, which would keep control from returning to the caller. The 4
    // notifications after the failure also pause once each.
    QCOMPARE(sleepsPerNotification, QList<int>(12, 1));
    QCOMPARE(rig.host.texts(), test::texts({"UPLOAD FAIL."}));
    QCOMPARE(rig.host.shown[0].stateWhenShown, LinkState::Idle);
    QVERIFY2(rig.host.shown[0].detail.contains(QStringLiteral("pieces")),
             qPrintable(rig.host.shown[0].detail));
    // Told on the 4th tick, that is the 8th pause, and not once more.
    QCOMPARE(rig.log.indexOf(QStringLiteral("notify UPLOAD FAIL.")) >
                 rig.log.indexOf(QStringLiteral("sleep 500"), 0),
             true);
    // Only pauses logged before the failure are counted. Eight shows that ticks held back during a
    // pause are counted when that handler ends, and are neither lost nor saved up for later.
    QCOMPARE(rig.log.mid(0, rig.log.indexOf(QStringLiteral("notify UPLOAD FAIL.")))
                 .count(QStringLiteral("sleep 500")),
             8);
}

void TestLinkController::whatCameIsTold_data() {
    QTest::addColumn<LinkState>("transfer");
    QTest::addColumn<QList<int>>("pieces"); // bytes arriving, then a tick, for each
    QTest::addColumn<QStringList>("told");  // parts of the detail
    QTest::addColumn<QStringList>("notTold");
    const QStringList silentAdvice = test::texts({"cable", "powered"});
    QTest::newRow("nothing") << LinkState::Upload << QList<int>{} << silentAdvice
                             << test::texts({"after the request"});
    QTest::newRow("119 bytes")
        << LinkState::Upload << QList<int>{119}
        << test::texts({"No whole reply to the read came within 4 s on port 1 on /dev/ttyUSB0.",
                        "119 bytes came at once, in the 1st second after the request, where a "
                        "reply is 118 bytes in one piece.",
                        "the only device"})
        << silentAdvice;
    // 236 is twice 118, so the detail can say that two whole replies came together and ask about a
    // second device, instead of giving just a length.
    QTest::newRow("two replies in one burst")
        << LinkState::Upload << QList<int>{236}
        << test::texts({"236 bytes came at once", "That is 2 of them at once: does another "
                                                  "device answer too?"})
        << silentAdvice;
    // The pieces are dated by the ticks already counted: 60 bytes before the 1st tick are in the
    // 1st second, a tick passes with nothing, and 58 bytes after two ticks are in the 3rd.
    QTest::newRow("a reply in pieces")
        << LinkState::Upload << QList<int>{60, 0, 58}
        << test::texts({"60 bytes came in the 1st second after the request and 58 bytes in "
                        "the 3rd, where"})
        << silentAdvice;
    QTest::newRow("a stray byte after a write")
        << LinkState::Download << QList<int>{1}
        << test::texts({"did not acknowledge",
                        "1 byte came at once, in the 1st second after the write, where an "
                        "acknowledgement is 4 bytes in one piece.",
                        "that the host's address is right"})
        << test::texts({"powered"});
}

// A failure says what came instead of an answer: bytes that came mean the line works, and
// something else talks or answers twice.
void TestLinkController::whatCameIsTold() {
    QFETCH(LinkState, transfer);
    QFETCH(QList<int>, pieces);
    QFETCH(QStringList, told);
    QFETCH(QStringList, notTold);
    Rig rig;
    rig.enter(transfer);
    for (int n : pieces) {
        if (n > 0)
            rig.arrive(readReply(9, std::size_t(n)));
        rig.ticks(1);
    }
    // Enough ticks to time out even if no pieces came. Rows with pieces have used some already,
    // and those left over fall on an idle link, so one message is still expected.
    rig.ticks(transfer == LinkState::Upload ? 4 : 3);
    QCOMPARE(rig.host.shown.size(), std::size_t(1));
    const QString detail = rig.host.shown[0].detail;
    for (const QString& part : told)
        QVERIFY2(detail.contains(part), qPrintable(part + QStringLiteral(" | ") + detail));
    for (const QString& part : notTold)
        QVERIFY2(!detail.contains(part), qPrintable(part + QStringLiteral(" | ") + detail));

    // The next transfer starts with nothing come.
    rig.forget();
    // The link is idle after its timeout, so enter() can start the same transfer again in the same
    // Rig, with any memory of earlier bytes still in the link.
    rig.enter(transfer);
    rig.ticks(4);
    QVERIFY(!rig.host.shown[0].detail.contains(QStringLiteral("after the request")));
}

void TestLinkController::commandFailures_data() {
    QTest::addColumn<LinkState>("start");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("commPort");
    QTest::addColumn<bool>("openFails");
    QTest::addColumn<int>("failSend");
    QTest::addColumn<LinkMessage>("kind");
    QTest::addColumn<QString>("detail"); // a part of it
    QTest::addColumn<QStringList>("sent");

    const QString denied = QStringLiteral("/dev/ttyUSB0: Permission denied");
    const QString notSent = QStringLiteral("/dev/ttyUSB0: the frame was not sent");
    const auto idle = LinkState::Idle;
    const auto down = LinkState::Download;
    const auto notOpened = LinkMessage::PortNotOpened;
    const auto sendFailed = LinkMessage::SendFailed;
    const auto cutShort = LinkMessage::WriteCutShort;
    const QStringList none;

    QTest::newRow("read, busy port") << idle << "read"
                                     << "1" << true << 0 << notOpened << denied << none;
    QTest::newRow("write, busy port") << idle << "write"
                                      << "1" << true << 0 << notOpened << denied << none;
    QTest::newRow("change, busy port") << idle << "change"
                                       << "1" << true << 0 << notOpened << denied << none;
    QTest::newRow("read during a write, port lost")
        << down << "read"
        << "1" << true << 0 << notOpened << denied << none;
    // A stored port that is not a number from 1 to 255 is refused before anything is sent, and the
    // detail quotes the stored text. The rows for 0 and 256 sit just outside the two ends.
    QTest::newRow("stored port not a number")
        << idle << "read"
        << "abc" << false << 0 << notOpened << "\"abc\"" << none;
    QTest::newRow("stored port 0") << idle << "write"
                                   << "0" << false << 0 << notOpened << "\"0\"" << none;
    QTest::newRow("stored port 256") << idle << "read"
                                     << "256" << false << 0 << notOpened << "\"256\"" << none;
    QTest::newRow("read request not sent")
        << idle << "read"
        << "1" << false << 1 << sendFailed << notSent << test::texts({"4"});
    QTest::newRow("write frame 1 not sent")
        << idle << "write"
        << "1" << false << 1 << sendFailed << notSent << test::texts({"51"});
    // From the second frame on, a failure has a kind of its own, because the panel may already
    // have taken the frames before it. A failure on frame 1 is an ordinary failed send.
    QTest::newRow("write frame 2 not sent")
        << idle << "write"
        << "1" << false << 2 << cutShort << notSent << test::texts({"51", "35"});
    QTest::newRow("write frame 3 not sent")
        << idle << "write"
        << "1" << false << 3 << cutShort << notSent << test::texts({"51", "35", "42"});
    QTest::newRow("change frame not sent")
        << idle << "change"
        << "1" << false << 1 << sendFailed << notSent << test::texts({"8"});
}

void TestLinkController::commandFailures() {
    QFETCH(LinkState, start);
    QFETCH(QString, command);
    QFETCH(QString, commPort);
    QFETCH(bool, openFails);
    QFETCH(int, failSend);
    QFETCH(LinkMessage, kind);
    QFETCH(QString, detail);
    Rig rig;
    rig.enter(start);
    if (start != LinkState::Idle) {
        // Closes the port that enter() opened, so the command under test has to open it again and
        // meets openError. The transfer itself stays under way.
        rig.link.onPortFailed("/dev/ttyUSB0: Input/output error");
        rig.forget();
    }
    rig.host.commPort = commPort.toStdString();
    if (openFails)
        rig.port.openError = detail.toStdString();
    rig.port.failSend = failSend;
    const bool timerBefore = rig.host.timer;

    if (command == QLatin1String("read"))
        rig.link.read();
    else if (command == QLatin1String("write"))
        rig.write();
    else
        rig.change(5);

    // Each kind is its own, and all of them are the one text that sends the user to the port.
    const QString message = QStringLiteral("Invalid Port Number.");
    QCOMPARE(rig.host.texts(), QStringList{message});
    QCOMPARE(rig.host.shown[0].message, kind);
    QVERIFY(isPortFailure(kind));
    const QString told = rig.host.shown[0].detail;
    QVERIFY2(told.contains(detail), qPrintable(told));
    // A write cut off after its first frames says the panel may hold part of the new image.
    const QString partly = QStringLiteral(
        " had already been sent: the panel may now hold part of the new configuration.");
    QCOMPARE(told.contains(partly), kind == LinkMessage::WriteCutShort);
    // failSend is the frame that failed, so the frames before it had gone out: 2 gives "Frame 1 of
    // 3" and 3 gives "Frames 1 to 2 of 3".
    if (kind == LinkMessage::WriteCutShort)
        QVERIFY2(told.contains((failSend == 2 ? QStringLiteral("Frame 1 of 3")
                                              : QStringLiteral("Frames 1 to 2 of 3")) +
                               partly),
                 qPrintable(told));
    QCOMPARE(rig.log.last(), QStringLiteral("notify ") + message);
    QTEST(rig.sentSizes(), "sent");
    // A pause comes before each frame after the first, so failing on frame 3 means two pauses.
    // Rows with failSend 0 fail at opening; the max() turns their -1 into 0.
    QCOMPARE(rig.log.count(QStringLiteral("sleep 250")), std::max(0, failSend - 1));
    // A failed command leaves state and timer as they were. For the read tried during a write,
    // that means the write is still waiting and can still time out.
    QCOMPARE(rig.link.state(), start);
    QCOMPARE(rig.host.timer, timerBefore);
    QVERIFY(!rig.log.filter(QStringLiteral("address")).size()); // a failed change gives none
}

void TestLinkController::portFailureClosesAndNextCommandReopens() {
    Rig rig;
    rig.enter(LinkState::Upload);
    rig.link.onPortFailed("/dev/ttyUSB0: Input/output error");
    // onPortFailed() closes the port without a message. The failure is told later, by the next
    // command or by the timeout of the transfer under way.
    QVERIFY(!rig.port.isOpen());

    // Until the device is back, commands fail by the usual path...
    rig.port.openError = "/dev/ttyUSB0: No such file or directory";
    rig.link.read();
    QCOMPARE(rig.host.texts(), test::texts({"Invalid Port Number."}));
    // ...and the read under way still ends by its own timeout.
    rig.ticks(4);
    QCOMPARE(rig.host.texts(), (test::texts({"Invalid Port Number.", "UPLOAD FAIL."})));

    rig.port.openError.reset();
    rig.forget();
    rig.link.read();
    QCOMPARE(rig.log, (test::texts({"open 1", "send 4", "timer on"})));
}

void TestLinkController::anotherPortChosenClosesOnceIdle_data() {
    QTest::addColumn<LinkState>("state");
    QTest::addColumn<QString>("then"); // what happens after the choice
    QTest::addColumn<QStringList>("log");
    QTest::newRow("idle: closed at once") << LinkState::Idle << "nothing" << test::texts({"close"});
    // The port is closed after the reply is accepted but before the host is given it, so a host
    // that starts a new command from its message finds the old port already released.
    QTest::newRow("a read ends on its port, which is then closed")
        << LinkState::Upload << "reply"
        << test::texts({"sleep 500", "readAll", "timer off", "close", "decode 9",
                        "notify UPLOAD COMPLETED"});
    QTest::newRow("a write ends by its timeout, then closed")
        << LinkState::Download << "timeout"
        << test::texts({"timer off", "close", "notify DOWNLOAD FAIL."});
    // A new command does not wait for the old transfer to end: it closes the old port and opens
    // the chosen one before it sends.
    QTest::newRow("a new read goes to the port chosen")
        << LinkState::Upload << "read" << test::texts({"close", "open 2", "send 4", "timer on"});
    QTest::newRow("an address change goes to the port chosen")
        << LinkState::Download << "change"
        << test::texts({"close", "open 2", "send 8", "address 3", "notify DOWNLOAD COMPLETED"});
}

// The user chose port 2 while port 1 was open.
void TestLinkController::anotherPortChosenClosesOnceIdle() {
    QFETCH(LinkState, state);
    QFETCH(QString, then);
    Rig rig;
    rig.link.read(); // opens port 1
    // Completes that read so the link is idle with port 1 still open. Without it the idle row
    // would have nothing to close, and the write row could not enter its state.
    rig.arrive(readReply());
    rig.enter(state);
    rig.host.commPort = "2";
    rig.link.releasePort();
    if (then == QLatin1String("reply"))
        rig.arrive(readReply());
    else if (then == QLatin1String("timeout"))
        rig.ticks(LinkController::kDownloadTimeoutTicks);
    else if (then == QLatin1String("read"))
        rig.link.read();
    else if (then == QLatin1String("change"))
        rig.change(3);
    QTEST(rig.log, "log");
    // Nothing more is closed: the next command opens the port chosen once.
    rig.forget();
    rig.link.read();
    // Rows whose command already opened port 2 must send straight away; the others must open port
    // 2 now. In neither case may another "close" come first.
    QCOMPARE(rig.log.mid(0, 2), then == QLatin1String("read") || then == QLatin1String("change")
                                    ? test::texts({"send 4", "timer on"})
                                    : test::texts({"open 2", "send 4"}));
}

// A port reports its failure from inside its own calls; it is closed once that call is over.
void TestLinkController::portFailureDuringSendClosesBeforeTheMessage() {
    Rig rig;
    rig.port.failSend = 1;
    // The failure is reported from inside send(), and the send then fails too. The log must show
    // the close after the send and before one single message, with no timer started.
    rig.port.onSend = [&](const Bytes&) {
        rig.link.onPortFailed("/dev/ttyUSB0: Input/output error");
    };
    rig.link.read();
    QCOMPARE(rig.log, (test::texts({"open 1", "send 4", "close", "notify Invalid Port Number."})));
}

// The new address as typed: only 1 to 247 reaches the link, and the frame carries both.
void TestLinkController::changeAddressChecks_data() {
    QTest::addColumn<int>("now");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("frameStart"); // empty when the text is refused
    QTest::newRow("lowest") << 1 << "1"
                            << "01 05 00 64 00 01";
    QTest::newRow("highest") << 2 << "247"
                             << "02 05 00 64 00 f7";
    // The present address is not held to 1 to 247: the rows with 0 and 255 can still be sent,
    // while the same 0 is refused as a new address.
    QTest::newRow("from broadcast") << 0 << "5"
                                    << "00 05 00 64 00 05";
    QTest::newRow("from 255") << 255 << "5"
                              << "ff 05 00 64 00 05";
    QTest::newRow("leading zeros") << 1 << "009"
                                   << "01 05 00 64 00 09";
    QTest::newRow("broadcast") << 1 << "0"
                               << "";
    QTest::newRow("248") << 1 << "248"
                         << "";
    QTest::newRow("letters") << 1 << "abc"
                             << "";
    QTest::newRow("empty") << 1 << ""
                           << "";
    QTest::newRow("fraction") << 1 << "2.5"
                              << "";
    QTest::newRow("negative") << 1 << "-3"
                              << "";
    QTest::newRow("sign") << 1 << "+3"
                          << "";
}

void TestLinkController::changeAddressChecks() {
    QFETCH(int, now);
    QFETCH(QString, next);
    QFETCH(QString, frameStart);
    // Parsing happens before the link is involved, so refused text gives no value, and the test
    // ends after checking the wording without building a Rig.
    const auto to = parseNewBusAddress(next.toStdString());
    QCOMPARE(to.has_value(), !frameStart.isEmpty());
    if (!to) {
        QCOMPARE(newBusAddressRefusal(),
                 std::string("The new address must be a whole number from 1 to 247."));
        return;
    }
    Rig rig;
    rig.address = std::uint8_t(now);
    rig.change(*to);
    QCOMPARE(rig.host.texts(), test::texts({"DOWNLOAD COMPLETED"}));
    QCOMPARE(hex(slice(rig.port.sent.at(0), 0, 6)), frameStart);
    QCOMPARE(rig.log.filter(QStringLiteral("address")),
             QStringList{QStringLiteral("address %1").arg(*to)});
}

// A settings file can hold anything; a megabyte of it must not reach the message box whole.
void TestLinkController::outsideTextInADetailIsBounded() {
    Rig rig;
    rig.host.commPort = std::string(1'000'000, 'x');
    rig.link.read();
    QCOMPARE(rig.host.texts(), test::texts({"Invalid Port Number."}));
    const QString detail = rig.host.shown[0].detail;
    QVERIFY2(detail.size() < 400, qPrintable(detail.left(100)));
    QVERIFY(detail.startsWith(QStringLiteral("Comm Port \"xxxx")));
    // The stored text is cut and marked with an ellipsis inside the closing quote, and the end of
    // the sentence must survive. Cutting the finished message instead would lose the part that
    // says what is wrong.
    QVERIFY(detail.contains(QStringLiteral("x\u2026\"")));
    QVERIFY(detail.endsWith(QStringLiteral("is not a port number from 1 to 255")));
}

void TestLinkController::unreadableSettingsOpenNothing() {
    Rig rig;
    const std::string why =
        "The settings file /home/u/.config/ORVEX-01/ORVEX-01.conf could not be read";
    // The stored port is still the valid "1", so this shows that an unreadable settings file takes
    // precedence and stops the command before it opens anything.
    rig.host.settingsUnreadable = why;
    rig.link.read();
    QCOMPARE(rig.host.texts(), test::texts({"Invalid Port Number."}));
    QCOMPARE(rig.host.shown[0].detail, QString::fromStdString(why));
    QCOMPARE(rig.host.shown[0].message, LinkMessage::PortNotOpened);
    QCOMPARE(rig.log, test::texts({"notify Invalid Port Number."})); // no port opened
    QCOMPARE(rig.link.state(), LinkState::Idle);
}

void TestLinkController::timeoutDetails_data() {
    QTest::addColumn<LinkState>("transfer");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<bool>("portFails");
    QTest::addColumn<bool>("shared");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("told"); // parts of the detail, the first one leading it
    const QString failure = QStringLiteral("/dev/ttyUSB0: Input/output error");
    const QString sharer = QString::fromStdString(kSharer);
    const QStringList read =
        test::texts({"No whole reply", "port 1 on /dev/ttyUSB0", "cable", "powered"});
    const QStringList write =
        test::texts({"The panel at address 7", "port 1 on /dev/ttyUSB0", "cable", "powered",
                     "that the host's address is right."});
    QTest::newRow("read") << LinkState::Upload << 4 << false << false << "UPLOAD FAIL." << read;
    QTest::newRow("write") << LinkState::Download << 3 << false << false << "DOWNLOAD FAIL."
                           << write;
    QTest::newRow("read, port failed")
        << LinkState::Upload << 4 << true << false << "UPLOAD FAIL." << QStringList{failure} + read;
    QTest::newRow("write, port failed") << LinkState::Download << 3 << true << false
                                        << "DOWNLOAD FAIL." << QStringList{failure} + write;
    QTest::newRow("read, device shared")
        << LinkState::Upload << 4 << false << true << "UPLOAD FAIL." << QStringList{sharer} + read;
    QTest::newRow("write, device shared") << LinkState::Download << 3 << false << true
                                          << "DOWNLOAD FAIL." << QStringList{sharer} + write;
    // The port's failure names any sharer itself.
    QTest::newRow("read, port failed, device shared")
        << LinkState::Upload << 4 << true << true << "UPLOAD FAIL." << QStringList{failure} + read;
}

void TestLinkController::timeoutDetails() {
    QFETCH(LinkState, transfer);
    QFETCH(int, ticks);
    QFETCH(bool, portFails);
    QFETCH(bool, shared);
    QFETCH(QStringList, told);
    Rig rig;
    rig.address = 7;
    if (shared)
        rig.port.sharedWith = kSharer;
    rig.enter(transfer);
    if (portFails)
        rig.link.onPortFailed("/dev/ttyUSB0: Input/output error");
    rig.ticks(ticks);
    QCOMPARE(rig.host.texts().size(), 1);
    QTEST(rig.host.texts()[0], "message");
    const QString detail = rig.host.shown[0].detail;
    QVERIFY2(detail.startsWith(told[0]), qPrintable(detail));
    for (const QString& part : told)
        QVERIFY2(detail.contains(part), qPrintable(part + QStringLiteral(" | ") + detail));
    // The look for sharers adds its sentence once, and not at all when the port reported its own
    // failure.
    QCOMPARE(detail.count(QStringLiteral("also open in")), shared && !portFails ? 1 : 0);

    // The next transfer starts clean: a failure it does not meet is not told again.
    rig.forget();
    rig.enter(transfer);
    rig.ticks(ticks);
    QVERIFY(!rig.host.shown[0].detail.contains(QStringLiteral("Input/output error")));
}

// A host that never shows a silent port's detail spares every timeout the look for programs
// that hold the device; the rest of the detail, and the port's own failure, are as ever.
void TestLinkController::aHostMaySkipTheSharers() {
    Rig rig;
    rig.port.sharedWith = kSharer;
    rig.host.sharersNamed = false;
    rig.enter(LinkState::Upload);
    rig.ticks(4);
    // Checks that the search itself was skipped, which the wording alone could not show.
    QCOMPARE(rig.port.sharersSought, 0);
    QVERIFY2(rig.host.shown[0].detail.startsWith(QStringLiteral("No whole reply")),
             qPrintable(rig.host.shown[0].detail));
    rig.forget();
    rig.enter(LinkState::Upload);
    rig.link.onPortFailed("/dev/ttyUSB0: Input/output error");
    rig.ticks(4);
    QVERIFY(
        rig.host.shown[0].detail.startsWith(QStringLiteral("/dev/ttyUSB0: Input/output error")));
    rig.host.sharersNamed = true;
    rig.forget();
    rig.enter(LinkState::Upload);
    rig.ticks(4);
    // The count runs over the whole Rig, so 1 also shows that the two earlier timeouts did not
    // search, and that this one searched just once.
    QCOMPARE(rig.port.sharersSought, 1);
    QVERIFY(rig.host.shown[0].detail.contains(QStringLiteral("also open in")));
}

void TestLinkController::lineErrorsAreTold_data() {
    QTest::addColumn<LinkState>("transfer");
    QTest::addColumn<LineErrors>("errors");
    QTest::addColumn<QString>("told"); // what leads the detail
    const QString check = QStringLiteral(
        ": check that the panel runs at 9600 baud, and the wiring and its termination.");
    QTest::newRow("none") << LinkState::Upload << LineErrors{} << "No whole reply";
    QTest::newRow("framing errors") << LinkState::Upload << LineErrors{3, 0, 0, 0}
                                    << QStringLiteral("The line reported 3 framing errors") + check;
    QTest::newRow("one of each")
        << LinkState::Download << LineErrors{1, 1, 1, 1}
        << QStringLiteral("The line reported 1 framing error, 1 parity error, 1 overrun, 1 break") +
               check;
    // The four values stand for framing, overrun, parity and break, as this row shows: {0, 2, 0,
    // 5} is 2 overruns and 5 breaks. The text names parity before overruns, leaves out zero counts
    // and uses the singular for 1.
    QTest::newRow("overruns and breaks")
        << LinkState::Download << LineErrors{0, 2, 0, 5}
        << QStringLiteral("The line reported 2 overruns, 5 breaks") + check;
}

// Errors that arrive during a transfer are told with its timeout, after the port's own failure.
void TestLinkController::lineErrorsAreTold() {
    QFETCH(LinkState, transfer);
    QFETCH(LineErrors, errors);
    QFETCH(QString, told);
    Rig rig;
    rig.port.errors = LineErrors{9, 9, 9, 9}; // from before the transfer: not told
    rig.enter(transfer);
    // Set after the transfer has begun and read when it times out, so the counts must be those
    // present at the failure.
    rig.port.errors = errors;
    rig.ticks(transfer == LinkState::Upload ? 4 : 3);
    QCOMPARE(rig.host.shown.size(), std::size_t(1));
    const QString detail = rig.host.shown[0].detail;
    QVERIFY2(detail.startsWith(told), qPrintable(detail));
}

// Runs the tests without creating an application object, which suits them because they call the
// link directly and need no event loop. The include below brings in moc's output for the Q_OBJECT
// class defined in this source file.
QTEST_APPLESS_MAIN(TestLinkController)
#include "tst_linkcontroller.moc"
