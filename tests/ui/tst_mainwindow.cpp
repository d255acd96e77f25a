#include "EditHistory.h"
#include "EditableList.h"
#include "Encoding.h"
#include "InputPages.h"
#include "InputProperties.h"
#include "MainWindow.h"
#include "Messages.h"
#include "Pick.h"
#include "RecordingSink.h"
#include "Screen.h"
#include "Texts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QUndoStack>
#include <QtTest>

#include <functional>

using namespace orvex;

namespace {

struct Window {
    RecordingSink messages;
    MainConfigWindow w{messages};

    template <typename T> T* find(const QString& name) const {
        screen::needInputOf(w, name);
        T* c = w.findChild<T*>(name);
        if (!c)
            qFatal("no control %s", qPrintable(name));
        return c;
    }
    QCheckBox* check(const char* name) const { return find<QCheckBox>(QLatin1String(name)); }
    QRadioButton* option(const QString& name) const { return find<QRadioButton>(name); }
    EditableList* list(const char* name) const { return find<EditableList>(QLatin1String(name)); }
    void click(const char* button) const { find<QPushButton>(QLatin1String(button))->click(); }
    QStringList words(int n) const {
        const InputProperties* e = w.editor(n);
        return {e->inputType(), e->faultType(), e->outputType(), e->outputBoth(),
                e->faultIndicator()};
    }
    void decode(const ConfigImage& img, std::uint8_t address = 1) {
        std::array<std::uint8_t, kReadImageSize> read{};
        std::copy(img.begin(), img.end(), read.begin());
        w.DecodeConfiguration(address, read);
    }
    ConfigImage encode() {
        const auto img = w.encodeForWrite();
        if (!img)
            qFatal("encoding failed: %s", qPrintable(messages.texts().join(QLatin1Char('|'))));
        return *img;
    }
};

// Every page's inputs differ from a fresh start's and from each other's, and every setting of the
// panel from its start.
ConfigModel varied() {
    ConfigModel m;
    for (int n = 1; n <= kInputCount; ++n) {
        InputSettings& in = m.inputs[std::size_t(n - 1)];
        in.contact = n % 2 ? Contact::Nc : Contact::No;
        in.delay = n % kDelayPositions;
        if (n % 11 == 0) { // an indicator input holds MANUAL, SINGLE, BUZZER
            in.role = Role::Indicator;
            continue;
        }
        in.reset = n % 3 ? ResetMode::Manual : ResetMode::Auto;
        in.sounders = n % 7 ? Sounders::Single : Sounders::Both;
        in.sounder = n % 5 || in.sounders == Sounders::Both ? Sounder::Buzzer : Sounder::Bell;
    }
    m.global = {PointCount::P64, FlashRate::Ms750, true, 29, true, true, 9};
    return m;
}

// Steps on a fresh window, and the configuration it then holds.
using Steps = std::function<ConfigModel(Window&)>;

ConfigImage freshImage() {
    return std::get<ConfigImage>(EncodeConfiguration(ConfigModel{}));
}

QString shown(const EditableList* l) {
    return l->currentText();
}

// Sets one input's five mask bits in an image from its words.
void setWords(ConfigImage& img, int n, const QStringList& words) {
    for (std::size_t a = 0; a < kAttributes.size(); ++a) {
        std::uint8_t& byte = img[maskOffset(kAttributes[a]) + maskByte(n)];
        if (words[int(a)] == QLatin1String(wordsOf(kAttributes[a]).first))
            byte |= maskBit(n);
        else
            byte &= std::uint8_t(~maskBit(n));
    }
}

} // namespace

Q_DECLARE_METATYPE(Steps)

class TestMainWindow : public QObject {
    Q_OBJECT
  private slots:
    void startupState();
    void groupCommandsShowOnEveryInput_data();
    void groupCommandsShowOnEveryInput();
    void failedWriteChangesNothingShown();
    void autoAckAndReAlarmRules();
    void sizeLimitAndExit();
    void shortcuts_data();
    void shortcuts();
    void writeKeyIsNoStandardKey();
    void typedTextHasNoPosition();
    void pointCountEnablesTabs_data();
    void pointCountEnablesTabs();
    void disablingTabOnViewKeepsPage();
    void scrollTops_data();
    void scrollTops();
    void groupCommands_data();
    void groupCommands();
    void changeAllDelays();
    void decodeEditorsEndWith_data();
    void decodeEditorsEndWith();
    void decodeTimeLists_data();
    void decodeTimeLists();
    void decodeLeavesUnknownCodes();
    void decodeSetsPointCountAndAddress();
    void roundTrip();
    void writeValidationMessages();
    void pageKeys_data();
    void pageKeys();
    void refusedWriteFocusesTheList_data();
    void refusedWriteFocusesTheList();
    void unshownPagesHoldTheState_data();
    void unshownPagesHoldTheState();
};

