// Start-up, memory and decode/encode cost of the configuration program, against its floor: a
// plain QMainWindow of the same size with as many stock controls of each kind. Each start-up is
// measured in a fresh child process, from just before spawn to the end of the first paint of the
// whole window: of the window and of every child that shows. The program starts as main() starts
// it, through orvex::Startup: icon, settings, link wiring and all.
//
//   bench_startup [runs]                 (default 10 runs of each kind)
//   bench_startup [--quiet] main         one start of the program, to its first complete paint
//   bench_startup [--quiet] bare W H     the same for the bare window at W x H px
//
// A single start reports its time and peak memory on stdout for the parent, unless --quiet, so
// that a run under an instruction counter does the same work every time.

#include "Encoding.h"
#include "MainWindow.h"
#include "Messages.h"
#include "RecordingSink.h"
#include "Startup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSet>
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

// Ends the process once the window and every child of it that shows have had their first Paint
// event, after the paint pass that delivered the last of them: then the window is on the screen
// whole, not just its frame. Stamps the time and size at that point and the peak RSS just after.
// Watches the whole application, as children may be created after the window is shown.
class CompletePaint : public QObject {
  public:
    explicit CompletePaint(bool report) : report_(report) {
        qApp->installEventFilter(this);
        // Far beyond any start, and within the parent's wait: says what never painted.
        QTimer::singleShot(std::chrono::seconds(20), this, [this] {
            std::fprintf(stderr, "not painted whole in 20 s:%s\n", unpainted().constData());
            std::exit(1);
        });
    }
    void watch(QWidget& window) { window_ = &window; }

    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && !done_) {
            painted_.insert(o);
            if (!checkPending_) {
                checkPending_ = true;
                QTimer::singleShot(0, this, [this] { check(); });
            }
        }
        return QObject::eventFilter(o, e);
    }

  private:
    // Children hidden, clipped away or covered by opaque siblings are never painted.
    static bool shows(const QWidget& w) { return w.isVisible() && !w.visibleRegion().isEmpty(); }

    QByteArray unpainted() const {
        QByteArray names;
        if (!window_)
            return " no window";
        for (const QWidget* w : window_->findChildren<QWidget*>())
            if (w->window() == window_ && shows(*w) && !painted_.contains(w))
                names += ' ' + QByteArray(w->metaObject()->className()) + '/' +
                         w->objectName().toLatin1();
        if (!painted_.contains(window_))
            names += " the window itself";
        return names;
    }

    void check() {
        checkPending_ = false;
        if (done_ || !window_ || !unpainted().isEmpty())
            return;
        done_ = true;
        if (report_) {
            const long long ns = monotonicNs();
            std::printf("painted %lld %d %d\n", ns, window_->width(), window_->height());
            std::fflush(stdout);
        }
        QTimer::singleShot(0, qApp, [this] {
            if (report_) {
                std::printf("rss %ld\n", peakRssKb());
                std::fflush(stdout);
            }
            qApp->quit();
        });
    }

    const bool report_;
    QWidget* window_ = nullptr;
    QSet<const QObject*> painted_;
    bool checkPending_ = false;
    bool done_ = false;
};

