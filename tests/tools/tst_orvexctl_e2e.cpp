// orvexctl against the panel simulator on a pseudo-terminal, in real time.
#include "CommandLine.h"
#include "ConfigFile.h"
#include "Encoding.h"
#include "Frames.h"
#include "LockFiles.h"
#include "PanelSim.h"
#include "Pty.h"
#include "TestHex.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace orvex;
using namespace orvex::files;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

struct Run {
    int status = -1;
    QString out;
    QString err;
};

using test::Sim;

} // namespace

class TestOrvexCtlEndToEnd : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void readEditWriteVerify_data();
    void readEditWriteVerify();
    void setAddress();
    void aReadKeepsTheSiteAndLegendsOfTheFileItReplaces();
    void showReadsThePanel();
    void refusedFileSendsNothing_data();
    void refusedFileSendsNothing();
    void noAnswerAndNoPort();
    void storedPortAndBinding();
    void unknownValuesAreKept();
    void backupRestoresThePanelExactly();
    void aCodeItDoesNotKnowIsNoMatch();
    void failedOutputsKeepTheOldFile_data();
    void failedOutputsKeepTheOldFile();
    void outputIsCheckedBeforeThePanelIsAsked_data();
    void outputIsCheckedBeforeThePanelIsAsked();
    void aClosedPipeIsAFailedWrite();
    void aNameNotInUtf8IsRefused();
    void lockFilesAndLimitsGetAdvice_data();
    void lockFilesAndLimitsGetAdvice();
    void aReplacedBackupKeepsItsOwner();
    void fileSystemsSayWhy_data();
    void fileSystemsSayWhy();
    void onlyRegularFilesAreRead_data();
    void onlyRegularFilesAreRead();
    void bigRefusedFileIsQuick();
    void interruptedWriteClosesThePort();
    void findListsThePanelsThatAnswer();
    void findSaysWhatItCouldNotAsk();
    void noisyRepliesAreNotTrusted_data();
    void noisyRepliesAreNotTrusted();
    void findTrustsAgreeingRepliesOnly_data();
    void findTrustsAgreeingRepliesOnly();
    void oneDeviceByTwoNames();
    void aChatteringPortHoldsUpNoSearch();
    void whatCameIsTold_data();
    void whatCameIsTold();
    void aReplyThatIsNoPanelsIsRefused();
    void boundPortsAreListedAndFound();
    void aDeviceNameIsOneColumn();
    void outsideTextIsEscaped_data();
    void outsideTextIsEscaped();
    void commandLineConventions_data();
    void commandLineConventions();

  private:
    // The environment every run gets: a settings store of the test's own.
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_->filePath(QStringLiteral("config")));
        return env;
    }
    // Starts orvexctl without waiting for it, for a test that acts while it runs.
    void start(QProcess& p, const QStringList& args) const {
        p.setProcessEnvironment(environment());
        p.start(QStringLiteral(ORVEXCTL_PATH), args);
    }
    Run ctl(const QStringList& args) {
        QProcess p;
        start(p, args);
        p.waitForFinished(15000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    // A command line for bash, with $ORVEXCTL and $D (the test's folder) set, for what the
    // program is run under: a closed or full standard output, a file size limit.
    Run shell(const QString& script) {
        QProcess p;
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("ORVEXCTL"), QStringLiteral(ORVEXCTL_PATH));
        env.insert(QStringLiteral("D"), dir_->path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("bash"), {QStringLiteral("-c"), script});
        p.waitForFinished(15000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    QString path(const char* name) const { return dir_->filePath(QLatin1String(name)); }
    // The build tree may lie where another user cannot reach (a checkout in root's home, a
    // folder made by mktemp -d), so a run as nobody gets a copy of the program in the test's
    // own folder, opened to others: "$D/bin/orvexctl".
    void installForNobody() {
        const QString bin = path("bin");
        QVERIFY(QDir().mkpath(bin));
        QVERIFY(QFile::copy(QStringLiteral(ORVEXCTL_PATH), bin + QStringLiteral("/orvexctl")));
        for (const QString& folder : {dir_->path(), bin})
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
        QCOMPARE(::chmod(QFile::encodeName(bin + QStringLiteral("/orvexctl")).constData(), 0755),
                 0);
    }
    void put(const char* name, const QByteArray& bytes) {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray contents(const char* name) {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestOrvexCtlEndToEnd::init() {
    dir_ = std::make_unique<QTemporaryDir>();
}

// No panel holds the site or the legends: a read saved over a file keeps that file's, saying so,
// and diff names them apart from the settings, which alone make its status.
void TestOrvexCtlEndToEnd::aReadKeepsTheSiteAndLegendsOfTheFileItReplaces() {
    ConfigFile old;
    old.record.site.building = "B2";
    old.record.legends[0] = "Boiler room smoke";
    old.record.legends[31] = "Pump 2 fault";
    put("panel.json", toJson(old));
    put("junk.json", "the old backup");
    Sim sim(path("panel"), {QStringLiteral("--demo")});
    const Run read = ctl({QStringLiteral("read"), QStringLiteral("-q"), QStringLiteral("-d"),
                          path("panel"), QStringLiteral("-o"), path("panel.json")});
    QCOMPARE(read.status, 0);
    QCOMPARE(read.err, QStringLiteral("orvexctl: kept the site and the legends of %1, which the "
                                      "panel does not hold\n")
                           .arg(path("panel.json")));
    auto parsed = fromJson(contents("panel.json"), path("panel.json"));
    QVERIFY(std::holds_alternative<ConfigFile>(parsed));
    const ConfigFile& kept = std::get<ConfigFile>(parsed);
    QVERIFY(kept.record == old.record);
    QCOMPARE(kept.model.global.pointCount, PointCount::P32); // the panel's, not the old file's
    const Run junk = ctl({QStringLiteral("read"), QStringLiteral("-q"), QStringLiteral("-d"),
                          path("panel"), QStringLiteral("-o"), path("junk.json")});
    QCOMPARE(junk.status, 0);
    QVERIFY2(junk.err.contains(QStringLiteral("junk.json is replaced, and nothing of it is kept: "
                                              "it is not a configuration")),
             qPrintable(junk.err));

    ConfigFile relabelled = kept;
    relabelled.record.legends[0] = "Boiler room heat";
    put("relabelled.json", toJson(relabelled));
    const Run diff = ctl({QStringLiteral("diff"), path("panel.json"), path("relabelled.json")});
    QCOMPARE(diff.status, 0);
    QCOMPARE(diff.out, QStringLiteral("not on the panel: INPUT 1 legend: \u201cBoiler room "
                                      "smoke\u201d \u2192 \u201cBoiler room heat\u201d\n"));
    QCOMPARE(diff.err, QStringLiteral("same on the panel; the legends differ\n"));
    relabelled.model.global.flashRate = FlashRate::Ms1000;
    put("relabelled.json", toJson(relabelled));
    const Run differ = ctl({QStringLiteral("diff"), path("panel.json"), path("relabelled.json")});
    QCOMPARE(differ.status, 1);
    QVERIFY2(differ.out.startsWith(QStringLiteral("flash rate: ")), qPrintable(differ.out));
    // The strips: a cell an input in use, each legend in it; the cell is the option's.
    const Run strips =
        ctl({QStringLiteral("show"), QStringLiteral("--format"), QStringLiteral("legends"),
             QStringLiteral("--cell"), QStringLiteral("40x20"), path("panel.json")});
    QCOMPARE(strips.status, 0);
    QCOMPARE(int(strips.out.count(QStringLiteral("<rect "))), 32);
    QVERIFY2(strips.out.contains(QStringLiteral(">Boiler room")), qPrintable(strips.out));
    QVERIFY(strips.out.contains(QStringLiteral("cells 40 \u00d7 20 mm")));
    for (const QStringList& wrong :
         {QStringList{QStringLiteral("--format"), QStringLiteral("legends"),
                      QStringLiteral("--cell"), QStringLiteral("5x5")},
          QStringList{QStringLiteral("--format"), QStringLiteral("html"), QStringLiteral("--cell"),
                      QStringLiteral("40x20")}})
        QCOMPARE(ctl(QStringList{QStringLiteral("show")} + wrong + QStringList{path("panel.json")})
                     .status,
                 2);
    // Against the panel, which has none, they are not compared.
    const Run panel = ctl({QStringLiteral("diff"), QStringLiteral("-q"), QStringLiteral("-d"),
                           path("panel"), QStringLiteral("panel"), path("panel.json")});
    QCOMPARE(panel.status, 0);
    QCOMPARE(panel.out, QString());
}

void TestOrvexCtlEndToEnd::readEditWriteVerify_data() {
    QTest::addColumn<bool>("echo");
    QTest::newRow("a plain line") << false;
    // A 2-wire RS-485 adapter without echo suppression hears every frame sent.
    QTest::newRow("a line that echoes") << true;
}

void TestOrvexCtlEndToEnd::readEditWriteVerify() {
    QFETCH(bool, echo);
    Sim sim(path("panel"), echo ? QStringList{QStringLiteral("--demo"), QStringLiteral("--echo")}
                                : QStringList{QStringLiteral("--demo")});
    const Run read = ctl({QStringLiteral("read"), QStringLiteral("-d"), path("panel"),
                          QStringLiteral("-o"), path("panel.json")});
    QCOMPARE(read.status, 0);
    QVERIFY2(read.err.contains(QStringLiteral("Reading the panel")), qPrintable(read.err));
    QFile file(path("panel.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    auto parsed = fromJson(file.readAll(), file.fileName());
    QVERIFY(std::holds_alternative<ConfigFile>(parsed));
    ConfigFile config = std::get<ConfigFile>(parsed);
    QCOMPARE(config.model.global.pointCount, PointCount::P32);
    QCOMPARE(config.readImage, std::get<ConfigImage>(EncodeConfiguration(config.model)));

    // Panel to file to panel: the same bytes on the wire.
    const Run back = ctl({QStringLiteral("write"), path("panel.json"), QStringLiteral("-d"),
                          path("panel"), QStringLiteral("-q")});
    QCOMPARE(back.status, 0);
    const QString asRead = QString::fromLatin1(orvex::test::hex(*config.readImage, '\0'));
    QTRY_COMPARE(sim.notices().value(0), QStringLiteral("image ") + asRead);

    config.model.inputs[16].contact = Contact::No; // edited as by hand
    config.model.global.flashRate = FlashRate::Ms250;
    QFile edited(path("edited.json"));
    QVERIFY(edited.open(QIODevice::WriteOnly));
    edited.write(toJson(config));
    edited.close();

    const Run diff = ctl({QStringLiteral("diff"), QStringLiteral("panel"), path("edited.json"),
                          QStringLiteral("-d"), path("panel"), QStringLiteral("-q")});
    QCOMPARE(diff.status, 1);
    QCOMPARE(diff.out, QStringLiteral("flash rate: 500 ms \u2192 250 ms\n"
                                      "INPUT 17 contact: NC \u2192 NO\n"));

    const Run write = ctl({QStringLiteral("write"), path("edited.json"), QStringLiteral("-d"),
                           path("panel"), QStringLiteral("--verify")});
    QCOMPARE(write.status, 0);
    QVERIFY2(write.err.contains(QStringLiteral("Verified")), qPrintable(write.err));
    const ConfigImage sent = std::get<ConfigImage>(EncodeConfiguration(config.model));
    QTRY_VERIFY(sim.notices().contains(QStringLiteral("image ") +
                                       QString::fromLatin1(orvex::test::hex(sent, '\0'))));

    const Run same = ctl({QStringLiteral("diff"), QStringLiteral("panel"), path("edited.json"),
                          QStringLiteral("-d"), path("panel"), QStringLiteral("-q")});
    QCOMPARE(same.status, 0);
    QCOMPARE(same.out, QString());

    // The trace tells what was dropped as echo.
    const Run traced = shell(QStringLiteral("QT_LOGGING_RULES=orvex.link.debug=true \"$ORVEXCTL\" "
                                            "read -q -d \"$D/panel\""));
    QCOMPARE(traced.status, 0);
    QCOMPARE(traced.err.contains(QStringLiteral("dropped 4 echoed bytes")), echo);
}

void TestOrvexCtlEndToEnd::setAddress() {
    Sim sim(path("panel"), {});
    const Run change = ctl({QStringLiteral("set-address"), QStringLiteral("7"),
                            QStringLiteral("-d"), path("panel"), QStringLiteral("-q")});
    QCOMPARE(change.status, 0);
    QTRY_VERIFY(sim.notices().contains(QStringLiteral("address 7")));
    const Run read =
        ctl({QStringLiteral("read"), QStringLiteral("-d"), path("panel"), QStringLiteral("-q")});
    QCOMPARE(read.status, 0);
    QVERIFY(read.out.contains(QStringLiteral("\"address\": 7,")));
    const Run refused = ctl({QStringLiteral("set-address"), QStringLiteral("248"),
                             QStringLiteral("-d"), path("panel"), QStringLiteral("-q")});
    QCOMPARE(refused.status, 2); // the window's own check
    QVERIFY(refused.err.contains(QStringLiteral("Invalid Address.")));
}

// The sheet of the panel read is the sheet of the file the same read makes, but for its source.
void TestOrvexCtlEndToEnd::showReadsThePanel() {
    Sim sim(path("panel"), {QStringLiteral("--demo")});
    const Run shown =
        ctl({QStringLiteral("show"), QStringLiteral("-d"), path("panel"),
             QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("-q")});
    QCOMPARE(shown.status, 0);
    const QStringList rows = shown.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 1 + 32);
    QVERIFY2(rows[1].startsWith(QStringLiteral("1,Alarm,NO,Manual,Buzzer,0.2,,,,,,,1,32,panel at "
                                               "address 1 on ") +
                                path("panel") + QLatin1Char(',')),
             qPrintable(rows[1]));
    QVERIFY(ctl({QStringLiteral("read"), QStringLiteral("-q"), QStringLiteral("-d"), path("panel"),
                 QStringLiteral("-o"), path("panel.json")})
                .status == 0);
    const Run fromFile = ctl({QStringLiteral("show"), path("panel.json"),
                              QStringLiteral("--format"), QStringLiteral("csv")});
    QCOMPARE(fromFile.status, 0);
    const auto withoutOrigin = [](const QString& csv) {
        QStringList out;
        const qsizetype source =
            csv.section(QLatin1Char('\n'), 0, 0).split(QLatin1Char(',')).indexOf(u"Source");
        for (const QString& row : csv.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            QStringList cells = row.split(QLatin1Char(','));
            cells.remove(source, 3); // source, when and program
            out << cells.join(QLatin1Char(','));
        }
        return out;
    };
    QCOMPARE(withoutOrigin(fromFile.out), withoutOrigin(shown.out));
    QVERIFY(
        fromFile.out.contains(QStringLiteral(",file ") + path("panel.json") + QLatin1Char(',')));
}

void TestOrvexCtlEndToEnd::refusedFileSendsNothing_data() {
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("told");
    QTest::newRow("auto-ack on without a time")
        << QByteArray("\"autoAck\": {\"on\": false, \"seconds\": 1}")
        << QByteArray("\"autoAck\": {\"on\": true, \"seconds\": null}")
        << ":7:38: expected Please Select Time Delay";
    QTest::newRow("not JSON") << QByteArray("\"version\": 1,") << QByteArray("\"version\": 1")
                              << ":4:3: expected ',' or '}'";
    QTest::newRow("an unknown point count")
        << QByteArray("\"points\": 16") << QByteArray("\"points\": 17")
        << ":5:13: expected one of 16, 24";
    QTest::newRow("an input delay missing")
        << QByteArray("{\"input\": 9, \"contact\": \"NO\", \"reset\": \"MANUAL\", "
                      "\"sounder\": \"BUZZER\", \"both\": \"SINGLE\", \"role\": \"FAULT\", "
                      "\"delay\": 0}")
        << QByteArray("{\"input\": 9, \"contact\": \"NO\", \"reset\": \"MANUAL\", "
                      "\"sounder\": \"BUZZER\", \"both\": \"SINGLE\", \"role\": \"FAULT\", "
                      "\"delay\": null}")
        << ":19:119: expected Please Select Input Delay (INPUT 9)";
}

// A file with an error, or one the window would refuse, is refused and nothing is sent.
void TestOrvexCtlEndToEnd::refusedFileSendsNothing() {
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, told);
    Sim sim(path("panel"), {});
    QByteArray json = toJson(ConfigFile{});
    QVERIFY(json.contains(from));
    json.replace(from, to);
    QFile bad(path("bad.json"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write(json);
    bad.close();
    const Run write =
        ctl({QStringLiteral("write"), path("bad.json"), QStringLiteral("-d"), path("panel")});
    QCOMPARE(write.status, 3);
    QVERIFY2(write.err.contains(path("bad.json") + told), qPrintable(write.err));
    QTest::qWait(300);
    QVERIFY2(!sim.log().contains(QStringLiteral("rx")), qPrintable(sim.log()));
}

void TestOrvexCtlEndToEnd::noAnswerAndNoPort() {
    Sim sim(path("panel"), {QStringLiteral("--no-reply")});
    QElapsedTimer t;
    t.start();
    const Run read =
        ctl({QStringLiteral("read"), QStringLiteral("-d"), path("panel"), QStringLiteral("-q")});
    QCOMPARE(read.status, 5);
    QVERIFY(read.err.contains(QStringLiteral("UPLOAD FAIL.")));
    QVERIFY2(t.elapsed() >= 3950, qPrintable(QString::number(t.elapsed()))); // the 4th tick
    // The detail names the device as given, not a Com number the user never chose.
    QVERIFY2(read.err.contains(QStringLiteral(" s on ") + path("panel") + QLatin1Char('.')),
             qPrintable(read.err));
    const Run none = ctl({QStringLiteral("read"), QStringLiteral("-d"), path("no-such-device"),
                          QStringLiteral("-q")});
    QCOMPARE(none.status, 4);
    // orvexctl's words, and its own ways of choosing a port, not the window's.
    QVERIFY2(none.err.startsWith(QStringLiteral("orvexctl: the port cannot be opened\n") +
                                 path("no-such-device") + QStringLiteral(": No such file")),
             qPrintable(none.err));
    QVERIFY(!none.err.contains(QStringLiteral("Setup")));
    QVERIFY(!none.err.contains(QStringLiteral("Invalid Port Number.")));
}

// Without -p or -d the stored choice and its device are used, as in the window; --bind stores
// the mapping the Setup dialog then shows.
void TestOrvexCtlEndToEnd::storedPortAndBinding() {
    Sim sim(path("panel"), {QStringLiteral("--demo")});
    const Run bind = ctl(
        {QStringLiteral("ports"), QStringLiteral("--bind"), QStringLiteral("3"), path("panel")});
    QCOMPARE(bind.status, 0);
    QSettings store(path("config") + QStringLiteral("/ORVEX-01/ORVEX-01.conf"),
                    QSettings::IniFormat);
    QCOMPARE(store.value(QStringLiteral("Ports/Com3")).toString(), path("panel"));
    store.setValue(QStringLiteral("Setting/Comm Port"), QStringLiteral("3"));
    store.sync();
    const Run read = ctl({QStringLiteral("read")});
    QCOMPARE(read.status, 0);
    QVERIFY2(read.err.contains(QStringLiteral("Com3 (") + path("panel") + QLatin1Char(')')),
             qPrintable(read.err));
    QVERIFY(read.out.contains(QStringLiteral("\"points\": 32,")));
    QCOMPARE(ctl({QStringLiteral("ports")}).status, 0);
}

// What the panel sent that the program does not know is listed, with what was kept instead.
void TestOrvexCtlEndToEnd::unknownValuesAreKept() {
    ConfigImage img = std::get<ConfigImage>(EncodeConfiguration(ConfigModel{}));
    img[image::kFlashRate] = 30;
    img[image::kDelays + 4] = 13;
    const QString hex = QString::fromLatin1(orvex::test::hex(img, '\0'));
    Sim sim(path("panel"), {QStringLiteral("--image"), hex});
    const Run read =
        ctl({QStringLiteral("read"), QStringLiteral("-d"), path("panel"), QStringLiteral("-q")});
    QCOMPARE(read.status, 0);
    auto parsed = fromJson(read.out.toUtf8(), QStringLiteral("read"));
    QVERIFY(std::holds_alternative<ConfigFile>(parsed));
    const ConfigFile& f = std::get<ConfigFile>(parsed);
    QCOMPARE(f.unknown, (QStringList{QStringLiteral("flash rate 30: kept 250 ms"),
                                     QStringLiteral("INPUT 5 delay 13: kept 0 s")}));
    QCOMPARE(f.model.global.flashRate, FlashRate::Ms250);
    QCOMPARE(f.readImage, img);
}

// Bits the window would normalise on a read (an indicator input's reset, sounder and both, and
// the sounder beside both) go back to the panel as they came, and --verify and diff agree.
void TestOrvexCtlEndToEnd::backupRestoresThePanelExactly() {
    ConfigImage img = std::get<ConfigImage>(EncodeConfiguration(ConfigModel{}));
    img[8] = 0xFE;  // input 1 AUTO
    img[16] = 0xFC; // inputs 1 and 2 BELL
    img[24] = 0xFC; // inputs 1 and 2 BOTH
    img[32] = 0xFE; // input 1 INDICATOR
    const QString hex = QString::fromLatin1(orvex::test::hex(img, '\0'));
    Sim sim(path("panel"), {QStringLiteral("--image"), hex});
    const Run read = ctl({QStringLiteral("read"), QStringLiteral("-d"), path("panel"),
                          QStringLiteral("-q"), QStringLiteral("-o"), path("backup.json")});
    QCOMPARE(read.status, 0);
    const Run write = ctl({QStringLiteral("write"), path("backup.json"), QStringLiteral("-d"),
                           path("panel"), QStringLiteral("--verify")});
    QCOMPARE(write.status, 0);
    QVERIFY2(write.err.contains(QStringLiteral("Verified")), qPrintable(write.err));
    QVERIFY2(
        write.err.contains(QStringLiteral("INPUT 1: an indicator input with AUTO, BOTH, BELL")),
        qPrintable(write.err));
    QTRY_VERIFY(sim.notices().contains(QStringLiteral("image ") + hex));
    const Run diff = ctl({QStringLiteral("diff"), path("backup.json"), QStringLiteral("panel"),
                          QStringLiteral("-d"), path("panel"), QStringLiteral("-q")});
    QCOMPARE(diff.status, 0);
    QCOMPARE(diff.out, QString());
}

// A panel that stores codes of its own where a fresh configuration's flash rate (0x19) and
// INPUT 5 delay (0x00) were written: they read as those defaults, and still do not match.
void TestOrvexCtlEndToEnd::aCodeItDoesNotKnowIsNoMatch() {
    Sim sim(path("panel"), {QStringLiteral("--store=43=07"), QStringLiteral("--store=50=0D")});
    put("fresh.json", toJson(ConfigFile{}));
    const QStringList bytes{
        QStringLiteral("byte 43 (flash rate): 0x19 \u2192 0x07 (not a value this program "
                       "writes: it reads it as 0x19)"),
        QStringLiteral("byte 50 (INPUT 5 delay): 0x00 \u2192 0x0D (not a value this program "
                       "writes: it reads it as 0x00)")};
    const Run write = ctl({QStringLiteral("write"), path("fresh.json"), QStringLiteral("-d"),
                           path("panel"), QStringLiteral("--verify"), QStringLiteral("-q")});
    QCOMPARE(write.status, 5);
    QVERIFY2(!write.err.contains(QStringLiteral("Verified")), qPrintable(write.err));
    for (const QString& b : bytes)
        QVERIFY2(write.err.contains(b + QLatin1Char('\n')), qPrintable(write.err));
    const Run diff = ctl({QStringLiteral("diff"), path("fresh.json"), QStringLiteral("panel"),
                          QStringLiteral("-d"), path("panel"), QStringLiteral("-q")});
    QCOMPARE(diff.status, 1);
    QCOMPARE(diff.out, bytes.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    const Run text =
        ctl({QStringLiteral("show"), QStringLiteral("-d"), path("panel"), QStringLiteral("-q")});
    QCOMPARE(text.status, 0);
    for (const char* told :
         {"Held by the panel, not known to this program", "flash rate 7: kept 250 ms",
          "INPUT 5 delay 13: kept 0 s", " as the panel holds it; CRC-16 "})
        QVERIFY2(text.out.contains(QLatin1String(told)), qPrintable(text.out));
}

// However writing fails, the exit status says so and an older file of the name stays whole.
void TestOrvexCtlEndToEnd::failedOutputsKeepTheOldFile_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("told");
    const QString read = QStringLiteral("\"$ORVEXCTL\" read -q -d \"$D/panel\" ");
    QTest::newRow("-o a device") << read + QStringLiteral("-o \"$D/panel\"") << 2
                                 << "not a regular file";
    QTest::newRow("-o /dev/full") << read + QStringLiteral("-o /dev/full") << 2
                                  << "not a regular file";
    QTest::newRow("standard output on a full disk")
        << read + QStringLiteral("> /dev/full") << 6 << "standard output";
    QTest::newRow("standard output closed")
        << read + QStringLiteral(">&-") << 6 << "standard output: Bad file descriptor";
    QTest::newRow("- on a full disk")
        << read + QStringLiteral("-o - > /dev/full") << 6 << "standard output";
    QTest::newRow("a file too big for the disk")
        << QStringLiteral("trap '' XFSZ; ulimit -f 1; ") + read +
               QStringLiteral("-o \"$D/backup.json\"")
        << 6 << "backup.json";
    QTest::newRow("a sheet on a full disk")
        << QStringLiteral("\"$ORVEXCTL\" show \"$D/good.json\" > /dev/full") << 6
        << "standard output";
    QTest::newRow("ports on a closed output")
        << QStringLiteral("\"$ORVEXCTL\" ports >&-") << 6 << "standard output: Bad file descriptor";
    QTest::newRow("help on a full disk")
        << QStringLiteral("\"$ORVEXCTL\" help write > /dev/full") << 6 << "No space left";
}

void TestOrvexCtlEndToEnd::failedOutputsKeepTheOldFile() {
    QFETCH(QString, script);
    QFETCH(QString, told);
    Sim sim(path("panel"), {QStringLiteral("--demo")});
    put("backup.json", "the old backup");
    put("good.json", toJson(ConfigFile{}));
    const Run r = shell(script);
    QTEST(r.status, "status");
    QVERIFY2(r.err.contains(told), qPrintable(r.err));
    QCOMPARE(contents("backup.json"), QByteArray("the old backup"));
    QVERIFY(QFileInfo(path("panel")).isSymLink()); // -o did not replace the panel's link
    QVERIFY(!sim.log().contains(QStringLiteral("\"format\""))); // no JSON down the line
}

void TestOrvexCtlEndToEnd::outputIsCheckedBeforeThePanelIsAsked_data() {
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("before"); // shell commands before orvexctl, in the same process
    QTest::addColumn<bool>("asAnother"); // run as nobody when the test runs as root
    QTest::addColumn<QString>("told");   // $D stands for the test's folder
    QTest::newRow("a folder that is not there")
        << "none/backup.json" << QString() << false << "does not exist";
    QTest::newRow("a name too long")
        << QString(300, QLatin1Char('b')) + QStringLiteral(".json") << QString() << false
        << "the name is longer than the 255 bytes";
    QTest::newRow("a link into a folder that is not there")
        << "dangling.json" << QString() << false
        << "dangling.json (a link to $D/none/backup.json): the folder $D/none does not exist";
    // The read would take the port and its lock, and then find no descriptor for the file.
    QTest::newRow("too few descriptors left")
        << "backup.json" << QStringLiteral("ulimit -n 8;") << false
        << "(its limit, ulimit -n, is 8), and reading the panel into a file takes";
    QTest::newRow("a read-only file of one's own")
        << "readonly.json" << QString() << true
        << "readonly.json: the file is read-only: make it writable (chmod u+w)";
    QTest::newRow("root's file, replaced as another user")
        << "roots.json" << QString() << true
        << "roots.json: not replaced, as it belongs to root, and a file written in its place "
           "would be yours: replace it as root\n";
}

// What would fail after the read fails before it: nothing is asked of the panel.
void TestOrvexCtlEndToEnd::outputIsCheckedBeforeThePanelIsAsked() {
    QFETCH(QString, output);
    QFETCH(QString, before);
    QFETCH(bool, asAnother);
    QFETCH(QString, told);
    const bool root = ::geteuid() == 0;
    if (output == QLatin1String("roots.json") && !root)
        QSKIP("only root can make a file root's for another user to replace");
    Sim sim(path("panel"), {});
    QVERIFY(QFile::link(path("none/backup.json"), path("dangling.json")));
    put("readonly.json", "old");
    QVERIFY(QFile::setPermissions(path("readonly.json"),
                                  QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    put("roots.json", "old");
    QString as;
    if (asAnother && root) {
        // The folder is nobody's to write in, the read-only file nobody's own.
        QCOMPARE(::chmod(QFile::encodeName(dir_->path()).constData(), 0777), 0);
        QCOMPARE(::chown(QFile::encodeName(path("readonly.json")).constData(), 65534, 65534), 0);
        installForNobody();
        as = QStringLiteral("runuser -u nobody -- ");
    }
    const QString program =
        as.isEmpty() ? QStringLiteral("$ORVEXCTL") : QStringLiteral("$D/bin/orvexctl");
    const Run r = shell(QStringLiteral("%1 %2\"%4\" read -q -d \"$D/panel\" -o \"$D/%3\"")
                            .arg(before, as, output, program));
    QCOMPARE(r.status, 6);
    QVERIFY2(r.err.contains(told.replace(QStringLiteral("$D"), dir_->path())), qPrintable(r.err));
    QCOMPARE(contents(output == QLatin1String("roots.json") ? "roots.json" : "readonly.json"),
             QByteArray("old"));
    QTest::qWait(200);
    QVERIFY2(!sim.log().contains(QStringLiteral("rx")), qPrintable(sim.log()));
}

// A reader that has gone before the configuration is printed: a failed write to standard
// output, told and with its own exit status, the port and its lock given back; not a death by
// SIGPIPE that leaves the lock file behind. SIGPIPE is made the default again for orvexctl, as
// a shell gives it, whatever this test was started with.
void TestOrvexCtlEndToEnd::aClosedPipeIsAFailedWrite() {
    Sim sim(path("panel"), {QStringLiteral("--demo")});
    const QString device = QFileInfo(path("panel")).canonicalFilePath();
    const Run r = shell(
        QStringLiteral("mkfifo \"$D/pipe\"; exec 3<>\"$D/pipe\" 4>\"$D/pipe\"; exec 3<&-; "
                       "env --default-signal=PIPE \"$ORVEXCTL\" read -q -d \"$D/panel\" >&4"));
    QCOMPARE(r.status, 6);
    QVERIFY2(r.err.contains(QStringLiteral("standard output: Broken pipe")), qPrintable(r.err));
    QVERIFY(!portadvice::lockHolder(device, portadvice::systemLockFolders()));
    QTRY_VERIFY(sim.log().contains(QStringLiteral("rx read-request")));
}

// A name with a byte that is no part of a UTF-8 character would reach Qt with U+FFFD in its
// place: the file written would be another. It is refused, saying which, before the panel is
// asked, and nothing is written under either name.
void TestOrvexCtlEndToEnd::aNameNotInUtf8IsRefused() {
    Sim sim(path("panel"), {QStringLiteral("--demo")});
    const Run r =
        shell(QStringLiteral("\"$ORVEXCTL\" read -q -d \"$D/panel\" -o \"$D/out\"$'\\xff'.json"));
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(QStringLiteral("/out\\xff.json, is not valid UTF-8")),
             qPrintable(r.err));
    QCOMPARE(QDir(dir_->path()).entryList({QStringLiteral("out*")}), QStringList());
    QTest::qWait(200);
    QVERIFY2(!sim.log().contains(QStringLiteral("rx")), qPrintable(sim.log()));
}

void TestOrvexCtlEndToEnd::lockFilesAndLimitsGetAdvice_data() {
    QTest::addColumn<QByteArray>("lock"); // the lock file's contents; none without
    QTest::addColumn<QString>("script");  // $PTY is the device
    QTest::addColumn<QString>("told");
    const QString read = QStringLiteral("\"$ORVEXCTL\" read -q -d \"$PTY\"");
    QTest::newRow("an empty lock file")
        << QByteArray("") << read
        << "names no program, and no program has the device open: a program that ended while "
           "taking it left the lock behind. If it stays so for a moment, remove it with\n  rm ";
    QTest::newRow("a lock file of garbage")
        << QByteArray("\x01\xfe garbage\n\n") << read
        << "names no program, and no program has the device open";
    // Too few for the lock file: QSerialPort calls it a permission error.
    QTest::newRow("ulimit -n 6") << QByteArray() << QStringLiteral("ulimit -n 6; ") + read
                                 << "This program may open no more files: its limit (ulimit -n) "
                                    "is 6. Raise it, as with\n  ulimit -n 1024\n";
    QTest::newRow("ulimit -n 7") << QByteArray() << QStringLiteral("ulimit -n 7; ") + read
                                 << "its limit (ulimit -n) is 7";
    // Root's stale lock, which another user may neither read nor remove.
    QTest::newRow("an unreadable stale lock, as another user")
        << QByteArray("999999\nprog\n")
        << QStringLiteral("chmod 000 \"$LOCK\"; chmod 666 \"$PTY\"; runuser -u nobody -- ") +
               QString(read).replace(QStringLiteral("$ORVEXCTL"), QStringLiteral("$D/bin/orvexctl"))
        << "which this user may not read, so the program that took it cannot be told. If no "
           "program uses the device, the lock was left behind: remove it with\n  sudo rm ";
}

// A device no program has open, on a pseudo-terminal of the test's own: what keeps it from
// being opened is told with what to do about it.
void TestOrvexCtlEndToEnd::lockFilesAndLimitsGetAdvice() {
    QFETCH(QByteArray, lock);
    QFETCH(QString, script);
    QFETCH(QString, told);
    if (script.contains(QStringLiteral("runuser")) && ::geteuid() != 0)
        QSKIP("only root can leave a lock file another user may not read");
    // UBSan checks an object's type through a pipe of its own; with no descriptor left it
    // reports its own failure to do so, before orvexctl can say anything.
    if (kSanitized && script.contains(QStringLiteral("ulimit -n")))
        QSKIP("the sanitizers' runtime needs descriptors of its own");
    test::Pty pty;
    QVERIFY(pty.isValid());
    // Where QSerialPort would take the lock: the first of its folders that may be written.
    QString lockFile;
    for (const QString& folder : portadvice::systemLockFolders())
        if (lockFile.isEmpty() && QFileInfo(folder).isDir() && QFileInfo(folder).isWritable())
            lockFile = folder + QStringLiteral("/LCK..") +
                       pty.path().mid(5).replace(QLatin1Char('/'), QLatin1Char('_'));
    QVERIFY(!lockFile.isEmpty());
    if (!lock.isNull()) {
        QFile f(lockFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(lock);
    }
    const auto removeLock = qScopeGuard([&] { QFile::remove(lockFile); });
    if (script.contains(QStringLiteral("runuser")))
        installForNobody();
    const Run r = shell(QStringLiteral("PTY=%1; LOCK=%2; %3").arg(pty.path(), lockFile, script));
    QCOMPARE(r.status, 4);
    QVERIFY2(r.err.contains(told), qPrintable(r.err));
    if (!lock.isNull())
        QVERIFY2(r.err.contains(lockFile), qPrintable(r.err));
}

// A backup replaced is given the old one's owner, group and mode before it takes its place,
// as cp would keep them. Only root may give a file to another user.
void TestOrvexCtlEndToEnd::aReplacedBackupKeepsItsOwner() {
    if (::geteuid() != 0)
        QSKIP("only root can make a file another user's");
    Sim sim(path("panel"), {QStringLiteral("--demo")});
    put("backup.json", "the old backup");
    const QByteArray file = QFile::encodeName(path("backup.json"));
    QCOMPARE(::chown(file.constData(), 65534, 4), 0); // nobody, adm
    QCOMPARE(::chmod(file.constData(), 0640), 0);
    const Run r = ctl({QStringLiteral("read"), QStringLiteral("-q"), QStringLiteral("-d"),
                       path("panel"), QStringLiteral("-o"), path("backup.json")});
    QCOMPARE(r.status, 0);
    struct stat st {};
    QCOMPARE(::stat(file.constData(), &st), 0);
    QCOMPARE(st.st_uid, uid_t(65534));
    QCOMPARE(st.st_gid, gid_t(4));
    QCOMPARE(st.st_mode & 07777, mode_t(0640));
    QVERIFY(contents("backup.json").startsWith("{"));
}

// A file is read only when it is one, and big or endless inputs are refused before parsing.
void TestOrvexCtlEndToEnd::fileSystemsSayWhy_data() {
    QTest::addColumn<QString>("then"); // after the old backup is put on the small disk
    QTest::addColumn<QString>("told");
    QTest::addColumn<bool>("panelAsked");
    QTest::newRow("a full disk") << QString() << "backup.json: No space left on device" << true;
    QTest::newRow("a read-only mount")
        << QStringLiteral("mount -o remount,bind,ro \"$M\"") << "Read-only file system" << false;
}

// A disk of its own, 8 KiB, in a mount namespace of the test's own: the system's reason is
// told, and the old backup stays whole.
void TestOrvexCtlEndToEnd::fileSystemsSayWhy() {
    QFETCH(QString, then);
    QFETCH(QString, told);
    if (shell(QStringLiteral("unshare -rm sh -c 'mount -t tmpfs -o size=8k none \"$D\"'")).status !=
        0)
        QSKIP("no mount namespace for an unprivileged user here");
    Sim sim(path("panel"), {QStringLiteral("--demo")});
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("small")));
    const Run r =
        shell(QStringLiteral("M=\"$D/small\"; export M; unshare -rm bash -c '"
                             "mount -t tmpfs -o size=8k none \"$M\" && "
                             "echo old > \"$M/backup.json\" && %1 "
                             "\"$ORVEXCTL\" read -q -d \"$D/panel\" -o \"$M/backup.json\"; "
                             "s=$?; cat \"$M/backup.json\"; exit $s'")
                  .arg(then.isEmpty() ? QString() : then + QStringLiteral(" &&")));
    QCOMPARE(r.status, 6);
    QVERIFY2(r.err.contains(told), qPrintable(r.err));
    QCOMPARE(r.out, QStringLiteral("old\n"));
    QFETCH(bool, panelAsked);
    QTRY_COMPARE(sim.log().contains(QStringLiteral("rx ")), panelAsked);
}

void TestOrvexCtlEndToEnd::onlyRegularFilesAreRead_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("told");
    QTest::newRow("a serial device")
        << QStringLiteral("\"$ORVEXCTL\" show \"$D/panel\"") << "not a regular file";
    QTest::newRow("/dev/zero") << QStringLiteral("\"$ORVEXCTL\" show /dev/zero")
                               << "not a regular file";
    QTest::newRow("a file over 1 MiB")
        << QStringLiteral("head -c 1048577 /dev/zero > \"$D/big.json\"; "
                          "\"$ORVEXCTL\" write \"$D/big.json\" -d \"$D/panel\"")
        << "larger than any configuration";
    QTest::newRow("standard input over 1 MiB")
        << QStringLiteral("head -c 1048577 /dev/zero | \"$ORVEXCTL\" show -")
        << "standard input: larger than any configuration";
    QTest::newRow("a missing file")
        << QStringLiteral("\"$ORVEXCTL\" show \"$D/none.json\"") << "No such file";
}

void TestOrvexCtlEndToEnd::onlyRegularFilesAreRead() {
    QFETCH(QString, script);
    QFETCH(QString, told);
    Sim sim(path("panel"), {});
    QElapsedTimer t;
    t.start();
    const Run r = shell(script);
    QCOMPARE(r.status, 3);
    QVERIFY2(r.err.contains(told), qPrintable(r.err));
    QVERIFY2(t.elapsed() < 5000, "refused at once, not after reading or waiting");
    QVERIFY(!sim.log().contains(QStringLiteral("rx")));
}

// A refusal reads the file once: a file near the size cap is refused within moments.
void TestOrvexCtlEndToEnd::bigRefusedFileIsQuick() {
    QByteArray json = toJson(ConfigFile{});
    QByteArray unknown;
    while (unknown.size() < 1000 * 1000)
        unknown += "\"" + QByteArray(60, 'x') + "\", ";
    json.replace("\n}\n",
                 ",\n  \"read\": {\"image\": \"00\", \"unknown\": [" + unknown + "\"x\"]}\n}\n");
    QVERIFY(json.size() < (1 << 20));
    put("big.json", json);
    QElapsedTimer t;
    t.start();
    const Run r = ctl({QStringLiteral("show"), path("big.json")});
    const qint64 ms = t.elapsed();
    QCOMPARE(r.status, 3);
    QVERIFY2(r.err.contains(QStringLiteral("the 112 bytes as 224 hex digits")), qPrintable(r.err));
    qInfo("a %lld-byte refused file took %lld ms", qint64(json.size()), ms);
    QVERIFY2(ms < 2000, qPrintable(QString::number(ms)));
}

// Stopped while the write waits for its acknowledgement: the port is closed and unlocked, and
// the user is told that the panel may hold part of the new configuration.
void TestOrvexCtlEndToEnd::interruptedWriteClosesThePort() {
    Sim sim(path("panel"), {QStringLiteral("--ack-address"), QStringLiteral("9")});
    put("good.json", toJson(ConfigFile{}));
    QProcess p;
    start(p, {QStringLiteral("write"), path("good.json"), QStringLiteral("-d"), path("panel")});
    QTRY_VERIFY(sim.log().contains(QStringLiteral("rx write-3")));
    p.terminate(); // SIGTERM
    QVERIFY(p.waitForFinished(5000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 128 + 15);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(err.contains(QStringLiteral("stopped by signal 15")), qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("may now hold part of the new configuration")),
             qPrintable(err));
    const Run read =
        ctl({QStringLiteral("read"), QStringLiteral("-d"), path("panel"), QStringLiteral("-q")});
    QCOMPARE(read.status, 0); // neither the port nor its lock is held any more
}

// Paths that are no port, a device this user may not open and more ports than descriptors are
// each named with why; the panels found are still listed, but a search that could not ask
// every port given does not succeed.
void TestOrvexCtlEndToEnd::findSaysWhatItCouldNotAsk() {
    Sim sim(path("panel"), {});
    QVERIFY(::mkfifo(path("fifo").toLocal8Bit().constData(), 0600) == 0);
    put("file", "not a device");
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("folder")));
    const Run r = ctl({QStringLiteral("find"), path("missing"), path("fifo"), path("panel"),
                       path("file"), path("folder")});
    QCOMPARE(r.status, 4);
    QCOMPARE(r.out, path("panel") + QStringLiteral("\t-\taddress 1\t16 points\n"));
    for (const QString& told :
         {path("missing") + QStringLiteral(": No such file or directory\n"),
          path("fifo") + QStringLiteral(": Inappropriate ioctl for device (a FIFO, not a serial "
                                        "device)\n"),
          path("file") + QStringLiteral(": Inappropriate ioctl for device (a regular file, not a "
                                        "serial device)\n"),
          path("folder") + QStringLiteral(": Is a directory (a directory, not a serial device)\n"),
          QStringLiteral("orvexctl: 4 of the 5 ports could not be asked, each named above with "
                         "why")})
        QVERIFY2(r.err.contains(told), qPrintable(r.err));
    QVERIFY(!r.err.contains(QStringLiteral("no panel answered")));
    QVERIFY(!r.err.contains(QStringLiteral("Serial devices present"))); // advice for read
    // 60 silent ports, of which a limit of 40 files lets about 17 open.
    std::vector<std::unique_ptr<orvex::test::Pty>> ptys;
    QStringList paths;
    for (int i = 0; i < 60; ++i) {
        ptys.push_back(std::make_unique<orvex::test::Pty>());
        QVERIFY(ptys.back()->isValid());
        paths << ptys.back()->path();
    }
    // The sanitizers' runtime needs descriptors of its own (see lockFilesAndLimitsGetAdvice).
    if (!kSanitized) {
        const Run limited = shell(QStringLiteral("ulimit -n 40; \"$ORVEXCTL\" find ") +
                                  paths.join(QLatin1Char(' ')));
        QCOMPARE(limited.status, 4);
        QVERIFY2(limited.err.contains(QStringLiteral("its limit (ulimit -n) is 40")),
                 qPrintable(limited.err));
        QVERIFY2(limited.err.contains(QStringLiteral(" of the 60 ports could not be asked")),
                 qPrintable(limited.err));
        QVERIFY(limited.err.contains(QStringLiteral("orvexctl: no panel answered on ") + paths[0]));
    }
    if (::geteuid() != 0)
        return;
    // A device only root may open, asked as another user.
    QVERIFY(::chmod(paths[0].toLocal8Bit().constData(), 0600) == 0);
    installForNobody();
    const Run denied =
        shell(QStringLiteral("runuser -u nobody -- \"$D/bin/orvexctl\" find ") + paths[0]);
    QCOMPARE(denied.status, 4);
    QVERIFY2(denied.err.contains(QStringLiteral("not asked: ") + paths[0] +
                                 QStringLiteral(": Permission denied\n")),
             qPrintable(denied.err));
}

// Two panels and a silent line: the two are listed with their addresses and point counts, in
// one round of the read's time limit, and nothing but the read request goes out.
void TestOrvexCtlEndToEnd::findListsThePanelsThatAnswer() {
    Sim first(path("first"),
              {QStringLiteral("--demo"), QStringLiteral("--address"), QStringLiteral("7")});
    Sim second(path("second"), {});
    orvex::test::Pty silent;
    QVERIFY(silent.isValid());
    QVERIFY(ctl({QStringLiteral("ports"), QStringLiteral("--bind"), QStringLiteral("2"),
                 path("second")})
                .status == 0);
    QElapsedTimer t;
    t.start();
    const Run r = ctl({QStringLiteral("find"), path("first"), silent.path(), path("second")});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, path("first") + QStringLiteral("\t-\taddress 7\t32 points\n") + path("second") +
                        QStringLiteral("\tCom2\taddress 1\t16 points\n"));
    QVERIFY2(t.elapsed() < 8000, qPrintable(QString::number(t.elapsed())));
    for (Sim* sim : {&first, &second}) {
        QTRY_VERIFY(sim->log().contains(QStringLiteral("rx read-request")));
        QVERIFY2(!sim->log().contains(QStringLiteral("rx write")), qPrintable(sim->log()));
    }
    QCOMPARE(silent.readAvailable(), (Bytes{0xAA, 0x20, 0x7E, 0xC8}));

    const Run none = ctl({QStringLiteral("find"), silent.path()});
    QCOMPARE(none.status, 5);
    QVERIFY2(none.err.contains(QStringLiteral("no panel answered")), qPrintable(none.err));
}

void TestOrvexCtlEndToEnd::noisyRepliesAreNotTrusted_data() {
    QTest::addColumn<QString>("corruptEvery"); // empty: a clean line
    QTest::addColumn<bool>("once");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("reads");
    QTest::addColumn<bool>("asThePanelHolds"); // the file written holds the panel's image
    QTest::newRow("a clean line: two reads agree") << "" << false << 0 << 2 << true;
    QTest::newRow("the second reply flipped: the third agrees with the first")
        << "2" << false << 0 << 3 << true;
    QTest::newRow("every reply flipped: none agree") << "1" << false << 5 << 3 << false;
    QTest::newRow("--once trusts the one reply") << "1" << true << 0 << 1 << false;
    QTest::newRow("--once on a clean line") << "" << true << 0 << 1 << true;
}

// No check of the reply is known, so a reply is trusted when another says the same.
void TestOrvexCtlEndToEnd::noisyRepliesAreNotTrusted() {
    QFETCH(QString, corruptEvery);
    QFETCH(bool, once);
    QFETCH(int, status);
    QFETCH(int, reads);
    QFETCH(bool, asThePanelHolds);
    QStringList options{QStringLiteral("--demo")};
    if (!corruptEvery.isEmpty())
        options << QStringLiteral("--corrupt-every") << corruptEvery;
    Sim sim(path("panel"), options);
    QStringList args{QStringLiteral("read"), QStringLiteral("-q"), QStringLiteral("-d"),
                     path("panel"),          QStringLiteral("-o"), path("backup.json")};
    if (once)
        args << QStringLiteral("--once");
    const Run r = ctl(args);
    QCOMPARE(r.status, status);
    QTRY_COMPARE(int(sim.log().count(QStringLiteral("rx read-request"))), reads);
    if (status != 0) {
        QVERIFY2(r.err.contains(QStringLiteral("The panel's replies differ")), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(path("backup.json")));
        return;
    }
    auto parsed = fromJson(contents("backup.json"), path("backup.json"));
    QVERIFY(std::holds_alternative<ConfigFile>(parsed));
    const ConfigImage demo = orvex::sim::DemoImage();
    QCOMPARE(std::get<ConfigFile>(parsed).readImage == demo, asThePanelHolds);
}

void TestOrvexCtlEndToEnd::findTrustsAgreeingRepliesOnly_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("once");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("reads");
    const QStringList noisy{QStringLiteral("--corrupt-every"), QStringLiteral("1")};
    QTest::newRow("replies that never agree") << noisy << false << 5 << 3;
    QTest::newRow("--once") << noisy << true << 0 << 1;
    // Two replies agree, but byte 44 holds no point count a panel has: it is no panel's image.
    QTest::newRow("a point count no panel has")
        << QStringList{QStringLiteral("--image"), QString(224, QLatin1Char('0'))} << false << 5
        << 2;
}

void TestOrvexCtlEndToEnd::findTrustsAgreeingRepliesOnly() {
    QFETCH(QStringList, options);
    QFETCH(bool, once);
    QFETCH(int, status);
    QFETCH(int, reads);
    Sim sim(path("panel"), options);
    QStringList args{QStringLiteral("find"), path("panel")};
    if (once)
        args << QStringLiteral("--once");
    const Run r = ctl(args);
    QCOMPARE(r.status, status);
    QCOMPARE(r.out.isEmpty(), status != 0);
    QTRY_COMPARE(int(sim.log().count(QStringLiteral("rx read-request"))), reads);
}

// A port on which bytes keep coming, among panels that answer: find lists the panels within one
// round of the read's time limit, and names the talking port with what came.
void TestOrvexCtlEndToEnd::aChatteringPortHoldsUpNoSearch() {
    Sim first(path("first"), {QStringLiteral("--address"), QStringLiteral("7")});
    Sim gps(path("gps"),
            {QStringLiteral("--no-reply"), QStringLiteral("--chatter"), QStringLiteral("100")});
    Sim second(path("second"), {QStringLiteral("--demo")});
    QElapsedTimer t;
    t.start();
    const Run r = ctl({QStringLiteral("find"), path("first"), path("gps"), path("second")});
    QVERIFY2(t.elapsed() < 6000, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, path("first") + QStringLiteral("\t-\taddress 7\t16 points\n") + path("second") +
                        QStringLiteral("\t-\taddress 1\t32 points\n"));
    QVERIFY2(r.err.contains(QStringLiteral("orvexctl: ") + path("gps") +
                            QStringLiteral(": No whole reply")),
             qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral(" pieces, from the 1st second")), qPrintable(r.err));

    // Alone, it is no silent port: what came is told, and not "no panel answered on" it.
    const Run alone = ctl({QStringLiteral("find"), path("gps")});
    QCOMPARE(alone.status, 5);
    QVERIFY2(!alone.err.contains(QStringLiteral("no panel answered on")), qPrintable(alone.err));
    QVERIFY2(alone.err.contains(QStringLiteral("bytes came")), qPrintable(alone.err));

    // A read from it ends on the 4th tick too, whatever keeps coming.
    t.restart();
    const Run read = ctl({QStringLiteral("read"), QStringLiteral("-q"), QStringLiteral("-d"),
                          path("gps"), QStringLiteral("-o"), path("out.json")});
    QCOMPARE(read.status, 5);
    QVERIFY2(t.elapsed() < 5500, qPrintable(QString::number(t.elapsed())));
    QVERIFY(!QFileInfo::exists(path("out.json")));
}

void TestOrvexCtlEndToEnd::whatCameIsTold_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("told");
    const QString reply =
        QString::fromLatin1(orvex::test::hex(BuildReadReply(1, orvex::sim::StartupImage()), '\0'));
    QTest::newRow("a panel at 200 and a stray byte: 119 bytes, no echo")
        << QStringList{QStringLiteral("--address"), QStringLiteral("200"),
                       QStringLiteral("--trailing"), QStringLiteral("00")}
        << QStringList{QStringLiteral("119 bytes came at once, in the 1st second after the "
                                      "request, where a reply is 118 bytes in one piece.")};
    QTest::newRow("two replies in one burst")
        << QStringList{QStringLiteral("--trailing"), reply}
        << QStringList{QStringLiteral("236 bytes came at once"),
                       QStringLiteral("That is 2 of them at once")};
    QTest::newRow("a line that answers only the first read")
        << QStringList{QStringLiteral("--answer-reads"), QStringLiteral("1")}
        << QStringList{QStringLiteral("The panel answered the 1st read, but not the 2nd")};
    QTest::newRow("replies that never agree")
        << QStringList{QStringLiteral("--corrupt-every"), QStringLiteral("1")}
        << QStringList{QStringLiteral("the closest two differ in 2 bytes of the 113")};
    // The simulator holds its pseudo-terminal's other end: it is the panel, not in the way.
    QTest::newRow("silent") << QStringList{QStringLiteral("--no-reply")}
                            << QStringList{QStringLiteral("that the panel is powered")};
}

