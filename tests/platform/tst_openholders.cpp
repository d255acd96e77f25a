/*
 * Checks that the processes holding a device open are found through a /proc folder and named in
 * the advice to the user. One test runs on a made-up /proc in a temporary folder, so its result
 * does not hang on what the machine is running; another checks the wording on hand-made lists; the
 * last takes the system's own /proc and a pseudo-terminal it opens itself. openHolders gives a
 * list of pids and names, heldOpen and sharedWith turn such a list into sentences, and
 * explainOpenFailure must end in the same sentence as heldOpen for a busy port.
 */
#include "OpenHolders.h"
#include "PortAdvice.h"
#include "Pty.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace orvex::portadvice;
using orvex::test::Pty;

class TestOpenHolders : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test runs the private slots in the order declared here. A slot ending in _data is not a
    // test: it is called first to fill the table for its namesake, so the two names must stay in
    // step.
    void holdersAreFoundByWhatTheyHaveOpen_data();
    void holdersAreFoundByWhatTheyHaveOpen();
    void holdersAreNamed_data();
    void holdersAreNamed();
    void aHolderWithoutLockIsNamedForReal();
};

namespace {

// Makes name a symbolic link to target, folders included. The target need not exist, which the
// dangling link of process 200 relies on. A name already taken gives false.
bool link(const QString& target, const QString& name) {
    return QDir().mkpath(QFileInfo(name).path()) && QFile::link(target, name);
}

// Buffered text reaches the file when it is closed on return, so it is there before openHolders
// reads the folder. A failed open or a short write gives false, which stops the test at the
// caller's QVERIFY.
bool write(const QString& name, const QByteArray& text) {
    QFile file(name);
    return QDir().mkpath(QFileInfo(name).path()) && file.open(QIODevice::WriteOnly) &&
           file.write(text) == text.size();
}

} // namespace

void TestOpenHolders::holdersAreFoundByWhatTheyHaveOpen_data() {
    QTest::addColumn<QString>("device"); // "@" is the fixture's folder
    QTest::addColumn<QList<OpenHolder>>("holders");
    // Lists are compared in order, so the rows also fix that holders come by rising pid. Process
    // 300 has no comm; its name is the last part of /usr/bin/picocom.
    const QList<OpenHolder> ofNull{{100, QStringLiteral("screen")},
                                   {300, QStringLiteral("picocom")}};
    QTest::newRow("by its name") << "/dev/null" << ofNull;
    // alias links to /dev/null, so asking by either name must find both 100, which has /dev/null
    // itself, and 300, which has the alias.
    QTest::newRow("by another name of it") << "@/alias" << ofNull;
    QTest::newRow("another device")
        << "/dev/zero"
        << QList<OpenHolder>{{100, QStringLiteral("screen")}, {200, QStringLiteral("other")}};
    QTest::newRow("nobody has it") << "/dev/full" << QList<OpenHolder>{};
    // Process 200 has a link to this very path, but nothing is there: equal names alone do not
    // make a holder.
    QTest::newRow("not there") << "@/missing" << QList<OpenHolder>{};
}

// A /proc of its own: descriptors are links to what they have open, and the command is in
// comm, or else first in cmdline.
void TestOpenHolders::holdersAreFoundByWhatTheyHaveOpen() {
    QFETCH(QString, device);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString proc = dir.filePath(QStringLiteral("proc"));
    QVERIFY(link(QStringLiteral("/dev/null"), dir.filePath(QStringLiteral("alias"))));
    QVERIFY(write(dir.filePath(QStringLiteral("plain")), "not a device"));
    QVERIFY(link(QStringLiteral("/dev/null"), proc + QStringLiteral("/100/fd/3")));
    QVERIFY(link(QStringLiteral("/dev/zero"), proc + QStringLiteral("/100/fd/4")));
    QVERIFY(write(proc + QStringLiteral("/100/comm"), "screen\n"));
    QVERIFY(link(QStringLiteral("/dev/zero"), proc + QStringLiteral("/200/fd/0")));
    QVERIFY(link(dir.filePath(QStringLiteral("missing")), proc + QStringLiteral("/200/fd/1")));
    QVERIFY(write(proc + QStringLiteral("/200/comm"), "other\n"));
    QVERIFY(link(dir.filePath(QStringLiteral("alias")), proc + QStringLiteral("/300/fd/5")));
    // The length is given because zero bytes part the arguments, and a plain C string would end at
    // the first. \000 uses up the three digits an octal escape may have, so the 9600 after it
    // stays text.
    QVERIFY(write(proc + QStringLiteral("/300/cmdline"),
                  QByteArray("/usr/bin/picocom\0-b\0009600\0", 26)));
    // From here on nothing may show up in the results: self is no pid, though it has /dev/null
    // open; 400 has a name but no fd folder; 500 has just a regular file open.
    QVERIFY(link(QStringLiteral("/dev/null"), proc + QStringLiteral("/self/fd/0")));
    QVERIFY(write(proc + QStringLiteral("/400/comm"), "nofd\n"));
    QVERIFY(link(dir.filePath(QStringLiteral("plain")), proc + QStringLiteral("/500/fd/7")));

    // The rows are filled before this folder exists, hence the placeholder: "@/alias" becomes the
    // alias made above, while "/dev/null" has no @ and stays as it is.
    device.replace(QLatin1Char('@'), dir.path());
    QTEST(openHolders(device, proc), "holders");
}

