#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>

namespace orvex::test {

// Every caption under `root` that is wider than its control has room for, with the two widths:
// a button's text beside its indicator or within its margins, a label's text in its contents,
// a frame's title across it. Labels that wrap are left out.
inline QStringList clippedCaptions(const QWidget* root) {
    QStringList clipped;
    const auto check = [&clipped](const QWidget* w, const QString& caption, int needed, int room) {
        if (needed > room)
            clipped << QStringLiteral("%1 \"%2\": %3 > %4")
                           .arg(w->objectName(), caption)
                           .arg(needed)
                           .arg(room);
    };
    const auto textOf = [](QString text) { return text.remove(QLatin1Char('&')); };
    for (const QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
        if (b->text().isEmpty() || !b->isVisibleTo(b->window()))
            continue;
        const QString text = textOf(b->text());
        const int advance = b->fontMetrics().horizontalAdvance(text);
        QStyle* style = b->style();
        int needed = advance;
        if (qobject_cast<const QCheckBox*>(b))
            needed += style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) +
                      style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
        else if (qobject_cast<const QRadioButton*>(b))
            needed += style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b) +
                      style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b);
        int room = b->contentsRect().width();
        if (const auto* push = qobject_cast<const QPushButton*>(b)) {
            // Where the style draws a push button's text: inside its frame.
            QStyleOptionButton option;
            option.initFrom(push);
            option.text = push->text();
            room = style->subElementRect(QStyle::SE_PushButtonContents, &option, push).width();
        }
        check(b, text, needed, room);
    }
    for (const QLabel* l : root->findChildren<QLabel*>())
        if (!l->text().isEmpty() && !l->wordWrap() && l->isVisibleTo(l->window()))
            check(l, l->text(), l->fontMetrics().horizontalAdvance(l->text()),
                  l->contentsRect().width());
    for (const QGroupBox* g : root->findChildren<QGroupBox*>())
        if (!g->title().isEmpty())
            check(g, g->title(), g->fontMetrics().horizontalAdvance(textOf(g->title())),
                  g->contentsRect().width());
    return clipped;
}

} // namespace orvex::test
