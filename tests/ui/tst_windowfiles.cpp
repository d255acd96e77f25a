/*
 * Runs the main window against scripted dialogs, a recording message sink and a fake port, and
 * checks what it does with files: open, save, print, undo, recent files, and the recovery of
 * unsaved work. The Window fixture ties these together; a test sets the dialogs' answers, triggers
 * an action, then compares. shown() lists the state of the widgets as text and written() gives the
 * bytes a write would send, so that two moments or two windows can be compared whole. Many tests
 * are tables whose rows carry an Action, a function run on the fixture and a temporary folder.
 */
#include "AppLink.h"
#include "ConfigFile.h"
#include "Dialogs.h"
#include "EditHistory.h"
#include "EditableList.h"
#include "Encoding.h"
#include "FakePort.h"
#include "FileCommands.h"
#include "Frames.h"
#include "InputProperties.h"
#include "MainWindow.h"
#include "Messages.h"
#include "Pick.h"
#include "PortSettings.h"
#include "Record.h"
#include "RecordDialogs.h"
#include "RecordingSink.h"
#include "Recovery.h"
#include "Screen.h"
#include "ScriptedDialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <functional>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

using namespace orvex;
using files::ConfigFile;

namespace {

// One window with what it talks to, in a settings folder of its own. Members are built from top to
// bottom and most take references to earlier ones, so their order must stay; they are destroyed
// the other way round, the folder last.
struct Window {
    QTemporaryDir home;
    QSettings store{home.filePath(QStringLiteral("ORVEX-01.conf")), QSettings::IniFormat};
    PortSettings settings{store};
    RecordingSink messages;
    ScriptedDialogs dialogs;
    MainConfigWindow w{messages};
    FakePort port;
    NoSleep sleeper;
    // Comes last because it joins the window, port, sleeper and settings above. It is driven by
    // hand: a test fills port.incoming and calls onPortData().
    AppLink link{w, port, sleeper, settings, [] {}};
    // From here on questions go to the script and not to dialogs that would wait for a user, and
    // what the window remembers goes to this fixture's store.
    Window() {
        w.setDialogs(dialogs);
        w.setStore(&store);
    }

    // Ends the whole run when the name is wrong, so callers may use the result without a check.
    template <typename T> T* find(const char* name) const {
        T* c = w.findChild<T*>(QLatin1String(name));
        if (!c)
            qFatal("no control %s", name);
        return c;
    }
    // As with a user's click, a disabled button does nothing, so a test that expects a change must
    // have it enabled first.
    void click(const char* button) const { find<QPushButton>(button)->click(); }
    void trigger(const char* action) const { find<QAction>(action)->trigger(); }
    // Gives the window a read's result directly, without the port or the link; readFromPanel below
    // takes the full way. A model that cannot be encoded makes std::get throw.
    void decode(const ConfigModel& m, std::uint8_t address = 1) {
        const ConfigImage img = std::get<ConfigImage>(EncodeConfiguration(m));
        // Zeroed first, so that whatever the image does not cover has a known value.
        ReadImage read{};
        std::copy(img.begin(), img.end(), read.begin());
        w.DecodeConfiguration(address, read);
    }
    // What the window shows on any page: every option, box, list, label and page tab, by name,
    // with its state. The address boxes are the panel's, not the configuration's, and stay out.
    QStringList shown() const {
        // Comes before the searches below, which find only the widgets that exist when they run.
        screen::needEveryInput(w);
        QStringList out;
        // The parent's name goes in front because options such as OptNc recur from input to input.
        // Buttons without a name are left out, as a difference in them could not be told.
        for (const QAbstractButton* b : w.findChildren<QAbstractButton*>())
            if (!b->objectName().isEmpty())
                out << QStringLiteral("%1/%2 %3%4")
                           .arg(b->parentWidget() ? b->parentWidget()->objectName() : QString(),
                                b->objectName(),
                                b->isChecked() ? QStringLiteral("on") : QStringLiteral("off"),
                                b->isEnabled() ? QString() : QStringLiteral(" disabled"));
        for (const EditableList* l : w.findChildren<EditableList*>())
            if (l->objectName() != QLatin1String("cbbFaultDelayTime")) // feeds ChangeAll only
                out << QStringLiteral("%1 \"%2\"%3")
                           .arg(l->objectName(), l->currentText(),
                                l->isEnabled() ? QString() : QStringLiteral(" disabled"));
        // Labels are listed only while disabled; one being enabled shows up as a line missing from
        // the list.
        for (const QLabel* l : w.findChildren<QLabel*>())
            if (!l->isEnabled())
                out << l->objectName() + QStringLiteral(" disabled");
        const auto* tabs = find<QTabBar>("SSTab1Tabs");
        for (int i = 0; i < tabs->count(); ++i)
            out << QStringLiteral("tab %1 %2").arg(i).arg(tabs->isTabEnabled(i));
        // The legends as the inputs show them, and the site.
        for (int n = 1; n <= kInputCount; ++n)
            if (!w.editor(n)->toolTip().isEmpty())
                out << QStringLiteral("INPUT %1 tip %2").arg(n).arg(w.editor(n)->toolTip());
        // Each field carries a pointer to its member in the site record, so a field added to
        // kSiteFields is compared here without a change.
        for (const files::SiteField& f : files::kSiteFields)
            out << QStringLiteral("site %1 \"%2\"")
                       .arg(QLatin1String(f.key), files::qText(w.state().record().site.*f.text));
        return out;
    }
    // "ReadConfig." answered by a panel at `address` holding `m`.
    void readFromPanel(const ConfigModel& m, std::uint8_t address) {
        // The request goes first, so that the bytes below arrive as the answer to a read in
        // progress.
        w.readAction()->trigger();
        Bytes reply(frame::kReadReplySize, 0);
        reply[0] = address;
        reply[1] = 0x20;
        reply[2] = 114;
        const ConfigImage img = std::get<ConfigImage>(EncodeConfiguration(m));
        // The image sits at a fixed offset behind the three leading bytes; bytes not set here stay
        // 0.
        std::copy(img.begin(), img.end(), reply.begin() + frame::kReadReplyImageOffset);
        port.incoming = reply;
        link.onPortData();
    }
    // A write sent, and acknowledged only once `meanwhile` has run.
    void writeAcknowledgedAfter(const std::function<void()>& meanwhile) {
        // The write is under way when `meanwhile` runs, and its acknowledgement arrives after.
        // This is how the tests place an edit, an undo or an Open in the time between sending and
        // the answer.
        w.writeAction()->trigger();
        meanwhile();
        port.incoming = Bytes{1, 0x21, 0, 0};
        link.onPortData();
    }
    QByteArray written() {
        // Nothing is sent. A state that cannot be encoded gives a fixed text, so that comparing
        // such a state with a writable one fails instead of crashing.
        const auto img = w.encodeForWrite();
        return img ? QByteArray(reinterpret_cast<const char*>(img->data()), qsizetype(img->size()))
                   : QByteArray("not writable");
    }
};

// A site and legends, which no panel holds.
PanelRecord record() {
    PanelRecord r;
    r.site.site = "North Works";
    r.site.notes = "Walk test with the client";
    // Index 0 is INPUT 1 and index 23 is INPUT 24. With 16 points in use only the first is
    // printed, with 24 points both; the PDF tests rest on that.
    r.legends[0] = "Boiler room smoke";
    r.legends[23] = "Pump 2 fault";
    return r;
}

// `n` counts from 1, as the inputs are named, so INPUT 3 is index 2; 0 is not allowed.
Legends legendsWith(int n, const char* legend) {
    Legends l;
    l[std::size_t(n - 1)] = legend;
    return l;
}

// A configuration unlike a fresh start's in every kind of setting.
ConfigModel sample() {
    // Indexes are one less than the input's number: inputs[2] is INPUT 3. The auto-acknowledge
    // time is a position in a list that starts at 1 s, so 29 prints as 30 s.
    ConfigModel m;
    m.global.pointCount = PointCount::P24;
    m.global.flashRate = FlashRate::Ms500;
    m.global.autoAck = true;
    m.global.autoAckTime = 29;
    m.global.reAlarm = true;
    m.global.ringbackTime = 9;
    m.inputs[1].contact = Contact::Nc;
    m.inputs[2].role = Role::Indicator;
    m.inputs[4].sounder = Sounder::Bell;
    m.inputs[5].sounders = Sounders::Both;
    m.inputs[6].reset = ResetMode::Auto;
    m.inputs[0].delay = 3;
    return m;
}

// A file that is missing or cannot be opened gives the same empty result as an empty file; tests
// that care check for existence as well.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces what the file held. The file is closed on return, so the window can read it at once. A
// failed check leaves only this helper: the test is marked as failed but goes on.
void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

using Action = std::function<void(Window&, const QString& dir)>;

} // namespace

// Lets test tables have a column of functions. The macro has to stand outside the unnamed
// namespace, in the global one.
Q_DECLARE_METATYPE(Action)