void TestMainWindow::startupState() {
    Window t;
    QCOMPARE(t.w.objectName(), QStringLiteral("frmMainConfig"));
    QCOMPARE(t.w.windowTitle(), QStringLiteral("ORVEX-01 Configuration V 2.4"));
    QVERIFY(t.w.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(t.w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(t.option(QStringLiteral("OptNoInput16"))->isChecked());
    QVERIFY(t.option(QStringLiteral("OptflashingRate250"))->isChecked());
    for (const char* c : {"chkAutoAck", "ChkRingback", "CheckRefault"})
        QVERIFY(!t.check(c)->isChecked());
    for (const char* l : {"cbbAutoAckTime", "ComboRingback"}) {
        QVERIFY(!t.list(l)->isEnabled());
        QCOMPARE(t.list(l)->selectedPosition(), Position(0));
        QCOMPARE(shown(t.list(l)), QStringLiteral("1"));
        QCOMPARE(t.list(l)->count(), 240);
    }
    QCOMPARE(t.list("cbbFaultDelayTime")->selectedPosition(), Position(0));
    QCOMPARE(t.list("cbbFaultDelayTime")->count(), 13);
    QCOMPARE(t.list("cbbFaultDelayTime")->itemText(6), QStringLiteral("1.2"));
    QCOMPARE(t.list("cbbFaultDelayTime")->itemText(12), QStringLiteral("2.4"));
    for (int n = 1; n <= kInputCount; ++n) {
        QCOMPARE(t.w.editor(n)->caption(), QStringLiteral("INPUT %1").arg(n));
        QCOMPARE(shown(t.w.delayBox(n)), QStringLiteral("0"));
        QCOMPARE(t.words(n), test::texts({"NO", "MANUAL", "BUZZER", "SINGLE", "FAULT"}));
    }
    const QTabBar* tabs = t.w.pages()->tabBar();
    QVERIFY(tabs->isTabEnabled(0));
    for (int p = 1; p < kPageCount; ++p)
        QVERIFY(!tabs->isTabEnabled(p));
    QCOMPARE(t.w.pages()->pageOnView(), 0);
    QCOMPARE(t.w.currentAddressBox()->text(), QStringLiteral("1"));
    QCOMPARE(t.w.newAddressBox()->text(), QStringLiteral("1"));
    QVERIFY(t.w.currentAddressBox()->isReadOnly());
    QVERIFY(t.w.timer()->isActive());
    QCOMPARE(t.w.timer()->interval(), 1000);
    QCOMPARE(t.w.timer()->timerType(), Qt::PreciseTimer);
}

void TestMainWindow::autoAckAndReAlarmRules() {
    Window t;
    EditableList* secs = t.list("cbbAutoAckTime");
    EditableList* mins = t.list("ComboRingback");
    auto* sec = t.find<QLabel>(QStringLiteral("Label1"));
    t.check("chkAutoAck")->setChecked(true);
    QVERIFY(secs->isEnabled() && sec->isEnabled());
    QCOMPARE(shown(secs), QStringLiteral("1"));
    t.check("chkAutoAck")->setChecked(false);
    QVERIFY(!secs->isEnabled() && !sec->isEnabled());
    QCOMPARE(secs->selectedPosition(), Position());
    QCOMPARE(shown(secs), QString());
    t.check("chkAutoAck")->click(); // a user's click runs the same rule
    QVERIFY(secs->isEnabled());
    QCOMPARE(secs->selectedPosition(), Position()); // not restored

    t.check("ChkRingback")->setChecked(true);
    QVERIFY(!mins->isEnabled());
    t.check("CheckRefault")->setChecked(true);
    QVERIFY(mins->isEnabled());
    QVERIFY(t.find<QLabel>(QStringLiteral("Label3"))->isEnabled());
    t.check("CheckRefault")->setChecked(false);
    QVERIFY(!mins->isEnabled());
    QCOMPARE(mins->selectedPosition(), Position());
    QVERIFY(secs->isEnabled()); // the auto-ack controls are untouched
    t.check("ChkRingback")->setChecked(false);
    QVERIFY(!mins->isEnabled() && secs->isEnabled());
}

void TestMainWindow::sizeLimitAndExit() {
    Window t;
    t.w.show();
    QCOMPARE(t.w.width(), 14460 / 15);
    t.w.resize(2000, 2000);
    QCOMPARE(t.w.size(), QSize(14460 / 15, 12255 / 15));
    t.w.resize(300, 200);
    QCOMPARE(t.w.size(), QSize(300, 200));
    // "Exit" closes the window as its close control does, and asks and tells nothing.
    QAction* exit = t.w.findChild<QAction*>(QStringLiteral("mnuExit"));
    QVERIFY(exit);
    exit->trigger();
    QVERIFY(!t.w.isVisible());
    QVERIFY(t.messages.messages.isEmpty());
}

void TestMainWindow::shortcuts_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("read") << "mnuUpload"
                          << "ReadConfig." << QKeySequence(Qt::CTRL | Qt::Key_R);
    QTest::newRow("write") << "mnuDownload"
                           << "WriteConfig." << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D);
    QTest::newRow("setup") << "mnuComSetting"
                           << "Communication Setting" << QKeySequence(Qt::CTRL | Qt::Key_Comma);
    QTest::newRow("exit") << "mnuExit"
                          << "Exit" << QKeySequence(Qt::CTRL | Qt::Key_Q);
}

