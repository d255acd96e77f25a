#include "Placement.h"

#include <QEvent>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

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
    window.resize(
        clientSizeToFit(fitted.size(), frame.size(), borders, screen->devicePixelRatio()));
    window.move(fitted.topLeft()); // a top-level's position is its frame's
}

// Fits the window again whenever its frame margins differ from those it was last fitted with.
// The window manager tells them after the window is mapped; Qt learns them with the move, resize,
// expose or activation that framing causes, which reach the widget or its native window.
class FrameWatcher : public QObject {
  public:
    static constexpr const char* kName = "orvex_frame_watcher";

    explicit FrameWatcher(QWidget& window) : QObject(&window), window_(window) {
        setObjectName(QLatin1String(kName));
        window.installEventFilter(this);
        watchHandle();
        refit();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::WinIdChange:
            watchHandle();
            [[fallthrough]];
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Expose:
        case QEvent::ScreenChangeInternal:
        case QEvent::WindowActivate:
            if (watched == &window_ || watched == handle_)
                check();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    void watchHandle() {
        QWindow* handle = window_.windowHandle();
        if (!handle || handle == handle_)
            return;
        handle_ = handle;
        handle->installEventFilter(this);
    }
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
    QPointer<QWindow> handle_;
    QMargins fittedWith_;
};

} // namespace

QSize clientSizeToFit(const QSize& fitted, const QSize& frame, const QSize& borders,
                      qreal devicePixelRatio) {
    QSize client = fitted - borders;
    if (devicePixelRatio != std::floor(devicePixelRatio)) {
        if (fitted.width() < frame.width())
            client.rwidth() -= 1;
        if (fitted.height() < frame.height())
            client.rheight() -= 1;
    }
    return client;
}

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