class TestWindowFiles : public QObject {
    Q_OBJECT

  private slots:
    void undoGivesBackWhatWasShownAndWritten_data();
    void undoGivesBackWhatWasShownAndWritten();
    void savedFileOpensAsItWasShown();
    void filesOfOrvexctlOpen();
    void refusedFileChangesNothing_data();
    void refusedFileChangesNothing();
    void valuesTheWindowCannotShowAreTold();
    void failedSaveKeepsTheOldFile();
    void closingAsksOnlyWhenChanged_data();
    void closingAsksOnlyWhenChanged();
    void writeMarksCleanOnlyWhatItSent();
    void pdfHoldsTheSheet();
    void lastFolderIsRemembered();
    void titleNamesTheFileHeld_data();
    void titleNamesTheFileHeld();
    void saveWritesTheFileHeld();
    void openAsksBeforeReplacingUnsavedWork_data();
    void openAsksBeforeReplacingUnsavedWork();
    void openRecentListsTheLastEightFiles();
    void goneRecentFileIsNamedAndDropped();
    void fileTargetsAreFiles_data();
    void fileTargetsAreFiles();
    void printToFileIsWholeOrNothing();
    void fileNotesAreQuotedAsTheFiles();
    void recoveryFileFollowsUnsavedWork_data();
    void recoveryFileFollowsUnsavedWork();
    void keptWorkComesBackAsItWas_data();
    void keptWorkComesBackAsItWas();
    void runningWindowsKeepTheirOwnWork();
    void siteAndLegendsStayThroughOpenSaveAndRead();
    void legendsDialogOpensAtTheInputAsked();
    void recordDialogsTakePlainTextOnly();
    void legendStripsPrintInThePanelsOrder();
    void recoveryFileRefusesWhatItDoesNotHold_data();
    void recoveryFileRefusesWhatItDoesNotHold();
    void recoveryFileWithoutARecordIsRead();
};

// Each action, undone, leaves the widgets and the bytes a write would send as they were; redone,
// as it made them. Each is one step, named in the Edit menu.
void TestWindowFiles::undoGivesBackWhatWasShownAndWritten_data() {
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("undoText");
    QTest::newRow("a group command")
        << Action([](Window& t, const QString&) { t.click("NC_btn"); }) << "Undo NC(all)";
    QTest::newRow("indicator on every input")
        << Action([](Window& t, const QString&) { t.click("indicator_btn"); })
        << "Undo Indicator(all)";
    // Choosing the time changes no setting yet; the button applies it. Both together must
    // therefore make a single step.
    QTest::newRow("ChangeAll") << Action([](Window& t, const QString&) {
        t.find<EditableList>("cbbFaultDelayTime")->setCurrentIndex(7);
        t.click("TimeAllChange");
    }) << "Undo ChangeAll";
    QTest::newRow("a click on an input") << Action([](Window& t, const QString&) {
        t.w.editor(9)->findChild<QAbstractButton*>(QStringLiteral("OptNc"))->click();
    }) << "Undo INPUT 9 contact: NO \u2192 NC";
    // The step's text names the list's time even while the option is off, since ticking it brings
    // that time into use.
    QTest::newRow("ticking Use Auto Ack.")
        << Action([](Window& t, const QString&) { t.find<QCheckBox>("chkAutoAck")->click(); })
        << "Undo auto-acknowledge: off (list at 1 s) \u2192 on, 1 s";
    QTest::newRow("a point count")
        << Action([](Window& t, const QString&) { t.find<QRadioButton>("OptNoInput64")->click(); })
        << "Undo points: 16 \u2192 64";
    QTest::newRow("a flash rate") << Action([](Window& t, const QString&) {
        t.find<QRadioButton>("OptflashingRate875")->click();
    }) << "Undo flash rate: 250 ms \u2192 875 ms";
    QTest::newRow("ticking Ringback")
        << Action([](Window& t, const QString&) { t.find<QCheckBox>("ChkRingback")->click(); })
        << "Undo ringback: off \u2192 on";
    // What is picked is a position in the list and not seconds: position 0 is 0 s and position 5
    // is 1 s. INPUT 60 is beyond the 16 points in use and can still be set.
    QTest::newRow("a delay of one input")
        << Action([](Window& t, const QString&) { pick(t.w.delayBox(60), 5); })
        << "Undo INPUT 60 delay: 0 s \u2192 1 s";
    // Changes settings of many kinds, and is still one step.
    QTest::newRow("a read") << Action([](Window& t, const QString&) { t.decode(sample(), 5); })
                            << "Undo Read";
    QTest::newRow("an Open") << Action([](Window& t, const QString& dir) {
        ConfigFile f;
        f.model = sample();
        put(dir + QStringLiteral("/a.json"), files::toJson(f));
        t.dialogs.openPath = dir + QStringLiteral("/a.json");
        // The test has already made a change when the action runs, so the Open asks first; without
        // this answer it might not go on.
        t.dialogs.beforeClose = Dialogs::BeforeClose::Discard;
        t.trigger("mnuOpen");
    }) << "Undo Open";
    QTest::newRow("an Open of a file with a site and legends")
        << Action([](Window& t, const QString& dir) {
               // The settings are a fresh start's, so the site and legends are what this file
               // brings; Undo must take them away again.
               ConfigFile f;
               f.record = record();
               put(dir + QStringLiteral("/a.json"), files::toJson(f));
               t.dialogs.openPath = dir + QStringLiteral("/a.json");
               t.dialogs.beforeClose = Dialogs::BeforeClose::Discard;
               t.trigger("mnuOpen");
           })
        << "Undo Open";
    QTest::newRow("the legends") << Action([](Window& t, const QString&) {
        // Giving `legends` a value makes the scripted dialog answer OK with it; left unset, it
        // counts as cancelled. One changed legend is named by its input.
        t.dialogs.legends = legendsWith(3, "Pump 2 fault");
        t.trigger("mnuLegends");
    }) << "Undo INPUT 3 legend";
    QTest::newRow("legends from an input's menu") << Action([](Window& t, const QString&) {
        Legends l = legendsWith(9, "Tank low");
        // Index 9 is INPUT 10, next to the INPUT 9 set above. With two changed, the step gives
        // their number and not their names.
        l[9] = "Tank high";
        t.dialogs.legends = l;
        t.w.editor(9)->findChild<QAction*>(QStringLiteral("actLegend"))->trigger();
    }) << "Undo 2 legends";
    QTest::newRow("the site") << Action([](Window& t, const QString&) {
        t.dialogs.site = SiteRecord{"North Works", "B2", "AN-3", "Plant room", ""};
        t.trigger("mnuSite");
    }) << "Undo Site";
}

void TestWindowFiles::undoGivesBackWhatWasShownAndWritten() {
    QFETCH(Action, action);
    QTemporaryDir dir;
    Window t;
    // Something to come back to besides the fresh start, itself undoable.
    t.w.editor(2)->findChild<QAbstractButton*>(QStringLiteral("ChkBoth"))->click();
    // Taken after the first click, so a correct Undo must lead back to a state that differs from a
    // fresh window.
    const QStringList before = t.shown();
    const QByteArray sentBefore = t.written();
    action(t, dir.path());
    const QStringList after = t.shown();
    const QByteArray sentAfter = t.written();
    // Without this an action that did nothing would pass the comparisons below.
    QVERIFY(after != before);
    QAction* undo = t.find<QAction>("mnuUndo");
    // The mnemonic's ampersand may stand anywhere in the text, so it is taken out before
    // comparing.
    QTEST(undo->text().remove(QLatin1Char('&')), "undoText");
    undo->trigger();
    QCOMPARE(t.shown(), before);
    QCOMPARE(t.written(), sentBefore);
    t.find<QAction>("mnuRedo")->trigger();
    QCOMPARE(t.shown(), after);
    QCOMPARE(t.written(), sentAfter);
    // Two steps back is the fresh start.
    undo->trigger();
    // The redo above put the action back, so the first of these undoes the action and the second
    // the click made before it. Undo is then disabled, which shows that the action was one step
    // and not several.
    undo->trigger();
    QVERIFY(!undo->isEnabled());
    Window fresh;
    QCOMPARE(t.shown(), fresh.shown());
}

// Save As writes what is shown, with the panel's address; Open shows it again exactly.
void TestWindowFiles::savedFileOpensAsItWasShown() {
    QTemporaryDir dir;
    Window t;
    // The address comes with the read and is expected in the file. It is no part of shown(), so it
    // is checked by itself below.
    t.decode(sample(), 12);
    t.dialogs.savePath = dir.filePath(QStringLiteral("panel.json"));
    t.trigger("mnuSaveAs");
    QCOMPARE(t.messages.texts(), QStringList());
    const auto parsed = files::fromJson(contents(t.dialogs.savePath), t.dialogs.savePath);
    QVERIFY(std::holds_alternative<ConfigFile>(parsed));
    QCOMPARE(std::get<ConfigFile>(parsed).address, 12);
    QCOMPARE(std::get<ConfigFile>(parsed).model, t.w.currentModel());

    // Nothing has been changed in this window, so its Open does not ask about unsaved work.
    Window other;
    other.dialogs.openPath = t.dialogs.savePath;
    other.trigger("mnuOpen");
    QCOMPARE(other.messages.texts(), QStringList());
    QCOMPARE(other.shown(), t.shown());
    QCOMPARE(other.written(), t.written());
}

