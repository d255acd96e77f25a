/*
 * Asks the user the window's questions in modal dialogs, and keeps the last folder and the recent
 * files in a settings store. The two file choosers start from the remembered folder and update it
 * when a file is chosen, but they leave the recent list alone. Each question box turns the button
 * clicked into an enum value, and closing it without a choice gives the answer that discards or
 * overwrites nothing. Without a store nothing is remembered, and reading falls back to a default
 * folder or an empty list.
 */
#include "Dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>

namespace orvex {

namespace {

const QString kConfigFilter = QStringLiteral("Configurations (*.json);;All files (*)");
const QString kPdfFilter = QStringLiteral("PDF (*.pdf)");
const QString kCaption = QStringLiteral("ORVEX-01");

} // namespace

QString RecentFolder::folder() const {
    const QString kept = store_ ? store_->value(QLatin1String(kKey)).toString() : QString();
    // The folder may have been removed, or its drive unplugged, since it was stored.
    if (!kept.isEmpty() && QFileInfo(kept).isDir())
        return kept;
    // A file dialog given a folder that is not there opens in the working folder instead.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// Keeps the folder part only: "/a/b/c.json" stores "/a/b".
void RecentFolder::remember(const QString& file) {
    if (store_)
        store_->setValue(QLatin1String(kKey), QFileInfo(file).absolutePath());
}

// The cut applies on reading too, so a longer list in the store still yields at most kKept
// entries.
QStringList RecentFiles::files() const {
    return store_ ? store_->value(QLatin1String(kKey)).toStringList().mid(0, kKept) : QStringList();
}

// The path is made absolute first, so that a file given once by a relative path and once by a
// whole one is a single entry. Removing it before putting it in front moves a known file up:
// adding C to A, B, C gives C, A, B. A ninth file pushes out the oldest.
void RecentFiles::add(const QString& file) {
    const QString path = QFileInfo(file).absoluteFilePath();
    QStringList list = files();
    list.removeAll(path);
    list.prepend(path);
    keep(list.mid(0, kKept));
}

// Compares the text as given, without making it absolute, so pass an entry just as files()
// returned it. The store is written only if something was removed.
void RecentFiles::drop(const QString& file) {
    QStringList list = files();
    if (list.removeAll(file) > 0)
        keep(list);
}

void RecentFiles::keep(const QStringList& list) {
    if (store_)
        store_->setValue(QLatin1String(kKey), list);
}

QString ModalDialogs::fileToOpen(QWidget* parent) {
    const QString file = QFileDialog::getOpenFileName(parent, QStringLiteral("Open"),
                                                      recent_.folder(), kConfigFilter);
    // A cancelled dialog returns an empty name, which must not replace the folder remembered.
    if (!file.isEmpty())
        recent_.remember(file);
    return file;
}

QString ModalDialogs::fileToSave(QWidget* parent, const QString& suggested, bool pdf) {
    // A whole path keeps its own folder; a bare name such as "site.json" is placed in the
    // remembered one.
    const QString start =
        QFileInfo(suggested).isAbsolute() ? suggested : QDir(recent_.folder()).filePath(suggested);
    const QString file = QFileDialog::getSaveFileName(
        parent, pdf ? QStringLiteral("Export PDF") : QStringLiteral("Save As"), start,
        pdf ? kPdfFilter : kConfigFilter);
    if (!file.isEmpty())
        recent_.remember(file);
    return file;
}

Dialogs::BeforeClose ModalDialogs::askToSave(QWidget* parent, const QString& question) {
    QMessageBox box(QMessageBox::Warning, kCaption,
                    QStringLiteral("The configuration has changed since it was last read, "
                                   "written, opened or saved."),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setInformativeText(question);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        return BeforeClose::Save;
    case QMessageBox::Discard:
        return BeforeClose::Discard;
    // Takes Cancel, and with it Escape and the close box, so that leaving the question never
    // counts as Discard.
    default:
        return BeforeClose::Cancel;
    }
}

// The dialog works on the caller's own printer, so the choices accepted are already in it on
// return.
bool ModalDialogs::choosePrinter(QWidget* parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print"));
    return dialog.exec() == QDialog::Accepted;
}

QString keptWorkText(const QDateTime& kept, const QString& file) {
    const QString when = QLocale().toString(kept, QLocale::LongFormat);
    const QString from =
        file.isEmpty() ? QStringLiteral("It was not from a file.")
                       : QStringLiteral("It was from %1.").arg(QDir::toNativeSeparators(file));
    // One arg call fills both places at once, so a file name that contains "%1" or "%2" is shown
    // as it is and not filled in.
    return QStringLiteral("Changes that were not saved were kept when orvex-config last ended, "
                          "on %1. %2")
        .arg(when, from);
}

// Asked before the window shows. Escape and the close box restore: only Discard throws work
// away.
Dialogs::KeptWork ModalDialogs::askRestore(QWidget* parent, const QDateTime& kept,
                                           const QString& file) {
    QMessageBox box(QMessageBox::Question, kCaption, keptWorkText(kept, file),
                    QMessageBox::NoButton, parent);
    // The text holds a file name, which could otherwise be taken for rich text if it looks like
    // markup.
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(
        QStringLiteral("Restore shows them as they were; Discard throws them away."));
    QPushButton* restore = box.addButton(QStringLiteral("Restore"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Discard"), QMessageBox::DestructiveRole);
    box.setDefaultButton(restore);
    // Neither button has the reject role by which Qt would find one for Escape, so it has to be
    // named.
    box.setEscapeButton(restore);
    box.exec();
    // Buttons with captions of their own are told apart by pointer, not by what exec() returns.
    return box.clickedButton() == restore ? KeptWork::Restore : KeptWork::Discard;
}

// Cancel is the default and what Escape and the close box choose: Enter alone goes nowhere.
Dialogs::Answer ModalDialogs::confirm(QWidget* parent, const Confirmation& q) {
    QMessageBox box(QMessageBox::Warning, kCaption, q.text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(q.detail);
    QPushButton* go = box.addButton(q.go, QMessageBox::AcceptRole);
    // Stays null when the question offers no other way on, and the box then has two buttons.
    QPushButton* otherwise =
        q.otherwise.isEmpty() ? nullptr : box.addButton(q.otherwise, QMessageBox::ActionRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == go)
        return Answer::Go;
    // The null test comes first so that a missing button can never match a null clickedButton().
    // Whatever is left counts as Cancel.
    return otherwise && box.clickedButton() == otherwise ? Answer::Otherwise : Answer::Cancel;
}

} // namespace orvex
