// The search for panels and a session's conversation, against the panel simulator and silent
// pseudo-terminals, in real time.
#include "CommandLine.h"
#include "PanelSearch.h"
#include "PanelSim.h"
#include "Pty.h"
#include "Session.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <vector>

using namespace orvex;
using namespace orvex::panel;

using test::Sim;

class TestPanelSearch : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void findsExactlyThePanelsThatAnswer();
    void trustsAgreeingRepliesOnly_data();
    void trustsAgreeingRepliesOnly();
    void aChatteringLineHoldsNothingUp();
    void aLineThatAnswersOnlyTheFirstRead();
    void manyPortsTakeOneTimeLimit();
    void sessionTellsWhatItWaitsFor_data();
    void sessionTellsWhatItWaitsFor();
    void cancelStopsTheSearch();
    // Last: the signal's handler stays the process's from then on.
    void aSignalStopsTheSearch();

  private:
    QString path(const QString& name) const { return dir_->filePath(name); }
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QSettings> store_;
    std::unique_ptr<PortSettings> settings_;
};

void TestPanelSearch::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    store_ =
        std::make_unique<QSettings>(path(QStringLiteral("ORVEX-01.conf")), QSettings::IniFormat);
    settings_ = std::make_unique<PortSettings>(*store_);
}

// Two panels and a silent line, asked at once: the two are found with what they hold, each in
// the place it was asked in, within one round of the read's time limit; the silent one is
// told last, and nothing but the read request goes out.
void TestPanelSearch::findsExactlyThePanelsThatAnswer() {
    const QString first = path(QStringLiteral("first"));
    const QString second = path(QStringLiteral("second"));
    Sim a(first, {QStringLiteral("--demo"), QStringLiteral("--address"), QStringLiteral("7")});
    Sim b(second, {});
    test::Pty silent;
    QVERIFY(silent.isValid());
    QStringList told;
    QElapsedTimer t;
    t.start();
    const SearchResults found = searchPanels(*settings_, {first, silent.path(), second}, false,
                                             [&](const SearchResult& r) { told << r.device; });
    QVERIFY2(t.elapsed() < 8000, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(found.signal, 0);
    QCOMPARE(found.ports.size(), std::size_t(3));
    const SearchResult& demo = found.ports[0];
    QCOMPARE(demo.device, first);
    QVERIFY(demo.outcome.ok());
    QVERIFY(demo.panel.has_value());
    QCOMPARE(demo.panel->address, 7);
    QCOMPARE(demo.panel->readImage, std::optional<ConfigImage>(sim::DemoImage()));
    QCOMPARE(countOf(demo.panel->model.global.pointCount), 32);
    const SearchResult& none = found.ports[1];
    QCOMPARE(none.device, silent.path());
    QVERIFY(!none.panel);
    QCOMPARE(none.outcome.message, LinkMessage::UploadFail);
    const SearchResult& plain = found.ports[2];
    QCOMPARE(plain.device, second);
    QVERIFY(plain.panel.has_value());
    QCOMPARE(plain.panel->address, 1);
    QCOMPARE(countOf(plain.panel->model.global.pointCount), 16);

    QCOMPARE(told.size(), 3);
    QCOMPARE(told.last(), silent.path());
    QVERIFY(told.contains(first) && told.contains(second));
    for (Sim* sim : {&a, &b}) {
        QCOMPARE(sim->reads(), 2); // two replies agree
        QVERIFY2(!sim->log().contains(QStringLiteral("rx write")), qPrintable(sim->log()));
    }
    QCOMPARE(silent.readAvailable(), (Bytes{0xAA, 0x20, 0x7E, 0xC8}));
}

void TestPanelSearch::trustsAgreeingRepliesOnly_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("once");
    QTest::addColumn<bool>("panel");
    QTest::addColumn<int>("reads");
    QTest::addColumn<bool>("answered"); // its outcome is ok()
    const QStringList noisy{QStringLiteral("--corrupt-every"), QStringLiteral("1")};
    QTest::newRow("replies that never agree") << noisy << false << false << 3 << false;
    QTest::newRow("once: the one reply is taken") << noisy << true << true << 1 << true;
    QTest::newRow("the second reply flipped: the third agrees with the first")
        << QStringList{QStringLiteral("--corrupt-every"), QStringLiteral("2")} << false << true << 3
        << true;
    // Two replies agree, but byte 44 holds no point count a panel has: it is no panel's image.
    QTest::newRow("a point count no panel has")
        << QStringList{QStringLiteral("--image"), QString(224, QLatin1Char('0'))} << false << false
        << 2 << true;
}

