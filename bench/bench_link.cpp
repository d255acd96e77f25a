// Transfer times against the panel simulator, compared with their floor, and the CPU the
// program uses while idle.
//
//   bench_link [runs]      (default 5 of each transfer)

#include "AppLink.h"
#include "Frames.h"
#include "LineTime.h"
#include "MainWindow.h"
#include "Messages.h"
#include "PortSettings.h"
#include "QtSerialPort.h"
#include "RecordingSink.h"
#include "ThreadSleeper.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

double lineMs(std::size_t bytes) {
    return std::chrono::duration<double, std::milli>(orvex::lineTime(bytes)).count();
}

double cpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs the event loop until the sink has recorded `count` messages; the elapsed ms. It looks
// every millisecond, which bounds the error of the figure.
double until(orvex::RecordingSink& sink, qsizetype count, const QElapsedTimer& t) {
    QEventLoop loop;
    QTimer poll;
    double done = 0;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (sink.messages.size() >= count || t.elapsed() > 10000) {
            done = double(t.nsecsElapsed()) / 1e6;
            loop.quit();
        }
    });
    poll.start(1);
    loop.exec();
    return done;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir dir;
    const QString link = dir.path() + QStringLiteral("/panel");

    QProcess sim;
    const QString simPath = QStringLiteral(ORVEX_PANEL_SIM_PATH);
    sim.start(simPath, {QStringLiteral("--link"), link});
    sim.waitForReadyRead(5000);
    QSettings store(dir.filePath(QStringLiteral("settings.conf")), QSettings::IniFormat);
    orvex::PortSettings settings(store);

    orvex::RecordingSink sink;
    orvex::MainConfigWindow window(sink);
    orvex::QtSerialPort port([&link](int) { return link; });
    orvex::ThreadSleeper sleeper;
    orvex::AppLink appLink(window, port, sleeper, settings, [] {});
    appLink.listenTo(port);

    std::vector<double> reads, writes;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        window.readAction()->trigger();
        reads.push_back(until(sink, sink.messages.size() + 1, t));
        t.start();
        window.writeAction()->trigger();
        writes.push_back(until(sink, sink.messages.size() + 1, t));
    }
    const QStringList texts = sink.texts();
    const bool allOk = texts.count(QStringLiteral("UPLOAD COMPLETED")) == runs &&
                       texts.count(QStringLiteral("DOWNLOAD COMPLETED")) == runs;

    // Floors: the pauses plus line time. A reply is noticed at its first byte and read 500 ms
    // later; the program's frames take their 9600-baud line time even on a pseudo-terminal.
    using namespace orvex::frame;
    const double readFloor = lineMs(kReadRequestSize) + lineMs(1) + 500;
    const double writeFloor =
        lineMs(kWrite1Size + kWrite2Size + kWrite3Size) + 250 + 250 + lineMs(1) + 500;
    std::printf("all transfers completed: %s\n", allOk ? "yes" : "NO");
    std::printf("ReadConfig. -> UPLOAD COMPLETED:    %.1f ms (median of %d); floor %.1f ms\n",
                median(reads), runs, readFloor);
    std::printf("WriteConfig. -> DOWNLOAD COMPLETED: %.1f ms (median of %d); floor %.1f ms\n",
                median(writes), runs, writeFloor);

    const auto idleCpuMs = [] {
        const double cpu0 = cpuMs();
        QEventLoop idle;
        QTimer::singleShot(5000, &idle, &QEventLoop::quit);
        idle.exec();
        return cpuMs() - cpu0;
    };
    // The window keeps its port open between transfers.
    std::printf("CPU while idle for 5 s, the port open: %.1f ms\n", idleCpuMs());

    // orvexctl, a process of its own for each command, against the same floors; the window
    // lets go of the port first.
    port.close();
    const QString ctl = QStringLiteral(ORVEXCTL_PATH);
    const QString file = dir.filePath(QStringLiteral("panel.json"));
    const auto timed = [&](const QStringList& args) {
        QProcess p;
        QElapsedTimer t;
        t.start();
        p.start(ctl, args);
        p.waitForFinished(15000);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() <= 1 ? ms : -1.0;
    };
    std::vector<double> ctlReads, ctlOnce, ctlWrites, diffs, shows;
    const QStringList portArgs{QStringLiteral("-d"), link, QStringLiteral("-q")};
    for (int i = 0; i < runs; ++i) {
        ctlReads.push_back(
            timed(QStringList{QStringLiteral("read"), QStringLiteral("-o"), file} + portArgs));
        ctlOnce.push_back(timed(QStringList{QStringLiteral("read"), QStringLiteral("--once"),
                                            QStringLiteral("-o"), file} +
                                portArgs));
        ctlWrites.push_back(timed(QStringList{QStringLiteral("write"), file} + portArgs));
        diffs.push_back(timed({QStringLiteral("diff"), file, file}));
        shows.push_back(timed({QStringLiteral("show"), file}));
    }
    // It reads until two replies agree.
    std::printf("orvexctl read:  %.1f ms (median of %d, the whole process); floor %.1f ms\n",
                median(ctlReads), runs, 2 * readFloor);
    std::printf("orvexctl read --once: %.1f ms (median of %d, the whole process); floor %.1f ms\n",
                median(ctlOnce), runs, readFloor);
    std::printf("orvexctl write: %.1f ms (median of %d, the whole process); floor %.1f ms\n",
                median(ctlWrites), runs, writeFloor);
    std::printf("orvexctl diff of two files: %.1f ms, show: %.1f ms (medians of %d)\n",
                median(diffs), median(shows), runs);

    std::printf("CPU while idle for 5 s, the port closed: %.1f ms\n", idleCpuMs());
    sim.terminate();
    sim.waitForFinished(3000);
    return allOk ? 0 : 1;
}