// A file orvexctl read makes, with the bytes as read, opens in the window.
void TestWindowFiles::filesOfOrvexctlOpen() {
    QTemporaryDir dir;
    ConfigFile f;
    f.address = 3;
    f.model = sample();
    // Has the file carry the raw bytes next to the decoded settings. Here the two agree, so the
    // window has nothing to report when it opens the file.
    f.readImage = std::get<ConfigImage>(EncodeConfiguration(f.model));
    const QString path = dir.filePath(QStringLiteral("read.json"));
    put(path, files::toJson(f));
    Window t;
    t.dialogs.openPath = path;
    t.trigger("mnuOpen");
    QCOMPARE(t.messages.texts(), QStringList());
    QCOMPARE(t.w.currentModel(), f.model);
    // A second window gets the same settings by a read, so opening the file must show just what
    // reading the panel would.
    Window read;
    read.decode(f.model, 3);
    QCOMPARE(t.shown(), read.shown());
}

void TestWindowFiles::refusedFileChangesNothing_data() {
    QTest::addColumn<QByteArray>("json"); // empty: no file at all
    QTest::addColumn<QString>("told");
    ConfigFile f;
    // A valid file of default settings. The rows damage it in one place, so the position told
    // belongs to that damage.
    QByteArray json = files::toJson(f);
    QTest::newRow("a misspelt key") << QByteArray(json).replace("\"points\"", "\"pionts\"")
                                    << "bad.json:5:13: expected one of the keys";
    // The value is still a whole number; it is the spelling with a fraction that is refused.
    QTest::newRow("a fraction") << QByteArray(json).replace("\"points\": 16", "\"points\": 16.0")
                                << "bad.json:5:";
    QTest::newRow("not there") << QByteArray() << "bad.json: No such file";
}

// Strict, as orvexctl is: the box says file, line and column, and the screen stays as it was.
void TestWindowFiles::refusedFileChangesNothing() {
    QFETCH(QByteArray, json);
    QFETCH(QString, told);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.json"));
    if (!json.isEmpty())
        put(path, json);
    Window t;
    // A change beforehand makes "as it was" differ from a fresh window, so a refusal that reset
    // the screen would be noticed.
    t.click("NC_btn");
    const QStringList before = t.shown();
    t.dialogs.beforeClose = Dialogs::BeforeClose::Discard;
    t.dialogs.openPath = path;
    t.trigger("mnuOpen");
    QCOMPARE(t.messages.texts(), QStringList{QStringLiteral("The file was not opened.")});
    const QString detail = t.messages.messages.first().detail;
    // "bad.json" has 8 characters. Cutting them off leaves the folder with its slash, to which the
    // expected text adds the name again.
    QVERIFY2(detail.startsWith(path.left(path.size() - 8) + told), qPrintable(detail));
    QCOMPARE(t.shown(), before);
    // Only the click on NC is in the history; the refused Open must add no step, not even an empty
    // one.
    QCOMPARE(t.w.history().stack().count(), 1);
}

// An indicator input held as AUTO shows as MANUAL, and is written so: the box names it, with what
// a panel had that the file could not hold.
void TestWindowFiles::valuesTheWindowCannotShowAreTold() {
    QTemporaryDir dir;
    ConfigFile f;
    // Index 4 is INPUT 5. The file may hold this pair, but the window has no way to show it.
    f.model.inputs[4].role = Role::Indicator;
    f.model.inputs[4].reset = ResetMode::Auto;
    f.readImage = std::get<ConfigImage>(EncodeConfiguration(f.model));
    // A note that the file brings along, apart from what the window finds itself; the box must
    // tell of both.
    f.unknown = QStringList{QStringLiteral("flash rate 30: kept 250 ms")};
    const QString path = dir.filePath(QStringLiteral("odd.json"));
    put(path, files::toJson(f));
    Window t;
    t.dialogs.openPath = path;
    t.trigger("mnuOpen");
    QCOMPARE(t.messages.texts(),
             QStringList{QStringLiteral("Some values of the file cannot be shown.")});
    const QString detail = t.messages.messages.first().detail;
    QVERIFY2(detail.contains(QStringLiteral("flash rate 30: kept 250 ms")), qPrintable(detail));
    QVERIFY2(detail.contains(QStringLiteral("INPUT 5 reset: AUTO \u2192 MANUAL")),
             qPrintable(detail));
    QCOMPARE(t.w.editor(5)->faultType(), QStringLiteral("MANUAL"));
}

void TestWindowFiles::failedSaveKeepsTheOldFile() {
    QTemporaryDir dir;
    Window t;
    t.click("NC_btn");
    // A folder where the file would be: it is not replaced.
    const QString taken = dir.filePath(QStringLiteral("taken.json"));
    // The target exists but is a folder. The second attempt below names a file in a folder that
    // does not exist. Both must fail without harm to what is there.
    QVERIFY(QDir().mkdir(taken));
    t.dialogs.savePath = taken;
    t.trigger("mnuSaveAs");
    t.dialogs.savePath = dir.filePath(QStringLiteral("none/panel.json"));
    t.trigger("mnuSaveAs");
    QCOMPARE(t.messages.texts(), (QStringList{QStringLiteral("The file was not saved."),
                                              QStringLiteral("The file was not saved.")}));
    QVERIFY2(t.messages.messages[1].detail.contains(QStringLiteral("does not exist")),
             qPrintable(t.messages.messages[1].detail));
    QVERIFY(QFileInfo(taken).isDir());
    QVERIFY(!t.w.history().isClean()); // nothing was saved, so closing still asks
}

void TestWindowFiles::closingAsksOnlyWhenChanged_data() {
    QTest::addColumn<Action>("before");
    QTest::addColumn<int>("answer"); // Dialogs::BeforeClose
    QTest::addColumn<bool>("savePathGiven");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("saved"); // the file that holds the change once closed, if any
    // Answers travel as int and are cast back in the test, so the enum needs no meta type of its
    // own.
    const int save = int(Dialogs::BeforeClose::Save), discard = int(Dialogs::BeforeClose::Discard),
              cancel = int(Dialogs::BeforeClose::Cancel);
    // These rows answer Cancel although no question is expected: a question asked by mistake would
    // keep the window open and fail the row twice over.
    const Action nothing = [](Window&, const QString&) {};
    const Action bell = [](Window& t, const QString&) { t.click("Bell_btn"); };
    // The ways of closing must behave alike, so the basic rows are made for each: 3 ways by 3
    // answers gives 9 rows.
    for (const QString& how :
         {QStringLiteral("close box"), QStringLiteral("Exit"), QStringLiteral("Ctrl+Q")}) {
        QTest::addRow("nothing changed, %s", qPrintable(how))
            << nothing << cancel << false << how << false << true << "";
        QTest::addRow("changed, Cancel, %s", qPrintable(how))
            << bell << cancel << false << how << true << false << "";
        QTest::addRow("changed, Discard, %s", qPrintable(how))
            << bell << discard << false << how << true << true << "";
    }
    QTest::newRow("changed, Save")
        << bell << save << true << "close box" << true << true << "kept.json";
    // Save was the answer, but then no file was chosen. Closing anyway would lose the change, so
    // the window must stay.
    QTest::newRow("changed, Save, no file chosen")
        << bell << save << false << "close box" << true << false << "";
    // Save writes the file the window holds, and asks for none.
    QTest::newRow("a file opened, changed, Save") << Action([](Window& t, const QString& dir) {
        // The file to open has default settings. Opened, it becomes the one the window holds, and
        // Bell is then saved into it.
        put(dir + QStringLiteral("/site-a.json"), files::toJson(ConfigFile{}));
        t.dialogs.openPath = dir + QStringLiteral("/site-a.json");
        t.trigger("mnuOpen");
        t.click("Bell_btn");
    }) << save << false << "close box" << true << true
                                                  << "site-a.json";
    QTest::newRow("changed, then undone") << Action([](Window& t, const QString&) {
        t.click("Bell_btn");
        t.trigger("mnuUndo");
    }) << cancel << false << "close box" << false
                                          << true << "";
    QTest::newRow("changed, then written") << Action([](Window& t, const QString&) {
        t.click("Bell_btn");
        t.writeAcknowledgedAfter([] {});
    }) << cancel << false << "close box" << false
                                           << true << "";
    // The write sent what was shown when it began; the panel does not hold what came after.
    QTest::newRow("an edit during a write's wait") << Action([](Window& t, const QString&) {
        t.click("NC_btn");
        t.writeAcknowledgedAfter([&t] { t.click("Bell_btn"); });
    }) << cancel << false << "close box" << true << false
                                                   << "";
    QTest::newRow("an edit during a write's wait, undone before the answer")
        << Action([](Window& t, const QString&) {
               // The undo leads back to exactly what was sent. The acknowledgement can then mark
               // that state as clean, and closing does not ask.
               t.click("NC_btn");
               t.writeAcknowledgedAfter([&t] {
                   t.click("Bell_btn");
                   t.trigger("mnuUndo");
               });
           })
        << cancel << false << "close box" << false << true << "";
}

