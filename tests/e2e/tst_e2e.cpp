#include "ConfigFile.h"
#include "Dialogs.h"
#include "Encoding.h"
#include "FileCommands.h"
#include "InputProperties.h"
#include "MainWindow.h"
#include "Messages.h"
#include "Program.h"
#include "RecordingSink.h"
#include "ScriptedDialogs.h"
#include "SetupDialog.h"
#include "TestHex.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/prctl.h>

using namespace orvex;

namespace {

// The image as the simulator takes it and prints it: digits without spaces.
QString imageHex(const ConfigImage& img) {
    return QString::fromLatin1(test::hex(img, '\0'));
}

// The simulator, started on a pseudo-terminal reachable as <dir>/panel.
class Panel {
  public:
    Panel(const QString& dir, const QStringList& options) : link_(dir + QStringLiteral("/panel")) {
        sim_.setProgram(QStringLiteral(ORVEX_PANEL_SIM_PATH));
        sim_.setArguments(QStringList{QStringLiteral("--link"), link_} + options);
        sim_.setProcessChannelMode(QProcess::SeparateChannels);
        sim_.start();
        if (!sim_.waitForStarted(5000))
            qFatal("the panel simulator did not start");
        QElapsedTimer t;
        t.start();
        while (!out_.contains('\n') && t.elapsed() < 5000) {
            sim_.waitForReadyRead(100);
            out_ += sim_.readAllStandardOutput();
        }
    }
    ~Panel() {
        sim_.terminate();
        sim_.waitForFinished(3000);
    }
    QString link() const { return link_; }
    // The frames it logged receiving, and what else it logged.
    QString log() { return err_ += QString::fromLatin1(sim_.readAllStandardError()); }
    // Lines the simulator printed after its device path ("image ...", "address ...").
    QStringList notices() {
        out_ += sim_.readAllStandardOutput();
        QStringList lines = QString::fromLatin1(out_).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        lines.removeFirst();
        return lines;
    }

  private:
    QString link_;
    QProcess sim_;
    QByteArray out_;
    QString err_;
};

struct Run {
    int status = -1;
    QString err;
};

// orvexctl with a settings store of the test's own, run to its end.
Run orvexctl(const QString& configHome, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ORVEXCTL_PATH), args);
    p.waitForFinished(15000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

// The program as its main composes it, but with messages recorded instead of shown and a
// settings store of the test's own.
struct Running {
    // Every question before a write is answered "Write", and remembered.
    explicit Running(QSettings& store) : program(store, messages), window(program.window()) {
        window.setDialogs(answers);
    }

    QStringList texts() const { return messages.texts(); }
    LinkState state() { return program.link().controller().state(); }
    SetupDialog* setup() const {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<SetupDialog*>(w); d && d->isVisible())
                return d;
        return nullptr;
    }
    bool setupShown() const { return setup() != nullptr; }
    // Communication Setting, the port's entry, OK: as the user does it.
    void choosePort(const QString& entry) {
        window.setupAction()->trigger();
        SetupDialog* d = setup();
        QVERIFY(d);
        auto* list = d->findChild<QComboBox*>(QStringLiteral("Combo3"));
        list->setCurrentIndex(list->findText(entry));
        QCOMPARE(list->currentText(), entry);
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
        QVERIFY(!setupShown());
    }

    RecordingSink messages;
    ScriptedDialogs answers;
    Program program;
    MainConfigWindow& window;
};

} // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void writeFromFreshStart();
    void readThenWriteBack_data();
    void readThenWriteBack();
    void savedAfterAReadIsWhatThePanelHolds();
    void changeAddressThenWrite();
    void noAnswer();
    void splitReply();
    void missingPort();
    void hangUpDuringARead();
    void hangUpDuringAWrite_data();
    void hangUpDuringAWrite();
    void theNextReadGoesToThePortChosen_data();
    void theNextReadGoesToThePortChosen();
    void windowHoldsItsPortAgainstOrvexctl_data() { namesOfOneDevice(); }
    void windowHoldsItsPortAgainstOrvexctl();
    void orvexctlHoldsThePortAgainstTheWindow_data() { namesOfOneDevice(); }
    void orvexctlHoldsThePortAgainstTheWindow();

  private:
    static void namesOfOneDevice();
    void usePort(const QString& device);
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QSettings> store_;
};

