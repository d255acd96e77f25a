#include "PortSettings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvex;

// Every test works in a settings store of its own under a temporary XDG_CONFIG_HOME, set
// before the first QSettings is made (QSettings caches the location on first use).
class TestPortSettings : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void defaultIsOne();
    void storedValueLandsInTheUsersFile();
    void parsePortNumber_data();
    void parsePortNumber();
    void devicePath_data();
    void devicePath();

  private:
    QString confFile() const { return dir_.path() + QStringLiteral("/ORVEX-01/ORVEX-01.conf"); }
    QTemporaryDir dir_;
};

void TestPortSettings::initTestCase() {
    QVERIFY(dir_.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.path()));
    // Refuse to run against anyone's real settings.
    QCOMPARE(QSettings(QStringLiteral("ORVEX-01"), QStringLiteral("ORVEX-01")).fileName(),
             confFile());
}

void TestPortSettings::init() {
    QSettings s(QStringLiteral("ORVEX-01"), QStringLiteral("ORVEX-01"));
    s.clear();
    s.sync();
}

void TestPortSettings::defaultIsOne() {
    QCOMPARE(portsettings::commPort(), QStringLiteral("1"));
}

void TestPortSettings::storedValueLandsInTheUsersFile() {
    portsettings::storeCommPort(QStringLiteral("12"));
    QCOMPARE(portsettings::commPort(), QStringLiteral("12"));
    QFile f(confFile());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray ini = f.readAll();
    QVERIFY2(ini.contains("[Setting]\nComm%20Port=12\n"), ini.constData());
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
    QTEST(portsettings::parsePortNumber(text).value_or(-1), "port");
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
        QVERIFY(QDir().mkpath(dir_.path() + QStringLiteral("/ORVEX-01")));
        QFile f(confFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Setting]\nComm%20Port=1\n\n[Ports]\n" + ports);
    }
    QTEST(portsettings::devicePathForPort(port), "device");
}

QTEST_GUILESS_MAIN(TestPortSettings)
#include "tst_portsettings.moc"
