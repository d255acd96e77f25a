/*
 * Checks how PortSettings keeps the chosen port number and the number-to-device bindings, using
 * real settings files rather than a mock. Simple tests use the store that init() opens on a file
 * not yet written. The others first write the file's raw text, close it, and only then open a
 * QSettings of their own on it, so that parsing is tested as well. Looking a device up and
 * choosing one share a single table of rows. The failure tests make the file unreadable or
 * unwritable and expect a message with both the path and the reason.
 */
#include "PortSettings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace orvex;

// Every test works in a settings file of its own, in a temporary folder that goes with it.
class TestPortSettings : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void defaultIsOne();
    void storedValueLandsInTheFile();
    void userStoreIsTheUsersConfigFile();
    void parsePortNumber_data();
    void parsePortNumber();
    void devicePath_data();
    void devicePath();
    void portOpeningADevice_data();
    void portOpeningADevice();
    // The same rows serve both tests, but a port of 0 reads differently: no number opens the
    // device there, a number must be bound to it here.
    void choosingADevice_data() { portOpeningADevice_data(); }
    void choosingADevice();
    void unreadableStoreIsTold_data();
    void unreadableStoreIsTold();
    void unwritableStoreKeepsTheOldChoice_data();
    void unwritableStoreKeepsTheOldChoice();

  private:
    QString confFile() const { return dir_->filePath(QStringLiteral("ORVEX-01.conf")); }
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QSettings> store_;
};

// QtTest calls this before each data row, not just each test function, so files and links made for
// one row never meet the next.
void TestPortSettings::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    store_ = std::make_unique<QSettings>(confFile(), QSettings::IniFormat);
}

void TestPortSettings::cleanup() {
    // The store goes first: a QSettings writes pending changes when destroyed, and its folder must
    // still be there for that.
    store_.reset();
    dir_.reset();
}

void TestPortSettings::defaultIsOne() {
    // The file does not exist yet, so this is the answer for a first start.
    QCOMPARE(PortSettings(*store_).commPort(), QStringLiteral("1"));
}

void TestPortSettings::storedValueLandsInTheFile() {
    PortSettings settings(*store_);
    QVERIFY(settings.storeCommPort(QStringLiteral("12")).ok());
    QCOMPARE(settings.commPort(), QStringLiteral("12"));
    QFile f(confFile());
    // Written at once, not when the program ends. Text mode reads Windows' CRLF as LF.
    QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QByteArray ini = f.readAll();
    // The INI format escapes the space in the key as %20. The tests that write the file by hand
    // rely on the same spelling.
    QVERIFY2(ini.contains("[Setting]\nComm%20Port=12\n"), ini.constData());
}

// The program's own store is the per-user file of application "ORVEX-01". The location is
// fixed on first use, so this is the only test that looks at it.
void TestPortSettings::userStoreIsTheUsersConfigFile() {
#ifdef Q_OS_WIN
    // The registry key, which nothing here writes to.
    const std::unique_ptr<QSettings> user = openUserSettings();
    QCOMPARE(user->format(), QSettings::NativeFormat);
    QVERIFY2(user->fileName().endsWith(
                 QStringLiteral("HKEY_CURRENT_USER\\Software\\ORVEX-01\\ORVEX-01")),
             qPrintable(user->fileName()));
#else
    // Set before openUserSettings(), so that the path resolves into the temporary folder and the
    // user's real settings stay untouched. The variable stays set afterwards, which does not
    // matter to tests that name their file in full.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_->path()));
    const std::unique_ptr<QSettings> user = openUserSettings();
    QCOMPARE(user->fileName(), dir_->filePath(QStringLiteral("ORVEX-01/ORVEX-01.conf")));
    QCOMPARE(user->format(), QSettings::NativeFormat);
#endif
}

void TestPortSettings::parsePortNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("port"); // -1: not a port number
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("255") << "255" << 255;
    QTest::newRow("0") << "0" << -1;
    QTest::newRow("256") << "256" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("letters") << "abc" << -1;
    QTest::newRow("fraction") << "2.5" << -1;
    // U+0661 is the Arabic-Indic digit one: a digit to Unicode, but not accepted in a port number.
    QTest::newRow("non-ASCII digit") << "\u0661" << -1;
}

void TestPortSettings::parsePortNumber() {
    QFETCH(QString, text);
    // The qualifier is needed because this test slot has the same name and would hide the
    // function. An empty result becomes -1, which the table uses for a refused text.
    QTEST(orvex::parsePortNumber(text).value_or(-1), "port");
}

