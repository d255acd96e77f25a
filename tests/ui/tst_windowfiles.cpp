#include "ConfigFile.h"
#include "Dialogs.h"
#include "EditHistory.h"
#include "EditableList.h"
#include "Encoding.h"
#include "FileCommands.h"
#include "InputProperties.h"
#include "MainWindow.h"
#include "Pick.h"
#include "RecordingSink.h"
#include "Screen.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <functional>

using namespace orvex;
using files::ConfigFile;

namespace {

// Answers the window's questions as a test scripts them, and counts them.
class ScriptedDialogs : public Dialogs {
  public:
    QString openPath;
    QString savePath;
    BeforeClose beforeClose = BeforeClose::Cancel;
    int asked = 0;
    int printed = 0;
    QString fileToOpen(QWidget*) override { return openPath; }
    QString fileToSave(QWidget*, const QString&, bool) override { return savePath; }
    BeforeClose askBeforeClose(QWidget*) override {
        ++asked;
        return beforeClose;
    }
    bool print(QWidget*, QTextDocument&) override {
        ++printed;
        return true;
    }
};

struct Window {
    RecordingSink messages;
    ScriptedDialogs dialogs;
    MainConfigWindow w{messages};
    Window() { w.setDialogs(dialogs); }

    template <typename T> T* find(const char* name) const {
        T* c = w.findChild<T*>(QLatin1String(name));
        if (!c)
            qFatal("no control %s", name);
        return c;
    }
    void click(const char* button) const { find<QPushButton>(button)->click(); }
    void trigger(const char* action) const { find<QAction>(action)->trigger(); }
    void decode(const ConfigModel& m, std::uint8_t address = 1) {
        const ConfigImage img = std::get<ConfigImage>(EncodeConfiguration(m));
        ReadImage read{};
        std::copy(img.begin(), img.end(), read.begin());
        w.DecodeConfiguration(address, read);
    }
    // What the window shows on any page: every option, box, list, label and page tab, by name,
    // with its state. The address boxes are the panel's, not the configuration's, and stay out.
    QStringList shown() const {
        screen::needEveryInput(w);
        QStringList out;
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
        for (const QLabel* l : w.findChildren<QLabel*>())
            if (!l->isEnabled())
                out << l->objectName() + QStringLiteral(" disabled");
        const auto* tabs = find<QTabBar>("SSTab1Tabs");
        for (int i = 0; i < tabs->count(); ++i)
            out << QStringLiteral("tab %1 %2").arg(i).arg(tabs->isTabEnabled(i));
        return out;
    }
    QByteArray written() {
        const auto img = w.encodeForWrite();
        return img ? QByteArray(reinterpret_cast<const char*>(img->data()), qsizetype(img->size()))
                   : QByteArray("not writable");
    }
};

// A configuration unlike a fresh start's in every kind of setting.
ConfigModel sample() {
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

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

using Action = std::function<void(Window&, const QString& dir)>;

} // namespace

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
    void pdfHoldsTheSheet();
    void lastFolderIsRemembered();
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
    QTest::newRow("ChangeAll") << Action([](Window& t, const QString&) {
        t.find<EditableList>("cbbFaultDelayTime")->setCurrentIndex(7);
        t.click("TimeAllChange");
    }) << "Undo ChangeAll";
    QTest::newRow("a click on an input") << Action([](Window& t, const QString&) {
        t.w.editor(9)->findChild<QAbstractButton*>(QStringLiteral("OptNc"))->click();
    }) << "Undo INPUT 9 contact: NO \u2192 NC";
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
    QTest::newRow("a delay of one input")
        << Action([](Window& t, const QString&) { pick(t.w.delayBox(60), 5); })
        << "Undo INPUT 60 delay: 0 s \u2192 1 s";
    QTest::newRow("a read") << Action([](Window& t, const QString&) { t.decode(sample(), 5); })
                            << "Undo Read";
    QTest::newRow("an Open") << Action([](Window& t, const QString& dir) {
        ConfigFile f;
        f.model = sample();
        put(dir + QStringLiteral("/a.json"), files::toJson(f));
        t.dialogs.openPath = dir + QStringLiteral("/a.json");
        t.trigger("mnuOpen");
    }) << "Undo Open";
}

