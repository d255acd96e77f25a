// Start-up, memory and decode/encode cost of the configuration window, against a bare
// QMainWindow of the same size with a menu bar and a few plain widgets. Each start-up is measured
// in a fresh child process, from just before spawn to the window's first Paint event.
//
//   bench_startup [runs]      (default 10 runs of each kind)

#include "Encoding.h"
#include "MainWindow.h"
#include "Messages.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

long peakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// CLOCK_MONOTONIC is one clock for the whole system, so a stamp taken in the child can be
// subtracted from one taken in the parent.
long long monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// On the watched window's first Paint event, prints the time and size at once; the peak RSS
// follows once that paint has been done, so it includes what painting allocated.
class FirstPaint : public QObject {
  public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && !done_) {
            done_ = true;
            const long long ns = monotonicNs();
            const QSize size = static_cast<QWidget*>(o)->size();
            std::printf("painted %lld %d %d\n", ns, size.width(), size.height());
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, [] {
                std::printf("rss %ld\n", peakRssKb());
                std::fflush(stdout);
                qApp->quit();
            });
        }
        return QObject::eventFilter(o, e);
    }

  private:
    bool done_ = false;
};

// The baseline: what any small real window has, a menu bar, tabs, a few framed groups of labels
// and a row of buttons, at the main window's size.
std::unique_ptr<QMainWindow> bareWindow(QSize size) {
    auto w = std::make_unique<QMainWindow>();
    QMenu* file = w->menuBar()->addMenu(QStringLiteral("File"));
    for (const char* text : {"New", "Open...", "Save", "Save As...", "Exit"})
        file->addAction(QString::fromLatin1(text));
    QMenu* edit = w->menuBar()->addMenu(QStringLiteral("Edit"));
    for (const char* text : {"Cut", "Copy", "Paste"})
        edit->addAction(QString::fromLatin1(text));
    w->menuBar()->addAction(QStringLiteral("Settings"));
    w->menuBar()->addMenu(QStringLiteral("Help"))->addAction(QStringLiteral("About"));

    auto* central = new QWidget;
    auto* column = new QVBoxLayout(central);
    auto* tabs = new QTabBar;
    for (const char* text : {"General", "Inputs", "Outputs", "Timing"})
        tabs->addTab(QString::fromLatin1(text));
    column->addWidget(tabs);
    auto* grid = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        auto* box = new QGroupBox(QStringLiteral("Group %1").arg(i + 1));
        auto* inside = new QVBoxLayout(box);
        inside->addWidget(new QLabel(QStringLiteral("Setting %1").arg(2 * i + 1)));
        inside->addWidget(new QLabel(QStringLiteral("Setting %1").arg(2 * i + 2)));
        grid->addWidget(box, i / 3, i % 3);
    }
    column->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    for (const char* text : {"Read", "Write", "Apply", "Close"})
        buttons->addWidget(new QPushButton(QString::fromLatin1(text)));
    column->addLayout(buttons);
    w->setCentralWidget(central);
    w->resize(size);
    return w;
}

int child(int argc, char** argv, bool full, QSize size) {
    QApplication app(argc, argv);
    FirstPaint watcher;
    orvex::RecordingSink sink;
    std::unique_ptr<QMainWindow> w;
    if (full)
        w = std::make_unique<orvex::MainConfigWindow>(sink);
    else
        w = bareWindow(size);
    w->installEventFilter(&watcher);
    w->show();
    return app.exec();
}

struct Run {
    double ms;
    long rssKb;
    QSize size;
};

// Spawn to first paint, both stamps on the shared monotonic clock.
Run spawn(const QString& self, const QStringList& args) {
    QProcess p;
    const long long t0 = monotonicNs();
    p.start(self, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "child %s did not finish cleanly\n",
                     qPrintable(args.join(QLatin1Char(' '))));
        std::exit(1);
    }
    long long painted = 0;
    long rss = 0;
    int width = 0, height = 0;
    const QByteArray out = p.readAllStandardOutput();
    if (std::sscanf(out.constData(), "painted %lld %d %d\nrss %ld", &painted, &width, &height,
                    &rss) != 4) {
        std::fprintf(stderr, "child %s reported no paint: %s\n",
                     qPrintable(args.join(QLatin1Char(' '))), out.constData());
        std::exit(1);
    }
    return {static_cast<double>(painted - t0) / 1e6, rss, QSize(width, height)};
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
        in.contact = orvex::Contact::Nc, in.role = orvex::Role::Indicator,
        in.sounders = orvex::Sounders::Both;
    const auto a = std::get<orvex::ConfigImage>(orvex::EncodeConfiguration(m));
    const auto b = std::get<orvex::ConfigImage>(orvex::EncodeConfiguration(orvex::ConfigModel{}));
    orvex::ReadImage ra{}, rb{};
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
    if (argc > 1 && std::string(argv[1]) == "main")
        return child(1, argv, true, {});
    if (argc > 3 && std::string(argv[1]) == "bare")
        return child(1, argv, false, QSize(std::atoi(argv[2]), std::atoi(argv[3])));
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const QString self = QString::fromLocal8Bit(argv[0]);
    // An untimed first start warms the file cache and tells the size the bare window copies.
    const QSize size = spawn(self, {QStringLiteral("main")}).size;
    const QStringList bareArgs{QStringLiteral("bare"), QString::number(size.width()),
                               QString::number(size.height())};
    std::vector<double> bareMs, mainMs, bareRss, mainRss;
    for (int i = 0; i < runs; ++i) {
        const Run b = spawn(self, bareArgs);
        const Run m = spawn(self, {QStringLiteral("main")});
        if (b.size != m.size) {
            std::fprintf(stderr, "bare window painted at %dx%d, main window at %dx%d\n",
                         b.size.width(), b.size.height(), m.size.width(), m.size.height());
            return 1;
        }
        bareMs.push_back(b.ms);
        mainMs.push_back(m.ms);
        bareRss.push_back(static_cast<double>(b.rssKb));
        mainRss.push_back(static_cast<double>(m.rssKb));
    }
    const double bm = median(bareMs), mm = median(mainMs);
    const double br = median(bareRss), mr = median(mainRss);
    std::printf("both windows %dx%d px; medians of %d starts each\n", size.width(), size.height(),
                runs);
    std::printf("spawn to first paint, bare window:   %6.1f ms\n", bm);
    std::printf("spawn to first paint, frmMainConfig: %6.1f ms   ratio %.2f\n", mm, mm / bm);
    std::printf("peak RSS, bare window:               %6.0f kB\n", br);
    std::printf("peak RSS, frmMainConfig:             %6.0f kB   ratio %.2f\n", mr, mr / br);
    decodeEncode(1, argv);
    return 0;
}
