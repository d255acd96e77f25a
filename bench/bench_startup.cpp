// Start-up, memory and decode/encode cost of the configuration window, against a bare
// QMainWindow. Each start-up is measured in a fresh child process, from spawn to first paint.
//
//   bench_startup [runs]      (default 10 runs of each kind)

#include "Encoding.h"
#include "MainWindow.h"
#include "Messages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

long peakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Reports once, on the first paint of the watched window.
class FirstPaint : public QObject {
  public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && !done_) {
            done_ = true;
            QTimer::singleShot(0, qApp, [] {
                std::printf("painted %ld\n", peakRssKb());
                std::fflush(stdout);
                qApp->quit();
            });
        }
        return QObject::eventFilter(o, e);
    }

  private:
    bool done_ = false;
};

int child(int argc, char** argv, bool full) {
    QApplication app(argc, argv);
    FirstPaint watcher;
    orvex::RecordingSink sink;
    std::unique_ptr<QMainWindow> w;
    if (full)
        w = std::make_unique<orvex::MainConfigWindow>(sink);
    else
        w = std::make_unique<QMainWindow>();
    w->installEventFilter(&watcher);
    w->show();
    return app.exec();
}

struct Run {
    double ms;
    long rssKb;
};

Run spawn(const QString& self, const char* kind) {
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(self, {QString::fromLatin1(kind)});
    p.waitForFinished(30000);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    const QByteArray out = p.readAllStandardOutput();
    long rss = 0;
    std::sscanf(out.constData(), "painted %ld", &rss);
    return {ms, rss};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <typename F> double medianMs(int reps, F&& f) {
    std::vector<double> v;
    for (int i = 0; i < reps; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        v.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                        .count());
    }
    return median(v);
}

void decodeEncode(int argc, char** argv) {
    QApplication app(argc, argv);
    orvex::RecordingSink sink;
    orvex::MainConfigWindow w(sink);
    w.show();
    QApplication::processEvents();
    orvex::ConfigModel m;
    for (auto& in : m.inputs)
        in.inputType = "NC", in.faultIndicator = "INDICATOR", in.outputBoth = "BOTH";
    const auto a = std::get<orvex::ConfigImage>(orvex::EncodeConfiguration(m));
    const auto b = std::get<orvex::ConfigImage>(orvex::EncodeConfiguration(orvex::ConfigModel{}));
    std::array<std::uint8_t, 114> ra{}, rb{};
    std::copy(a.begin(), a.end(), ra.begin());
    std::copy(b.begin(), b.end(), rb.begin());
    bool flip = false;
    // Alternate images so every decode changes every input.
    const double decode = medianMs(51, [&] {
        w.DecodeConfiguration(1, flip ? ra : rb);
        flip = !flip;
    });
    const double encode = medianMs(51, [&] { (void)w.encodeForWrite(); });
    std::printf("decode of a full image into the window: %.3f ms (median of 51)\n", decode);
    std::printf("encode from the window:                 %.3f ms (median of 51)\n", encode);
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && (std::string(argv[1]) == "bare" || std::string(argv[1]) == "main"))
        return child(1, argv, std::string(argv[1]) == "main");
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const QString self = QString::fromLocal8Bit(argv[0]);
    std::vector<double> bareMs, mainMs;
    long bareRss = 0, mainRss = 0;
    for (int i = 0; i < runs; ++i) {
        const Run b = spawn(self, "bare");
        const Run m = spawn(self, "main");
        bareMs.push_back(b.ms);
        mainMs.push_back(m.ms);
        bareRss = std::max(bareRss, b.rssKb);
        mainRss = std::max(mainRss, m.rssKb);
    }
    const double bm = median(bareMs), mm = median(mainMs);
    std::printf("start to first paint, bare QMainWindow: %.1f ms (median of %d)\n", bm, runs);
    std::printf("start to first paint, frmMainConfig:    %.1f ms (median of %d), ratio %.2f\n", mm,
                runs, mm / bm);
    std::printf("peak RSS, bare: %ld kB; frmMainConfig: %ld kB; ratio %.2f\n", bareRss, mainRss,
                double(mainRss) / double(bareRss));
    decodeEncode(1, argv);
    return 0;
}