// The program is installed as orvex-config, and a holder is named by its process name: this
// process, which holds the port as the window does, is named so too.
void TestEndToEnd::initTestCase() {
    QCOMPARE(::prctl(PR_SET_NAME, "orvex-config", 0, 0, 0), 0);
}

// Each test has a folder of its own for the simulator's link and the settings file.
void TestEndToEnd::init() {
    store_.reset();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    store_ = std::make_unique<QSettings>(dir_->filePath(QStringLiteral("ORVEX-01.conf")),
                                         QSettings::IniFormat);
}

void TestEndToEnd::usePort(const QString& device) {
    store_->setValue(QStringLiteral("Ports/Com1"), device);
}

void TestEndToEnd::writeFromFreshStart() {
    Panel panel(dir_->path(), {QStringLiteral("--image"), QString(224, QLatin1Char('0'))});
    usePort(panel.link());
    Running p(*store_);
    p.window.writeAction()->trigger();
    QCOMPARE(p.answers.confirmations.size(), 1); // the panel was never read
    QTRY_COMPARE_WITH_TIMEOUT(p.texts(), QStringList{QStringLiteral("DOWNLOAD COMPLETED")}, 3000);
    const ConfigImage fresh = std::get<ConfigImage>(EncodeConfiguration(ConfigModel{}));
    QTRY_COMPARE(panel.notices(), QStringList{QStringLiteral("image ") + imageHex(fresh)});
}

void TestEndToEnd::readThenWriteBack_data() {
    QTest::addColumn<QStringList>("options");
    QTest::newRow("a plain line") << QStringList();
    QTest::newRow("a line that echoes") << QStringList{QStringLiteral("--echo")};
}

void TestEndToEnd::readThenWriteBack() {
    QFETCH(QStringList, options);
    ConfigModel m;
    m.inputs[40].contact = Contact::Nc;
    m.inputs[2].role = Role::Indicator;
    m.global.pointCount = PointCount::P48;
    m.global.flashRate = FlashRate::Ms875;
    m.global.reAlarm = true;
    m.global.ringbackTime = 29;
    m.inputs[63].delay = 12;
    const ConfigImage img = std::get<ConfigImage>(EncodeConfiguration(m));
    Panel panel(dir_->path(), QStringList{QStringLiteral("--image"), imageHex(img),
                                          QStringLiteral("--address"), QStringLiteral("12")} +
                                  options);
    usePort(panel.link());
    Running p(*store_);
    p.window.readAction()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(p.texts(), QStringList{QStringLiteral("UPLOAD COMPLETED")}, 3000);
    QCOMPARE(p.window.currentAddressBox()->text(), QStringLiteral("12"));
    QCOMPARE(p.window.editor(41)->inputType(), QStringLiteral("NC"));
    QCOMPARE(p.window.editor(3)->faultIndicator(), QStringLiteral("INDICATOR"));

    p.window.writeAction()->trigger();
    QVERIFY(p.answers.confirmations.isEmpty()); // read first: nothing to ask
    QTRY_COMPARE_WITH_TIMEOUT(p.texts().size(), 2, 3000);
    QCOMPARE(p.texts().last(), QStringLiteral("DOWNLOAD COMPLETED"));
    QTRY_COMPARE(panel.notices(), QStringList{QStringLiteral("image ") + imageHex(img)});
}