// The number of holders decides the grammar: one gives "that program", three are joined with a
// comma and an "and" and give "them". A holder without a name becomes "a program" with its pid.
// With no holder seen, heldOpen still has a general sentence, while sharedWith has nothing to say.
void TestOpenHolders::holdersAreNamed_data() {
    QTest::addColumn<QList<OpenHolder>>("holders");
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("shared");
    QTest::newRow("none seen") << QList<OpenHolder>{}
                               << "Another program has /dev/ttyUSB0 open: close it, or choose "
                                  "another port."
                               << QString();
    QTest::newRow("one") << QList<OpenHolder>{{812, QStringLiteral("ModemManager")}}
                         << "/dev/ttyUSB0 is open in ModemManager (pid 812), which took no lock "
                            "on it: close that program, or choose another port."
                         << "/dev/ttyUSB0 is also open in ModemManager (pid 812), which may take "
                            "the panel's replies: close that program.";
    QTest::newRow("three, one unnamed")
        << QList<OpenHolder>{{7, QStringLiteral("screen")},
                             {9, QString()},
                             {12, QStringLiteral("cat")}}
        << "/dev/ttyUSB0 is open in screen (pid 7), a program (pid 9) and cat (pid 12), which "
           "took no lock on it: close them, or choose another port."
        << "/dev/ttyUSB0 is also open in screen (pid 7), a program (pid 9) and cat (pid 12), "
           "which may take the panel's replies: close them.";
}

void TestOpenHolders::holdersAreNamed() {
    QFETCH(QList<OpenHolder>, holders);
    QTEST(heldOpen(QStringLiteral("/dev/ttyUSB0"), holders), "held");
    QTEST(sharedWith(QStringLiteral("/dev/ttyUSB0"), holders), "shared");
}

// The real /proc, and a pseudo-terminal this test holds open as a terminal program would,
// with no lock file.
void TestOpenHolders::aHolderWithoutLockIsNamedForReal() {
    Pty pty;
    QVERIFY(pty.isValid());
    // Taken from strerror rather than written out, since the text differs between systems and
    // languages.
    const QString busy = QString::fromLocal8Bit(std::strerror(EBUSY));
    // O_NOCTTY keeps the pseudo-terminal from becoming this process's controlling terminal.
    const int fd = ::open(QFile::encodeName(pty.path()).constData(), O_RDWR | O_NOCTTY);
    QVERIFY(fd >= 0);
    // Linux cuts the name in comm to 15 bytes, and tst_openholders is exactly 15 long: a longer
    // name for this program would no longer match.
    const OpenHolder self{QCoreApplication::applicationPid(), QStringLiteral("tst_openholders")};
    // Both answers are taken while fd is open, and fd is closed before they are compared: a
    // failing QCOMPARE returns from the function at once and would leave it open.
    const QList<OpenHolder> holders = openHolders(pty.path());
    const QString told = explainOpenFailure(pty.path(), QSerialPort::PermissionError, busy);
    ::close(fd);
    QCOMPARE(holders, QList<OpenHolder>{self});
    QCOMPARE(told, heldOpen(pty.path(), {self}));
    // Once it is closed nobody is seen, and only the system's "busy" says that someone has it.
    QCOMPARE(explainOpenFailure(pty.path(), QSerialPort::PermissionError, busy),
             heldOpen(pty.path(), {}));
    // An I/O error does not mean that someone else has the port, so there is no holder to name and
    // the text is empty.
    QCOMPARE(explainOpenFailure(pty.path(), QSerialPort::ResourceError,
                                QString::fromLocal8Bit(std::strerror(EIO))),
             QString());
}

// Makes a QCoreApplication but no GUI, so no display is needed. The moc output is included after
// it because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestOpenHolders)
#include "tst_openholders.moc"
