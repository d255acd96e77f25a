// The link controller driven through fakes by a sequence of operations read from the input:
// commands, arriving bytes and notifications, ticks, port failures, failing opens and sends,
// address texts and port settings of every kind, failing encodes. Any of these can also be
// planted at a site (inside a send, a readAll, a decode, an encode or a shown message) and is
// then delivered from there, as a port's wait or a modal box's event loop would deliver it.
//
// Rules, checked where the fakes are called and after every operation:
//  - a transfer starts when its last frame has been sent (the read request, write frame 3):
//    the state is then UPLOAD or DOWNLOAD with counter 0, and the timer is switched on at
//    once; a later read replaces a transfer under way, which then ends without an outcome;
//  - outside the moment a transfer ends, the state is IDLE, UPLOAD or DOWNLOAD exactly as the
//    transfer under way says; IDLE has counter 0, UPLOAD at most 3, DOWNLOAD at most 2;
//  - UPLOAD COMPLETED, UPLOAD FAIL and DOWNLOAD FAIL end the read or write under way, are shown
//    with the state IDLE, counter 0 and the timer just switched off; a completed read was
//    first decoded, once, from the reply just read (address byte 1, image bytes 4..117); a
//    failure comes only after at least 4 (read) or 3 (write) ticks since the command that
//    started it, and its detail leads with the reason of the last port failure during the
//    transfer, if there was one, before what was used and what to check;
//  - DOWNLOAD COMPLETED is either the change just sent (state untouched) or ends the write
//    under way, shown IDLE with counter 0, after an acknowledgement naming the address shown;
//  - "Invalid Port Number." follows, and only follows, a failed open or send or an unusable
//    port setting, with its detail, as the kind that says which: the port not opened (open or
//    setting), a send failed with nothing sent, or a write cut short after some frames;
//  - INVALID ADDRESS only for a command whose address text is not a byte (or a new address
//    not 1..247), before it has sent anything;
//  - frames: only the read request in a read, write frames 1, 2, 3 of the encoded image at the
//    address shown, 250 ms apart, in a write that found the link idle once encoded, the
//    address change of the texts shown in a change; only on an open port, stopping at the
//    first failed send; the port is opened with the number set, only when closed;
//  - replies are read only after the 500 ms pause; bytes before a reply or acknowledgement
//    that are the end of the read's or write's own frames (an adapter's echo) are no part of
//    it; a port that failed is closed before anything more is shown.
// An operation during which nothing planted was delivered is also checked for its whole
// effect: a tick counts or times out, a reply or acknowledgement completes, a command starts
// its transfer or refuses.

#include "Crc16.h"
#include "Frames.h"
#include "FuzzCheck.h"
#include "LinkController.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace orvex;