// Save As after a read keeps what the panel holds: orvexctl finds the file and the panel the
// same, and closing asks nothing, the configuration being the panel's.
void TestEndToEnd::savedAfterAReadIsWhatThePanelHolds() {
    ScriptedDialogs dialogs;
    dialogs.savePath = dir_->filePath(QStringLiteral("site.json"));
    Panel panel(dir_->path(),
                {QStringLiteral("--demo"), QStringLiteral("--address"), QStringLiteral("12")});
    usePort(panel.link());
    Running p(*store_);
    p.window.setDialogs(dialogs);
    p.window.readAction()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(p.texts(), QStringList{QStringLiteral("UPLOAD COMPLETED")}, 3000);
    QVERIFY(p.window.files().mayClose());
    QCOMPARE(dialogs.asked, 0);
    QVERIFY(p.window.files().saveAs());
    p.program.link().controller().releasePort(); // as choosing another port in Setup does
    const Run diff =
        orvexctl(dir_->path(), {QStringLiteral("diff"), dialogs.savePath, QStringLiteral("panel"),
                                QStringLiteral("-d"), panel.link()});
    QVERIFY2(diff.status == 0, qPrintable(diff.err));
    QVERIFY2(diff.err.contains(QStringLiteral("same")), qPrintable(diff.err));
}

void TestEndToEnd::changeAddressThenWrite() {
    Panel panel(dir_->path(), {});
    usePort(panel.link());
    Running p(*store_);
    p.window.newAddressBox()->setText(QStringLiteral("7"));
    p.window.changeButton()->click();
    QCOMPARE(p.texts(), QStringList{QStringLiteral("DOWNLOAD COMPLETED")});
    QCOMPARE(p.window.currentAddressBox()->text(), QStringLiteral("7"));
    QTRY_COMPARE(panel.notices(), QStringList{QStringLiteral("address 7")});

    p.window.findChild<QPushButton*>(QStringLiteral("NC_btn"))->click();
    p.window.writeAction()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(p.texts().size(), 2, 3000);
    QCOMPARE(p.texts().last(), QStringLiteral("DOWNLOAD COMPLETED"));
    QTRY_COMPARE(panel.notices().size(), 2);
    QVERIFY(panel.notices().last().startsWith(QStringLiteral("image 0000000000000000ffff")));
}