void TestPortSettings::devicePath_data() {
    QTest::addColumn<QByteArray>("ports"); // the [Ports] group, as a user would write it
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("device");
#ifdef Q_OS_WIN
    QTest::newRow("default") << QByteArray() << 3 << "COM3";
#else
    QTest::newRow("default 1") << QByteArray() << 1 << "/dev/ttyUSB0";
    // Without a binding the number counts from one and the device from zero, so 12 gives ttyUSB11.
    QTest::newRow("default 12") << QByteArray() << 12 << "/dev/ttyUSB11";
    // A binding for port 2 leaves port 1 at its default.
    QTest::newRow("another port mapped") << QByteArray("Com2=/dev/ttyS0\n") << 1 << "/dev/ttyUSB0";
#endif
    QTest::newRow("mapped") << QByteArray("Com1=/dev/ttyS0\n") << 1 << "/dev/ttyS0";
    QTest::newRow("mapped 20") << QByteArray("Com20=/tmp/panel\n") << 20 << "/tmp/panel";
}

void TestPortSettings::devicePath() {
    QFETCH(QByteArray, ports);
    QFETCH(int, port);
    // Rows without bindings write no file at all, so they also cover a missing store.
    if (!ports.isEmpty()) {
        QFile f(confFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Setting]\nComm%20Port=1\n\n[Ports]\n" + ports);
    }
    QSettings store(confFile(), QSettings::IniFormat); // read as the program would at start
    QTEST(PortSettings(store).devicePathForPort(port), "device");
}

void TestPortSettings::portOpeningADevice_data() {
    QTest::addColumn<QByteArray>("ports"); // "@" is the test's folder
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("port"); // 0 for none
#ifdef Q_OS_UNIX
    // Files are one device when they resolve to one.
    QTest::newRow("mapped by another name") << QByteArray("Com4=@/by-id\n") << "@/dev-a" << 4;
    // Com9 names dev-a and Com3 names by-id, a link to dev-a, so both open the device asked for. 3
    // wins although Com9 stands first in the file.
    QTest::newRow("the lowest of two")
        << QByteArray("Com9=@/dev-a\nCom3=@/by-id\n") << "@/by-id" << 3;
    QTest::newRow("not mapped") << QByteArray("Com2=@/dev-b\n") << "@/dev-a" << 0;
    // The text matches Com1's binding exactly, yet the answer is none, because a path that does
    // not exist resolves to no device.
    QTest::newRow("not there") << QByteArray("Com1=@/missing\n") << "@/missing" << 0;
#else
    // A COM port is one device whatever its case or prefix; unmapped numbers open their own.
    QTest::newRow("its own number") << QByteArray() << "com3" << 3;
    // Number 12 would open COM12 unmapped, but 4 is bound to it and is lower. The prefix in the
    // device asked for makes no difference.
    QTest::newRow("mapped below its own")
        << QByteArray("Com4=COM12\n") << QStringLiteral("\\\\.\\COM12") << 4;
    QTest::newRow("no COM port") << QByteArray() << "@/dev-a" << 0;
#endif
}

