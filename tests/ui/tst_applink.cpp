/*
 * Drives an AppLink joined to a window and a fake port, and checks which bytes go out, what the
 * user is told and what state is left. A test sets up the window or the settings, triggers a
 * window action, then plays the panel's part by handing reply bytes to the link or by ticking the
 * controller by hand. Frames and port numbers collect in the fake port, message boxes in a
 * recording sink and questions in scripted dialogs, so the assertions read those records
 * afterwards. The records grow through a test, which is why later frame counts include the earlier
 * transfers.
 */
#include "AppLink.h"
#include "EditHistory.h"
#include "Encoding.h"
#include "FakePort.h"
#include "FileCommands.h"
#include "Frames.h"
#include "InputProperties.h"
#include "MainWindow.h"
#include "Messages.h"
#include "PortSettings.h"
#include "RecordingSink.h"
#include "ScriptedDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace orvex;

// Lets Bytes be the type of a test data column, as busyCursorWhileWaiting needs. The macro has to
// stand at global scope, outside the namespaces.
Q_DECLARE_METATYPE(orvex::Bytes)

namespace {

// Declaration order matters: store needs dir, settings needs store, window needs messages, and
// link takes references to nearly all the rest. Members are built top down and destroyed bottom
// up, so the link goes first and nothing it refers to dies before it.
struct Fixture {
    QTemporaryDir dir;
    QSettings store{dir.filePath(QStringLiteral("ORVEX-01.conf")), QSettings::IniFormat};
    PortSettings settings{store};
    RecordingSink messages;
    ScriptedDialogs dialogs; // a write to a panel not read is let go ahead
    MainConfigWindow window{messages};
    FakePort port;
    NoSleep sleeper;
    // Counts runs of the callback given to the link, which stands in for opening the Setup dialog.
    int setupShown = 0;
    AppLink link{window, port, sleeper, settings, [this] { ++setupShown; }};
    Fixture() { window.setDialogs(dialogs); }