// The keys work from the window itself, and the captions stay as they are.
void TestMainWindow::shortcuts() {
    QFETCH(QString, action);
    QFETCH(QKeySequence, keys);
    Window t;
    t.w.show();
    QApplication::setActiveWindow(&t.w);
    QVERIFY(QTest::qWaitForWindowActive(&t.w));
    auto* a = t.w.findChild<QAction*>(action);
    QVERIFY(a);
    QTEST(a->text().remove(QLatin1Char('&')), "caption");
    QCOMPARE(a->shortcut(), keys);
    QSignalSpy triggered(a, &QAction::triggered);
    QTest::keySequence(&t.w, keys);
    QCOMPARE(triggered.count(), 1);
}

// The write's key is none that the platform binds to a standard command (Ctrl+W closes, on most
// systems), and Ctrl+W itself writes nothing. Under the offscreen platform the bindings are the
// Windows ones; under X11 the same test checks the X11 ones.
void TestMainWindow::writeKeyIsNoStandardKey() {
    Window t;
    const QKeySequence write = t.w.writeAction()->shortcut();
    QVERIFY(!write.isEmpty());
    const QMetaEnum keys = QMetaEnum::fromType<QKeySequence::StandardKey>();
    QStringList clashes;
    for (int i = 0; i < keys.keyCount(); ++i)
        for (const QKeySequence& bound :
             QKeySequence::keyBindings(QKeySequence::StandardKey(keys.value(i))))
            if (bound == write)
                clashes << QLatin1String(keys.key(i));
    QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QLatin1Char(' '))));

    t.w.show();
    QApplication::setActiveWindow(&t.w);
    QVERIFY(QTest::qWaitForWindowActive(&t.w));
    QSignalSpy written(t.w.writeAction(), &QAction::triggered);
    QTest::keySequence(&t.w, QKeySequence(Qt::CTRL | Qt::Key_W));
    QCOMPARE(written.count(), 0);
}

void TestMainWindow::typedTextHasNoPosition() {
    Window t;
    EditableList* box = t.w.delayBox(17);
    box->setFocus();
    QTest::keyClick(box->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box->lineEdit(), QStringLiteral("1.2"));
    QTest::keyClick(box->lineEdit(), Qt::Key_Return); // the text equals an entry
    QCOMPARE(box->selectedPosition(), Position());
    QCOMPARE(t.w.currentModel().inputs[16].delay, Position());
    box->setCurrentIndex(3);
    emit box->activated(3); // picking an entry, as the popup does
    QCOMPARE(box->selectedPosition(), Position(3));

    // Typed over, then set by the program to the entry it still has as current: the entry's
    // text comes back, not the typed one.
    QTest::keyClick(box->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box->lineEdit(), QStringLiteral("x"));
    QCOMPARE(box->currentIndex(), 3);
    pick(t.list("cbbFaultDelayTime"), 3);
    t.click("TimeAllChange");
    QCOMPARE(box->currentText(), QStringLiteral("0.6"));
    QCOMPARE(box->selectedPosition(), Position(3));
    QCOMPARE(t.w.currentModel().inputs[16].delay, Position(3));
}

void TestMainWindow::pointCountEnablesTabs_data() {
    QTest::addColumn<int>("count");
    for (int c : kPointCounts)
        QTest::addRow("%d", c) << c;
}

void TestMainWindow::pointCountEnablesTabs() {
    QFETCH(int, count);
    Window t;
    t.option(QStringLiteral("OptNoInput64"))->setChecked(true);
    t.option(QStringLiteral("OptNoInput%1").arg(count))->click();
    const int enabledPages = 1 + (count - 16) / 8;
    const QTabBar* tabs = t.w.pages()->tabBar();
    for (int p = 0; p < kPageCount; ++p)
        QCOMPARE(tabs->isTabEnabled(p), p < enabledPages);
    QCOMPARE(tabs->tabText(6), QStringLiteral("INPUT 57-64"));
}