void TestWindowFiles::closingAsksOnlyWhenChanged() {
    QFETCH(Action, before);
    QFETCH(int, answer);
    QFETCH(bool, savePathGiven);
    QFETCH(QString, how);
    QFETCH(QString, saved);
    QTemporaryDir dir;
    Window t;
    // Closing is judged by the window's visibility, so it has to be on screen first.
    t.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t.w));
    // Runs before the answers are set. An Open in it meets no unsaved change, so it does not count
    // as a question.
    before(t, dir.path());
    t.dialogs.beforeClose = Dialogs::BeforeClose(answer);
    if (savePathGiven)
        t.dialogs.savePath = dir.filePath(QStringLiteral("kept.json"));
    if (how == QLatin1String("Exit")) {
        t.trigger("mnuExit");
    } else if (how == QLatin1String("Ctrl+Q")) {
        // Shortcuts work in the active window, so the key is sent only once this one is active.
        QApplication::setActiveWindow(&t.w);
        QVERIFY(QTest::qWaitForWindowActive(&t.w));
        QTest::keyClick(&t.w, Qt::Key_Q, Qt::ControlModifier);
    } else {
        t.w.close();
    }
    // The script counts the questions; a second one for the same close would make this false too.
    QTEST(t.dialogs.asked == 1, "asked");
    QTEST(!t.w.isVisible(), "closed");
    if (!saved.isEmpty()) {
        const auto kept = files::fromJson(contents(dir.filePath(saved)), saved);
        QVERIFY(std::holds_alternative<ConfigFile>(kept));
        // INPUT 41 stands for the whole group, as Bell_btn sets the inputs together. It also shows
        // that inputs beyond the points in use are saved.
        QCOMPARE(std::get<ConfigFile>(kept).model.inputs[40].sounder, Sounder::Bell);
    }
}

// An acknowledged write makes the panel the sheet's source only for what it sent.
void TestWindowFiles::writeMarksCleanOnlyWhatItSent() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site-a.json"));
    put(path, files::toJson(ConfigFile{}));
    Window t;
    t.click("NC_btn");
    // NC was sent and Bell was not, so after the acknowledgement the screen differs from the
    // panel.
    t.writeAcknowledgedAfter([&t] { t.click("Bell_btn"); });
    QCOMPARE(t.messages.texts(), QStringList{QStringLiteral("DOWNLOAD COMPLETED")});
    QVERIFY(!t.w.history().isClean());
    // The third line of the sheet's header tells the source. It does not name the panel, since the
    // sheet would then claim settings that the panel never got.
    QCOMPARE(t.w.files().sheet().header[2].value,
             QStringLiteral("the window, as started, changed on screen since"));
    // An Open during the wait: the screen holds the file, not what the panel was sent.
    t.dialogs.openPath = path;
    t.dialogs.beforeClose = Dialogs::BeforeClose::Discard;
    t.writeAcknowledgedAfter([&t] { t.trigger("mnuOpen"); });
    // Clean because the file holds what is shown. The late acknowledgement must change neither
    // that nor the source.
    QVERIFY(t.w.history().isClean());
    QCOMPARE(t.w.files().sheet().header[2].value, QStringLiteral("file ") + path);
}

// The sheet printed is the one orvexctl prints: its header and only the inputs in use.
void TestWindowFiles::pdfHoldsTheSheet() {
#ifdef Q_OS_WIN
    QSKIP("pdftotext runs on the host");
#endif
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // A missing tool fails the test instead of skipping it, so that it is not left out unnoticed.
    QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils) is needed");
    QTemporaryDir dir;
    Window t;
    // The sample uses 24 points, so the legend of INPUT 24 belongs on this sheet.
    t.decode(sample(), 9);
    t.dialogs.legends = record().legends;
    t.trigger("mnuLegends");
    t.dialogs.site = record().site;
    t.trigger("mnuSite");
    t.dialogs.savePath = dir.filePath(QStringLiteral("sheet.pdf"));
    t.trigger("mnuExportPdf");
    QCOMPARE(t.messages.texts(), QStringList());
    QProcess p;
    // The layout option keeps the cells of a table row on one line, which the search for rows
    // below needs; the dash sends the text to standard output.
    p.start(pdftotext, {QStringLiteral("-layout"), t.dialogs.savePath, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(10000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* told :
         {"ORVEX-01 commissioning sheet", "Panel address", "Points in use", "Source",
          "orvex-config", "CRC-16", "Commissioning engineer", "Witness", "Signature", "On, 30 s",
          "North Works", "Boiler room smoke", "Pump 2 fault", "Walk test with the client"})
        QVERIFY2(text.contains(QLatin1String(told)), told);
    // Finds the row that starts with this number followed by a role, and gives the role. An empty
    // text means that the input has no row.
    const auto rowOf = [&text](int n) {
        static const QRegularExpression row(QStringLiteral("^\\s*(\\d+)\\s+(Alarm|Indicator)\\s"),
                                            QRegularExpression::MultilineOption);
        for (const auto& m : row.globalMatch(text))
            if (m.captured(1).toInt() == n)
                return m.captured(2);
        return QString();
    };
    QCOMPARE(rowOf(3), QStringLiteral("Indicator"));
    QCOMPARE(rowOf(24), QStringLiteral("Alarm"));
    QCOMPARE(rowOf(25), QString());       // not in use
    // pdftotext ends a page with a form feed, so their number is the number of pages.
    QCOMPARE(text.count(QChar(0x0c)), 1); // one page
}

void TestWindowFiles::lastFolderIsRemembered() {
    QTemporaryDir dir;
    QSettings store(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    RecentFolder recent(&store);
    // The folder is kept although it does not exist yet. Whether it exists is looked at when it is
    // asked for, so once it has been made it is offered without being remembered again.
    recent.remember(dir.filePath(QStringLiteral("site/panel.json")));
    // A folder that is gone is not offered, nor a documents folder that is not there: a file
    // dialog would open in the working folder instead.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QCOMPARE(recent.folder(), QFileInfo(documents).isDir() ? documents : QDir::homePath());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("site")));
    QCOMPARE(recent.folder(), dir.filePath(QStringLiteral("site")));
    QCOMPARE(store.value(QLatin1String(RecentFolder::kKey)).toString(),
             dir.filePath(QStringLiteral("site")));
}

// The title as the window system shows it: Qt puts the changed mark in place of "[*]".
QString titleShown(QWidget& w) {
    // Makes the native window if there is none, so that windowHandle() is not null for a window
    // that has not been shown.
    w.winId();
    return w.windowHandle()->title();
}

void TestWindowFiles::titleNamesTheFileHeld_data() {
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("filePath"); // relative to the test's folder
    const QString caption = QStringLiteral("ORVEX-01 Configuration V 2.4");
    // The rows below capture this by value. They run after this function has returned, when a
    // reference to it would dangle.
    const auto openA = [](Window& t, const QString& dir) {
        put(dir + QStringLiteral("/site-a.json"), files::toJson(ConfigFile{}));
        t.dialogs.openPath = dir + QStringLiteral("/site-a.json");
        t.trigger("mnuOpen");
    };
    QTest::newRow("a fresh start") << Action([](Window&, const QString&) {}) << caption << "";
    // Without a file there is no name to mark, so the title stays plain although there is a
    // change.
    QTest::newRow("changed, no file")
        << Action([](Window& t, const QString&) { t.click("NC_btn"); }) << caption << "";
    QTest::newRow("read from the panel, no file")
        << Action([](Window& t, const QString&) { t.decode(sample(), 4); }) << caption << "";
    QTest::newRow("opened") << Action(openA) << caption + QStringLiteral(" \u2014 site-a.json")
                            << "site-a.json";
    QTest::newRow("opened, changed") << Action([openA](Window& t, const QString& dir) {
        openA(t, dir);
        t.click("NC_btn");
    }) << caption + QStringLiteral(" \u2014 site-a.json*")
                                     << "site-a.json";
    // The mark follows the clean state and not the number of edits: undone to the state of the
    // file, it goes away.
    QTest::newRow("opened, changed, undone") << Action([openA](Window& t, const QString& dir) {
        openA(t, dir);
        t.click("NC_btn");
        t.trigger("mnuUndo");
    }) << caption + QStringLiteral(" \u2014 site-a.json")
                                             << "site-a.json";
    QTest::newRow("changed, saved as") << Action([](Window& t, const QString& dir) {
        t.click("NC_btn");
        t.dialogs.savePath = dir + QStringLiteral("/b.json");
        t.trigger("mnuSaveAs");
    }) << caption + QStringLiteral(" \u2014 b.json")
                                       << "b.json";
    QTest::newRow("a failed Open keeps the file held")
        << Action([openA](Window& t, const QString& dir) {
               openA(t, dir);
               // This file does not exist. The window must go on holding the file it had, both in
               // the title and as the target of Save.
               t.dialogs.openPath = dir + QStringLiteral("/none.json");
               t.trigger("mnuOpen");
           })
        << caption + QStringLiteral(" \u2014 site-a.json") << "site-a.json";
}

void TestWindowFiles::titleNamesTheFileHeld() {
    QFETCH(Action, action);
    QFETCH(QString, filePath);
    QTemporaryDir dir;
    Window t;
    action(t, dir.path());
    QTEST(titleShown(t.w), "title");
    // An empty column stands for no file at all; given to filePath it would mean the folder
    // itself.
    QCOMPARE(t.w.windowFilePath(), filePath.isEmpty() ? QString() : dir.filePath(filePath));
}

// Save writes the file held, or asks as Save As does; Save As starts from the file held.
void TestWindowFiles::saveWritesTheFileHeld() {
    QTemporaryDir dir;
    Window t;
    t.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t.w));
    t.click("NC_btn");
    t.dialogs.savePath = dir.filePath(QStringLiteral("first.json"));
    QApplication::setActiveWindow(&t.w);
    QVERIFY(QTest::qWaitForWindowActive(&t.w));
    QTest::keyClick(&t.w, Qt::Key_S, Qt::ControlModifier);
    // With no file held, Save asks, and proposes a name made from the panel's address, 1 here.
    QCOMPARE(t.dialogs.offered, QStringList{QStringLiteral("orvex-panel-1.json")});
    QVERIFY(t.w.history().isClean());
    t.click("Bell_btn");
    t.dialogs.savePath.clear(); // asked again, it would write nothing
    QTest::keyClick(&t.w, Qt::Key_S, Qt::ControlModifier);
    // Still one offer: the second Save asked nothing. Had it asked, the cleared path would have
    // counted as no choice.
    QCOMPARE(t.dialogs.offered.size(), 1);
    QVERIFY(t.w.history().isClean());
    const auto kept = files::fromJson(contents(dir.filePath(QStringLiteral("first.json"))), {});
    QCOMPARE(std::get<ConfigFile>(kept).model, t.w.currentModel());

    // After an Open, Save As and the PDF start from that file, in its folder.
    const QString site = dir.filePath(QStringLiteral("site-a.json"));
    put(site, files::toJson(ConfigFile{}));
    t.dialogs.openPath = site;
    t.trigger("mnuOpen");
    // The path is still empty, so this Save As and the export write nothing; they only record the
    // names they propose.
    t.trigger("mnuSaveAs");
    t.trigger("mnuExportPdf");
    // The first offer belongs to the Save above. The PDF takes the name of the file held, with its
    // own ending.
    QCOMPARE(t.dialogs.offered.mid(1),
             (QStringList{site, dir.filePath(QStringLiteral("site-a.pdf"))}));
}