void TestEndToEnd::noAnswer() {
    Panel panel(dir_->path(), {QStringLiteral("--no-reply")});
    usePort(panel.link());
    Running p(*store_);
    QElapsedTimer t;
    t.start();
    p.window.readAction()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(p.texts(), QStringList{QStringLiteral("UPLOAD FAIL.")}, 6000);
    // The fourth tick, 1000 ms apart.
    QVERIFY2(t.elapsed() >= 3950, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(p.messages.messages[0].icon, MessageSink::Icon::Error);
    QCOMPARE(p.state(), LinkState::Idle);
}

void TestEndToEnd::splitReply() {
    Panel panel(dir_->path(), {QStringLiteral("--split-reply"), QStringLiteral("700")});
    usePort(panel.link());
    Running p(*store_);
    p.window.editor(1)->setInputType(QStringLiteral("NC"));
    p.window.readAction()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(p.texts(), QStringList{QStringLiteral("UPLOAD FAIL.")}, 6000);
    QCOMPARE(p.window.editor(1)->inputType(), QStringLiteral("NC")); // nothing was decoded
    QCOMPARE(p.window.currentAddressBox()->text(), QStringLiteral("1"));
}

void TestEndToEnd::missingPort() {
    const QString missing = dir_->path() + QStringLiteral("/no-such-device");
    usePort(missing);
    Running p(*store_);
    p.window.readAction()->trigger();
    QCOMPARE(p.texts(), QStringList{QStringLiteral("Invalid Port Number.")});
    QVERIFY2(p.messages.messages[0].detail.startsWith(missing + QStringLiteral(": ")),
             qPrintable(p.messages.messages[0].detail));
    QVERIFY(p.setupShown());
    QCOMPARE(p.state(), LinkState::Idle);
}

// The panel's side goes away while the program pauses before reading the reply.
void TestEndToEnd::hangUpDuringARead() {
    auto panel = std::make_unique<Panel>(
        dir_->path(), QStringList{QStringLiteral("--hang-up-on"), QStringLiteral("read-request")});
    usePort(panel->link());
    Running p(*store_);
    p.window.editor(5)->setInputType(QStringLiteral("NC"));
    p.window.readAction()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(p.texts(), QStringList{QStringLiteral("UPLOAD FAIL.")}, 6000);
    const QString detail = p.messages.messages[0].detail;
    QVERIFY2(detail.startsWith(panel->link() + QStringLiteral(": ")), qPrintable(detail));
    QCOMPARE(p.window.editor(5)->inputType(), QStringLiteral("NC"));
    QCOMPARE(p.state(), LinkState::Idle);

    panel = std::make_unique<Panel>(dir_->path(), QStringList{}); // the device is back
    p.window.readAction()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(p.texts().size(), 2, 3000);
    QCOMPARE(p.texts().last(), QStringLiteral("UPLOAD COMPLETED"));
    QCOMPARE(p.window.editor(5)->inputType(), QStringLiteral("NO")); // now read from the panel
}

void TestEndToEnd::hangUpDuringAWrite_data() {
    QTest::addColumn<QString>("frame");
    QTest::newRow("after frame 1") << "write-1";
    QTest::newRow("after frame 2") << "write-2";
}

// The panel's side goes away in one of the pauses between the write frames.
void TestEndToEnd::hangUpDuringAWrite() {
    QFETCH(QString, frame);
    auto panel =
        std::make_unique<Panel>(dir_->path(), QStringList{QStringLiteral("--hang-up-on"), frame});
    usePort(panel->link());
    Running p(*store_);
    p.window.editor(60)->setInputType(QStringLiteral("NC"));
    p.window.writeAction()->trigger();
    // The next frame cannot be sent; nothing more is told, not even after a write's timeout.
    QTRY_COMPARE_WITH_TIMEOUT(p.texts(), QStringList{QStringLiteral("Invalid Port Number.")}, 3000);
    const QString detail = p.messages.messages[0].detail;
    QVERIFY2(detail.startsWith(panel->link() + QStringLiteral(": ")), qPrintable(detail));
    QVERIFY(p.setupShown());
    QTest::qWait(3500);
    QCOMPARE(p.texts().size(), 1);
    QCOMPARE(p.window.editor(60)->inputType(), QStringLiteral("NC"));
    QCOMPARE(p.state(), LinkState::Idle);

    panel = std::make_unique<Panel>(dir_->path(), QStringList{});
    p.window.writeAction()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(p.texts().size(), 2, 3000);
    QCOMPARE(p.texts().last(), QStringLiteral("DOWNLOAD COMPLETED"));
    QTRY_COMPARE(panel->notices().size(), 1);
    QVERIFY(
        panel->notices()[0].startsWith(QStringLiteral("image fffffffffffffff7"))); // input 60: NC
}

void TestEndToEnd::theNextReadGoesToThePortChosen_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("address"); // the address the second read shows
    QTest::newRow("another port") << "Com2"
                                  << "12";
    QTest::newRow("the same port again") << "Com1"
                                         << "5";
}

// Two panels on two terminals, Com1 at address 5 and Com2 at 12: a read from Com1, a choice in
// Setup, and a read again.
void TestEndToEnd::theNextReadGoesToThePortChosen() {
    QFETCH(QString, chosen);
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("one")));
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("two")));
    Panel one(dir_->filePath(QStringLiteral("one")),
              {QStringLiteral("--address"), QStringLiteral("5")});
    Panel two(dir_->filePath(QStringLiteral("two")),
              {QStringLiteral("--address"), QStringLiteral("12")});
    store_->setValue(QStringLiteral("Ports/Com1"), one.link());
    store_->setValue(QStringLiteral("Ports/Com2"), two.link());
    Running p(*store_);
    p.window.readAction()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(p.texts(), QStringList{QStringLiteral("UPLOAD COMPLETED")}, 3000);
    QCOMPARE(p.window.currentAddressBox()->text(), QStringLiteral("5"));

    p.choosePort(chosen);
    p.window.readAction()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(p.texts().size(), 2, 3000);
    QCOMPARE(p.texts().last(), QStringLiteral("UPLOAD COMPLETED"));
    QTEST(p.window.currentAddressBox()->text(), "address");
    QTest::qWait(100);
    const int readsOnOne = int(one.log().count(QStringLiteral("rx read-request")));
    const int readsOnTwo = int(two.log().count(QStringLiteral("rx read-request")));
    QCOMPARE(readsOnOne + readsOnTwo, 2);
    QCOMPARE(readsOnTwo, chosen == QLatin1String("Com2") ? 1 : 0);
}

