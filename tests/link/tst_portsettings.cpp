#include "PortSettings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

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

  private:
    QString confFile() const { return dir_->filePath(QStringLiteral("ORVEX-01.conf")); }
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QSettings> store_;
};

void TestPortSettings::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    store_ = std::make_unique<QSettings>(confFile(), QSettings::IniFormat);
}

void TestPortSettings::cleanup() {
    store_.reset();
    dir_.reset();
}

void TestPortSettings::defaultIsOne() {
    QCOMPARE(PortSettings(*store_).commPort(), QStringLiteral("1"));
}

void TestPortSettings::storedValueLandsInTheFile() {
    PortSettings settings(*store_);
    QVERIFY(settings.storeCommPort(QStringLiteral("12")).ok());
    QCOMPARE(settings.commPort(), QStringLiteral("12"));
    QFile f(confFile());
    QVERIFY(f.open(QIODevice::ReadOnly)); // written at once, not when the program ends
    const QByteArray ini = f.readAll();
    QVERIFY2(ini.contains("[Setting]\nComm%20Port=12\n"), ini.constData());
}

// The program's own store is the per-user file of application "ORVEX-01". The location is
// fixed on first use, so this is the only test that looks at it.
void TestPortSettings::userStoreIsTheUsersConfigFile() {
#ifdef Q_OS_WIN
    QSKIP("the user's store is the registry on Windows");
#else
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
    QTest::newRow("non-ASCII digit") << "\u0661" << -1;
}

void TestPortSettings::parsePortNumber() {
    QFETCH(QString, text);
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
    QTest::newRow("default 12") << QByteArray() << 12 << "/dev/ttyUSB11";
    QTest::newRow("another port mapped") << QByteArray("Com2=/dev/ttyS0\n") << 1 << "/dev/ttyUSB0";
#endif
    QTest::newRow("mapped") << QByteArray("Com1=/dev/ttyS0\n") << 1 << "/dev/ttyS0";
    QTest::newRow("mapped 20") << QByteArray("Com20=/tmp/panel\n") << 20 << "/tmp/panel";
}

void TestPortSettings::devicePath() {
    QFETCH(QByteArray, ports);
    QFETCH(int, port);
    if (!ports.isEmpty()) {
        QFile f(confFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Setting]\nComm%20Port=1\n\n[Ports]\n" + ports);
    }
    QSettings store(confFile(), QSettings::IniFormat); // read as the program would at start
    QTEST(PortSettings(store).devicePathForPort(port), "device");
}

QTEST_GUILESS_MAIN(TestPortSettings)
#include "tst_portsettings.moc"