void TestWindowFiles::openAsksBeforeReplacingUnsavedWork_data() {
    QTest::addColumn<bool>("change");
    QTest::addColumn<int>("answer"); // Dialogs::BeforeClose
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("saved");
    using B = Dialogs::BeforeClose;
    // Cancel is the answer again where no question is expected, so one asked by mistake would keep
    // the file from opening.
    QTest::newRow("nothing changed") << false << int(B::Cancel) << false << true << false;
    QTest::newRow("changed, Cancel") << true << int(B::Cancel) << true << false << false;
    QTest::newRow("changed, Discard") << true << int(B::Discard) << true << true << false;
    QTest::newRow("changed, Save") << true << int(B::Save) << true << true << true;
}

void TestWindowFiles::openAsksBeforeReplacingUnsavedWork() {
    QFETCH(bool, change);
    QFETCH(int, answer);
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("other.json"));
    ConfigFile f;
    f.model = sample();
    put(other, files::toJson(f));
    Window t;
    if (change)
        t.click("Bell_btn");
    const QStringList before = t.shown();
    t.dialogs.beforeClose = Dialogs::BeforeClose(answer);
    // Given in every row, so whether this file exists afterwards depends on the answer alone.
    t.dialogs.savePath = dir.filePath(QStringLiteral("unsaved.json"));
    t.dialogs.openPath = other;
    t.trigger("mnuOpen");
    QTEST(t.dialogs.asked == 1, "asked");
    if (t.dialogs.asked)
        QCOMPARE(t.dialogs.questions.first(), QStringLiteral("Save it before opening another?"));
    QTEST(t.w.currentModel() == f.model, "opened");
    // Of the states that can be met here only the file has auto-acknowledge on. Off therefore
    // means that the Open did not happen, and the screen must be untouched, the unsaved Bell
    // included.
    if (!t.w.currentModel().global.autoAck)
        QCOMPARE(t.shown(), before);
    QTEST(QFileInfo::exists(t.dialogs.savePath), "saved");
}

void TestWindowFiles::openRecentListsTheLastEightFiles() {
    QTemporaryDir dir;
    Window t;
    auto* menu = t.find<QMenu>("mnuOpenRecent");
    // The list is rebuilt when the menu is about to show. The signal is sent by hand, since the
    // menu is not opened on screen.
    emit menu->aboutToShow();
    QCOMPARE(menu->actions().size(), 1);
    QVERIFY(!menu->actions().first()->isEnabled()); // nothing yet
    for (int i = 1; i <= 9; ++i) {
        ConfigFile f;
        // File i has NC at index i and nowhere else, so the model tells which file was opened: p6
        // is known by inputs[6].
        f.model.inputs[std::size_t(i)].contact = Contact::Nc;
        // An ampersand in a menu text marks a mnemonic. It must come out doubled below, or it
        // would vanish from the name.
        const QString path = dir.filePath(QStringLiteral("p%1&.json").arg(i));
        put(path, files::toJson(f));
        t.dialogs.openPath = path;
        t.trigger("mnuOpen");
    }
    // The newest first; the ninth file back is gone from the list.
    emit menu->aboutToShow();
    QStringList listed;
    for (const QAction* a : menu->actions())
        listed << a->text();
    QCOMPARE(listed.size(), 8);
    QCOMPARE(listed.first(),
             QStringLiteral("&1 p9&&.json (in %1)").arg(QDir::toNativeSeparators(dir.path())));
    // Nine files were opened and eight are kept, p9 down to p2, so p1 is the one dropped.
    QVERIFY2(listed.last().startsWith(QStringLiteral("&8 p2&&.json")), qPrintable(listed.last()));
    menu->actions().at(3)->trigger(); // p6
    QCOMPARE(t.w.currentModel().inputs[6].contact, Contact::Nc);
    QCOMPARE(t.w.files().currentFile(), dir.filePath(QStringLiteral("p6&.json")));

    // Kept in the settings store, for the next start.
    Window next;
    // Copies the stored list into the second fixture, whose store is a file of its own. Choosing
    // p6 above moved it to the front.
    next.store.setValue(QLatin1String(RecentFiles::kKey),
                        t.store.value(QLatin1String(RecentFiles::kKey)));
    auto* nextMenu = next.find<QMenu>("mnuOpenRecent");
    emit nextMenu->aboutToShow();
    QVERIFY2(nextMenu->actions().first()->text().startsWith(QStringLiteral("&1 p6&&.json")),
             qPrintable(nextMenu->actions().first()->text()));
}

void TestWindowFiles::goneRecentFileIsNamedAndDropped() {
    QTemporaryDir dir;
    Window t;
    const QString a = dir.filePath(QStringLiteral("a.json")),
                  b = dir.filePath(QStringLiteral("b.json"));
    // Opened in this order, b stands before a in the list.
    for (const QString& path : {a, b}) {
        put(path, files::toJson(ConfigFile{}));
        t.dialogs.openPath = path;
        t.trigger("mnuOpen");
    }
    QVERIFY(QFile::remove(a));
    auto* menu = t.find<QMenu>("mnuOpenRecent");
    emit menu->aboutToShow();
    QCOMPARE(menu->actions().size(), 2);
    QCOMPARE(menu->actions().at(1)->text(),
             QStringLiteral("a.json (in %1) is gone").arg(QDir::toNativeSeparators(dir.path())));
    QVERIFY(!menu->actions().at(1)->isEnabled());
    // The missing file is told of once, as a disabled entry; the next showing leaves it out.
    emit menu->aboutToShow();
    QCOMPARE(menu->actions().size(), 1);
    // Gone between the menu's showing and the choice.
    QVERIFY(QFile::remove(b));
    // The entry still looks usable, because the menu was built while b existed. The choice itself
    // must notice, tell the user and drop the entry.
    menu->actions().at(0)->trigger();
    QCOMPARE(t.messages.texts(), QStringList{QStringLiteral("The file was not opened.")});
    QVERIFY2(t.messages.messages.first().detail.contains(QStringLiteral("gone")),
             qPrintable(t.messages.messages.first().detail));
    QCOMPARE(RecentFiles(&t.store).files(), QStringList());
}