    // Plays the panel's answer: the fake port is loaded with the bytes and the link is then told
    // there is data, all in one call and without an event loop. The whole reply comes as a single
    // chunk.
    void arrive(const Bytes& b) {
        port.incoming = b;
        link.onPortData();
    }
};

QStringList texts(const Fixture& f) {
    return f.messages.texts();
}

// Builds the panel's answer to a read: three leading bytes, then the configuration image at its
// fixed offset. The bytes not set here stay zero. std::copy checks no bounds, so the image has to
// fit between the offset and kReadReplySize.
Bytes readReply(std::uint8_t address, const ConfigImage& img) {
    Bytes r(frame::kReadReplySize, 0);
    r[0] = address;
    r[1] = 0x20;
    r[2] = 114;
    std::copy(img.begin(), img.end(), r.begin() + frame::kReadReplyImageOffset);
    return r;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot whose name ends in _data supplies the rows
// for its namesake. Each test builds its own window and port, so nothing carries over from one
// test or row to the next.
class TestAppLink : public QObject {
    Q_OBJECT
  private slots:
    void writeSendsWhatTheWindowShows();
    void writeWithValidationFailureSendsNothing();
    void readSetsTheWindow();
    void writeAsksBeforeReplacingAnUnreadPanel_data();
    void writeAsksBeforeReplacingAnUnreadPanel();
    void aPanelReadIsWrittenUnasked();
    void writtenDifferences_data();
    void writtenDifferences();
    void changeAddress();
    void portThatCannotOpen();
    void setupOpensAfterEveryPortFailure_data();
    void setupOpensAfterEveryPortFailure();
    void timeoutsAreToldInTheWindowsWords_data();
    void timeoutsAreToldInTheWindowsWords();
    void opensTheStoredPort();
    void unreadableSettingsAreToldAtTheFirstTransfer();
    void busyCursorWhileWaiting_data();
    void busyCursorWhileWaiting();
};

void TestAppLink::writeSendsWhatTheWindowShows() {
    Fixture f;
    // Editors are numbered from 1 and model inputs from 0, so editor(60) here is inputs[59] in the
    // expected model below.
    f.window.editor(60)->setInputType(QStringLiteral("NC"));
    f.window.writeAction()->trigger();
    QCOMPARE(f.port.opened, std::vector<int>{1}); // nothing stored: "Comm Port" is 1
    QCOMPARE(f.port.sent.size(), std::size_t(3));
    ConfigModel expected;
    expected.inputs[59].contact = Contact::Nc;
    const ConfigImage img = std::get<ConfigImage>(EncodeConfiguration(expected));
    const auto frames =
        BuildWriteFrames(1, writePayload1(img), writePayload2(img), writePayload3(img));
    // The expected frames come from a separate model that differs from the defaults in this one
    // input, so the comparison also shows that the window left everything else at its default.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(f.port.sent[std::size_t(i)], frames[std::size_t(i)]);
    // Index 3 skips the bytes ahead of the payload. Input 60 is bit 59 counted from 0, and 59 = 7
    // * 8 + 3, so it sits in payload byte 7, bit 3; 0xFF with bit 3 cleared is 0xF7.
    QCOMPARE(int(f.port.sent[0][3 + 7]), 0xF7); // input 60's contact bit is clear
    // Three frames but two pauses: the link waits between frames, not after the last one.
    QCOMPARE(f.sleeper.slept, (std::vector<int>{250, 250}));
    QVERIFY(f.window.timer()->isActive());
    QCOMPARE(f.link.controller().state(), LinkState::Download);

    // Checked before the reply on purpose: sending the frames does not make the history clean, the
    // panel's answer does.
    QVERIFY(!f.window.history().isClean());
    f.arrive(Bytes{1, 0x21, 0, 0});
    QCOMPARE(texts(f), QStringList{QStringLiteral("DOWNLOAD COMPLETED")});
    QCOMPARE(f.messages.messages[0].icon, MessageSink::Icon::Information);
    QCOMPARE(f.link.controller().state(), LinkState::Idle);
    // The panel holds what is on screen: closing has nothing to ask.
    QVERIFY(f.window.history().isClean());
}

// Validation comes before the port is touched: with refault checked and no time delay chosen, the
// write ends in one message and the port is not even opened.
void TestAppLink::writeWithValidationFailureSendsNothing() {
    Fixture f;
    f.window.findChild<QCheckBox*>(QStringLiteral("CheckRefault"))->setChecked(true);
    f.window.findChild<QCheckBox*>(QStringLiteral("CheckRefault"))->setChecked(false);
    f.window.findChild<QCheckBox*>(QStringLiteral("CheckRefault"))->setChecked(true);
    f.window.writeAction()->trigger();
    QCOMPARE(texts(f), QStringList{QStringLiteral("Please Select Time Delay")});
    QVERIFY(f.port.sent.empty());
    QVERIFY(f.port.opened.empty());
}

void TestAppLink::readSetsTheWindow() {
    Fixture f;
    f.window.readAction()->trigger();
    // The request is built without an address, so the link learns which panel it has from the
    // first byte of the reply.
    QCOMPARE(f.port.sent, std::vector<Bytes>{BuildReadRequest()});
    QVERIFY(f.window.timer()->isActive());

    ConfigModel m;
    m.inputs[16].contact = Contact::Nc;
    m.global.pointCount = PointCount::P48;
    const ConfigImage img = std::get<ConfigImage>(EncodeConfiguration(m));
    // Address 9 differs from the default of 1, so the address box below can show 9 only if it was
    // taken from the reply.
    f.arrive(readReply(9, img));
    QCOMPARE(texts(f), QStringList{QStringLiteral("UPLOAD COMPLETED")});
    QCOMPARE(f.window.currentAddressBox()->text(), QStringLiteral("9"));
    QCOMPARE(f.window.editor(17)->inputType(), QStringLiteral("NC"));
    QCOMPARE(f.window.currentModel().global.pointCount, PointCount::P48);
    QVERIFY(!f.window.timer()->isActive());
    // One step to undo, and what is on screen is the panel's, as the sheet says.
    QCOMPARE(f.window.history().stack().undoText(), QStringLiteral("Read"));
    QVERIFY(f.window.history().isClean());
    QCOMPARE(f.window.files().sheet().header[2].value,
             QStringLiteral("panel at address 9 on Com1"));

    // The next write goes to the address the panel answered from.
    f.window.writeAction()->trigger();
    // sent[0] is the read request, so index 1 is the first frame of the write.
    QCOMPARE(int(f.port.sent.at(1)[0]), 9);
    QCOMPARE(f.port.opened.size(), std::size_t(1)); // the port stays open
}

void TestAppLink::writeAsksBeforeReplacingAnUnreadPanel_data() {
    QTest::addColumn<bool>("write"); // the answer
    QTest::newRow("Write") << true;
    QTest::newRow("Cancel") << false;
}

// A fresh window holds defaults: a write to a panel nobody has read in this run asks first,
// naming the panel, and sends nothing unless told "Write". Once told, that panel is written to
// without asking again; after Cancel the next write asks again.
void TestAppLink::writeAsksBeforeReplacingAnUnreadPanel() {
    QFETCH(bool, write);
    Fixture f;
    // Port 3 and its device are stored so that the question has to name the chosen port and not
    // the default Com1.
    QVERIFY(f.settings.mapPort(3, QStringLiteral("/dev/ttyS7")).ok());
    QVERIFY(f.settings.storeCommPort(QStringLiteral("3")).ok());
    f.dialogs.goAhead = write;
    f.window.writeAction()->trigger();
    QCOMPARE(f.dialogs.confirmations.size(), 1);
    // A reference into the list of confirmations. The second write below may add to that list and
    // move its elements, so use the reference before then.
    const Dialogs::Confirmation& asked = f.dialogs.confirmations[0];
    QCOMPARE(asked.text, QStringLiteral("Replace the whole configuration of the panel at address "
                                        "1 on Com3 (/dev/ttyS7) with what is on screen?"));
    QVERIFY2(asked.detail.contains(QStringLiteral("not been read")), qPrintable(asked.detail));
    QCOMPARE(asked.go, QStringLiteral("Write"));
    QCOMPARE(asked.otherwise, QStringLiteral("Compare First"));
    QCOMPARE(f.port.sent.size(), write ? std::size_t(3) : std::size_t(0));
    QCOMPARE(f.port.opened, write ? std::vector<int>{3} : std::vector<int>{});
    QCOMPARE(f.link.controller().state(), write ? LinkState::Download : LinkState::Idle);
    QVERIFY(texts(f).isEmpty());
    // Completes the first write. While it waits for its answer another write would do nothing, and
    // the counts below would not be reached.
    if (write)
        f.arrive(Bytes{1, 0x21, 0, 0});

    f.dialogs.goAhead = true;
    f.window.writeAction()->trigger();
    // After "Write" the panel is known: still one question, and 3 + 3 = 6 frames. After "Cancel"
    // nothing was sent the first time, so there is a second question and 0 + 3 = 3 frames.
    QCOMPARE(f.dialogs.confirmations.size(), write ? 1 : 2);
    QCOMPARE(f.port.sent.size(), write ? std::size_t(6) : std::size_t(3));
}

// A read makes the panel known at its port and address; an address change carries it to the new
// address. Another port, or another address typed nowhere but reached by a change from an
// unknown one, is asked about.
void TestAppLink::aPanelReadIsWrittenUnasked() {
    Fixture f;
    // With the answer set to refuse, an unexpected question would also hold back the frames, so
    // the frame counts catch it as well.
    f.dialogs.goAhead = false;
    const ConfigImage fresh = std::get<ConfigImage>(EncodeConfiguration(ConfigModel{}));
    f.window.readAction()->trigger();
    f.arrive(readReply(5, fresh));
    f.window.writeAction()->trigger();
    QVERIFY(f.dialogs.confirmations.isEmpty());
    // One read request plus three write frames.
    QCOMPARE(f.port.sent.size(), std::size_t(4));
    f.arrive(Bytes{5, 0x21, 0, 0});

    f.window.newAddressBox()->setText(QStringLiteral("6"));
    // No reply is played for the change: it is finished once its frame is sent, so the write can
    // follow at once.
    f.window.changeButton()->click();
    f.window.writeAction()->trigger();
    QVERIFY(f.dialogs.confirmations.isEmpty());
    // The 4 frames so far, 1 for the address change and 3 for the second write.
    QCOMPARE(f.port.sent.size(), std::size_t(8));
    f.arrive(Bytes{6, 0x21, 0, 0});

    // Setup chose another port: the panel there has not been read.
    QVERIFY(f.settings.storeCommPort(QStringLiteral("2")).ok());
    // The link has to be told that the stored choice changed; its port is still open from the
    // read.
    f.link.portChoiceStored();
    f.window.writeAction()->trigger();
    QCOMPARE(f.dialogs.confirmations.size(), 1);
    QVERIFY2(f.dialogs.confirmations[0].text.contains(QStringLiteral("address 6 on Com2")),
             qPrintable(f.dialogs.confirmations[0].text));
    // Still 8, because the question was refused.
    QCOMPARE(f.port.sent.size(), std::size_t(8));
}

void TestAppLink::writtenDifferences_data() {
    QTest::addColumn<int>("input"); // whose contact the panel holds as NC; 0 for none
    QTest::addColumn<int>("byte");  // the image byte the panel holds otherwise; -1 for none
    QTest::addColumn<QStringList>("told");
    QTest::newRow("the bytes written") << 0 << -1 << QStringList();
    // The changed contact alters an image byte too, yet one line is expected: a difference that a
    // field explains is not told again as a byte.
    QTest::newRow("a field") << 5 << -1
                             << QStringList{
                                    QStringLiteral("INPUT 5 contact: panel NC, written NO")};
    // A byte that no field of the window shows, as a code this program does not know would.
    QTest::newRow("a byte no field shows")
        << 0 << 50 << QStringList{QStringLiteral("image byte 51: panel %1, written %2")};
    // Byte 45, which nothing reads: a panel may hold its own value there.
    QTest::newRow("the reserved byte") << 0 << 44 << QStringList();
}

// Verify compares bytes: a panel that holds other bytes differs even where every field the
// window shows agrees.
void TestAppLink::writtenDifferences() {
    QFETCH(int, input);
    QFETCH(int, byte);
    QFETCH(QStringList, told);
    files::ConfigFile written;
    const ConfigImage sent = std::get<ConfigImage>(EncodeConfiguration(written.model));
    files::ConfigFile read = written;
    read.readImage = sent;
    if (input > 0) {
        // The image is encoded again after the model changes, so that the panel's fields and its
        // bytes agree, as they would after a real read.
        read.model.inputs[std::size_t(input - 1)].contact = Contact::Nc;
        read.readImage = std::get<ConfigImage>(EncodeConfiguration(read.model));
    }
    // Flipping all eight bits makes the byte differ from the one sent, whatever the encoder put
    // there.
    if (byte >= 0) {
        (*read.readImage)[std::size_t(byte)] ^= 0xFF;
        // Fills in the panel's value first and the written one second, each as two hex digits
        // padded with zero. A byte of 0x0F flipped would read "panel f0, written 0f".
        for (QString& line : told)
            line = line.arg((*read.readImage)[std::size_t(byte)], 2, 16, QLatin1Char('0'))
                       .arg(sent[std::size_t(byte)], 2, 16, QLatin1Char('0'));
    }
    // The qualified name is needed: inside this class the plain name finds the test slot, which
    // hides the function under test.
    QCOMPARE(orvex::writtenDifferences(sent, written, read), told);
}

void TestAppLink::changeAddress() {
    Fixture f;
    // Leaves an unwritten edit on screen, without which the check on the history below would prove
    // nothing.
    f.window.editor(3)->setInputType(QStringLiteral("NC"));
    f.window.newAddressBox()->setText(QStringLiteral("2"));
    f.window.changeButton()->click();
    // One frame, from the current address 1 to the new address 2. Success is told without any
    // reply being played.
    QCOMPARE(f.port.sent, std::vector<Bytes>{BuildAddressChange(1, 2)});
    QCOMPARE(f.window.currentAddressBox()->text(), QStringLiteral("2"));
    QCOMPARE(texts(f), QStringList{QStringLiteral("DOWNLOAD COMPLETED")});
    QVERIFY(!f.window.history().isClean()); // the configuration on screen was not written
    QVERIFY2(f.messages.messages[0].detail.contains(
                 QStringLiteral("The panel does not confirm an address change")),
             qPrintable(f.messages.messages[0].detail));

    f.window.newAddressBox()->setText(QStringLiteral("abc"));
    f.window.changeButton()->click();
    // The refused text sent nothing, so the count stays at the one frame from before, and the
    // current address stays too.
    QCOMPARE(f.port.sent.size(), std::size_t(1));
    QCOMPARE(f.window.currentAddressBox()->text(), QStringLiteral("2"));
    QCOMPARE(texts(f).last(), QStringLiteral("Invalid Address."));
    QCOMPARE(f.messages.messages.last().detail,
             QStringLiteral("The new address must be a whole number from 1 to 247."));
    // A bad address is the user's typing and not a port failure, so Setup stays closed.
    QCOMPARE(f.setupShown, 0);

    // The box shows the number the panel now has; a write then goes to it.
    f.window.newAddressBox()->setText(QStringLiteral("009"));
    f.window.changeButton()->click();
    // The change starts from 2, the address left by the first change, and "009" is taken as the
    // number 9.
    QCOMPARE(f.port.sent.back(), BuildAddressChange(2, 9));
    QCOMPARE(f.window.currentAddressBox()->text(), QStringLiteral("9"));
    f.window.writeAction()->trigger();
    QCOMPARE(int(f.port.sent.back()[0]), 9);
}

void TestAppLink::portThatCannotOpen() {
    Fixture f;
    // Setting this text makes the fake port refuse to open, and the link passes it on unchanged as
    // the detail of the message.
    f.port.openError = "/dev/ttyUSB0: No such file or directory";
    f.window.readAction()->trigger();
    QCOMPARE(texts(f), QStringList{QStringLiteral("Invalid Port Number.")});
    QCOMPARE(f.messages.messages[0].icon, MessageSink::Icon::None);
    QCOMPARE(f.messages.messages[0].detail,
             QStringLiteral("/dev/ttyUSB0: No such file or directory"));
    QCOMPARE(f.setupShown, 1);
    QCOMPARE(f.link.controller().state(), LinkState::Idle);
    QVERIFY(f.port.sent.empty());

    // The menu action runs the same callback as a port failure does, so the count goes from 1 to
    // 2.
    f.window.setupAction()->trigger(); // "Communication Setting"
    QCOMPARE(f.setupShown, 2);
}

void TestAppLink::setupOpensAfterEveryPortFailure_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("openFails");
    // Which send fails, counted from 1, with 0 for none. A value of 2 lets the first frame of a
    // write out and fails the second.
    QTest::addColumn<int>("failSend");
    QTest::newRow("read, port not opened") << "read" << true << 0;
    QTest::newRow("write, port not opened") << "write" << true << 0;
    QTest::newRow("read request not sent") << "read" << false << 1;
    QTest::newRow("write frame 1 not sent") << "write" << false << 1;
    QTest::newRow("write cut short after frame 1") << "write" << false << 2;
    QTest::newRow("change frame not sent") << "change" << false << 1;
}

// Whatever failed at the port, the box says "Invalid Port Number." and Setup opens after it.
void TestAppLink::setupOpensAfterEveryPortFailure() {
    QFETCH(QString, command);
    QFETCH(bool, openFails);
    QFETCH(int, failSend);
    Fixture f;
    if (openFails)
        f.port.openError = "/dev/ttyUSB0: No such file or directory";
    f.port.failSend = failSend;
    // Used by the "change" rows alone. It has to be a valid address, or the change would end in
    // "Invalid Address." before it reached the port.
    f.window.newAddressBox()->setText(QStringLiteral("2"));
    if (command == QLatin1String("read"))
        f.window.readAction()->trigger();
    else if (command == QLatin1String("write"))
        f.window.writeAction()->trigger();
    else
        f.window.changeButton()->click();
    QCOMPARE(texts(f), QStringList{QStringLiteral("Invalid Port Number.")});
    QCOMPARE(f.messages.messages[0].icon, MessageSink::Icon::None);
    QCOMPARE(f.setupShown, 1);
    // Holds for the write cut short as well: after one frame has gone out, the link gives up and
    // does not wait for an answer.
    QCOMPARE(f.link.controller().state(), LinkState::Idle);
}

void TestAppLink::timeoutsAreToldInTheWindowsWords_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QStringList>("words");
    const QString box = QStringLiteral("that its address is the one in the current address box "
                                       "(ReadConfig. reads it from the panel).");
    // The expected text starts at " s", so whatever stands before it in the message, such as the
    // length of the wait, is not pinned down here.
    QTest::newRow("read") << "read"
                          << "/dev/ttyUSB0"
                          << "UPLOAD FAIL."
                          << QStringList{QStringLiteral(" s on Com1 (/dev/ttyUSB0).")};
    QTest::newRow("write") << "write"
                           << "/dev/ttyUSB0"
                           << "DOWNLOAD FAIL."
                           << QStringList{QStringLiteral(" s on Com1 (/dev/ttyUSB0)."), box};
    // With an empty device name the brackets go too: "Com1." and not "Com1 ().".
    QTest::newRow("write, a port with no device to name")
        << "write"
        << ""
        << "DOWNLOAD FAIL." << QStringList{QStringLiteral(" s on Com1."), box};
}