void TestMainWindow::disablingTabOnViewKeepsPage() {
    Window t;
    t.option(QStringLiteral("OptNoInput64"))->setChecked(true);
    t.w.pages()->tabBar()->setCurrentIndex(6);
    QCOMPARE(t.w.pages()->pageOnView(), 6);
    t.w.editor(60)->setInputType(QStringLiteral("NC"));
    t.option(QStringLiteral("OptNoInput16"))->setChecked(true);
    QCOMPARE(t.w.pages()->pageOnView(), 6);
    QCOMPARE(t.w.editor(60)->inputType(), QStringLiteral("NC"));
    QCOMPARE(int(t.encode()[7]), 0xF7); // input 60 is still written
}

// page index, value, first input moved; every other input must stay home.
void TestMainWindow::scrollTops_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("value");
    QTest::newRow("page 3 to its end") << 2 << 960;
    QTest::newRow("page 1, both columns") << 0 << 960;
    QTest::newRow("released at 480") << 4 << 480;
    QTest::newRow("back to 0") << 6 << 0;
}

void TestMainWindow::scrollTops() {
    QFETCH(int, page);
    QFETCH(int, value);
    Window t;
    t.w.pages()->scrollBar(page)->setValue(value);
    for (int n = 1; n <= kInputCount; ++n) {
        const InputSlot s = slotOf(n);
        const int expected = s.homeTop() - (s.page == page ? value : 0);
        QCOMPARE(t.w.editor(n)->y() * 15, expected);
        QCOMPARE(t.w.pages()->delayFrame(n)->y() * 15, expected);
    }
    QScrollBar* bar = t.w.pages()->scrollBar(page);
    QCOMPARE(bar->maximum(), 960);
    QCOMPARE(bar->singleStep(), 960);
    QCOMPARE(bar->pageStep(), 960);
    QVERIFY(!bar->hasTracking());
}

void TestMainWindow::groupCommands_data() {
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<bool>("sounderEnabled");
    QTest::addColumn<bool>("resetEnabled");
    QTest::newRow("Bell then Both")
        << test::texts({"Bell_btn", "bothall_btn"})
        << test::texts({"NO", "MANUAL", "BUZZER", "BOTH", "FAULT"}) << false << true;
    QTest::newRow("Both then Bell")
        << test::texts({"bothall_btn", "Bell_btn"})
        << test::texts({"NO", "MANUAL", "BELL", "BOTH", "FAULT"}) << false << true;
    QTest::newRow("Indicator then Alarm")
        << test::texts({"NC_btn", "Bell_btn", "auto_btn", "indicator_btn", "alarm_btn"})
        << test::texts({"NC", "MANUAL", "BUZZER", "SINGLE", "FAULT"}) << true << true;
    QTest::newRow("Auto after Indicator")
        << test::texts({"indicator_btn", "auto_btn"})
        << test::texts({"NO", "AUTO", "BUZZER", "SINGLE", "INDICATOR"}) << false << false;
    QTest::newRow("Both(Non) on indicators")
        << test::texts({"indicator_btn", "bothnon_btn"})
        << test::texts({"NO", "MANUAL", "BUZZER", "SINGLE", "INDICATOR"}) << true << false;
}

void TestMainWindow::groupCommands() {
    QFETCH(QStringList, buttons);
    QFETCH(QStringList, words);
    QFETCH(bool, sounderEnabled);
    QFETCH(bool, resetEnabled);
    Window t; // point count 16: inputs on disabled pages are included
    for (const QString& b : buttons)
        t.click(qPrintable(b));
    for (int n = 1; n <= kInputCount; ++n) {
        QCOMPARE(t.words(n), words);
        InputProperties* e = t.w.editor(n);
        QCOMPARE(e->findChild<QWidget*>(QStringLiteral("OptBell"))->isEnabled(), sounderEnabled);
        QCOMPARE(e->findChild<QWidget*>(QStringLiteral("OptAuto"))->isEnabled(), resetEnabled);
    }
}

