#include "Messages.h"

#include "OutsideText.h"

#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>

namespace orvex {

namespace {

QMessageBox::Icon boxIcon(MessageSink::Icon icon) {
    switch (icon) {
    case MessageSink::Icon::None:
        break;
    case MessageSink::Icon::Information:
        return QMessageBox::Information;
    case MessageSink::Icon::Error:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// The caption in a title bar's larger bold face, and room for the bar's buttons.
int minimumWidth(const QMessageBox& box) {
    QFont title = box.font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.25);
    return QFontMetrics(title).horizontalAdvance(box.windowTitle()) +
           MessageBoxSink::kTitleBarButtons;
}

QString bounded(const QString& text, int max) {
    return QString::fromStdString(shortened(text.toStdString(), std::size_t(max)));
}

} // namespace

std::unique_ptr<QMessageBox> MessageBoxSink::makeBox(QWidget* parent, Icon icon,
                                                     const QString& text, const QString& detail) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(QStringLiteral("ORVEX-01"));
    box->setTextFormat(Qt::PlainText);
    box->setText(bounded(text, kMaxShownText));
    box->setIcon(boxIcon(icon));
    if (!detail.isEmpty()) {
        box->setInformativeText(bounded(detail, kMaxShownText));
        // QMessageBox leaves the informative text to Qt's guess whether it is rich text.
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
            label->setTextFormat(Qt::PlainText);
    }
    box->setStandardButtons(QMessageBox::Ok);
    // Wide enough that a window manager need not shorten the caption to fit its title bar.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(
            new QSpacerItem(minimumWidth(*box), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
            grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}

void MessageBoxSink::show(Icon icon, const QString& text, const QString& detail) {
    makeBox(parent_, icon, text, detail)->exec();
}

QString plainToolTip(const QString& text) {
    return QStringLiteral("<p style=\"white-space:pre\">%1</p>")
        .arg(QString::fromStdString(shortened(text.toStdString())).toHtmlEscaped());
}

} // namespace orvex