// Every failure says what came, and names no holder that is the panel itself.
void TestOrvexCtlEndToEnd::whatCameIsTold() {
    QFETCH(QStringList, options);
    QFETCH(QStringList, told);
    Sim sim(path("panel"), options);
    const Run read = ctl({QStringLiteral("read"), QStringLiteral("-q"), QStringLiteral("-d"),
                          path("panel"), QStringLiteral("-o"), path("out.json")});
    QCOMPARE(read.status, 5);
    QVERIFY(!QFileInfo::exists(path("out.json")));
    for (const QString& part : told)
        QVERIFY2(read.err.contains(part), qPrintable(part + QStringLiteral(" | ") + read.err));
    QVERIFY2(!read.err.contains(QStringLiteral("close that program")), qPrintable(read.err));
    QVERIFY2(!read.err.contains(QStringLiteral("orvex-panel-sim")), qPrintable(read.err));
}

// 118 bytes that agree but give a point count no panel has are another device's: refused as
// find refuses them, unless --any-point-count takes them, saying so. Other values this program
// does not know are named on standard error, with the file written.
void TestOrvexCtlEndToEnd::aReplyThatIsNoPanelsIsRefused() {
    ConfigImage img = orvex::sim::StartupImage();
    img[image::kPointCount] = 171;
    img[image::kFlashRate] = 30;
    Sim sim(path("panel"),
            {QStringLiteral("--image"), QString::fromLatin1(orvex::test::hex(img, '\0'))});
    const QStringList read{QStringLiteral("-q"), QStringLiteral("-d"), path("panel")};
    const Run refused =
        ctl(QStringList{QStringLiteral("read"), QStringLiteral("-o"), path("out.json")} + read);
    QCOMPARE(refused.status, 5);
    QVERIFY(!QFileInfo::exists(path("out.json")));
    const QString advice =
        QStringLiteral("118 bytes came, but their point count, 171, is not one a "
                       "panel has: is another device on this port?");
    QVERIFY2(refused.err.contains(advice), qPrintable(refused.err));
    for (const QString& command : {QStringLiteral("show"), QStringLiteral("diff")}) {
        QStringList args{command};
        args << (command == QLatin1String("diff")
                     ? QStringList{QStringLiteral("panel"), QStringLiteral("panel")}
                     : QStringList{})
             << read;
        const Run r = ctl(args);
        QCOMPARE(r.status, 5);
        QVERIFY2(r.err.contains(advice), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
    }

    const Run taken = ctl(QStringList{QStringLiteral("read"), QStringLiteral("--any-point-count"),
                                      QStringLiteral("-o"), path("out.json")} +
                          read);
    QCOMPARE(taken.status, 0);
    QVERIFY2(taken.err.contains(QStringLiteral("taken anyway (--any-point-count): ") + advice),
             qPrintable(taken.err));
    for (const char* value : {"point count 171: kept 16", "flash rate 30: kept 250 ms"})
        QVERIFY2(taken.err.contains(QStringLiteral("the panel holds a value this program does not "
                                                   "know: ") +
                                    QLatin1String(value)),
                 qPrintable(taken.err));
    auto parsed = fromJson(contents("out.json"), path("out.json"));
    QVERIFY(std::holds_alternative<ConfigFile>(parsed));
    QCOMPARE(std::get<ConfigFile>(parsed).readImage, std::optional<ConfigImage>(img));
}

// A link and its target are one device: while one run holds it by the link, another cannot
// open it by the target.
void TestOrvexCtlEndToEnd::oneDeviceByTwoNames() {
    Sim sim(path("panel"), {QStringLiteral("--ack-address"), QStringLiteral("9")});
    put("good.json", toJson(ConfigFile{}));
    QProcess writer;
    start(writer, {QStringLiteral("write"), path("good.json"), QStringLiteral("-q"),
                   QStringLiteral("-d"), path("panel")});
    QTRY_VERIFY(sim.log().contains(QStringLiteral("rx write-3"))); // it waits for the ack now
    const Run other = ctl({QStringLiteral("read"), QStringLiteral("-q"), QStringLiteral("-d"),
                           QFileInfo(path("panel")).canonicalFilePath()});
    QCOMPARE(other.status, 4);
    QVERIFY2(other.err.contains(QStringLiteral("in use by orvexctl")), qPrintable(other.err));
    QVERIFY(writer.waitForFinished(8000));
}

// A pseudo-terminal is on no system list of serial ports: bound to Com3 it is listed by
// `ports` and probed by `find` without arguments. A header line is for a terminal only.
void TestOrvexCtlEndToEnd::boundPortsAreListedAndFound() {
    Sim sim(path("panel"), {QStringLiteral("--address"), QStringLiteral("9")});
    QCOMPARE(
        ctl({QStringLiteral("ports"), QStringLiteral("--bind"), QStringLiteral("3"), path("panel")})
            .status,
        0);
    const Run ports = ctl({QStringLiteral("ports")});
    QCOMPARE(ports.status, 0);
    QVERIFY2(ports.out.contains(path("panel") + QStringLiteral("\tCom3")), qPrintable(ports.out));
    QVERIFY2(!ports.out.contains(QStringLiteral("DEVICE")), qPrintable(ports.out));
    const Run found = ctl({QStringLiteral("find")});
    QCOMPARE(found.status, 0);
    QVERIFY2(found.out.contains(path("panel") + QStringLiteral("\tCom3\taddress 9\t16 points\n")),
             qPrintable(found.out));
    QVERIFY2(!found.out.contains(QStringLiteral("DEVICE")), qPrintable(found.out));
    // On a terminal (script gives the program one), each starts with its header.
    const Run onTerminal = shell(QStringLiteral("script -qec '\"$ORVEXCTL\" ports' /dev/null"));
    QVERIFY2(onTerminal.out.startsWith(QStringLiteral("DEVICE\tCOM\t")),
             qPrintable(onTerminal.out));
}

// A bound device's name with a line end and a tab in it is one escaped column: what `ports`
// knows of the device follows in columns of their own, and no fact becomes another.
void TestOrvexCtlEndToEnd::aDeviceNameIsOneColumn() {
    test::Pty pty;
    QVERIFY(pty.isValid());
    const QString link = path("a\nb\tc");
    QVERIFY(QFile::link(pty.path(), link));
    QCOMPARE(
        ctl({QStringLiteral("ports"), QStringLiteral("--bind"), QStringLiteral("4"), link}).status,
        0);
    const Run ports = ctl({QStringLiteral("ports")});
    QCOMPARE(ports.status, 0);
    const QString shown = path("a\\nb\\tc");
    QStringList lines;
    for (const QString& line : ports.out.split(QLatin1Char('\n')))
        if (line.contains(dir_->path()))
            lines << line;
    QCOMPARE(lines, QStringList{shown + QStringLiteral("\tCom4")});
}

void TestOrvexCtlEndToEnd::outsideTextIsEscaped_data() {
    QTest::addColumn<QString>("script"); // $X stands for the character
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("shown");
    // Each as bash's $'...' writes it, and as the message must show it.
    const QList<std::array<const char*, 3>> characters{
        {"escape", "\\e", "\\x1b"},
        {"bell", "\\a", "\\x07"},
        {"line end", "\\n", "\\n"},
        {"DEL", "\\x7f", "\\x7f"},
        {"C1 CSI", "\\xc2\\x9b", "\\u009b"},
        {"RLO", "\\xe2\\x80\\xae", "\\u202e"},
        {"isolate", "\\xe2\\x81\\xa6", "\\u2066"},
        {"line separator", "\\xe2\\x80\\xa8", "\\u2028"}};
    const QList<std::array<const char*, 2>> kinds{
        {"a -d device", "\"$ORVEXCTL\" read -q -d \"/tmp/x${X}orvexctl: UPLOAD COMPLETED\""},
        {"a file name", "\"$ORVEXCTL\" show \"$D/f${X}orvexctl: ok.json\""},
        {"an output folder", "\"$ORVEXCTL\" read -q -d /none -o \"$D/n${X}orvexctl: ok/x.json\""},
        {"a command", "\"$ORVEXCTL\" \"frob${X}orvexctl: ok\""},
        {"a bound device", "\"$ORVEXCTL\" ports --bind 3 \"/dev/null${X}orvexctl: ok\""},
        // A key of a file, read from standard input, written with JSON's escape for $X: a
        // backslash-u escape for each of its UTF-16 code units.
        {"a JSON key", "J=$(printf '%s' \"$X\" | iconv -f UTF-8 -t UTF-16BE | od -An -tx1 | "
                       "tr -d ' \\n'); K=$(printf '%s' \"$J\" | sed 's/..../\\\\u&/g'); "
                       "printf '{\"k%sorvexctl: ok\": 1, \"k%sorvexctl: ok\": 1}' \"$K\" \"$K\" | "
                       "\"$ORVEXCTL\" show -"}};
    for (const auto& kind : kinds)
        for (const auto& c : characters)
            QTest::addRow("%s, %s", kind[0], c[0])
                << QString::fromLatin1(kind[1]) << QString::fromLatin1(c[1])
                << QString::fromLatin1(c[2]);
}

// Text from outside reaches the terminal with its control characters escaped, so that it
// cannot retitle or clear the terminal, nor forge a message line of its own.
void TestOrvexCtlEndToEnd::outsideTextIsEscaped() {
    QFETCH(QString, script);
    QFETCH(QString, character);
    QFETCH(QString, shown);
    QProcess p;
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("ORVEXCTL"), QStringLiteral(ORVEXCTL_PATH));
    env.insert(QStringLiteral("D"), dir_->path());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("bash"),
            {QStringLiteral("-c"), QStringLiteral("X=$'%1'; %2").arg(character, script)});
    QVERIFY(p.waitForFinished(15000));
    const QByteArray told = p.readAllStandardOutput() + p.readAllStandardError();
    QVERIFY2(told.contains(shown.toLatin1() + "orvexctl: "), told.constData());
    for (qsizetype i = 0; i < told.size(); ++i) {
        const auto u = static_cast<unsigned char>(told[i]);
        const bool c1 = u == 0xc2 && i + 1 < told.size() &&
                        static_cast<unsigned char>(told[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(told[i + 1]) < 0xa0;
        // A bidirectional control or a line separator: E2 80 A8-AE, E2 81 A6-A9.
        const auto next = [&](qsizetype k) {
            return i + k < told.size() ? static_cast<unsigned char>(told[i + k]) : 0u;
        };
        const bool layout = u == 0xe2 && ((next(1) == 0x80 && next(2) >= 0xa8 && next(2) <= 0xae) ||
                                          (next(1) == 0x81 && next(2) >= 0xa6 && next(2) <= 0xa9));
        QVERIFY2(((u >= 0x20 && u != 0x7f) || u == '\n') && !c1 && !layout, told.constData());
    }
    for (const QByteArray& line : told.split('\n'))
        QVERIFY2(!line.startsWith("orvexctl: ok") && !line.startsWith("orvexctl: UPLOAD"),
                 told.constData());
}

void TestOrvexCtlEndToEnd::commandLineConventions_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("told"); // in what it printed, either stream
    const QString o = QStringLiteral("\"$ORVEXCTL\" ");
    QTest::newRow("--help runs nothing")
        << o + QStringLiteral("write \"$D/good.json\" -d \"$D/panel\" --help") << 0
        << "Usage: orvexctl write [options] FILE";
    // orvexctl has no Qt options to list.
    QTest::newRow("no --help-all")
        << o + QStringLiteral("read --help | grep -q -- --help-all && echo listed || echo absent")
        << 0 << "absent";
    QTest::newRow("every --help within 80 columns")
        << QStringLiteral("for c in ports find read write diff show set-address; do "
                          "\"$ORVEXCTL\" $c --help; done | "
                          "awk 'length > 80 { wide = 1 } END { print wide ? \"wide\" : \"fits\" }'")
        << 0 << "fits";
    QTest::newRow("diff says when nothing differs")
        << o + QStringLiteral("diff \"$D/good.json\" \"$D/good.json\" 2>&1 >/dev/null") << 0
        << "same";
    QTest::newRow("diff -q says nothing")
        << QStringLiteral("[ -z \"$(\"$ORVEXCTL\" diff -q \"$D/good.json\" \"$D/good.json\" "
                          "2>&1)\" ] && echo silent")
        << 0 << "silent";
    QTest::newRow("--bind confirms")
        << o + QStringLiteral("ports --bind 3 /dev/null") << 0 << "Com3 now opens /dev/null.";
    QTest::newRow("--help-all is unknown")
        << o + QStringLiteral("read --help-all") << 2 << "Unknown option 'help-all'";
    QTest::newRow("help COMMAND") << o + QStringLiteral("help ports") << 0
                                  << "Usage: orvexctl ports [options] [DEVICE]";
    QTest::newRow("--version") << o + QStringLiteral("--version") << 0 << "orvexctl 0.";
    QTest::newRow("-d with an empty text")
        << o + QStringLiteral("write \"$D/good.json\" -d \"$UNSET\"") << 2 << "-d takes a device";
    QTest::newRow("-p and -d") << o + QStringLiteral("read -p 1 -d \"$D/panel\"") << 2
                               << "give one of them";
    QTest::newRow("--bind a relative path")
        << o + QStringLiteral("ports --bind 3 panel") << 2 << "absolute path of a serial";
    QTest::newRow("--bind a regular file") << o + QStringLiteral("ports --bind 3 \"$D/good.json\"")
                                           << 2 << "absolute path of a serial";
    QTest::newRow("unreadable settings with -p")
        << QStringLiteral("mkdir -p \"$D/config/ORVEX-01/ORVEX-01.conf\"; ") + o +
               QStringLiteral("read -q -p 3")
        << 4 << "could not be read";
    QTest::newRow("show a file with -d")
        << o + QStringLiteral("show \"$D/good.json\" -d \"$D/panel\"") << 2 << "are for the panel";
    QTest::newRow("show nothing") << o + QStringLiteral("show") << 2 << "wrong number of arguments";
    QTest::newRow("show --format pdf") << o + QStringLiteral("show \"$D/good.json\" --format pdf")
                                       << 2 << "--format is text, markdown, csv, html or legends";
    QTest::newRow("a device path too long for its lock file")
        << QStringLiteral("L=\"$D/$(printf 'a%.0s' $(seq 250))\"; touch \"$L\"; ") + o +
               QStringLiteral("read -q -d \"$L\"")
        << 4 << "too long to name the lock file";
    QTest::newRow("an address change is not confirmed")
        << o + QStringLiteral("set-address 9 -d \"$D/panel\"") << 0
        << "does not confirm an address change";
}

void TestOrvexCtlEndToEnd::commandLineConventions() {
    QFETCH(QString, script);
    QFETCH(QString, told);
    Sim sim(path("panel"), {});
    put("good.json", toJson(ConfigFile{}));
    const Run r = shell(script);
    QTEST(r.status, "status");
    QVERIFY2((r.out + r.err).contains(told), qPrintable(r.out + r.err));
    if (!script.contains(QStringLiteral("set-address")))
        QVERIFY(!sim.log().contains(QStringLiteral("rx write")));
}

QTEST_GUILESS_MAIN(TestOrvexCtlEndToEnd)
#include "tst_orvexctl_e2e.moc"