// Which names the two programs use: the simulator's link, or the terminal it leads to.
void TestEndToEnd::namesOfOneDevice() {
    QTest::addColumn<bool>("windowByLink");
    QTest::addColumn<bool>("orvexctlByLink");
    QTest::newRow("both by the link") << true << true;
    QTest::newRow("window by the link, orvexctl by the terminal") << true << false;
    QTest::newRow("window by the terminal, orvexctl by the link") << false << true;
}

// The window keeps its port open after a read; orvexctl is refused it, by either name, and
// sends nothing.
void TestEndToEnd::windowHoldsItsPortAgainstOrvexctl() {
    QFETCH(bool, windowByLink);
    QFETCH(bool, orvexctlByLink);
    Panel panel(dir_->path(), {});
    const QString terminal = QFileInfo(panel.link()).canonicalFilePath();
    usePort(windowByLink ? panel.link() : terminal);
    Running p(*store_);
    p.window.readAction()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(p.texts(), QStringList{QStringLiteral("UPLOAD COMPLETED")}, 3000);

    const Run other = orvexctl(dir_->filePath(QStringLiteral("config")),
                               {QStringLiteral("read"), QStringLiteral("-q"), QStringLiteral("-d"),
                                orvexctlByLink ? panel.link() : terminal});
    QCOMPARE(other.status, 4);
    const QString holder = QStringLiteral("%1 is in use by orvex-config (pid %2)")
                               .arg(terminal)
                               .arg(QCoreApplication::applicationPid());
    QVERIFY2(other.err.contains(holder), qPrintable(other.err));
    QVERIFY2(other.err.contains(QStringLiteral("close orvex-config")), qPrintable(other.err));
    QTest::qWait(200);
    QCOMPARE(panel.log().count(QStringLiteral("rx ")), 1); // the window's read alone
}

// orvexctl waits for an acknowledgement that never comes (it is sent from another address);
// meanwhile the window is refused the port, by either name, and sends nothing.
void TestEndToEnd::orvexctlHoldsThePortAgainstTheWindow() {
    QFETCH(bool, windowByLink);
    QFETCH(bool, orvexctlByLink);
    Panel panel(dir_->path(), {QStringLiteral("--ack-address"), QStringLiteral("9")});
    const QString terminal = QFileInfo(panel.link()).canonicalFilePath();
    QFile file(dir_->filePath(QStringLiteral("fresh.json")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(files::toJson(files::ConfigFile{}));
    file.close();
    QProcess writer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_->filePath(QStringLiteral("config")));
    writer.setProcessEnvironment(env);
    writer.start(QStringLiteral(ORVEXCTL_PATH),
                 {QStringLiteral("write"), QStringLiteral("-q"), file.fileName(),
                  QStringLiteral("-d"), orvexctlByLink ? panel.link() : terminal});
    QTRY_VERIFY(panel.log().contains(QStringLiteral("rx write-3")));

    usePort(windowByLink ? panel.link() : terminal);
    Running p(*store_);
    p.window.readAction()->trigger();
    QCOMPARE(p.texts(), QStringList{QStringLiteral("Invalid Port Number.")});
    const QString detail = p.messages.messages[0].detail;
    const QString holder =
        QStringLiteral("%1 is in use by orvexctl (pid %2)").arg(terminal).arg(writer.processId());
    QVERIFY2(detail.contains(holder), qPrintable(detail));
    QVERIFY(writer.waitForFinished(8000));
    QVERIFY(!panel.log().contains(QStringLiteral("rx read-request")));
}

QTEST_MAIN(TestEndToEnd)
#include "tst_e2e.moc"