// Digits only, then the value; written apart from the program's own parser.
std::optional<int> number(std::string_view t, int lo, int hi) {
    if (t.empty() || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const std::size_t first = std::min(t.find_first_not_of('0'), t.size());
    const std::string_view digits = t.substr(first);
    if (digits.size() > 6)
        return std::nullopt;
    const int v = digits.empty() ? 0 : std::stoi(std::string(digits));
    if (v < lo || v > hi)
        return std::nullopt;
    return v;
}

// The message as the user is told it; an ignored command is told nothing.
std::string messageName(LinkMessage m) {
    const std::string_view text = messageText(m);
    return text.empty() ? std::string("an ignored command") : std::string(text);
}

enum class Transfer { None, Read, Write };
enum class Event : std::uint8_t {
    Tick,
    Data,
    OtherNotification,
    PortFailed,
    ReadCommand,
    WriteCommand,
    ChangeCommand,
    AckArrives,
    ReplyArrives,
    Count
};
enum Site : std::uint8_t { AtSend, AtReadAll, AtEncode, AtNotify, SiteCount };

struct Command {
    Event kind;
    bool encoded = false; // a write whose encode returned an image with the link idle
    ConfigImage image{};
    std::uint8_t address = 0; // the panel's address the command went to
    std::uint8_t next = 0;    // a change's new address
    std::size_t sent = 0;
};

struct World;

class Port : public SerialPort {
  public:
    explicit Port(World& w) : w_(w) {}
    bool isOpen() const override { return open_; }
    PortResult open(int port) override;
    PortResult send(const Bytes& frame) override;
    Bytes readAll() override;
    void close() override;

    bool open_ = false;
    Bytes waiting;
    bool failOpen = false;
    bool failSend = false;

  private:
    World& w_;
};

class Pause : public Sleeper {
  public:
    explicit Pause(World& w) : w_(w) {}
    void sleepMs(int ms) override;

  private:
    World& w_;
};

// The window's side: it encodes, reads the new address typed, and takes every outcome.
class Host : public LinkHost, public Clock {
  public:
    explicit Host(World& w) : w_(w) {}
    std::optional<ConfigImage> encode();
    void decode(std::uint8_t address, const ReadImage& image);
    CommPortSetting commPortSetting() const override;
    void start() override;
    void stop() override;
    void finished(const LinkOutcome& outcome) override;
    std::string portInUse(int number, const std::string& /*device*/) const override {
        return "port " + std::to_string(number);
    }
    std::string addressAdvice() const override { return "that the fuzzed address is right"; }

    std::uint8_t current = 1; // the panel's address as the window holds it
    std::string next = "2";   // the new address as typed
    CommPortSetting setting{"1", std::nullopt};
    bool encodeFails = false;
    std::uint8_t imageSeed = 0;

  private:
    World& w_;
};

struct World {
    Port port{*this};
    Pause pause{*this};
    Host host{*this};
    LinkController link{port, pause, host, host};

    // What the transfer under way is, as the fakes have seen it start and end.
    Transfer active = Transfer::None;
    Transfer starting = Transfer::None;    // last frame sent, timer not yet on
    std::string failureReason;             // last port failure during the transfer
    std::optional<std::uint8_t> writtenTo; // the address the last write went to
    long ticks = 0;                        // ticks delivered so far
    long ticksAtOperation = 0;             // at the start of the current top-level operation
    long ticksAtStart = 0;                 // ticksAtOperation of the command that started it
    bool timerJustOff = false;
    bool decoded = false;
    bool changeSent = false;
    std::optional<std::string> portFailureDetail; // a failed open or send, not yet shown
    std::optional<std::string> settingFailure;    // an unusable setting, not yet shown
    std::optional<LinkMessage> portFailureKind;   // what either of them is to be told as
    bool failedNotClosed = false;
    Bytes lastRead;
    Bytes transferSent;      // the frames of the last read or write begun, for telling their echo
    std::vector<int> pauses; // since the last send or readAll
    std::deque<Command> commands;   // references stay valid while nested commands come and go
    std::vector<LinkMessage> shown; // in the current top-level operation
    std::array<std::deque<Event>, SiteCount> planted;
    long delivered = 0; // planted events delivered
    int depth = 0;
    int failures = 0;

    LinkState expectedState() const {
        switch (active) {
        case Transfer::Read:
            return LinkState::Upload;
        case Transfer::Write:
            return LinkState::Download;
        case Transfer::None:
            break;
        }
        return LinkState::Idle;
    }

    // What holds at every call into the fakes except close, the timer and the message box.
    void steady(const char* where) {
        const auto at = [where] { return std::string(" (at ") + where + ")"; };
        FUZZ_REQUIRE(starting == Transfer::None, "the timer starts with the transfer" + at());
        FUZZ_REQUIRE(!timerJustOff && !decoded, "a transfer's end is shown at once" + at());
        FUZZ_REQUIRE(link.state() == expectedState(), "the state is the transfer under way" + at());
        const int limit = active == Transfer::Read ? 3 : active == Transfer::Write ? 2 : 0;
        FUZZ_REQUIRE(link.counter() >= 0 && link.counter() <= limit,
                     "the counter stays below its timeout (0 when idle)" + at());
    }

    void plantedAt(Site s) {
        if (planted[s].empty() || depth > 12)
            return;
        const Event e = planted[s].front();
        planted[s].pop_front();
        ++delivered;
        ++depth;
        deliver(e);
        --depth;
    }

    // As the window's adapter does each: a write is encoded first, a change's new address is
    // read from its box, and only numbers reach the link.
    void command(Event kind) {
        commands.push_back({kind});
        Command& c = commands.back();
        c.address = host.current;
        switch (kind) {
        case Event::ReadCommand:
            link.read();
            break;
        case Event::WriteCommand:
            if (const auto image = host.encode()) {
                c.encoded = link.state() == LinkState::Idle;
                link.write(c.address, *image);
            }
            break;
        default:
            if (const auto next = number(host.next, 1, 247)) {
                c.next = static_cast<std::uint8_t>(*next);
                link.changeAddress(c.address, c.next);
            }
            break;
        }
        commands.pop_back();
    }

    void arrive(const Bytes& b) {
        if (port.open_)
            port.waiting.insert(port.waiting.end(), b.begin(), b.end());
        link.onPortNotification(true);
    }

    Bytes ackFor(std::uint8_t address) const { return {address, 0x21, 0x5A, 0xA5}; }

    Bytes replyFrom(std::uint8_t address, std::uint8_t seed) const {
        Bytes r(frame::kReadReplySize);
        for (std::size_t i = 0; i < r.size(); ++i)
            r[i] = static_cast<std::uint8_t>(seed + i * 3);
        r[0] = address;
        return r;
    }

    void portFailed() {
        const std::string reason = "line gone " + std::to_string(++failures);
        if (active != Transfer::None)
            failureReason = reason;
        failedNotClosed = port.open_ || failedNotClosed;
        link.onPortFailed(reason);
    }

    void deliver(Event e) {
        switch (e) {
        case Event::Tick:
            ++ticks;
            link.onTimerTick();
            break;
        case Event::Data:
            link.onPortNotification(true);
            break;
        case Event::OtherNotification:
            link.onPortNotification(false);
            break;
        case Event::PortFailed:
            portFailed();
            break;
        case Event::AckArrives:
            arrive(ackFor(writtenTo.value_or(host.current)));
            break;
        case Event::ReplyArrives:
            arrive(replyFrom(7, 40));
            break;
        default:
            command(e);
            break;
        }
    }

    void onShown(LinkMessage m, const std::string& detail);

    // What was read, less an echo of the transfer's own frames before it: the bytes beyond the
    // answer's length, when they are the end of what was sent.
    Bytes answer(LinkState state) const {
        const std::size_t size = state == LinkState::Download ? 4 : frame::kReadReplySize;
        if (lastRead.size() <= size)
            return lastRead;
        const std::size_t extra = lastRead.size() - size;
        if (extra > transferSent.size())
            return lastRead;
        const Bytes head(lastRead.begin(), lastRead.begin() + long(extra));
        const Bytes sentEnd(transferSent.end() - long(extra), transferSent.end());
        return head == sentEnd ? Bytes(lastRead.begin() + long(extra), lastRead.end()) : lastRead;
    }
};

PortResult Port::open(int port) {
    w_.steady("open");
    FUZZ_REQUIRE(!open_, "the port is opened only when closed");
    FUZZ_REQUIRE(!w_.settingFailure && port == number(w_.host.setting.text, 1, 255),
                 "the port opened is the number set");
    if (failOpen) {
        failOpen = false;
        w_.portFailureDetail = "cannot open " + std::to_string(port);
        w_.portFailureKind = LinkMessage::PortNotOpened;
        return PortResult::failure(*w_.portFailureDetail);
    }
    open_ = true;
    return PortResult::success();
}

PortResult Port::send(const Bytes& f) {
    w_.steady("send");
    FUZZ_REQUIRE(open_, "frames go only to an open port");
    FUZZ_REQUIRE(!w_.commands.empty(), "frames are sent only by a command");
    Command& c = w_.commands.back();
    Bytes want;
    bool last = true;
    switch (c.kind) {
    case Event::ReadCommand:
        FUZZ_REQUIRE(c.sent == 0, "a read sends one frame");
        want = {0xAA, 0x20};
        appendCrc(want);
        break;
    case Event::WriteCommand: {
        FUZZ_REQUIRE(c.encoded, "a write sends only an image it encoded with the link idle");
        FUZZ_REQUIRE(c.sent < 3, "a write sends three frames");
        const auto frames = BuildWriteFrames(c.address, writePayload1(c.image),
                                             writePayload2(c.image), writePayload3(c.image));
        want = frames[c.sent];
        last = c.sent == 2;
        const std::vector<int> gap = c.sent == 0 ? std::vector<int>{} : std::vector<int>{250};
        FUZZ_REQUIRE(w_.pauses == gap, "write frames follow each other 250 ms apart");
        break;
    }
    default:
        FUZZ_REQUIRE(c.sent == 0, "a change sends one frame");
        want = BuildAddressChange(c.address, c.next);
        break;
    }
    FUZZ_REQUIRE(f == want, "frame " + std::to_string(c.sent + 1) + " is the one asked for");
    if (c.kind != Event::ChangeCommand) {
        if (c.sent == 0)
            w_.transferSent.clear();
        w_.transferSent.insert(w_.transferSent.end(), f.begin(), f.end());
    }
    ++c.sent;
    w_.pauses.clear();
    w_.plantedAt(AtSend);
    if (failSend) {
        failSend = false;
        w_.portFailureDetail = "not sent " + std::to_string(f.size());
        w_.portFailureKind = c.kind == Event::WriteCommand && c.sent > 1
                                 ? LinkMessage::WriteCutShort
                                 : LinkMessage::SendFailed;
        return PortResult::failure(*w_.portFailureDetail);
    }
    if (c.kind == Event::ChangeCommand)
        w_.changeSent = true;
    else if (last)
        w_.starting = c.kind == Event::ReadCommand ? Transfer::Read : Transfer::Write;
    if (c.kind == Event::WriteCommand && last)
        w_.writtenTo = c.address;
    return PortResult::success();
}

Bytes Port::readAll() {
    w_.steady("readAll");
    FUZZ_REQUIRE(w_.pauses == std::vector<int>{500}, "a reply is read after a 500 ms pause");
    w_.pauses.clear();
    Bytes out;
    out.swap(waiting);
    w_.lastRead = out;
    w_.plantedAt(AtReadAll);
    return out;
}

void Port::close() {
    open_ = false;
    waiting.clear();
    w_.failedNotClosed = false;
}

void Pause::sleepMs(int ms) {
    w_.pauses.push_back(ms);
}

std::optional<ConfigImage> Host::encode() {
    w_.steady("encode");
    FUZZ_REQUIRE(!w_.commands.empty() && w_.commands.back().kind == Event::WriteCommand,
                 "only a write encodes");
    Command& c = w_.commands.back();
    for (std::size_t i = 0; i < c.image.size(); ++i)
        c.image[i] = static_cast<std::uint8_t>(imageSeed + i * 7);
    const bool fails = encodeFails;
    w_.plantedAt(AtEncode); // what the write goes on to do is decided after the box has closed
    if (fails)
        return std::nullopt;
    return c.image;
}

void Host::decode(std::uint8_t address, const ReadImage& image) {
    FUZZ_REQUIRE(w_.active == Transfer::Read, "only a read decodes");
    const Bytes r = w_.answer(LinkState::Upload);
    FUZZ_REQUIRE(r.size() == 118 && address == r[0] &&
                     std::equal(image.begin(), image.end(), r.begin() + 3),
                 "decode gets the address and image of the reply just read");
    w_.decoded = true;
    current = address; // as the window shows the panel's address
}

CommPortSetting Host::commPortSetting() const {
    w_.steady("setting");
    FUZZ_REQUIRE(!w_.port.open_, "the setting is read only to open the port");
    if (setting.unreadable)
        w_.settingFailure = *setting.unreadable;
    else if (!number(setting.text, 1, 255))
        w_.settingFailure = "";
    if (w_.settingFailure)
        w_.portFailureKind = LinkMessage::PortNotOpened;
    return setting;
}

void Host::start() {
    FUZZ_REQUIRE(!w_.timerJustOff, "timer calls come one at a time");
    FUZZ_REQUIRE(w_.starting != Transfer::None, "the timer starts only with a transfer");
    w_.active = std::exchange(w_.starting, Transfer::None);
    FUZZ_REQUIRE(w_.link.state() == w_.expectedState() && w_.link.counter() == 0,
                 "a transfer starts with its state and counter 0");
    w_.failureReason.clear();
    w_.ticksAtStart = w_.ticksAtOperation;
}

void Host::stop() {
    FUZZ_REQUIRE(!w_.timerJustOff, "timer calls come one at a time");
    FUZZ_REQUIRE(w_.starting == Transfer::None && w_.active != Transfer::None &&
                     w_.link.state() != LinkState::Idle,
                 "the timer stops only when a transfer ends");
    w_.timerJustOff = true;
}

void World::onShown(LinkMessage m, const std::string& detail) {
    const std::string name = messageName(m);
    FUZZ_REQUIRE(starting == Transfer::None, name + " comes after the work before it");
    FUZZ_REQUIRE(!failedNotClosed, "a failed port is closed before " + name);
    if (portFailureDetail || settingFailure)
        FUZZ_REQUIRE(portFailureKind && m == *portFailureKind,
                     "a port failure is told as its kind, not " + name);
    FUZZ_REQUIRE(isPortFailure(m) == (portFailureDetail || settingFailure),
                 "only a port failure is told as one");
    const bool ends = m == LinkMessage::UploadCompleted || m == LinkMessage::UploadFail ||
                      m == LinkMessage::DownloadFail ||
                      (m == LinkMessage::DownloadCompleted && !changeSent);
    FUZZ_REQUIRE(timerJustOff == (ends && m != LinkMessage::DownloadCompleted),
                 "the timer stops with every FAIL and UPLOAD COMPLETED, and only then");
    FUZZ_REQUIRE(decoded == (m == LinkMessage::UploadCompleted), "a read completes once decoded");
    timerJustOff = false;
    decoded = false;
    switch (m) {
    case LinkMessage::UploadCompleted:
    case LinkMessage::UploadFail:
        FUZZ_REQUIRE(active == Transfer::Read, name + " ends a read under way");
        break;
    case LinkMessage::DownloadFail:
        FUZZ_REQUIRE(active == Transfer::Write, name + " ends a write under way");
        break;
    case LinkMessage::DownloadCompleted:
        if (changeSent)
            break;
        FUZZ_REQUIRE(active == Transfer::Write, name + " ends a write under way");
        {
            const Bytes a = answer(LinkState::Download);
            FUZZ_REQUIRE(a.size() == 4 && a[1] == 0x21 && writtenTo == a[0],
                         "a write completes on an acknowledgement naming the address written to");
        }
        break;
    case LinkMessage::WriteCutShort:
        FUZZ_REQUIRE(portFailureDetail && detail.rfind(*portFailureDetail, 0) == 0 &&
                         detail.find("had already been sent") != std::string::npos,
                     "a write cut short tells the port's failure, then what had left");
        break;
    case LinkMessage::PortNotOpened:
    case LinkMessage::SendFailed:
        if (portFailureDetail)
            FUZZ_REQUIRE(detail == *portFailureDetail, "the port's failure is the detail");
        else if (settingFailure && !host.setting.unreadable)
            FUZZ_REQUIRE(detail.rfind("Comm Port \"", 0) == 0 &&
                             detail.ends_with("\" is not a port number from 1 to 255"),
                         "a bad setting is named in the detail, got: " + detail);
        else
            FUZZ_REQUIRE(settingFailure && detail == *settingFailure,
                         name + " only for a failed port or setting, with its detail");
        break;
    case LinkMessage::NotAPortNumber:
    case LinkMessage::InvalidAddress:
    case LinkMessage::Ignored:
        FUZZ_REQUIRE(false, name + " never reaches the box: the link's calls take numbers");
        break;
    }
    if (m == LinkMessage::UploadFail || m == LinkMessage::DownloadFail) {
        const long need = m == LinkMessage::UploadFail ? 4 : 3;
        FUZZ_REQUIRE(ticks - ticksAtStart >= need, name + " only after its timeout");
        // The port's own failure during the transfer leads; what was used and what to check
        // follows, and only that when the port did not fail.
        const std::string said =
            m == LinkMessage::UploadFail ? "No whole reply to the read" : "The panel at address";
        const std::string lead = failureReason.empty() ? said : failureReason + "\n" + said;
        FUZZ_REQUIRE(detail.rfind(lead, 0) == 0,
                     name + " tells the port's failure during it, then what to check");
        // With nothing come, the cable and power lead the checks; with bytes come (told before
        // it), the address and another talker on the line.
        const std::string advice = host.addressAdvice();
        FUZZ_REQUIRE(m == LinkMessage::UploadFail || detail.ends_with(", and " + advice + ".") ||
                         detail.ends_with(" Check " + advice +
                                          ", and that no other device talks on this line."),
                     name + " ends with where the host sends the user to check the address");
    } else if (!isPortFailure(m) && m != LinkMessage::InvalidAddress) {
        FUZZ_REQUIRE(detail.empty(), name + " has no detail");
    }
    if (ends) {
        active = Transfer::None;
        FUZZ_REQUIRE(link.state() == LinkState::Idle && link.counter() == 0,
                     name + " is shown IDLE with counter 0");
    }
    FUZZ_REQUIRE(link.state() == expectedState(), name + " is shown in the state of the transfer");
    changeSent = false;
    portFailureDetail.reset();
    settingFailure.reset();
    portFailureKind.reset();
    shown.push_back(m);
}

// A command the link ignores sends nothing and is told nowhere; a read's reply is decoded and a
// change's address taken before the box is shown.
void Host::finished(const LinkOutcome& o) {
    if (o.message == LinkMessage::Ignored) {
        FUZZ_REQUIRE(!w_.commands.empty() && w_.commands.back().sent == 0,
                     "only a command is ignored, and it sends nothing");
        return;
    }
    if (o.reply)
        decode(o.reply->address, o.reply->image);
    if (o.newAddress) {
        FUZZ_REQUIRE(w_.changeSent && !w_.commands.empty() &&
                         *o.newAddress == w_.commands.back().next,
                     "the address shown becomes the one just sent");
        current = *o.newAddress;
    }
    w_.onShown(o.message, o.detail);
    w_.plantedAt(AtNotify);
}

struct Reader {
    const std::uint8_t* p;
    std::size_t n;
    bool empty() const { return n == 0; }
    std::uint8_t byte() {
        if (n == 0)
            return 0;
        --n;
        return *p++;
    }
    std::string text() {
        static constexpr std::array<const char*, 11> kTexts{
            "1", "247", "0", "255", "256", "", "abc", " 3", "007", "12a", "99999999999"};
        const std::uint8_t b = byte();
        if (b < 0xC0)
            return kTexts[b % kTexts.size()];
        std::string t;
        for (int k = b & 7; k > 0 && n > 0; --k)
            t.push_back(static_cast<char>(byte()));
        return t;
    }
};

// One top-level operation; those during which nothing planted was delivered are also
// checked for their whole effect.
void operate(World& w, Reader& in) {
    const std::uint8_t op = in.byte();
    const long deliveredBefore = w.delivered;
    const LinkState before = w.link.state();
    const int counterBefore = w.link.counter();
    const bool openBefore = w.port.open_;
    const bool portTrouble =
        w.port.failSend || (!w.port.open_ && (w.port.failOpen || w.host.setting.unreadable ||
                                              !number(w.host.setting.text, 1, 255)));
    const bool encodeFails = w.host.encodeFails;
    Bytes arriving;
    w.shown.clear();
    w.ticksAtOperation = w.ticks;
    const auto plain = [&] { return w.delivered == deliveredBefore; };
    switch (op % 17) {
    case 0:
        w.command(Event::ReadCommand);
        if (plain() && !portTrouble)
            FUZZ_REQUIRE(w.shown.empty() && w.link.state() == LinkState::Upload,
                         "a read with a working port starts");
        break;
    case 1:
        w.command(Event::WriteCommand);
        if (plain() && (encodeFails || before != LinkState::Idle))
            FUZZ_REQUIRE(w.shown.empty() && w.link.state() == before,
                         "a write not encoded or not idle does nothing");
        else if (plain() && !portTrouble)
            FUZZ_REQUIRE(w.shown.empty() && w.link.state() == LinkState::Download,
                         "a write with a working port starts");
        break;
    case 2: {
        const auto next = number(w.host.next, 1, 247);
        w.command(Event::ChangeCommand);
        if (!next)
            FUZZ_REQUIRE(w.shown.empty() && w.port.open_ == openBefore,
                         "a new address that is not one reaches nothing");
        else if (plain() && !portTrouble)
            FUZZ_REQUIRE(w.shown == std::vector{LinkMessage::DownloadCompleted} &&
                             w.host.current == *next && w.link.state() == before,
                         "a change with a working port completes and leaves the transfer alone");
        break;
    }
    case 3:
        w.deliver(Event::Tick);
        if (plain()) {
            const int limit = before == LinkState::Upload     ? 4
                              : before == LinkState::Download ? 3
                                                              : 0;
            if (limit == 0)
                FUZZ_REQUIRE(w.shown.empty(), "a tick while idle does nothing");
            else if (counterBefore + 1 == limit)
                FUZZ_REQUIRE(w.shown == std::vector{before == LinkState::Upload
                                                        ? LinkMessage::UploadFail
                                                        : LinkMessage::DownloadFail},
                             "the last tick of a timeout fails the transfer");
            else
                FUZZ_REQUIRE(w.shown.empty() && w.link.counter() == counterBefore + 1,
                             "a tick counts towards the timeout");
        }
        break;
    case 4: {
        const std::size_t length = in.byte() % 130;
        for (std::size_t i = 0; i < length && !in.empty(); ++i)
            arriving.push_back(in.byte());
        break;
    }
    case 5:
        arriving = w.replyFrom(in.byte(), in.byte());
        break;
    case 6: {
        const std::uint8_t b = in.byte();
        arriving = w.ackFor((b & 1) != 0 ? w.writtenTo.value_or(w.host.current) : b);
        break;
    }
    case 7:
        w.deliver(Event::Data);
        break;
    case 8:
        w.deliver(Event::OtherNotification);
        if (plain())
            FUZZ_REQUIRE(w.shown.empty() && w.link.state() == before &&
                             w.link.counter() == counterBefore,
                         "a notification of another kind changes nothing");
        break;
    case 9:
        w.portFailed();
        FUZZ_REQUIRE(!w.port.open_, "a port that failed is closed");
        break;
    case 10:
        w.port.failOpen = true;
        break;
    case 11:
        w.port.failSend = true;
        break;
    case 12:
        w.host.current = in.byte();
        break;
    case 13:
        w.host.next = in.text();
        break;
    case 14: {
        const std::uint8_t b = in.byte();
        w.host.setting = {in.text(), std::nullopt};
        if (b % 5 == 0)
            w.host.setting.unreadable = "settings.conf: Permission denied";
        break;
    }
    case 15:
        w.host.encodeFails = !w.host.encodeFails;
        w.host.imageSeed = in.byte();
        break;
    default: {
        const std::uint8_t site = in.byte();
        w.planted[site % SiteCount].push_back(
            static_cast<Event>(in.byte() % static_cast<std::uint8_t>(Event::Count)));
        break;
    }
    }
    if (op % 17 == 4 || op % 17 == 5 || op % 17 == 6) {
        w.arrive(arriving);
        if (plain()) {
            FUZZ_REQUIRE(w.lastRead == (openBefore ? arriving : Bytes{}),
                         "what arrived is read once, whole");
            const Bytes r = w.answer(before);
            if (before == LinkState::Download && r.size() == 4 && r[1] == 0x21 &&
                r[0] == w.writtenTo)
                FUZZ_REQUIRE(w.shown == std::vector{LinkMessage::DownloadCompleted},
                             "an acknowledgement completes the write");
            else if (before == LinkState::Upload && r.size() == 118)
                FUZZ_REQUIRE(w.shown == std::vector{LinkMessage::UploadCompleted},
                             "a whole reply completes the read");
            else
                FUZZ_REQUIRE(w.shown.empty() && w.link.state() == before &&
                                 w.link.counter() == counterBefore,
                             "bytes that are no answer change nothing");
        }
    }
    w.steady("end of operation");
    FUZZ_REQUIRE(!w.failedNotClosed, "a failed port is closed by the end of the operation");
    FUZZ_REQUIRE(!w.portFailureDetail && !w.settingFailure && !w.changeSent,
                 "every command's outcome is shown");
}

} // namespace

extern "C" int ORVEX_FUZZ_ENTRY(const std::uint8_t* data, std::size_t size) {
    World w;
    Reader in{data, size};
    while (!in.empty())
        operate(w, in);
    return 0;
}