void TestPanelSearch::trustsAgreeingRepliesOnly() {
    QFETCH(QStringList, options);
    QFETCH(bool, once);
    QFETCH(bool, panel);
    QFETCH(int, reads);
    QFETCH(bool, answered);
    const QString device = path(QStringLiteral("panel"));
    Sim sim(device, options);
    const SearchResults found = searchPanels(*settings_, {device}, once);
    QCOMPARE(found.ports.size(), std::size_t(1));
    const SearchResult& r = found.ports[0];
    QCOMPARE(r.panel.has_value(), panel);
    QCOMPARE(r.outcome.ok(), answered);
    if (!answered)
        QVERIFY2(r.outcome.detail.contains(QStringLiteral("The panel's replies differ")),
                 qPrintable(r.outcome.detail));
    QCOMPARE(r.heard, true);
    QCOMPARE(r.notAPanel.isEmpty(), panel || !answered);
    QTRY_COMPARE(sim.reads(), reads);
}

// A line on which bytes keep coming (a GPS, another bus master) among panels and a silent line:
// the search ends within one round of the read's time limit, with the panels found, and the
// talking line told apart from the silent one.
void TestPanelSearch::aChatteringLineHoldsNothingUp() {
    const QString first = path(QStringLiteral("first"));
    const QString talking = path(QStringLiteral("talking"));
    const QString second = path(QStringLiteral("second"));
    Sim a(first, {QStringLiteral("--address"), QStringLiteral("7")});
    Sim gps(talking,
            {QStringLiteral("--no-reply"), QStringLiteral("--chatter"), QStringLiteral("100")});
    Sim b(second, {QStringLiteral("--demo")});
    test::Pty silent;
    QVERIFY(silent.isValid());
    QElapsedTimer t;
    t.start();
    const SearchResults found =
        searchPanels(*settings_, {first, talking, silent.path(), second}, false);
    const qint64 took = t.elapsed();
    QVERIFY2(took < 5500, qPrintable(QString::number(took)));
    QCOMPARE(found.ports.size(), std::size_t(4));
    QCOMPARE(found.ports[0].panel.has_value(), true);
    QCOMPARE(found.ports[3].panel.has_value(), true);
    const SearchResult& gpsResult = found.ports[1];
    QVERIFY(!gpsResult.panel);
    QVERIFY(gpsResult.heard);
    QCOMPARE(gpsResult.outcome.message, LinkMessage::UploadFail);
    QVERIFY2(gpsResult.outcome.detail.contains(QStringLiteral("pieces")),
             qPrintable(gpsResult.outcome.detail));
    QVERIFY(!found.ports[2].heard);
}

// A line that answers the first read and then falls silent is told as such.
void TestPanelSearch::aLineThatAnswersOnlyTheFirstRead() {
    const QString device = path(QStringLiteral("panel"));
    Sim sim(device, {QStringLiteral("--answer-reads"), QStringLiteral("1")});
    const SearchResults found = searchPanels(*settings_, {device}, false);
    const SearchResult& r = found.ports[0];
    QVERIFY(!r.panel);
    QVERIFY2(r.outcome.detail.startsWith(
                 QStringLiteral("The panel answered the 1st read, but not the 2nd")),
             qPrintable(r.outcome.detail));
    Session session(*settings_, PortChoice{std::nullopt, device});
    ConfigFile read;
    const Outcome o = session.read(read, false);
    QVERIFY2(o.detail.contains(QStringLiteral("No whole reply")), qPrintable(o.detail));
    QVERIFY(!o.detail.contains(QStringLiteral("answered the 1st"))); // none answered this time
}

// However many ports are asked, the search takes one round of the read's time limit: no port's
// request waits for the one before it to leave the line.
void TestPanelSearch::manyPortsTakeOneTimeLimit() {
    std::vector<std::unique_ptr<test::Pty>> silent(96);
    QStringList devices;
    for (auto& pty : silent) {
        pty = std::make_unique<test::Pty>();
        QVERIFY(pty->isValid());
        devices << pty->path();
    }
    QElapsedTimer t;
    t.start();
    const SearchResults found = searchPanels(*settings_, devices, false);
    const qint64 took = t.elapsed();
    const qint64 limit = qint64(LinkController::kUploadTimeoutTicks) * 1000;
    QVERIFY2(took < limit * 11 / 10, qPrintable(QString::number(took)));
    QCOMPARE(found.ports.size(), silent.size());
    for (const SearchResult& r : found.ports) {
        QCOMPARE(r.outcome.message, LinkMessage::UploadFail);
        QVERIFY(!r.heard);
    }
    for (auto& pty : silent)
        QCOMPARE(pty->readAvailable(), (Bytes{0xAA, 0x20, 0x7E, 0xC8}));
}

