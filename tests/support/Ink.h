#pragma once

#include <QImage>
#include <QLabel>
#include <QString>
#include <QTabBar>

#include <algorithm>

namespace orvex::test {

// The darkest grey, 0 (black) to 255 (white), in `area` of `image`.
inline int darkestGrey(const QImage& image, const QRect& area) {
    int darkest = 255;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

// The darkest grey of the text of tab `index` as the tab row draws it: its caption's box, centred
// in the tab, clear of the tab's frame.
inline int tabInk(QTabBar& tabs, int index) {
    const QImage image = tabs.grab().toImage();
    const qreal scale = image.devicePixelRatio();
    QRect text(QPoint(), tabs.fontMetrics().size(Qt::TextSingleLine, tabs.tabText(index)));
    text.moveCenter(tabs.tabRect(index).center());
    const QRect r = text.adjusted(-1, -1, 1, 1);
    return darkestGrey(image, QRect((r.topLeft() * scale), (r.size() * scale)));
}

// The label under `root` whose text is drawn lightest, as the darkest grey each label shows, with
// its name: bold captions and empty labels left out. Text in the palette's own colour is as dark
// as the font engine draws it.
struct LabelInk {
    int grey = -1;
    QString label;
};
inline LabelInk lightestLabelInk(QWidget* root) {
    LabelInk lightest;
    for (QLabel* l : root->findChildren<QLabel*>()) {
        if (l->text().isEmpty() || l->font().bold() || !l->isVisibleTo(l->window()))
            continue;
        const QImage image = l->grab().toImage();
        const int grey = darkestGrey(image, image.rect());
        if (grey > lightest.grey)
            lightest = {grey, l->objectName() + QStringLiteral(" \"") + l->text() + u'"'};
    }
    return lightest;
}

// The darkest grey an ordinary caption must reach: about 10 from FreeType, 30 from DirectWrite.
inline constexpr int kDarkText = 48;

// How much lighter a disabled tab's text must be, at its darkest, than enabled text's darkest:
// Fusion draws the one at 190 and the other at 10 or less.
inline constexpr int kFainter = 100;

// What is wrong with the ink of the labels under `root`, or nothing.
inline QString lightText(QWidget* root) {
    const LabelInk lightest = lightestLabelInk(root);
    qInfo("lightest label: %s at %d", qPrintable(lightest.label), lightest.grey);
    if (lightest.label.isEmpty())
        return QStringLiteral("no label");
    if (lightest.grey > kDarkText)
        return QStringLiteral("%1 at %2").arg(lightest.label).arg(lightest.grey);
    return {};
}

// What is wrong with the grey of the disabled tabs of `tabs`, against the enabled tab `enabled`
// (not on view) and the labels under `root`, or nothing.
inline QString unfadedTabs(QWidget* root, QTabBar& tabs, int enabled) {
    const int enabledInk = std::max(tabInk(tabs, enabled), lightestLabelInk(root).grey);
    QString unfaded;
    for (int p = 0; p < tabs.count(); ++p) {
        if (tabs.isTabEnabled(p))
            continue;
        const int disabled = tabInk(tabs, p);
        qInfo("disabled tab %d at %d, enabled text at %d", p, disabled, enabledInk);
        if (disabled < enabledInk + kFainter)
            unfaded += QStringLiteral("tab %1 at %2; ").arg(p).arg(disabled);
    }
    return unfaded;
}

} // namespace orvex::test
