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

// A word in pieces of at most `width`, broken after a '/'; a piece without one stays whole up to
// `hard`, and is cut there beyond it.
QStringList pieces(QString word, qsizetype width, qsizetype hard) {
    QStringList out;
    while (word.size() > width) {
        qsizetype cut = word.lastIndexOf(QLatin1Char('/'), width - 1) + 1;
        if (cut <= 0)
            cut = word.size() <= hard ? word.size() : hard;
        if (cut >= word.size())
            break;
        out << word.left(cut);
        word = word.mid(cut);
    }
    return out << word;
}

QStringList wrappedLine(const QString& line, qsizetype columns) {
    const qsizetype hard = 2 * columns;
    if (line.startsWith(QLatin1String("  ")))
        return pieces(line, hard, hard);
    QStringList out;
    QString current;
    for (const QString& word : line.split(QLatin1Char(' '))) {
        if (!current.isEmpty() && current.size() + 1 + word.size() <= columns) {
            current += QLatin1Char(' ') + word;
            continue;
        }
        if (!current.isEmpty())
            out << current;
        QStringList parts = pieces(word, columns, hard);
        current = parts.takeLast();
        out << parts;
    }
    return out << current;
}

} // namespace

QString wrappedDetail(const QString& text, int columns) {
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        lines << wrappedLine(line, std::max(columns, 1));
    return lines.join(QLatin1Char('\n'));
}

std::unique_ptr<QMessageBox> MessageBoxSink::makeBox(QWidget* parent, Icon icon,
                                                     const QString& text, const QString& detail) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(QStringLiteral("ORVEX-01"));
    box->setTextFormat(Qt::PlainText);
    box->setText(bounded(text, kMaxShownText));
    box->setIcon(boxIcon(icon));
    if (!detail.isEmpty()) {
        box->setInformativeText(wrappedDetail(bounded(detail, kMaxShownText), kDetailColumns));
        // QMessageBox leaves the informative text to Qt's guess whether it is rich text, and
        // would wrap it inside paths.
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(false);
        }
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