void TestMainWindow::changeAllDelays() {
    Window t;
    EditableList* global = t.list("cbbFaultDelayTime");
    pick(global, 6);
    t.click("TimeAllChange");
    for (int n = 1; n <= kInputCount; ++n)
        QCOMPARE(shown(t.w.delayBox(n)), QStringLiteral("1.2"));
    QCOMPARE(int(t.encode()[45 + 63]), 6);

    global->lineEdit()->setFocus();
    QTest::keyClicks(global->lineEdit(), QStringLiteral("7"));
    t.click("TimeAllChange");
    for (int n = 1; n <= kInputCount; ++n) {
        QCOMPARE(t.w.delayBox(n)->selectedPosition(), Position());
        QCOMPARE(shown(t.w.delayBox(n)), QString());
    }
    QVERIFY(!t.w.encodeForWrite());
    QCOMPARE(t.messages.texts(), test::texts({"Please Select Input Delay (INPUT 1)"}));
}

// The editor's words before the read, the image's words, and what the input ends with.
void TestMainWindow::decodeEditorsEndWith_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("image");
    QTest::addColumn<QStringList>("after");
    const QStringList fresh = test::texts({"NO", "MANUAL", "BUZZER", "SINGLE", "FAULT"});
    QTest::newRow("same both and role: the image's words")
        << fresh << test::texts({"NC", "AUTO", "BELL", "SINGLE", "FAULT"})
        << test::texts({"NC", "AUTO", "BELL", "SINGLE", "FAULT"});
    QTest::newRow("both differs: sounder BUZZER")
        << fresh << test::texts({"NO", "AUTO", "BELL", "BOTH", "FAULT"})
        << test::texts({"NO", "AUTO", "BUZZER", "BOTH", "FAULT"});
    QTest::newRow("role differs: reset MANUAL, SINGLE, BUZZER")
        << fresh << test::texts({"NC", "AUTO", "BELL", "BOTH", "INDICATOR"})
        << test::texts({"NC", "MANUAL", "BUZZER", "SINGLE", "INDICATOR"});
    QTest::newRow("indicator read as fault")
        << test::texts({"NO", "MANUAL", "BUZZER", "SINGLE", "INDICATOR"})
        << test::texts({"NO", "AUTO", "BELL", "SINGLE", "FAULT"})
        << test::texts({"NO", "MANUAL", "BUZZER", "SINGLE", "FAULT"});
    QTest::newRow("same role and both, both ticked")
        << test::texts({"NO", "MANUAL", "BUZZER", "BOTH", "FAULT"})
        << test::texts({"NO", "MANUAL", "BELL", "BOTH", "FAULT"})
        << test::texts({"NO", "MANUAL", "BELL", "BOTH", "FAULT"});
}

void TestMainWindow::decodeEditorsEndWith() {
    QFETCH(QStringList, before);
    QFETCH(QStringList, image);
    QFETCH(QStringList, after);
    Window t;
    for (int n : {5, 40}) { // one input on page 1, one on a disabled page
        InputProperties* e = t.w.editor(n);
        e->setFaultIndicator(before[4]);
        e->setOutputBoth(before[3]);
        e->setOutputType(before[2]);
        e->setFaultType(before[1]);
        e->setInputType(before[0]);
        QCOMPARE(t.words(n), before);
    }
    ConfigImage img = freshImage();
    setWords(img, 5, image);
    setWords(img, 40, image);
    t.decode(img);
    QCOMPARE(t.words(5), after);
    QCOMPARE(t.words(40), after);
    QCOMPARE(t.words(6), test::texts({"NO", "MANUAL", "BUZZER", "SINGLE", "FAULT"}));
}

// Switch before the read, flag byte, time code; then the switch, the list's enabled state
// and what it shows.
void TestMainWindow::decodeTimeLists_data() {
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("text");
    QTest::newRow("flag off, code 5")
        << true << false << 5 << false << false << QStringLiteral("5");
    QTest::newRow("flag on, code 0") << false << true << 0 << false << false << QStringLiteral("");
    QTest::newRow("flag on, code 240")
        << false << true << 240 << true << true << QStringLiteral("240");
    QTest::newRow("flag on, code 241")
        << false << true << 241 << true << true << QStringLiteral("");
    QTest::newRow("flag off, code 1")
        << false << false << 1 << false << false << QStringLiteral("1");
}

void TestMainWindow::decodeTimeLists() {
    QFETCH(bool, before);
    QFETCH(bool, on);
    QFETCH(int, code);
    QFETCH(bool, ticked);
    QFETCH(bool, enabled);
    QFETCH(QString, text);
    Window t;
    t.check("chkAutoAck")->setChecked(before);
    t.check("CheckRefault")->setChecked(before);
    ConfigImage img = freshImage();
    img[image::kAutoAckFlag] = on ? image::kAutoAckOn : image::kAutoAckOff;
    img[image::kAutoAckTime] = std::uint8_t(code);
    img[image::kReAlarmFlag] = on ? 1 : 0;
    img[image::kRingbackTime] = std::uint8_t(code);
    t.decode(img);
    const struct {
        const char* box;
        const char* list;
    } pairs[] = {{"chkAutoAck", "cbbAutoAckTime"}, {"CheckRefault", "ComboRingback"}};
    for (const auto& p : pairs) {
        QCOMPARE(t.check(p.box)->isChecked(), ticked);
        QCOMPARE(t.list(p.list)->isEnabled(), enabled);
        QCOMPARE(shown(t.list(p.list)), text);
    }
    if (ticked && text.isEmpty()) {
        QVERIFY(!t.w.encodeForWrite());
        QCOMPARE(t.messages.texts(), test::texts({"Please Select Time Delay"}));
    }
}

