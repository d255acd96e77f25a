/*
 * Builds icons whose image files are loaded only on demand, through a QIconEngine of its own. The
 * engine holds one entry per file, with the declared size and a pixmap that stays null until a
 * request picks that entry. Questions about sizes are answered from the declared sizes alone.
 * Painting goes through the pixmap request, which picks an entry, loads it, scales it down and
 * gives it the mode's look. The window icon's files are Qt resources, registered before the icon
 * is made.
 */
#include "WindowIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <vector>

// Outside any namespace, as Qt requires. The call also links the icons in: this library is
// static, and nothing else refers to them.
static void initIconResources() {
    Q_INIT_RESOURCE(orvex_config);
}

namespace orvex {

namespace {

class FileIconEngine : public QIconEngine {
  public:
    explicit FileIconEngine(const QList<std::pair<int, QString>>& sizedFiles) {
        for (const auto& [side, file] : sizedFiles)
            entries_.push_back({QSize(side, side), file, QPixmap()});
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        // The rect is in logical units: at a ratio of 2, a 16 x 16 rect asks for 32 x 32 pixels. A
        // pixmap smaller than that is stretched over the rect by drawPixmap.
        const qreal ratio = painter->device()->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const Entry* e = bestFor(size);
        return e ? fitted(e->size, size) : QSize();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        Entry* e = bestFor(size);
        if (!e)
            return {};
        // A file that fails to load stays null and is tried again at the next request.
        if (e->pixmap.isNull())
            e->pixmap = QPixmap(e->file);
        // Scaling and mode looks work on this copy; the entry keeps the file's own pixels, so a
        // small request does not blur a later large one.
        QPixmap pm = e->pixmap;
        // Fitted from the loaded pixmap, not the declared size. The aspect is already settled
        // here, so the scaling below can ignore it.
        const QSize fit = fitted(pm.size(), size);
        if (!pm.isNull() && pm.size() != fit)
            pm = pm.scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The other modes' looks come from the style, as for any icon without images of its own
        // for them.
        if (mode != QIcon::Normal && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            pm = QApplication::style()->generatedIconPixmap(mode, pm, &option);
        }
        return pm;
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        QList<QSize> sizes;
        if (mode == QIcon::Normal && state == QIcon::Off)
            for (const Entry& e : entries_)
                sizes << e.size;
        return sizes;
    }

    bool isNull() override { return entries_.empty(); }
    QString key() const override { return QStringLiteral("orvex-files"); }
    // The copy takes along the pixmaps loaded so far.
    QIconEngine* clone() const override { return new FileIconEngine(*this); }

  private:
    struct Entry {
        QSize size;
        QString file;
        QPixmap pixmap; // null until first asked for
    };

    static int area(QSize s) { return s.width() * s.height(); }

    // No larger than `bound`, keeping the aspect; never scaled up.
    static QSize fitted(QSize size, QSize bound) {
        // For example, 64 x 64 within 24 x 48 becomes 24 x 24.
        if (size.width() > bound.width() || size.height() > bound.height())
            size.scale(bound, Qt::KeepAspectRatio);
        return size;
    }

    // Null only when there are no entries. The pointer leads into entries_, so that the caller can
    // store the loaded pixmap there.
    Entry* bestFor(QSize size) {
        Entry* best = nullptr;
        for (Entry& e : entries_) {
            if (!best) {
                best = &e;
                continue;
            }
            const int a = area(best->size), b = area(e.size), wanted = area(size);
            // Among entries that both cover the request the smaller wins, otherwise the larger.
            // For 24 x 24 (576) from 16, 32, 48 and 64: 32 beats 16, which is too small, then
            // stays ahead of 48 and 64. Equal areas keep the earlier entry.
            const bool bothLargeEnough = std::min(a, b) >= wanted;
            if (bothLargeEnough ? b < a : b > a)
                best = &e;
        }
        return best;
    }

    std::vector<Entry> entries_;
};

} // namespace

QIcon fileIcon(const QList<std::pair<int, QString>>& sizedFiles) {
    // QIcon takes ownership of the engine.
    return QIcon(new FileIconEngine(sizedFiles));
}

QIcon windowIcon() {
    initIconResources();
    QList<std::pair<int, QString>> files;
    for (const int side : {16, 32, 48, 64})
        files.push_back({side, QStringLiteral(":/icons/%1.png").arg(side)});
    return fileIcon(files);
}

} // namespace orvex
