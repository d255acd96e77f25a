// The vote that trusts a panel's reply only when another says the same, and what counts as a
// conversation that went well.
#include "ReplyVote.h"

#include <QtTest>

using namespace orvex;
using namespace orvex::panel;

namespace {

// A reply from address `address` whose image is all `fill`, with byte `flipped` (when given)
// one bit off, as a noisy line makes it.
ReadReply reply(std::uint8_t address, std::uint8_t fill = 0x10, int flipped = -1) {
    ReadReply r;
    r.address = address;
    r.image.fill(fill);
    // A negative index leaves the image uniform. With the default fill a flip turns 0x10 into
    // 0x14, so two replies flipped at different places differ in two bytes, not one.
    if (flipped >= 0)
        r.image[std::size_t(flipped)] ^= 0x04;
    return r;
}

} // namespace

// A test-data column or QFETCH needs a type known to Qt's meta-type system, so both vectors are
// declared here, outside any namespace as the macro requires.
Q_DECLARE_METATYPE(std::vector<ReadReply>)
Q_DECLARE_METATYPE(std::vector<bool>)

class TestReplyVote : public QObject {
    Q_OBJECT
  private slots:
    void agreesOnlyWithTheSame_data();
    void agreesOnlyWithTheSame();
    void disagreementSaysWhy_data();
    void disagreementSaysWhy();
    void okOnlyForACompletedConversation_data();
    void okOnlyForACompletedConversation();
};

// Each row gives the replies in the order they arrive and, for each, whether the vote settles on
// it. `agreed` must be as long as `replies`, since the test walks both with one index.
void TestReplyVote::agreesOnlyWithTheSame_data() {
    QTest::addColumn<std::vector<ReadReply>>("replies");
    QTest::addColumn<std::vector<bool>>("agreed"); // after each reply
    QTest::addColumn<bool>("exhausted");           // after the last
    QTest::newRow("two the same") << std::vector{reply(1), reply(1)} << std::vector{false, true}
                                  << false;
    QTest::newRow("the same image from another address")
        << std::vector{reply(1), reply(2)} << std::vector{false, false} << false;
    QTest::newRow("one bit off in the first byte")
        << std::vector{reply(1), reply(1, 0x10, 0)} << std::vector{false, false} << false;
    // Positions count from 0, so the last of the 113 bytes a backup keeps is byte 112. A flip
    // there still blocks agreement; one place further on it no longer does.
    QTest::newRow("one bit off in the last byte a backup keeps")
        << std::vector{reply(1), reply(1, 0x10, int(kImageSize) - 1)} << std::vector{false, false}
        << false;
    // The reply's two last bytes are never looked at: they must not decide the vote.
    QTest::newRow("one bit off in byte 113, never looked at")
        << std::vector{reply(1), reply(1, 0x10, int(kImageSize))} << std::vector{false, true}
        << false;
    QTest::newRow("one bit off in byte 114, never looked at")
        << std::vector{reply(1), reply(1, 0x10, int(kReadImageSize) - 1)}
        << std::vector{false, true} << false;
    // The second reply holds 0x14 in byte 7 and matches nothing. The third is held against both
    // earlier replies, not just its neighbour, and so finds the first.
    QTest::newRow("the third agrees with the first, past the second's flip")
        << std::vector{reply(1), reply(1, 0x10, 7), reply(1)} << std::vector{false, false, true}
        << true;
    QTest::newRow("the third agrees with the second")
        << std::vector{reply(1, 0x10, 3), reply(1), reply(1)} << std::vector{false, false, true}
        << true;
    QTest::newRow("three that all differ")
        << std::vector{reply(1), reply(1, 0x10, 3), reply(1, 0x10, 9)}
        << std::vector{false, false, false} << true;
}