void TestMainWindow::decodeLeavesUnknownCodes() {
    Window t;
    t.option(QStringLiteral("OptflashingRate750"))->setChecked(true);
    t.option(QStringLiteral("OptNoInput40"))->setChecked(true);
    pick(t.w.delayBox(31), 4);
    t.check("CheckRefault")->setChecked(true);
    t.check("chkAutoAck")->setChecked(true);
    ConfigImage img = freshImage();
    img[image::kFlashRate] = 30;
    img[image::kPointCount] = 20;
    img[image::kDelays + 30] = 13;
    img[image::kReAlarmFlag] = 2;
    img[image::kAutoAckFlag] = 0x00;
    img[image::kAutoAckTime] = 3;
    t.decode(img);
    QVERIFY(t.option(QStringLiteral("OptflashingRate750"))->isChecked());
    QVERIFY(t.option(QStringLiteral("OptNoInput40"))->isChecked());
    QCOMPARE(t.w.delayBox(31)->selectedPosition(), Position(4));
    QCOMPARE(t.w.delayBox(30)->selectedPosition(), Position(0));
    QVERIFY(t.check("CheckRefault")->isChecked());
    QVERIFY(t.check("chkAutoAck")->isChecked());
    QCOMPARE(shown(t.list("cbbAutoAckTime")), QStringLiteral("3")); // code 3 is position 2
    QVERIFY(t.messages.messages.isEmpty());
}

void TestMainWindow::decodeSetsPointCountAndAddress() {
    Window t;
    ConfigImage img = freshImage();
    img[image::kPointCount] = 48;
    t.decode(img, 0);
    QVERIFY(t.option(QStringLiteral("OptNoInput48"))->isChecked());
    for (int p = 0; p < kPageCount; ++p)
        QCOMPARE(t.w.pages()->tabBar()->isTabEnabled(p), p < 5);
    QCOMPARE(t.w.currentAddressBox()->text(), QStringLiteral("0"));
    QCOMPARE(t.w.newAddressBox()->text(), QStringLiteral("1"));
    t.decode(img, 247);
    QCOMPARE(t.w.currentAddressBox()->text(), QStringLiteral("247"));
}

void TestMainWindow::roundTrip() {
    ConfigImage img = freshImage();
    setWords(img, 1, test::texts({"NC", "AUTO", "BELL", "SINGLE", "FAULT"}));
    setWords(img, 2, test::texts({"NO", "MANUAL", "BUZZER", "BOTH", "FAULT"}));
    setWords(img, 3, test::texts({"NC", "MANUAL", "BUZZER", "SINGLE", "INDICATOR"}));
    setWords(img, 64, test::texts({"NC", "AUTO", "BELL", "SINGLE", "FAULT"}));
    img[image::kAutoAckFlag] = image::kAutoAckOn;
    img[image::kAutoAckTime] = 240;
    img[image::kFlashRate] = 87;
    img[image::kPointCount] = 56;
    for (int n = 1; n <= kInputCount; ++n)
        img[image::kDelays + std::size_t(n) - 1] = std::uint8_t(n % 13);
    img[image::kReAlarmFlag] = 1;
    img[image::kRingbackTime] = 17;
    img[image::kRingbackFlag] = 1;
    Window t;
    t.decode(img);
    QCOMPARE(t.encode(), img);
    QVERIFY(t.messages.messages.isEmpty());
}

void TestMainWindow::writeValidationMessages() {
    Window t;
    t.check("chkAutoAck")->setChecked(false);
    t.check("chkAutoAck")->setChecked(true); // list now empty
    t.check("CheckRefault")->setChecked(true);
    t.check("CheckRefault")->setChecked(false);
    t.check("CheckRefault")->setChecked(true);
    QVERIFY(!t.w.encodeForWrite());
    QCOMPARE(t.messages.texts(), test::texts({"Please Select Time Delay"}));
    QCOMPARE(t.messages.messages[0].icon, MessageSink::Icon::None);

    pick(t.list("cbbAutoAckTime"), 9);
    pick(t.list("ComboRingback"), 0);
    const ConfigImage img = t.encode();
    QCOMPARE(int(img[image::kAutoAckTime]), 10);
    QCOMPARE(int(img[image::kRingbackTime]), 1);
    QCOMPARE(t.messages.messages.size(), 1);
}