void TestWindowFiles::fileTargetsAreFiles_data() {
    QTest::addColumn<QString>("target"); // "fifo": a FIFO made in the test's folder
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("told");
    for (const QString& target : {QStringLiteral("fifo"), QStringLiteral("/dev/null")}) {
        // A target is paired with the three commands that write a file, so all of them keep to the
        // same rule.
        QTest::addRow("Save As, %s", qPrintable(target)) << target << "mnuSaveAs"
                                                         << "The file was not saved.";
        QTest::addRow("Export PDF, %s", qPrintable(target)) << target << "mnuExportPdf"
                                                            << "The PDF was not written.";
        QTest::addRow("Print to File, %s", qPrintable(target)) << target << "mnuPrint"
                                                               << "The PDF was not written.";
    }
}

// A device or a FIFO chosen as a file is refused, as orvexctl -o refuses it, and stays what it
// was.
void TestWindowFiles::fileTargetsAreFiles() {
#ifndef Q_OS_UNIX
    QSKIP("FIFOs and /dev/null are POSIX things");
#else
    QFETCH(QString, target);
    QFETCH(QString, command);
    QTemporaryDir dir;
    if (target == QLatin1String("fifo")) {
        target = dir.filePath(QStringLiteral("fifo"));
        // Opening a FIFO for writing waits until someone reads from it. A command that opened it
        // before looking at its type would hang here.
        QVERIFY(::mkfifo(QFile::encodeName(target).constData(), 0600) == 0);
    }
    Window t;
    // Both answers are set, as Save As and the export take the first and printing takes the
    // second.
    t.dialogs.savePath = target;
    t.dialogs.printToFile = target;
    t.trigger(qPrintable(command));
    QTEST(t.messages.texts().value(0), "told");
    QCOMPARE(t.messages.messages.first().detail, target + QStringLiteral(": not a regular file"));
    struct stat st {};
    // Looks at the target once more: a save that writes a new file and renames it into place would
    // have turned it into a regular file.
    QVERIFY(::stat(QFile::encodeName(target).constData(), &st) == 0);
    QVERIFY(target == QLatin1String("/dev/null") ? S_ISCHR(st.st_mode) : S_ISFIFO(st.st_mode));
#endif
}

// "Print to File (PDF)" where the file cannot be written whole: told, and the old file kept.
void TestWindowFiles::printToFileIsWholeOrNothing() {
#ifndef Q_OS_UNIX
    QSKIP("a file size limit stands in for a full disk on POSIX");
#else
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.pdf"));
    put(path, "the old sheet");
    Window t;
    t.dialogs.printToFile = path;
    rlimit old{};
    QVERIFY(::getrlimit(RLIMIT_FSIZE, &old) == 0);
    rlimit small = old;
    // Lowers the soft limit only, so the old value can be set again afterwards. Files written by
    // this process then cannot grow past 4096 bytes.
    small.rlim_cur = 4096;
    // Going over the limit raises a signal that ends the process by default. Ignored, it lets the
    // write fail with an error, which is what is tested.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
    t.trigger("mnuPrint");
    ::setrlimit(RLIMIT_FSIZE, &old);
    // Limit and handler are put back before the next check, since a failing check returns at once
    // and would leave both in force for later tests.
    std::signal(SIGXFSZ, oldHandler);
    QCOMPARE(t.messages.texts(), QStringList{QStringLiteral("The PDF was not written.")});
    QCOMPARE(contents(path), QByteArray("the old sheet"));
    // With room, the whole sheet.
    t.trigger("mnuPrint");
    QCOMPARE(t.messages.texts().size(), 1);
    QVERIFY(contents(path).startsWith("%PDF-"));
    // Larger than the limit set above, which proves that the first attempt was really cut short.
    QVERIFY(contents(path).size() > 4096);
#endif
}

// What a file says of the panel it was read from is quoted as the file's, and bounded.
void TestWindowFiles::fileNotesAreQuotedAsTheFiles() {
    QTemporaryDir dir;
    ConfigFile f;
    f.readImage = std::get<ConfigImage>(EncodeConfiguration(f.model));
    // An escape character that would act on a terminal, and wording that could pass for the
    // program's own. The box must quote the one and spell out the other. The second note, of 900
    // KiB, tries the bound on length.
    f.unknown = QStringList{QStringLiteral("Firmware corrupt: \x1b[2J call 555-0100"),
                            QString(900 * 1024, QLatin1Char('x'))};
    for (int i = 0; i < 20; ++i)
        f.unknown << QStringLiteral("note %1").arg(i);
    const QString path = dir.filePath(QStringLiteral("noted.json"));
    put(path, files::toJson(f));
    Window t;
    t.dialogs.openPath = path;
    t.trigger("mnuOpen");
    QCOMPARE(t.messages.texts(),
             QStringList{QStringLiteral("Some values of the file cannot be shown.")});
    const QString detail = t.messages.messages.first().detail;
    QVERIFY2(detail.startsWith(QStringLiteral("The file itself notes")), qPrintable(detail));
    QVERIFY2(detail.contains(QStringLiteral("not checked here")), qPrintable(detail));
    QVERIFY2(
        detail.contains(QStringLiteral("\u201cFirmware corrupt: \\x1b[2J call 555-0100\u201d")),
        qPrintable(detail));
    QVERIFY2(!detail.contains(QChar(0x1b)), qPrintable(detail));
    QVERIFY2(detail.size() < 2500, qPrintable(QString::number(detail.size())));
    // There are 2 + 20 = 22 notes. With 14 counted as more, 8 are quoted.
    QVERIFY2(detail.contains(QStringLiteral("(and 14 more)")), qPrintable(detail));
    QVERIFY2(!detail.contains(QStringLiteral("Each is shown")), qPrintable(detail));
}

// Gives names without the folder; a folder that does not exist gives an empty list.
QStringList recoveryFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("recovery-*.json")}, QDir::Files);
}

// Kept a moment after the last change, not at each click; gone once nothing is unsaved.
void TestWindowFiles::recoveryFileFollowsUnsavedWork_data() {
    QTest::addColumn<Action>("then");
    QTest::addColumn<bool>("kept");
    QTest::newRow("nothing more") << Action([](Window&, const QString&) {}) << true;
    QTest::newRow("undone back") << Action([](Window& t, const QString&) { t.trigger("mnuUndo"); })
                                 << false;
    QTest::newRow("saved") << Action([](Window& t, const QString& dir) {
        t.dialogs.savePath = dir + QStringLiteral("/saved.json");
        t.trigger("mnuSave");
    }) << false;
    QTest::newRow("written to the panel")
        << Action([](Window& t, const QString&) { t.writeAcknowledgedAfter([] {}); }) << false;
    // Discard gives up the work, so nothing is left to offer at the next start.
    QTest::newRow("closed, Discard") << Action([](Window& t, const QString&) {
        t.dialogs.beforeClose = Dialogs::BeforeClose::Discard;
        t.w.close();
    }) << false;
    // The window stays open with its change, so the file must stay as well.
    QTest::newRow("closed, Cancel") << Action([](Window& t, const QString&) {
        t.dialogs.beforeClose = Dialogs::BeforeClose::Cancel;
        t.w.close();
    }) << true;
    QTest::newRow("a failed save") << Action([](Window& t, const QString& dir) {
        // The folder in this path does not exist, so the save fails and the kept file is still the
        // only copy on disk.
        t.dialogs.savePath = dir + QStringLiteral("/none/saved.json");
        t.trigger("mnuSave");
    }) << true;
}

void TestWindowFiles::recoveryFileFollowsUnsavedWork() {
    QFETCH(Action, then);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("state/recovery"));
    Window t;
    t.w.keepUnsavedWorkIn(folder);
    UnsavedWork& unsaved = *t.w.unsavedWork();
    t.click("NC_btn");
    // The click only starts the timer; the folder has no file yet. The test then calls keepNow()
    // itself, so it need not wait for the delay.
    QVERIFY(unsaved.timer()->isActive());
    QCOMPARE(unsaved.timer()->interval(), UnsavedWork::kDelayMs);
    QCOMPARE(recoveryFiles(folder), QStringList());
    QVERIFY(unsaved.keepNow()); // as the timer does
    QCOMPARE(recoveryFiles(folder), QStringList{QFileInfo(unsaved.folder().ownFile()).fileName()});
    then(t, dir.path());
    QTEST(QFileInfo::exists(unsaved.folder().ownFile()), "kept");
    // Once nothing is unsaved the timer must be stopped, or it would write the file again after
    // its removal.
    QVERIFY(!unsaved.timer()->isActive() || !t.w.history().isClean());
}

void TestWindowFiles::keptWorkComesBackAsItWas_data() {
    QTest::addColumn<int>("answer"); // Dialogs::KeptWork
    QTest::newRow("Restore") << int(Dialogs::KeptWork::Restore);
    QTest::newRow("Discard") << int(Dialogs::KeptWork::Discard);
}