void TestPanelSearch::sessionTellsWhatItWaitsFor_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("changeAddress"); // else a read
    QTest::addColumn<QString>("told");       // %1: the link's folder
    QTest::newRow("a read") << QStringLiteral("panel") << false
                            << QStringLiteral("Reading the panel on %1/panel ...");
    QTest::newRow("an address change")
        << QStringLiteral("panel") << true
        << QStringLiteral("Changing the panel's address from 1 to 9 on %1/panel ...");
    // The line is the caller's to print: what came from outside is escaped already.
    QTest::newRow("a device named with an escape")
        << QStringLiteral("pa\x1b[2Jnel") << false
        << QStringLiteral("Reading the panel on %1/pa\\x1b[2Jnel ...");
}

void TestPanelSearch::sessionTellsWhatItWaitsFor() {
    QFETCH(QString, link);
    QFETCH(bool, changeAddress);
    QFETCH(QString, told);
    Sim sim(path(link), {});
    QStringList lines;
    Session session(*settings_, PortChoice{std::nullopt, path(link)},
                    [&](const QString& line) { lines << line; });
    ConfigFile read;
    const Outcome o = changeAddress ? session.changeAddress(1, 9) : session.read(read);
    QVERIFY2(o.ok(), qPrintable(o.detail));
    QCOMPARE(lines, QStringList{told.arg(dir_->path())});
    if (changeAddress)
        QTRY_VERIFY(sim.log().contains(QStringLiteral("rx address-change")));
    else
        QCOMPARE(read.address, 1);
}

// A Cancel while silent lines keep the search waiting ends it at once, with what was decided
// by then kept, and the rest closed undecided; no signal is told.
void TestPanelSearch::cancelStopsTheSearch() {
    const QString device = path(QStringLiteral("panel"));
    Sim sim(device, {});
    test::Pty silent[2];
    QVERIFY(silent[0].isValid() && silent[1].isValid());
    bool cancel = false;
    QTimer::singleShot(2000, Qt::PreciseTimer, [&] { cancel = true; });
    QElapsedTimer t;
    t.start();
    const SearchResults found =
        searchPanels(*settings_, {silent[0].path(), device, silent[1].path()}, false, {},
                     [&] { return cancel; });
    QVERIFY2(t.elapsed() >= 2000 && t.elapsed() < 3000, qPrintable(QString::number(t.elapsed())));
    QVERIFY(found.cancelled);
    QCOMPARE(found.signal, 0);
    QCOMPARE(found.ports.size(), std::size_t(3));
    QVERIFY(found.ports[1].panel.has_value()); // two replies agreed within the first second
    for (const std::size_t i : {std::size_t(0), std::size_t(2)}) {
        QCOMPARE(found.ports[i].outcome.message, LinkMessage::Ignored);
        QVERIFY(!found.ports[i].outcome.ok());
        QVERIFY(!found.ports[i].panel);
    }
    // Every port is closed again: no descriptor of this process leads to a silent line.
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System))
        for (const test::Pty& line : silent)
            QVERIFY2(fd.symLinkTarget() != line.path(), qPrintable(fd.filePath()));
}

// A Ctrl+C while silent lines keep the search waiting ends it at once, as stopped by it.
void TestPanelSearch::aSignalStopsTheSearch() {
    test::Pty silent[2];
    QVERIFY(silent[0].isValid() && silent[1].isValid());
    QTimer::singleShot(300, [] { std::raise(SIGINT); });
    QElapsedTimer t;
    t.start();
    const SearchResults found =
        searchPanels(*settings_, {silent[0].path(), silent[1].path()}, false);
    QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(found.signal, SIGINT);
    QCOMPARE(found.ports.size(), std::size_t(2));
    for (const SearchResult& r : found.ports) {
        QCOMPARE(r.outcome.signal, SIGINT);
        QVERIFY(!r.outcome.ok());
        QVERIFY(!r.panel);
    }
}

QTEST_GUILESS_MAIN(TestPanelSearch)
#include "tst_panelsearch.moc"