// What every editor shows after the buttons, read from its elements: checked, enabled and lit,
// in the order Indicator, NO, NC, Manual, Auto, Buzzer, Bell, Both (lit: the six options).
void TestMainWindow::groupCommandsShowOnEveryInput_data() {
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("editor");
    const QString start = QStringLiteral(".c.c.c.. eeeeeeee l.l.l.");
    QTest::newRow("none") << QStringList() << start;
    for (const char* b : {"alarm_btn", "NO_btn", "manual_btn", "Buzzer_btn", "bothnon_btn"})
        QTest::newRow(b) << test::texts({b}) << start;
    QTest::newRow("Indicator(all)")
        << test::texts({"indicator_btn"}) << QStringLiteral("cc.c.c.. eee..... l.l.l.");
    QTest::newRow("NC(all)") << test::texts({"NC_btn"})
                             << QStringLiteral("..cc.c.. eeeeeeee .ll.l.");
    QTest::newRow("Auto(all)") << test::texts({"auto_btn"})
                               << QStringLiteral(".c..cc.. eeeeeeee l..ll.");
    QTest::newRow("Bell(all)") << test::texts({"Bell_btn"})
                               << QStringLiteral(".c.c..c. eeeeeeee l.l..l");
    QTest::newRow("Both(all)") << test::texts({"bothall_btn"})
                               << QStringLiteral(".c.c.c.c eeeee..e l.l.l.");
    QTest::newRow("Both(all), Bell(all)")
        << test::texts({"bothall_btn", "Bell_btn"}) << QStringLiteral(".c.c..cc eeeee..e l.l..l");
    QTest::newRow("Bell(all), Both(all)")
        << test::texts({"Bell_btn", "bothall_btn"}) << QStringLiteral(".c.c.c.c eeeee..e l.l.l.");
    QTest::newRow("Indicator(all), Auto(all)")
        << test::texts({"indicator_btn", "auto_btn"}) << QStringLiteral("cc..cc.. eee..... l..ll.");
    QTest::newRow("Indicator(all), Both(Non)") << test::texts({"indicator_btn", "bothnon_btn"})
                                               << QStringLiteral("cc.c.c.. eee..ee. l.l.l.");
    QTest::newRow("Indicator(all), Alarm(all)")
        << test::texts({"indicator_btn", "alarm_btn"}) << start;
}

void TestMainWindow::groupCommandsShowOnEveryInput() {
    QFETCH(QStringList, buttons);
    QFETCH(QString, editor);
    Window t;
    for (const QString& b : buttons)
        t.click(qPrintable(b));
    for (int n = 1; n <= kInputCount; ++n)
        QCOMPARE(screen::editorShown(t.w.editor(n)), editor);
    // What the screen shows is what a write sends.
    QCOMPARE(screen::encoded(screen::model(t.w)), screen::encoded(t.w.currentModel()));
}

void TestMainWindow::failedWriteChangesNothingShown() {
    Window t;
    t.click("indicator_btn");
    pick(t.w.delayBox(40), 7);
    t.check("CheckRefault")->click();
    t.check("CheckRefault")->click();
    t.check("CheckRefault")->click(); // ticked again, its list empty
    const QString before = screen::shown(t.w);
    QVERIFY(before.contains(QStringLiteral("realarm c e'' e")));
    QVERIFY(!t.w.encodeForWrite());
    QCOMPARE(t.messages.texts(), test::texts({"Please Select Time Delay"}));
    QCOMPARE(screen::shown(t.w), before);
}

void TestMainWindow::pageKeys_data() {
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("to");
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("Ctrl+PgDn: next") << 64 << 0 << int(Qt::Key_PageDown) << ctrl << 1;
    QTest::newRow("Ctrl+PgDn: round the end") << 64 << 6 << int(Qt::Key_PageDown) << ctrl << 0;
    QTest::newRow("Ctrl+PgUp: round the start") << 64 << 0 << int(Qt::Key_PageUp) << ctrl << 6;
    QTest::newRow("Ctrl+PgDn: past disabled pages")
        << 32 << 2 << int(Qt::Key_PageDown) << ctrl << 0;
    QTest::newRow("Ctrl+PgUp: to the last enabled") << 32 << 0 << int(Qt::Key_PageUp) << ctrl << 2;
    QTest::newRow("Ctrl+PgDn: one page only") << 16 << 0 << int(Qt::Key_PageDown) << ctrl << 0;
    QTest::newRow("Ctrl+Tab: next") << 64 << 3 << int(Qt::Key_Tab) << ctrl << 4;
    QTest::newRow("Ctrl+Shift+Tab: previous")
        << 64 << 3 << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier) << 2;
}