void TestWindowFiles::undoGivesBackWhatWasShownAndWritten() {
    QFETCH(Action, action);
    QTemporaryDir dir;
    Window t;
    // Something to come back to besides the fresh start, itself undoable.
    t.w.editor(2)->findChild<QAbstractButton*>(QStringLiteral("ChkBoth"))->click();
    const QStringList before = t.shown();
    const QByteArray sentBefore = t.written();
    action(t, dir.path());
    const QStringList after = t.shown();
    const QByteArray sentAfter = t.written();
    QVERIFY(after != before);
    QAction* undo = t.find<QAction>("mnuUndo");
    QTEST(undo->text().remove(QLatin1Char('&')), "undoText");
    undo->trigger();
    QCOMPARE(t.shown(), before);
    QCOMPARE(t.written(), sentBefore);
    t.find<QAction>("mnuRedo")->trigger();
    QCOMPARE(t.shown(), after);
    QCOMPARE(t.written(), sentAfter);
    // Two steps back is the fresh start.
    undo->trigger();
    undo->trigger();
    QVERIFY(!undo->isEnabled());
    Window fresh;
    QCOMPARE(t.shown(), fresh.shown());
}

// Save As writes what is shown, with the panel's address; Open shows it again exactly.
void TestWindowFiles::savedFileOpensAsItWasShown() {
    QTemporaryDir dir;
    Window t;
    t.decode(sample(), 12);
    t.dialogs.savePath = dir.filePath(QStringLiteral("panel.json"));
    t.trigger("mnuSaveAs");
    QCOMPARE(t.messages.texts(), QStringList());
    const auto parsed = files::fromJson(contents(t.dialogs.savePath), t.dialogs.savePath);
    QVERIFY(std::holds_alternative<ConfigFile>(parsed));
    QCOMPARE(std::get<ConfigFile>(parsed).address, 12);
    QCOMPARE(std::get<ConfigFile>(parsed).model, t.w.currentModel());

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
    f.readImage = std::get<ConfigImage>(EncodeConfiguration(f.model));
    const QString path = dir.filePath(QStringLiteral("read.json"));
    put(path, files::toJson(f));
    Window t;
    t.dialogs.openPath = path;
    t.trigger("mnuOpen");
    QCOMPARE(t.messages.texts(), QStringList());
    QCOMPARE(t.w.currentModel(), f.model);
    Window read;
    read.decode(f.model, 3);
    QCOMPARE(t.shown(), read.shown());
}

void TestWindowFiles::refusedFileChangesNothing_data() {
    QTest::addColumn<QByteArray>("json"); // empty: no file at all
    QTest::addColumn<QString>("told");
    ConfigFile f;
    QByteArray json = files::toJson(f);
    QTest::newRow("a misspelt key") << QByteArray(json).replace("\"points\"", "\"pionts\"")
                                    << "bad.json:5:13: expected one of the keys";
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
    t.click("NC_btn");
    const QStringList before = t.shown();
    t.dialogs.openPath = path;
    t.trigger("mnuOpen");
    QCOMPARE(t.messages.texts(), QStringList{QStringLiteral("The file was not opened.")});
    const QString detail = t.messages.messages.first().detail;
    QVERIFY2(detail.startsWith(path.left(path.size() - 8) + told), qPrintable(detail));
    QCOMPARE(t.shown(), before);
    QCOMPARE(t.w.history().stack().count(), 1);
}