// The link says what happened; the window names its port by its Com number and sends the user
// to its current address box.
void TestAppLink::timeoutsAreToldInTheWindowsWords() {
    QFETCH(QString, command);
    QFETCH(QString, device);
    QFETCH(QStringList, words);
    Fixture f;
    f.port.deviceName = device.toStdString();
    (command == QLatin1String("read") ? f.window.readAction() : f.window.writeAction())->trigger();
    // Ticks the controller by hand instead of waiting for the window's timer. By the fourth tick
    // the transfer has timed out, and it has told the user once.
    for (int i = 0; i < 4; ++i)
        f.link.controller().onTimerTick();
    QCOMPARE(texts(f).size(), 1);
    QTEST(texts(f)[0], "outcome");
    const QString detail = f.messages.messages[0].detail;
    for (const QString& w : words)
        QVERIFY2(detail.contains(w), qPrintable(w + QStringLiteral(" | ") + detail));
    // The hint about the address box belongs to writes. A read request carries no address, so a
    // wrong one in the box cannot be why it got no answer.
    QCOMPARE(detail.contains(QStringLiteral("current address box")),
             command == QLatin1String("write"));
}

void TestAppLink::opensTheStoredPort() {
    Fixture f;
    // Stored after the link was built, so the test also shows that the choice is looked up when
    // the transfer starts.
    QVERIFY(f.settings.storeCommPort(QStringLiteral("5")).ok());
    f.window.readAction()->trigger();
    QCOMPARE(f.port.opened, std::vector<int>{5});
}