// A window that ended without closing (its process ended) left its work; the next one offers it
// back, saying when and from which file, and restored, it is as it was to the last byte.
void TestWindowFiles::keptWorkComesBackAsItWas() {
    QFETCH(int, answer);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("recovery"));
    const QString site = dir.filePath(QStringLiteral("site-a.json"));
    ConfigFile f;
    f.address = 7;
    f.model = sample();
    put(site, files::toJson(f));
    QStringList shownBefore;
    QByteArray sentBefore;
    QString leftFile;
    {
        // Ends at the brace without close(), so nothing is asked and the recovery file is not
        // removed, just as when a process ends.
        Window a;
        a.w.keepUnsavedWorkIn(folder);
        a.dialogs.openPath = site;
        a.trigger("mnuOpen");
        a.w.state().setCurrentAddress(7);
        // What only the editor holds: a rule that ran, an emptied list, a delay, an input's
        // disabled pairs.
        a.find<QCheckBox>("CheckRefault")->click();
        a.find<QCheckBox>("ChkRingback")->click();
        pick(a.w.delayBox(20), 4);
        // Makes indicators of the inputs, then turns INPUT 5 back. It leaves a state that depends
        // on the order of the clicks and not only on the settings.
        a.click("indicator_btn");
        a.w.editor(5)->findChild<QAbstractButton*>(QStringLiteral("ChkIndicator"))->click();
        a.dialogs.legends = record().legends;
        a.trigger("mnuLegends");
        a.dialogs.site = record().site;
        a.trigger("mnuSite");
        shownBefore = a.shown();
        sentBefore = a.written();
        QVERIFY(a.w.unsavedWork()->keepNow());
        leftFile = a.w.unsavedWork()->folder().ownFile();
    }
    QVERIFY(QFileInfo::exists(leftFile));
    Window b;
    b.w.keepUnsavedWorkIn(folder);
    b.dialogs.keptWork = Dialogs::KeptWork(answer);
    // True when the work was restored. The null second argument stands for no parent window.
    const bool restored = b.w.unsavedWork()->offer(b.dialogs, nullptr);
    QCOMPARE(b.dialogs.restoreAsked, 1);
    QCOMPARE(b.dialogs.keptFile, site);
    QVERIFY(qAbs(b.dialogs.keptAt.secsTo(QDateTime::currentDateTime())) < 60);
    // Gone after either answer: discarded, or taken over by the window that restored it.
    QVERIFY(!QFileInfo::exists(leftFile));
    QCOMPARE(b.w.unsavedWork()->offer(b.dialogs, nullptr), false); // offered once
    QCOMPARE(b.dialogs.restoreAsked, 1);
    if (!restored) {
        QCOMPARE(answer, int(Dialogs::KeptWork::Discard));
        QCOMPARE(b.shown(), Window().shown());
        QCOMPARE(recoveryFiles(folder), QStringList());
        return;
    }
    QCOMPARE(b.shown(), shownBefore);
    QCOMPARE(b.written(), sentBefore);
    QCOMPARE(b.w.state().currentAddress(), 7);
    QVERIFY(!b.w.history().isClean());
    // The steps of the old window are not brought back. The restored work is the starting point,
    // yet counts as changed, as the line above shows.
    QVERIFY(!b.find<QAction>("mnuUndo")->isEnabled());
    QCOMPARE(titleShown(b.w), QStringLiteral("ORVEX-01 Configuration V 2.4 \u2014 site-a.json*"));
    // Still unsaved: kept again, in the new window's own file.
    QCOMPARE(recoveryFiles(folder),
             QStringList{QFileInfo(b.w.unsavedWork()->folder().ownFile()).fileName()});
    QCOMPARE(b.w.files().sheet().header[2].value,
             QStringLiteral("file %1, changed on screen since").arg(site));
    // Save writes the file it came from.
    b.trigger("mnuSave");
    // No name was asked for, because the restored window also knows the file it came from.
    QCOMPARE(b.dialogs.offered, QStringList());
    QCOMPARE(std::get<ConfigFile>(files::fromJson(contents(site), site)).model, b.w.currentModel());
    QCOMPARE(recoveryFiles(folder), QStringList());
}

// Two windows at once: neither offers the other's work.
void TestWindowFiles::runningWindowsKeepTheirOwnWork() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("recovery"));
    Window a;
    a.w.keepUnsavedWorkIn(folder);
    a.click("NC_btn");
    QVERIFY(a.w.unsavedWork()->keepNow());
    Window b;
    b.w.keepUnsavedWorkIn(folder);
    // The file of window a is in the folder, but a is still running, so its work is not offered.
    QCOMPARE(b.w.unsavedWork()->offer(b.dialogs, nullptr), false);
    QCOMPARE(b.dialogs.restoreAsked, 0);
    b.click("Bell_btn");
    QVERIFY(b.w.unsavedWork()->keepNow());
    QCOMPARE(recoveryFiles(folder).size(), 2);
    // Each file holds its own window's work.
    b.trigger("mnuUndo");
    QCOMPARE(recoveryFiles(folder),
             QStringList{QFileInfo(a.w.unsavedWork()->folder().ownFile()).fileName()});
}

// Opened and saved, a file with a site and legends is the same to the byte; a read from the
// panel keeps them, says so, and a legend edited since the last save is not lost unasked.
void TestWindowFiles::siteAndLegendsStayThroughOpenSaveAndRead() {
    QTemporaryDir dir;
    ConfigFile f;
    f.address = 12;
    f.model = sample();
    f.record = record();
    const QString opened = dir.filePath(QStringLiteral("a.json"));
    put(opened, files::toJson(f));
    Window t;
    t.dialogs.openPath = opened;
    t.trigger("mnuOpen");
    // The address is written into the file, so the copy can match to the byte only with the same
    // one set here.
    t.w.state().setCurrentAddress(12);
    QVERIFY(t.w.state().record() == f.record);
    t.dialogs.savePath = dir.filePath(QStringLiteral("b.json"));
    t.trigger("mnuSaveAs");
    QCOMPARE(contents(t.dialogs.savePath), contents(opened));
    // The panel's settings come with a read; the file's record stays.
    ConfigModel panel;
    // Settings unlike the sample's, so that the read is seen to replace them while the record
    // stays.
    panel.inputs[3].contact = Contact::Nc;
    t.readFromPanel(panel, 12);
    QCOMPARE(t.w.currentModel(), panel);
    QVERIFY(t.w.state().record() == f.record);
    QCOMPARE(t.messages.texts(), QStringList{QStringLiteral("UPLOAD COMPLETED")});
    QVERIFY2(t.messages.messages[0].detail.contains(
                 QStringLiteral("The site and legends on screen are kept")),
             qPrintable(t.messages.messages[0].detail));
    QVERIFY(t.w.history().isClean()); // the record is the file's, the settings the panel's
    // A legend edited, then a read: what is on screen is now held nowhere.
    t.dialogs.legends = f.record.legends;
    (*t.dialogs.legends)[1] = "Door contact";
    t.trigger("mnuLegends");
    t.readFromPanel(panel, 12);
    // The second read brings what was read before, but the changed legend is in no file, and no
    // panel holds legends. The window must not become clean.
    QVERIFY(!t.w.history().isClean());
    t.dialogs.beforeClose = Dialogs::BeforeClose::Cancel;
    // close() gives false when the window refuses, as it must after Cancel.
    QVERIFY(!t.w.close());
    QCOMPARE(t.dialogs.asked, 1);
}

// From an input's context menu, the table opens at that input, showing its role and contact.
void TestWindowFiles::legendsDialogOpensAtTheInputAsked() {
    Window t;
    t.click("indicator_btn");
    t.w.editor(20)->findChild<QAction*>(QStringLiteral("actLegend"))->trigger();
    QCOMPARE(t.dialogs.legendsFrom, 20);
    QCOMPARE(t.dialogs.legendsShown[19].role, QStringLiteral("Indicator"));
    QCOMPARE(t.dialogs.legendsShown[19].contact, QStringLiteral("NO"));
    // The script has no legends yet, so the dialog above counted as cancelled. The count is the
    // base for the steps that follow.
    const int steps = t.w.history().stack().count();
    t.trigger("mnuLegends");
    QCOMPARE(t.dialogs.legendsFrom, 1);
    QCOMPARE(t.w.history().stack().count(), steps); // cancelled: nothing changed
    // Given a legend, the input shows it as its tooltip and tells it after its name.
    t.dialogs.legends = legendsWith(20, "Boiler <b>room</b> smoke");
    t.trigger("mnuLegends");
    QCOMPARE(t.w.history().stack().count(), steps + 1);
    // A tooltip may be drawn as rich text, so the legend's markup is escaped there. The accessible
    // description is plain text and keeps the legend as typed.
    QCOMPARE(t.w.editor(20)->toolTip(), plainToolTip(QStringLiteral("Boiler <b>room</b> smoke")));
    auto* contact = t.w.editor(20)->findChild<QAbstractButton*>(QStringLiteral("OptNc"));
    QCOMPARE(contact->accessibleName(), QStringLiteral("INPUT 20 contact NC"));
    QCOMPARE(contact->accessibleDescription(), QStringLiteral("Legend: Boiler <b>room</b> smoke"));
    QCOMPARE(t.w.editor(21)->toolTip(), QString());
}

