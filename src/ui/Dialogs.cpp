#include "Dialogs.h"

#include "SheetPrint.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>
#include <QStandardPaths>

namespace orvex {

namespace {

const QString kConfigFilter = QStringLiteral("Configurations (*.json);;All files (*)");
const QString kPdfFilter = QStringLiteral("PDF (*.pdf)");

} // namespace

QString RecentFolder::folder() const {
    const QString kept = store_ ? store_->value(QLatin1String(kKey)).toString() : QString();
    if (!kept.isEmpty() && QFileInfo(kept).isDir())
        return kept;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void RecentFolder::remember(const QString& file) {
    if (store_)
        store_->setValue(QLatin1String(kKey), QFileInfo(file).absolutePath());
}

QString ModalDialogs::fileToOpen(QWidget* parent) {
    const QString file = QFileDialog::getOpenFileName(parent, QStringLiteral("Open"),
                                                      recent_.folder(), kConfigFilter);
    if (!file.isEmpty())
        recent_.remember(file);
    return file;
}

QString ModalDialogs::fileToSave(QWidget* parent, const QString& name, bool pdf) {
    const QString file = QFileDialog::getSaveFileName(
        parent, pdf ? QStringLiteral("Export PDF") : QStringLiteral("Save As"),
        QDir(recent_.folder()).filePath(name), pdf ? kPdfFilter : kConfigFilter);
    if (!file.isEmpty())
        recent_.remember(file);
    return file;
}

Dialogs::BeforeClose ModalDialogs::askBeforeClose(QWidget* parent) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("ORVEX-01"),
                    QStringLiteral("The configuration has changed since it was last read, "
                                   "written, opened or saved."),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setInformativeText(QStringLiteral("Save it before closing?"));
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        return BeforeClose::Save;
    case QMessageBox::Discard:
        return BeforeClose::Discard;
    default:
        return BeforeClose::Cancel;
    }
}

bool ModalDialogs::print(QWidget* parent, QTextDocument& document) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    printSheet(document, printer);
    return true;
}

} // namespace orvex