void TestReplyVote::agreesOnlyWithTheSame() {
    QFETCH(std::vector<ReadReply>, replies);
    QFETCH(std::vector<bool>, agreed);
    QFETCH(bool, exhausted);
    // A fresh vote for each row, because agrees() remembers the replies it has seen.
    ReplyVote vote;
    for (std::size_t i = 0; i < replies.size(); ++i) {
        QVERIFY(!vote.exhausted()); // another read is due before the last one is taken
        QCOMPARE(vote.agrees(replies[i]), agreed[i]);
    }
    // Exhaustion follows the number of replies, not their agreement: it is false after two even
    // when they match, and true after three even when the third matched.
    QCOMPARE(vote.exhausted(), exhausted);
}

// The figure told is the smallest over all pairs. In the first row replies one and two differ only
// in byte 3 (0x10 against 0x14), while the third, all 0x11, differs from both in all 113 bytes. In
// the second row the address counts as one more difference: 1 against 2, plus byte 3, makes 2.
void TestReplyVote::disagreementSaysWhy_data() {
    QTest::addColumn<std::vector<ReadReply>>("replies");
    QTest::addColumn<QString>("closest");
    QTest::newRow("one byte apart at the closest")
        << std::vector{reply(1), reply(1, 0x10, 3), reply(1, 0x11)}
        << "the closest two differ in 1 byte of the 113 bytes a backup keeps";
    QTest::newRow("the address and a byte apart")
        << std::vector{reply(1), reply(2, 0x10, 3), reply(3, 0x12)}
        << "the closest two differ in 2 bytes of the 113";
}

void TestReplyVote::disagreementSaysWhy() {
    QFETCH(std::vector<ReadReply>, replies);
    QFETCH(QString, closest);
    ReplyVote vote;
    for (const ReadReply& r : replies)
        QVERIFY(!vote.agrees(r));
    // Asked only once three replies have failed to agree, since its text tells of three reads and
    // their closest pair.
    const Outcome o = vote.disagreement();
    QVERIFY(!o.ok());
    QCOMPARE(o.message, LinkMessage::UploadFail);
    QVERIFY2(o.detail.contains(QStringLiteral("no two of 3 reads agreed")), qPrintable(o.detail));
    QVERIFY2(o.detail.contains(closest), qPrintable(o.detail));
    // With no refusal and no signal set, it is the message alone that makes ok() false here.
    QVERIFY(o.refused.isEmpty());
    QCOMPARE(o.signal, 0);
}

// Success needs three things together: a completed message, an empty refusal and signal 0. The
// last two rows each start from a completed message and spoil just one of the others. The message
// travels as an int and is cast back in the test.
void TestReplyVote::okOnlyForACompletedConversation_data() {
    QTest::addColumn<int>("message");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("ok");
    const auto m = [](LinkMessage message) { return int(message); };
    QTest::newRow("read") << m(LinkMessage::UploadCompleted) << QString() << 0 << true;
    QTest::newRow("written") << m(LinkMessage::DownloadCompleted) << QString() << 0 << true;
    QTest::newRow("no answer") << m(LinkMessage::UploadFail) << QString() << 0 << false;
    QTest::newRow("no ack") << m(LinkMessage::DownloadFail) << QString() << 0 << false;
    QTest::newRow("no port") << m(LinkMessage::PortNotOpened) << QString() << 0 << false;
    QTest::newRow("stopped") << m(LinkMessage::Ignored) << QString() << 2 << false;
    QTest::newRow("ignored") << m(LinkMessage::Ignored) << QString() << 0 << false;
    // An outcome's message alone does not make it a success.
    QTest::newRow("read, then stopped")
        << m(LinkMessage::UploadCompleted) << QString() << 15 << false;
    QTest::newRow("refused") << m(LinkMessage::DownloadCompleted) << QStringLiteral("no inputs")
                             << 0 << false;
}

void TestReplyVote::okOnlyForACompletedConversation() {
    QFETCH(int, message);
    QFETCH(QString, refused);
    QFETCH(int, signal);
    QFETCH(bool, ok);
    // The fields are set by position, so this line depends on the order of Outcome's members.
    const Outcome o{LinkMessage(message), QString(), refused, signal, false};
    QCOMPARE(o.ok(), ok);
}

// No application object is created: the vote is plain computation and needs no event loop.
QTEST_APPLESS_MAIN(TestReplyVote)
#include "tst_replyvote.moc"