// The floor: the same controls in a plain QMainWindow, at the program's window size. As many stock
// widgets of each kind as the program's window showed at its first paint when this was written,
// and fixed, so that it stays one yardstick while the program changes: a menu bar, a tab bar, 16
// panels of 111 radio buttons and 26 check boxes in all, 6 group boxes, 19 labels, 10 editable
// combo boxes and 2 line edits, 12 buttons and 73 framed boxes, in stock layouts on a surface that
// scrolls when the window is smaller, all of them in view.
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

    auto* surface = new QWidget;
    auto* column = new QVBoxLayout(surface);
    column->setSpacing(2);
    auto* tabs = new QTabBar;
    for (const char* text : {"General", "Inputs", "Outputs", "Timing"})
        tabs->addTab(QString::fromLatin1(text));
    column->addWidget(tabs);

    constexpr int kPanels = 16;
    auto* panels = new QGridLayout;
    panels->setSpacing(2);
    std::array<QGridLayout*, kPanels> inPanel{};
    for (int i = 0; i < kPanels; ++i) {
        auto* panel = new QWidget;
        inPanel[i] = new QGridLayout(panel);
        inPanel[i]->setContentsMargins(0, 0, 0, 0);
        inPanel[i]->setSpacing(0);
        panels->addWidget(panel, i / 4, i % 4);
    }
    for (int i = 0; i < 111; ++i)
        inPanel[i % kPanels]->addWidget(new QRadioButton(QStringLiteral("Option %1").arg(i + 1)),
                                        i / kPanels / 2, i / kPanels % 2);
    for (int i = 0; i < 26; ++i)
        inPanel[i % kPanels]->addWidget(new QCheckBox(QStringLiteral("Check %1").arg(i + 1)), 4,
                                        i / kPanels);
    column->addLayout(panels);

    auto* groups = new QHBoxLayout;
    for (int i = 0; i < 6; ++i) {
        auto* box = new QGroupBox(QStringLiteral("Group %1").arg(i + 1));
        auto* inside = new QVBoxLayout(box);
        inside->setSpacing(0);
        inside->addWidget(new QLabel(QStringLiteral("Setting %1").arg(2 * i + 1)));
        inside->addWidget(new QLabel(QStringLiteral("Setting %1").arg(2 * i + 2)));
        groups->addWidget(box);
    }
    column->addLayout(groups);

    auto* fields = new QGridLayout;
    fields->setSpacing(2);
    for (int i = 0; i < 7; ++i)
        fields->addWidget(new QLabel(QStringLiteral("Field %1").arg(i + 1)), 0, i);
    for (int i = 0; i < 12; ++i) {
        QWidget* field = nullptr;
        if (i < 10) {
            auto* list = new QComboBox;
            list->setEditable(true);
            list->addItems({QStringLiteral("0 s"), QStringLiteral("1 s"), QStringLiteral("2 s")});
            field = list;
        } else {
            field = new QLineEdit(QStringLiteral("1"));
        }
        fields->addWidget(field, 1 + i / 6, i % 6);
    }
    column->addLayout(fields);

    auto* boxes = new QGridLayout;
    boxes->setSpacing(2);
    for (int i = 0; i < 73; ++i) {
        auto* box = new QFrame;
        box->setFrameShape(QFrame::Box);
        box->setFixedSize(14, 14);
        boxes->addWidget(box, i / 37, i % 37);
    }
    column->addLayout(boxes);

    auto* buttons = new QGridLayout;
    buttons->setSpacing(2);
    for (int i = 0; i < 12; ++i)
        buttons->addWidget(new QPushButton(QStringLiteral("Command %1").arg(i + 1)), i / 6, i % 6);
    column->addLayout(buttons);

    auto* scroller = new QScrollArea;
    scroller->setWidgetResizable(true);
    scroller->setWidget(surface);
    w->setCentralWidget(scroller);
    w->resize(size);
    return w;
}

// One start: the program as main() starts it, or the bare window at `size`.
int child(int argc, char** argv, bool full, QSize size, bool report) {
    QApplication app(argc, argv);
    CompletePaint watcher(report);
    std::unique_ptr<orvex::Startup> program;
    std::unique_ptr<QMainWindow> bare;
    if (full) {
        program = std::make_unique<orvex::Startup>(app);
        watcher.watch(program->program().window());
    } else {
        bare = bareWindow(size);
        watcher.watch(*bare);
        bare->show();
    }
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
        std::fprintf(stderr, "child %s did not finish cleanly: %s\n",
                     qPrintable(args.join(QLatin1Char(' '))), p.readAllStandardError().constData());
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
    const bool quiet = argc > 1 && std::string(argv[1]) == "--quiet";
    char** const mode = argv + (quiet ? 1 : 0);
    const int modeArgs = argc - (quiet ? 1 : 0);
    if (modeArgs > 1 && std::string(mode[1]) == "main")
        return child(1, argv, true, {}, !quiet);
    if (modeArgs > 3 && std::string(mode[1]) == "bare")
        return child(1, argv, false, QSize(std::atoi(mode[2]), std::atoi(mode[3])), !quiet);
    if (quiet) {
        std::fprintf(stderr, "--quiet goes with main or bare W H\n");
        return 2;
    }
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
