// The window's read over a real pseudo-terminal, with the window's own blocking pauses and its
// one-second timer, in real time.
#include "AppLink.h"
#include "MainWindow.h"
#include "NotifyingPort.h"
#include "PortSettings.h"
#include "Pty.h"
#include "RecordingSink.h"
#include "ThreadSleeper.h"

#include <QAction>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

using namespace orvex;

class TestWindowLine : public QObject {
    Q_OBJECT
  private slots:
    void chatteringPortFailsOnTheFourthTick();
};

// Bytes that keep coming (a GPS, another bus master: 20 bytes every 100 ms) starve no tick:
// the read ends with "UPLOAD FAIL." on the 4th, as on a silent line, and says what came.
void TestWindowLine::chatteringPortFailsOnTheFourthTick() {
    test::Pty pty;
    QVERIFY(pty.isValid());
    QTemporaryDir dir;
    QSettings store(dir.filePath(QStringLiteral("ORVEX-01.conf")), QSettings::IniFormat);
    PortSettings settings(store);
    RecordingSink messages;
    MainConfigWindow window{messages};
    const std::unique_ptr<NotifyingPort> port = makeSerialPort([&](int) { return pty.path(); });
    ThreadSleeper sleeper;
    AppLink link{window, *port, sleeper, settings, {}};
    link.listenTo(*port);

    std::atomic<bool> talking{true};
    std::thread gps([&] {
        const char line[] = "$GPRMC,042000.00,V*\n";
        while (talking) {
            static_cast<void>(::write(pty.master(), line, sizeof line - 1));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    QElapsedTimer t;
    t.start();
    window.readAction()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!messages.messages.isEmpty(), 10000);
    const qint64 took = t.elapsed();
    talking = false;
    gps.join();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("UPLOAD FAIL.")});
    QVERIFY2(took >= 3900 && took < 5500, qPrintable(QString::number(took)));
    QVERIFY2(messages.messages[0].detail.contains(QStringLiteral(" bytes came")),
             qPrintable(messages.messages[0].detail));
}

QTEST_MAIN(TestWindowLine)
#include "tst_windowline.moc"