// An indicator input held as AUTO shows as MANUAL, and is written so: the box names it, with what
// a panel had that the file could not hold.
void TestWindowFiles::valuesTheWindowCannotShowAreTold() {
    QTemporaryDir dir;
    ConfigFile f;
    f.model.inputs[4].role = Role::Indicator;
    f.model.inputs[4].reset = ResetMode::Auto;
    f.readImage = std::get<ConfigImage>(EncodeConfiguration(f.model));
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
    QTest::addColumn<bool>("change");
    QTest::addColumn<int>("answer"); // Dialogs::BeforeClose
    QTest::addColumn<bool>("savePathGiven");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closed");
    const int save = int(Dialogs::BeforeClose::Save), discard = int(Dialogs::BeforeClose::Discard),
              cancel = int(Dialogs::BeforeClose::Cancel);
    for (const QString& how :
         {QStringLiteral("close box"), QStringLiteral("Exit"), QStringLiteral("Ctrl+Q")}) {
        QTest::addRow("nothing changed, %s", qPrintable(how))
            << false << cancel << false << how << false << true;
        QTest::addRow("changed, Cancel, %s", qPrintable(how))
            << true << cancel << false << how << true << false;
        QTest::addRow("changed, Discard, %s", qPrintable(how))
            << true << discard << false << how << true << true;
    }
    QTest::newRow("changed, Save") << true << save << true << "close box" << true << true;
    QTest::newRow("changed, Save, no file chosen")
        << true << save << false << "close box" << true << false;
}

void TestWindowFiles::closingAsksOnlyWhenChanged() {
    QFETCH(bool, change);
    QFETCH(int, answer);
    QFETCH(bool, savePathGiven);
    QFETCH(QString, how);
    QTemporaryDir dir;
    Window t;
    t.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t.w));
    if (change)
        t.click("Bell_btn");
    t.dialogs.beforeClose = Dialogs::BeforeClose(answer);
    if (savePathGiven)
        t.dialogs.savePath = dir.filePath(QStringLiteral("kept.json"));
    if (how == QLatin1String("Exit")) {
        t.trigger("mnuExit");
    } else if (how == QLatin1String("Ctrl+Q")) {
        QApplication::setActiveWindow(&t.w);
        QVERIFY(QTest::qWaitForWindowActive(&t.w));
        QTest::keyClick(&t.w, Qt::Key_Q, Qt::ControlModifier);
    } else {
        t.w.close();
    }
    QTEST(t.dialogs.asked == 1, "asked");
    QTEST(!t.w.isVisible(), "closed");
    if (savePathGiven)
        QCOMPARE(std::get<ConfigFile>(files::fromJson(contents(t.dialogs.savePath), QString()))
                     .model.inputs[40]
                     .sounder,
                 Sounder::Bell);
}

// The sheet printed is the one orvexctl prints: its header and only the inputs in use.
void TestWindowFiles::pdfHoldsTheSheet() {
#ifdef Q_OS_WIN
    QSKIP("pdftotext runs on the host");
#endif
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils) is needed");
    QTemporaryDir dir;
    Window t;
    t.decode(sample(), 9);
    t.dialogs.savePath = dir.filePath(QStringLiteral("sheet.pdf"));
    t.trigger("mnuExportPdf");
    QCOMPARE(t.messages.texts(), QStringList());
    QProcess p;
    p.start(pdftotext, {QStringLiteral("-layout"), t.dialogs.savePath, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(10000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* told :
         {"ORVEX-01 commissioning sheet", "Panel address", "Points in use", "Source",
          "orvex-config", "CRC-16", "Commissioned by", "Signature", "On, 30 s"})
        QVERIFY2(text.contains(QLatin1String(told)), told);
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
    QCOMPARE(text.count(QChar(0x0c)), 1); // one page
}

void TestWindowFiles::lastFolderIsRemembered() {
    QTemporaryDir dir;
    QSettings store(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    RecentFolder recent(&store);
    recent.remember(dir.filePath(QStringLiteral("site/panel.json")));
    // A folder that is gone is not offered.
    QCOMPARE(recent.folder(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("site")));
    QCOMPARE(recent.folder(), dir.filePath(QStringLiteral("site")));
    QCOMPARE(store.value(QLatin1String(RecentFolder::kKey)).toString(),
             dir.filePath(QStringLiteral("site")));
}

QTEST_MAIN(TestWindowFiles)
#include "tst_windowfiles.moc"
