/*
 * Edits the texts that accompany a panel's settings, in two modal dialogs that work on copies.
 * Each dialog is filled from a record in its constructor, and its widgets hold the edits until
 * site() or legends() builds a new record from them. OK leads to the dialog's own accept(), which
 * looks at the texts in order and keeps the dialog open at the first one refused. ModalDialogs
 * runs the dialog and hands back the new record, or nothing when it was not accepted, so a
 * cancelled edit changes nothing.
 */
#include "RecordDialogs.h"

#include "Record.h"
#include "TextField.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orvex {

namespace {

const QString kCaption = QStringLiteral("ORVEX-01");

QDialogButtonBox* okCancel(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    // accept() is virtual, so OK reaches the override in SiteDialog or LegendsDialog, which can
    // leave the dialog open; Cancel goes straight to reject() with no check.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// Starts hidden, so that the dialog shows no blank line until tell() has a problem to report.
QLabel* problemLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("lblProblem"));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->hide();
    return label;
}

// An empty `problem` hides the label again.
void tell(QLabel* label, const QString& problem) {
    label->setText(problem);
    label->setVisible(!problem.isEmpty());
}

// A legend's cell is edited in a box that takes no more than a legend's length.
class LegendDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base class picks the editor, a QLineEdit for text, and only such an editor gets the
    // limit. accept() still checks each legend, since one already in the table has not passed
    // through an editor.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setMaxLength(int(kLegendLength));
        return editor;
    }
};

// The flags leave out Qt::ItemIsEditable, so the cell is read-only but can still be selected.
QTableWidgetItem* shownItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

SiteDialog::SiteDialog(const SiteRecord& site, QWidget* parent) : QDialog(parent) {
    setWindowTitle(kCaption + QStringLiteral(" \u2014 Site"));
    setObjectName(QStringLiteral("dlgSite"));
    auto* form = new QFormLayout;
    // Box i belongs to kSiteFields[i] here, in site() and in accept(), so the table needs an entry
    // for each box, in a fixed order.
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        const files::SiteField& f = files::kSiteFields[i];
        auto* box = new TextField(files::qText(site.*f.text), this);
        box->setObjectName(QStringLiteral("txt%1").arg(QLatin1String(f.name)));
        box->setMaxLength(int(f.length));
        box->setAccessibleName(QLatin1String(f.name));
        box->setAccessibleDescription(QStringLiteral("Up to %1 characters").arg(f.length));
        // The & makes the first letter of the name a shortcut: the form layout ties the label to
        // its box, so the shortcut moves focus there.
        form->addRow(QStringLiteral("&%1:").arg(QLatin1String(f.name)), box);
        boxes_[i] = box;
    }
    problem_ = problemLabel(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Kept in the file and printed on the sheet; "
                                                "the panel holds none of it."),
                                 this));
    layout->addLayout(form);
    layout->addWidget(problem_);
    layout->addWidget(okCancel(this));
    boxes_[0]->setMinimumWidth(fontMetrics().averageCharWidth() * 48);
}

// Trims each text, so a box holding only spaces gives an empty one. accept() checks the text
// untrimmed, so it also sees the spaces that are dropped here.
SiteRecord SiteDialog::site() const {
    SiteRecord s;
    for (std::size_t i = 0; i < boxes_.size(); ++i)
        s.*files::kSiteFields[i].text = boxes_[i]->text().trimmed().toStdString();
    return s;
}

QString SiteDialog::problem() const {
    return problem_->text();
}

void SiteDialog::accept() {
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        const files::SiteField& f = files::kSiteFields[i];
        if (const auto refusal = files::plainTextRefusal(boxes_[i]->text(), f.length)) {
            tell(problem_, QStringLiteral("%1: expected %2.").arg(QLatin1String(f.name), *refusal));
            boxes_[i]->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    QDialog::accept();
}

LegendsDialog::LegendsDialog(const Legends& legends, const Dialogs::Shown& shown, int first,
                             QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(kCaption + QStringLiteral(" \u2014 Legends"));
    setObjectName(QStringLiteral("dlgLegends"));
    table_ = new QTableWidget(kInputCount, 4, this);
    table_->setObjectName(QStringLiteral("tblLegends"));
    table_->setAccessibleName(QStringLiteral("Legends"));
    table_->setHorizontalHeaderLabels({QStringLiteral("Input"), QStringLiteral("Legend"),
                                       QStringLiteral("Role"), QStringLiteral("Contact")});
    table_->verticalHeader()->hide();
    table_->setItemDelegateForColumn(kLegendColumn, new LegendDelegate(table_));
    // Row n - 1 holds input n: INPUT 1 is row 0. legends() and accept() count the same way.
    for (int n = 1; n <= kInputCount; ++n) {
        const std::size_t i = std::size_t(n - 1);
        table_->setItem(n - 1, 0, shownItem(QStringLiteral("INPUT %1").arg(n)));
        table_->setItem(n - 1, kLegendColumn, new QTableWidgetItem(files::qText(legends[i])));
        table_->setItem(n - 1, 2, shownItem(shown[i].role));
        table_->setItem(n - 1, 3, shownItem(shown[i].contact));
    }
    table_->resizeColumnsToContents();
    // Comes after resizeColumnsToContents(), which would otherwise fit the column to the present
    // legends and leave little room to type a longer one.
    table_->setColumnWidth(kLegendColumn, fontMetrics().averageCharWidth() * int(kLegendLength));
    table_->horizontalHeader()->setStretchLastSection(true);
    // `first` counts inputs from 1: 10 makes the legend cell of row 9 current, and the scroll then
    // centres it.
    table_->setCurrentCell(first - 1, kLegendColumn);
    table_->scrollToItem(table_->currentItem(), QAbstractItemView::PositionAtCenter);
    problem_ = problemLabel(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("What each input is: its legend is kept in the "
                                                "file and printed on the sheet and the strips."),
                                 this));
    layout->addWidget(table_);
    layout->addWidget(problem_);
    layout->addWidget(okCancel(this));
    resize(table_->horizontalHeader()->length() + 80, 560);
}

Legends LegendsDialog::legends() const {
    Legends out;
    for (int n = 1; n <= kInputCount; ++n)
        out[std::size_t(n - 1)] =
            table_->item(n - 1, kLegendColumn)->text().trimmed().toStdString();
    return out;
}

QString LegendsDialog::problem() const {
    return problem_->text();
}

// Makes the refused legend's cell current, so the table shows which one is meant, and returns
// without QDialog::accept(), which would close the dialog.
void LegendsDialog::accept() {
    for (int n = 1; n <= kInputCount; ++n) {
        QTableWidgetItem* cell = table_->item(n - 1, kLegendColumn);
        if (const auto refusal = files::plainTextRefusal(cell->text(), kLegendLength)) {
            tell(problem_, QStringLiteral("INPUT %1: expected %2.").arg(n).arg(*refusal));
            table_->setCurrentItem(cell);
            table_->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    QDialog::accept();
}

// Blocks until the dialog ends. The texts are read while the dialog still lives on the stack, and
// have passed its accept() by then.
std::optional<SiteRecord> ModalDialogs::editSite(QWidget* parent, const SiteRecord& site) {
    SiteDialog dialog(site, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.site();
}

std::optional<Legends> ModalDialogs::editLegends(QWidget* parent, const Legends& legends,
                                                 const Shown& shown, int first) {
    LegendsDialog dialog(legends, shown, first, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.legends();
}

} // namespace orvex