void TestMainWindow::pageKeys() {
    QFETCH(int, points);
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Window t;
    t.w.show();
    t.w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&t.w));
    t.option(QStringLiteral("OptNoInput%1").arg(points))->click();
    t.w.pages()->tabBar()->setCurrentIndex(from);
    QCOMPARE(t.w.pages()->pageOnView(), from);
    t.option(QStringLiteral("OptflashingRate500"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTEST(t.w.pages()->pageOnView(), "to");
    QCOMPARE(t.w.pages()->tabBar()->currentIndex(), t.w.pages()->pageOnView());
}

void TestMainWindow::refusedWriteFocusesTheList_data() {
    QTest::addColumn<QString>("box");  // the check box ticked first, if any
    QTest::addColumn<QString>("list"); // typed over, so that it has no selection
    QTest::addColumn<int>("page");     // on view afterwards
    QTest::newRow("delay of input 20") << ""
                                       << "ComboT20" << 1;
    QTest::newRow("delay of input 64") << ""
                                       << "ComboT64" << 6;
    QTest::newRow("auto-acknowledge time") << "chkAutoAck"
                                           << "cbbAutoAckTime" << 0;
    QTest::newRow("ringback time") << "CheckRefault"
                                   << "ComboRingback" << 0;
}

// The box is closed when show() returns; focus then stands on the list that lacks a value.
void TestMainWindow::refusedWriteFocusesTheList() {
    QFETCH(QString, box);
    QFETCH(QString, list);
    Window t;
    t.w.show();
    t.w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&t.w));
    t.option(QStringLiteral("OptNoInput64"))->click();
    if (!box.isEmpty())
        t.check(qPrintable(box))->click();
    EditableList* target = t.list(qPrintable(list));
    QTest::keyClicks(target->lineEdit(), QStringLiteral("5"));
    t.option(QStringLiteral("OptflashingRate500"))->setFocus();
    QVERIFY(!t.w.encodeForWrite());
    QVERIFY2(target->hasFocus(),
             qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                    : QStringLiteral("nothing")));
    QTEST(t.w.pages()->pageOnView(), "page");
    QVERIFY(t.messages.messages.last().detail.contains(QLatin1String("Alt+Down")));
}

void TestMainWindow::unshownPagesHoldTheState_data() {
    QTest::addColumn<Steps>("steps");
    const ConfigImage read = std::get<ConfigImage>(EncodeConfiguration(varied()));
    QTest::newRow("a read") << Steps([read](Window& t) {
        t.decode(read);
        return varied();
    });
    QTest::newRow("a read, then a group command") << Steps([read](Window& t) {
        t.decode(read);
        t.click("NC_btn");
        ConfigModel m = varied();
        for (InputSettings& in : m.inputs)
            in.contact = Contact::Nc;
        return m;
    });
    QTest::newRow("a read, then ChangeAll") << Steps([read](Window& t) {
        t.decode(read);
        pick(t.list("cbbFaultDelayTime"), 7);
        t.click("TimeAllChange");
        ConfigModel m = varied();
        for (InputSettings& in : m.inputs)
            in.delay = 7;
        return m;
    });
    QTest::newRow("a read, another, and that undone") << Steps([read](Window& t) {
        t.decode(read);
        t.decode(freshImage());
        t.w.history().stack().undo();
        return varied();
    });
}

// A read and a write need no page but the one on view: what is written is what was read and
// edited, and each page, shown afterwards, shows it.
void TestMainWindow::unshownPagesHoldTheState() {
    QFETCH(Steps, steps);
    Window t;
    const ConfigModel held = steps(t);
    QCOMPARE(t.encode(), std::get<ConfigImage>(EncodeConfiguration(held)));
    QCOMPARE(t.w.findChildren<InputProperties*>().size(), 16); // only the first page's are built
    for (int p = 1; p < kPageCount; ++p) {
        t.w.pages()->tabBar()->setCurrentIndex(p);
        QCOMPARE(t.w.pages()->pageOnView(), p);
        QCOMPARE(t.w.findChildren<InputProperties*>().size(), 16 + 8 * p);
    }
    QCOMPARE(screen::model(t.w), held);
    QCOMPARE(screen::shown(t.w), screen::expected(t.w.state(), kPageCount - 1));
    QCOMPARE(t.encode(), std::get<ConfigImage>(EncodeConfiguration(held)));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