void TestPortSettings::portOpeningADevice() {
    QFETCH(QByteArray, ports);
    QFETCH(QString, device);
    for (const char* name : {"dev-a", "dev-b"}) {
        QFile f(dir_->filePath(QLatin1String(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // Gives dev-a a second name, so that a comparison of path texts alone would fail the rows that
    // use by-id.
    QVERIFY(QFile::link(dir_->filePath(QStringLiteral("dev-a")),
                        dir_->filePath(QStringLiteral("by-id"))));
    QFile f(confFile());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Ports]\n" + ports.replace('@', QFile::encodeName(dir_->path())));
    // Closing flushes the text to disk; the QSettings opened next would otherwise read an
    // incomplete file.
    f.close();
    QSettings store(confFile(), QSettings::IniFormat);
    QTEST(
        PortSettings(store).portOpening(device.replace(QLatin1Char('@'), dir_->path())).value_or(0),
        "port");
}

// A device found is chosen by the number that opens it; one that none opens gets a number bound
// to it. Either way that number is the choice, and nothing else is rebound.
void TestPortSettings::choosingADevice() {
    QFETCH(QByteArray, ports);
    QFETCH(QString, device);
    QFETCH(int, port);
    for (const char* name : {"dev-a", "dev-b"}) {
        QFile f(dir_->filePath(QLatin1String(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(QFile::link(dir_->filePath(QStringLiteral("dev-a")),
                        dir_->filePath(QStringLiteral("by-id"))));
    QFile f(confFile());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Ports]\n" + ports.replace('@', QFile::encodeName(dir_->path())));
    f.close();
    QSettings store(confFile(), QSettings::IniFormat);
    PortSettings settings(store);
    // Taken before choosing, to show later that picking a device which already has a number
    // changes no binding.
    const QList<QPair<int, QString>> before = settings.boundDevices();
    const QString path = device.replace(QLatin1Char('@'), dir_->path());
    int chosen = 0;
    QVERIFY(settings.chooseDevice(path, chosen).ok());
    QCOMPARE(settings.commPort(), QString::number(chosen));
    if (port != 0) {
        QCOMPARE(chosen, port);
        QCOMPARE(settings.boundDevices(), before);
    } else {
        // Which number is picked is left open; it must be bound to the path as it was given.
        QVERIFY(settings.boundDevices().contains(qMakePair(chosen, path)));
    }
}

// Root reads and writes files whatever their permissions say; those rows need another user.
static bool isRoot() {
#ifdef Q_OS_UNIX
    // The effective user is what the kernel checks file permissions against.
    return ::geteuid() == 0;
#else
    // The permission rows exist only on Unix, so nothing needs skipping here.
    return false;
#endif
}

// Gives the owner back every permission on the way out, so the folder can be removed.
struct Unlock {
    QStringList paths;
    // Being a destructor, it also runs when a failed QVERIFY or a QSKIP returns early. A listed
    // path that was never created is harmless, since the result is ignored.
    ~Unlock() {
        for (const QString& p : paths)
            QFile(p).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

void TestPortSettings::unreadableStoreIsTold_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder in its place") << "folder"
                                           << "it is a folder";
#ifdef Q_OS_UNIX
    QTest::newRow("no permission") << "mode 000"
                                   << "Permission denied";
#endif
}

void TestPortSettings::unreadableStoreIsTold() {
    QFETCH(QString, how);
    QFETCH(QString, reason);
    const QString path = dir_->filePath(QStringLiteral("unreadable.conf"));
    const Unlock unlock{{path}};
    if (how == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else {
        // Checked before the file is made, as mode 000 would not stop root and the test would then
        // see a readable store.
        if (isRoot())
            QSKIP("root reads the file anyway");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Setting]\nComm%20Port=7\n");
        f.close();
        // Permissions are dropped only after the content is written and closed. The file holds a
        // valid port 7, so access is the sole obstacle.
        QVERIFY(f.setPermissions({}));
    }
    QSettings store(path, QSettings::IniFormat);
    PortSettings settings(store);
    const CommPortSetting s = settings.commPortSetting();
    QVERIFY(s.unreadable);
    const QString told = QString::fromStdString(*s.unreadable);
    QVERIFY2(told.contains(path) && told.contains(reason), qPrintable(told));
    QVERIFY(!settings.storeCommPort(QStringLiteral("3")).ok());       // nor can it be written
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner); // for the clean-up
}

void TestPortSettings::unwritableStoreKeepsTheOldChoice_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a file where its folder should be") << "file for folder"
                                                       << "cannot be made";
#ifdef Q_OS_UNIX
    QTest::newRow("read-only folder") << "read-only folder"
                                      << "Permission denied";
    QTest::newRow("read-only file") << "read-only file"
                                    << "Permission denied";
#endif
}

void TestPortSettings::unwritableStoreKeepsTheOldChoice() {
    QFETCH(QString, how);
    QFETCH(QString, reason);
    // A subfolder, so that it can be locked or replaced by a file while the temporary folder
    // itself stays writable.
    const QString folder = dir_->filePath(QStringLiteral("settings"));
    const QString path = folder + QStringLiteral("/ORVEX-01.conf");
    const Unlock unlock{{folder, path}};
    if (how == QLatin1String("file for folder")) {
        QFile f(folder);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else {
        if (isRoot())
            QSKIP("root writes the file anyway");
        QVERIFY(QDir().mkpath(folder));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Setting]\nComm%20Port=7\n");
        f.close();
        const QString locked = how == QLatin1String("read-only folder") ? folder : path;
        // Read and execute remain: on a folder, execute is what lets the file inside be reached.
        // Reading port 7 therefore still works and only writing fails.
        QVERIFY(QFile(locked).setPermissions(QFile::ReadOwner | QFile::ExeOwner));
    }
    QSettings store(path, QSettings::IniFormat);
    PortSettings settings(store);
    // Guards the setup: the store must count as readable, or absent in the first row, so that the
    // failure below comes from writing alone.
    QVERIFY(!settings.commPortSetting().unreadable);
    const QString before = settings.commPort();

    // QSettings keeps a value set on it in memory even when writing it out fails, so a refused 12
    // could still be read back from this same object. The comparison with the earlier choice rules
    // that out.
    const PortResult stored = settings.storeCommPort(QStringLiteral("12"));
    QVERIFY(!stored.ok());
    const QString told = QString::fromStdString(stored.detail());
    QVERIFY2(told.contains(path) && told.contains(reason), qPrintable(told));
    QCOMPARE(settings.commPort(), before); // the choice is not used
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestPortSettings)
#include "tst_portsettings.moc"