// The dialogs themselves: the boxes take no more than the file keeps, and OK refuses what is
// not plain text, saying where.
void TestWindowFiles::recordDialogsTakePlainTextOnly() {
    SiteDialog site(SiteRecord{"North Works", "", "", "", ""});
    QCOMPARE(site.box(0)->text(), QStringLiteral("North Works"));
    QCOMPARE(site.box(4)->maxLength(), int(kNotesLength));
    // Box 2 is the panel's name. The message must say which box, and name the character by its
    // code, as a tab cannot be seen.
    site.box(2)->setText(QStringLiteral("AN\t3"));
    site.accept();
    // accept() is called without the dialog running. When it refuses, the result keeps its
    // starting value, Rejected.
    QCOMPARE(site.result(), int(QDialog::Rejected));
    QCOMPARE(site.problem(),
             QStringLiteral("Panel: expected plain text, without the control character U+0009."));
    // Spaces at both ends are taken off and not refused, as the result below shows.
    site.box(2)->setText(QStringLiteral(" AN-3 "));
    site.accept();
    QCOMPARE(site.result(), int(QDialog::Accepted));
    QCOMPARE(site.site(), (SiteRecord{"North Works", "", "AN-3", "", ""}));

    Dialogs::Shown shown;
    shown.fill({QStringLiteral("Alarm"), QStringLiteral("NC")});
    LegendsDialog legends(legendsWith(7, "Pump 2 fault"), shown, 40);
    QTableWidget* table = legends.table();
    QCOMPARE(table->rowCount(), kInputCount);
    // The dialog is asked to open at INPUT 40; rows count from 0.
    QCOMPARE(table->currentRow(), 39);
    QCOMPARE(table->item(6, LegendsDialog::kLegendColumn)->text(), QStringLiteral("Pump 2 fault"));
    QCOMPARE(table->item(6, 3)->text(), QStringLiteral("NC"));
    QVERIFY(!(table->item(6, 2)->flags() & Qt::ItemIsEditable));
    // One character over the limit of 40. Row 40 is INPUT 41, which the message names.
    table->item(40, LegendsDialog::kLegendColumn)->setText(QString(41, QLatin1Char('x')));
    legends.accept();
    QCOMPARE(legends.result(), int(QDialog::Rejected));
    QCOMPARE(legends.problem(),
             QStringLiteral("INPUT 41: expected a text of at most 40 characters."));
    // The refusal leaves the table at the row to be corrected.
    QCOMPARE(table->currentRow(), 40);
    table->item(40, LegendsDialog::kLegendColumn)->setText(QStringLiteral("Tank low"));
    legends.accept();
    QCOMPARE(legends.result(), int(QDialog::Accepted));
    Legends expected = legendsWith(7, "Pump 2 fault");
    expected[40] = "Tank low";
    QVERIFY(legends.legends() == expected);
}

// "Print Legends…" to a PDF: a cell an input in use, in order, each legend whole; cells too
// small for a legend at the least size are set in the settings store, and told of.
void TestWindowFiles::legendStripsPrintInThePanelsOrder() {
#ifdef Q_OS_WIN
    QSKIP("pdftotext runs on the host");
#endif
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils) is needed");
    QTemporaryDir dir;
    Window t;
    Legends legends = record().legends;
    // INPUT 15, within the 16 points in use. With 39 characters it is one short of the limit, so
    // it tries how a cell takes a long legend.
    legends[14] = "Door contact, stair B east side (lev 3)";
    t.dialogs.legends = legends;
    t.trigger("mnuLegends");
    t.dialogs.printToFile = dir.filePath(QStringLiteral("strips.pdf"));
    t.trigger("mnuPrintLegends");
    QCOMPARE(t.messages.texts(), QStringList());
    // simplified() turns line ends into single spaces, so a legend broken over several lines in
    // its cell is still found as one text.
    const auto text = [&pdftotext](const QString& pdf) {
        QProcess p;
        p.start(pdftotext, {pdf, QStringLiteral("-")});
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput()).simplified();
    };
    const QString shown = text(t.dialogs.printToFile);
    QVERIFY2(shown.contains(QStringLiteral("cells 30 \u00d7 15 mm \u00b7 page 1 of 1")),
             qPrintable(shown));
    const qsizetype first = shown.indexOf(QStringLiteral("Boiler room smoke"));
    const qsizetype long_ =
        shown.indexOf(QStringLiteral("Door contact, stair B east side (lev 3)"));
    // INPUT 1 has to come before INPUT 15 in the text, which shows the order of the cells.
    QVERIFY2(first >= 0 && long_ > first, qPrintable(shown));
    QVERIFY(!shown.contains(QStringLiteral("Pump 2 fault"))); // input 24: not in use at 16

    // Set while the window is open; the next print must use it without a restart.
    t.store.setValue(QStringLiteral("Legends/Cell"), QStringLiteral("12x6"));
    QCOMPARE(t.w.files().cellSize(), (files::CellSize{12, 6}));
    t.trigger("mnuPrintLegends");
    QCOMPARE(t.messages.texts(),
             QStringList{QStringLiteral("Some legends are printed smaller than reads well.")});
    // The strips are still printed. The box only names the input whose legend does not fit at a
    // readable size.
    QVERIFY2(t.messages.messages[0].detail.contains(QStringLiteral("INPUT 15: its legend fits")),
             qPrintable(t.messages.messages[0].detail));
    QVERIFY(text(t.dialogs.printToFile).contains(QStringLiteral("cells 12 \u00d7 6 mm")));
}

void TestWindowFiles::recoveryFileRefusesWhatItDoesNotHold_data() {
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::newRow("another format") << QByteArray("unsaved work\"") << QByteArray("work\"");
    QTest::newRow("a point count") << QByteArray("\"points\": 16") << QByteArray("\"points\": 17");
    QTest::newRow("a delay") << QByteArray("\"delay\": 0") << QByteArray("\"delay\": 13");
    QTest::newRow("a word") << QByteArray("\"NO\"") << QByteArray("\"NX\"");
    QTest::newRow("an address") << QByteArray("\"address\": 1") << QByteArray("\"address\": 0");
    QTest::newRow("a time") << QByteArray("\"selected\": 0") << QByteArray("\"selected\": 240");
    // Takes out every closing bracket of a list, so the text is no longer JSON at all.
    QTest::newRow("cut short") << QByteArray("]") << QByteArray("");
    QTest::newRow("a legend with a line end")
        << QByteArray("\"Pump 2 fault\"") << QByteArray("\"Pump 2\\nfault\"");
    QTest::newRow("a legend too long")
        << QByteArray("\"Pump 2 fault\"")
        << QByteArray("\"Pump 2 fault") + QByteArray(40, 'x') + QByteArray("\"");
    // One legend fewer than there are inputs. Taken as it is, the legends after the gap would move
    // to the wrong inputs.
    QTest::newRow("legends missing one") << QByteArray("\"Pump 2 fault\",") << QByteArray("");
}

// Work left that cannot be read is not offered, rather than shown wrongly.
void TestWindowFiles::recoveryFileRefusesWhatItDoesNotHold() {
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    KeptWork work;
    work.kept = QDateTime::currentDateTime();
    work.state.record = record();
    const QByteArray json = toRecoveryJson(work);
    // The undamaged text must be read back whole. Only then does a refusal below say something
    // about the damage.
    QVERIFY(fromRecoveryJson(json).has_value());
    QCOMPARE(fromRecoveryJson(json)->state, work.state);
    // Guards the row itself: if the text to replace did not occur, nothing would be damaged.
    QVERIFY(json.contains(from));
    // replace() changes every occurrence, on a copy of the text.
    QVERIFY(!fromRecoveryJson(QByteArray(json).replace(from, to)).has_value());
}

// Work kept before the site and legends were part of it comes back, with none.
void TestWindowFiles::recoveryFileWithoutARecordIsRead() {
    KeptWork work;
    work.kept = QDateTime::currentDateTime();
    // Made from today's format by removing the one key that older work lacks. The check below
    // makes sure that the key was there to remove.
    QJsonObject o = QJsonDocument::fromJson(toRecoveryJson(work)).object();
    QVERIFY(o.contains(QStringLiteral("record")));
    o.remove(QStringLiteral("record"));
    const auto back = fromRecoveryJson(QJsonDocument(o).toJson());
    QVERIFY(back.has_value());
    // The state given had an empty record, so equality shows that a missing one is read as empty.
    QVERIFY(back->state == work.state);
}

QTEST_MAIN(TestWindowFiles)
#include "tst_windowfiles.moc"