// A folder where the settings file should be: the stored choice is unknown, so nothing opens.
void TestAppLink::unreadableSettingsAreToldAtTheFirstTransfer() {
    // Built by hand because the folder has to exist at the settings path before QSettings is
    // opened on it, which Fixture leaves no room for. The order of the declarations matters here
    // as it does there.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ORVEX-01.conf"));
    QVERIFY(QDir().mkpath(path));
    QSettings store(path, QSettings::IniFormat);
    PortSettings settings(store);
    RecordingSink messages;
    MainConfigWindow window(messages);
    FakePort port;
    NoSleep sleeper;
    int setupShown = 0;
    AppLink link(window, port, sleeper, settings, [&] { ++setupShown; });

    window.readAction()->trigger();
    // The list holds exactly one text, so building the link on unreadable settings said nothing by
    // itself; the user hears of it when a transfer needs the port.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Invalid Port Number.")});
    const QString detail = messages.messages[0].detail;
    QVERIFY2(detail.contains(path) && detail.contains(QStringLiteral("could not be read")),
             qPrintable(detail));
    QVERIFY(port.opened.empty());
    QCOMPARE(setupShown, 1);
}

void TestAppLink::busyCursorWhileWaiting_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<Bytes>("answer"); // empty: the transfer times out
    QTest::addColumn<QString>("outcome");
    ConfigImage fresh = std::get<ConfigImage>(EncodeConfiguration(ConfigModel{}));
    QTest::newRow("read answered") << "read" << readReply(1, fresh) << "UPLOAD COMPLETED";
    QTest::newRow("read unanswered") << "read" << Bytes{} << "UPLOAD FAIL.";
    QTest::newRow("write answered") << "write" << Bytes{1, 0x21, 0, 0} << "DOWNLOAD COMPLETED";
    QTest::newRow("write unanswered") << "write" << Bytes{} << "DOWNLOAD FAIL.";
}

