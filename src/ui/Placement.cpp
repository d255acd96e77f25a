#include "Placement.h"

#include <QEvent>
#include <QMargins>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace orvex {

namespace {

// The start on one axis that keeps [start, start + length) inside [low, low + room).
int fit(int start, int length, int low, int room) {
    return std::clamp(start, low, std::max(low, low + room - length));
}

void fitFrame(QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    const QRect frame = window.frameGeometry();
    const QRect fitted = fitOnScreen(frame, screen->availableGeometry());
    if (fitted == frame)
        return;
    // The frame's own borders stay as they are; only the client area changes size.
    const QSize borders = frame.size() - window.size();
    window.resize(fitted.size() - borders);
    window.move(fitted.topLeft()); // a top-level's position is its frame's
}

// Fits the window again whenever its frame margins differ from those it was last fitted with.
// The window manager tells them after the window is mapped; Qt learns them around the move,
// resize or activation that framing causes, but not always before that event is delivered, so
// each such event is followed by one more look a little later.
class FrameWatcher : public QObject {
  public:
    static constexpr const char* kName = "orvex_frame_watcher";

    explicit FrameWatcher(QWidget& window) : QObject(&window), window_(window) {
        setObjectName(QLatin1String(kName));
        settle_.setSingleShot(true);
        settle_.setInterval(100);
        connect(&settle_, &QTimer::timeout, this, &FrameWatcher::check);
        window.installEventFilter(this);
        refit();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_) {
            switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::ScreenChangeInternal:
            case QEvent::WindowActivate:
                check();
                settle_.start();
                break;
            default:
                break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QMargins margins() const {
        const QWindow* handle = window_.windowHandle();
        return handle ? handle->frameMargins() : QMargins();
    }
    void check() {
        if (margins() != fittedWith_)
            refit();
    }
    void refit() {
        fittedWith_ = margins();
        fitFrame(window_);
    }

    QWidget& window_;
    QMargins fittedWith_;
    QTimer settle_;
};

} // namespace

QRect fitOnScreen(const QRect& frame, const QRect& available) {
    const int width = std::min(frame.width(), available.width());
    const int height = std::min(frame.height(), available.height());
    return QRect(fit(frame.x(), width, available.x(), available.width()),
                 fit(frame.y(), height, available.y(), available.height()), width, height);
}

void keepOnScreen(QWidget& window) {
    if (window.findChild<QObject*>(QLatin1String(FrameWatcher::kName), Qt::FindDirectChildrenOnly))
        return; // already kept; a second watcher would only fit twice
    new FrameWatcher(window);
}

} // namespace orvex