void TestAppLink::busyCursorWhileWaiting() {
    QFETCH(QString, command);
    QFETCH(Bytes, answer);
    Fixture f;
    // Taken before the transfer starts, to show that waiting changes the cursor and leaves the
    // title alone.
    const QString caption = f.window.windowTitle();
    (command == QLatin1String("read") ? f.window.readAction() : f.window.writeAction())->trigger();
    QCOMPARE(f.window.cursor().shape(), Qt::BusyCursor);
    QCOMPARE(f.window.windowTitle(), caption);
    // A write would do nothing now, so it is shown disabled; a read starts in any state.
    QVERIFY(!f.window.writeAction()->isEnabled());
    QVERIFY(f.window.readAction()->isEnabled());
    // Both ways out of the wait, a timeout and an answer, have to restore the arrow cursor and
    // enable the write again.
    if (answer.empty())
        for (int i = 0; i < 4; ++i)
            f.link.controller().onTimerTick();
    else
        f.arrive(answer);
    // value(0) gives an empty string when no message was recorded, so the row fails on the
    // comparison instead of reading past the end of the list.
    QTEST(texts(f).value(0), "outcome");
    QCOMPARE(f.window.cursor().shape(), Qt::ArrowCursor);
    QVERIFY(f.window.writeAction()->isEnabled());
}

// Supplies main() with the application object that the widgets need. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestAppLink)
#include "tst_applink.moc"
