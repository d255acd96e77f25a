/*
 * Moves configurations between the editor, files, printers and PDFs, and asks before unsaved work
 * is lost. Opening parses the whole file before the editor is touched, then loads it, marks the
 * history clean and holds the path for the next save. Saving and PDF output build their bytes in
 * memory and go through writeOrTell(), which reports a failure. file_ is where Save writes and
 * source_ is what the sheet names as origin; they are set separately, since a panel can be the
 * source while a file is held. The dialogs must be set before a command that asks the user.
 */
#include "FileCommands.h"

#include "EditHistory.h"
#include "Messages.h"
#include "OutsideText.h"
#include "PanelEditor.h"
#include "Record.h"
#include "Report.h"
#include "SheetPrint.h"
#include "StripPrint.h"
#include "WholeFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrinter>
#include <QSettings>
#include <QTextDocument>

namespace orvex {

namespace {

// Enough to see what a file says; a file of any size cannot fill the box.
constexpr int kQuotedTexts = 8;
constexpr std::size_t kQuotedLength = 64; // with its indent and marks, within a line of the box

QString fileSource(const QString& path) {
    return QStringLiteral("file ") + QFileInfo(path).absoluteFilePath();
}

// A single ampersand in a menu text marks the shortcut letter and is not drawn, so "R&D.json" is
// passed as "R&&D.json" to read as it is.
QString menuText(const QString& text) {
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

// With ten texts, the first eight are quoted and a last line says "(and 2 more)".
QStringList quotedFromFile(const QStringList& texts) {
    QStringList out;
    for (const QString& t : texts.mid(0, kQuotedTexts))
        out << QStringLiteral("  \u201c%1\u201d")
                   .arg(QString::fromStdString(outsideText(t.toStdString(), kQuotedLength)));
    if (texts.size() > kQuotedTexts)
        out << QStringLiteral("  (and %1 more)").arg(texts.size() - kQuotedTexts);
    return out;
}

FileCommands::FileCommands(QWidget& window, PanelEditor& editor, EditHistory& history,
                           MessageSink& messages, QObject* parent)
    : QObject(parent), window_(window), editor_(editor), history_(history), messages_(messages) {}

files::ConfigFile FileCommands::configuration() const {
    files::ConfigFile f;
    f.address = editor_.currentAddress();
    f.model = editor_.model();
    f.record = editor_.record();
    return f;
}

QString FileCommands::keptOverRead() const {
    const PanelRecord& r = editor_.record();
    if (r.empty())
        return {};
    // The record is not empty here, so an empty site means that it is the legends that are kept.
    const QString what = r.site.empty()   ? QStringLiteral("legends")
                         : r.hasLegends() ? QStringLiteral("site and legends")
                                          : QStringLiteral("site");
    return QStringLiteral("The %1 on screen are kept: the panel holds none of them, and Save "
                          "writes them with what was read.")
        .arg(what);
}

// The source is set before the history is marked, because marking can emit cleanChanged and a slot
// may then ask for source().
void FileCommands::matches(const QString& source) {
    source_ = source;
    history_.markClean();
}

void FileCommands::matchesPanel(const QString& source) {
    source_ = source;
    history_.markPanelClean();
}

// Marking the work unsaved comes last and holds even if the state equals the file's, so closing
// asks until it is saved or otherwise marked clean.
void FileCommands::takeBack(const QString& file, const QString& source) {
    source_ = source;
    holdFile(file);
    history_.markUnsaved();
}

// An empty path lets go of the file, and the next save then asks for a name. Others are made
// absolute, so that a later change of the working directory cannot send a save elsewhere. Holding
// the same file again still adds it to the recent ones but emits nothing.
void FileCommands::holdFile(const QString& path) {
    const QString absolute = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    if (!absolute.isEmpty())
        recent_.add(absolute);
    if (std::exchange(file_, absolute) != absolute)
        emit fileChanged();
}

void FileCommands::tellFailure(const QString& text, const QString& detail) {
    messages_.show(MessageSink::Icon::Error, text, detail);
}

// True means that the caller may go on and replace or close what is on screen. An answer of Save
// counts only once the file is written: a cancelled file dialog or a failed write gives false, and
// the work stays.
bool FileCommands::mayReplace(const QString& question) {
    if (history_.isClean())
        return true;
    switch (dialogs_->askToSave(&window_, question)) {
    case Dialogs::BeforeClose::Save:
        return save();
    case Dialogs::BeforeClose::Discard:
        return true;
    case Dialogs::BeforeClose::Cancel:
        return false;
    }
    return false;
}

void FileCommands::open() {
    if (!mayReplace(QStringLiteral("Save it before opening another?")))
        return;
    const QString path = dialogs_->fileToOpen(&window_);
    if (!path.isEmpty())
        openFile(path);
}

// Strict, as orvexctl is: a file refused changes nothing on screen.
bool FileCommands::openFile(const QString& path) {
    files::FileRead read = files::readRegularFile(path);
    // The recent list is searched by absolute path, the form in which holdFile() adds its entries.
    // A missing file that is not listed falls through to the general failure below.
    if (read.problem == files::FileRead::Problem::Missing &&
        recent_.files().contains(QFileInfo(path).absoluteFilePath())) {
        recent_.drop(QFileInfo(path).absoluteFilePath());
        tellFailure(QStringLiteral("The file was not opened."),
                    path + QStringLiteral(": it is gone, and no longer listed in Open Recent."));
        return false;
    }
    if (read.problem != files::FileRead::Problem::None) {
        tellFailure(QStringLiteral("The file was not opened."),
                    path + QStringLiteral(": ") + read.reason);
        return false;
    }
    auto parsed = files::fromJson(read.bytes, path);
    if (const auto* e = std::get_if<files::FileError>(&parsed)) {
        tellFailure(QStringLiteral("The file was not opened."), e->text());
        return false;
    }
    const files::ConfigFile& file = std::get<files::ConfigFile>(parsed);
    // The name has to be set before load(), whose change takes it for its undo step. It is set
    // only after the file has parsed, as a refused file would otherwise leave "Open" behind for
    // the next unrelated edit.
    history_.nameNext(QStringLiteral("Open"));
    editor_.load(file.model, file.record);
    // Marking clean takes a snapshot of the editor, so it has to follow the load. Values the
    // editor altered on loading are then part of the clean state, and tellShownOtherwise() is what
    // reports them.
    matches(fileSource(path));
    holdFile(path);
    tellShownOtherwise(file);
    return true;
}

// What the file holds that the window shows otherwise is written as shown: the user is told.
// What the file says of itself is quoted as the file's, not told as the program's finding.
void FileCommands::tellShownOtherwise(const files::ConfigFile& file) {
    // Starting from a copy of the file and replacing just the model keeps the address and the
    // record from showing up as differences.
    files::ConfigFile shown = file;
    shown.model = editor_.model();
    const QStringList otherwise = files::differences(file, shown);
    if (otherwise.isEmpty() && file.unknown.isEmpty())
        return;
    QStringList detail;
    if (!otherwise.isEmpty())
        detail << QStringLiteral("Each is shown, and will be written, as follows:") << otherwise;
    if (!file.unknown.isEmpty()) {
        if (!detail.isEmpty())
            detail << QString();
        detail << QStringLiteral("The file itself notes, of the panel it was read from (quoted "
                                 "as the file says it, not checked here):")
               << quotedFromFile(file.unknown);
    }
    messages_.show(MessageSink::Icon::Information,
                   QStringLiteral("Some values of the file cannot be shown."),
                   detail.join(QLatin1Char('\n')));
}

void FileCommands::fillRecentMenu(QMenu& menu) {
    menu.clear();
    int shown = 0;
    for (const QString& path : recent_.files()) {
        const QFileInfo info(path);
        const QString where = QDir::toNativeSeparators(info.absolutePath());
        if (!info.exists()) {
            recent_.drop(path);
            menu.addAction(
                    menuText(QStringLiteral("%1 (in %2) is gone").arg(info.fileName(), where)))
                ->setEnabled(false);
            continue;
        }
        // Only files that exist take a number: with the second of three gone, the other two are &1
        // and &2.
        ++shown;
        // The two names go in with one arg() call, so a file name that itself contains "%3" is not
        // taken for a placeholder. They are escaped one by one, which leaves the leading ampersand
        // as the mark of the shortcut digit.
        QAction* entry = menu.addAction(QStringLiteral("&%1 %2 (in %3)")
                                            .arg(shown)
                                            .arg(menuText(info.fileName()), menuText(where)));
        // The path is captured by value because the action outlives this loop. The file may vanish
        // while the menu is open, which openFile() checks again.
        connect(entry, &QAction::triggered, this, [this, path] {
            if (mayReplace(QStringLiteral("Save it before opening another?")))
                openFile(path);
        });
    }
    if (menu.isEmpty())
        menu.addAction(QStringLiteral("No files yet"))->setEnabled(false);
}

// The file held, in its folder; else a name for the panel, in the folder last used.
QString FileCommands::suggested(const char* extension) const {
    // Only the last suffix is replaced: a held "hall.v2.json" suggests "hall.v2.pdf" for a PDF.
    // With no file and a panel at address 3, the name is "orvex-panel-3.pdf".
    if (!file_.isEmpty()) {
        const QFileInfo info(file_);
        return info.dir().filePath(info.completeBaseName() + QLatin1Char('.') +
                                   QLatin1String(extension));
    }
    return QStringLiteral("orvex-panel-%1.%2")
        .arg(editor_.currentAddress())
        .arg(QLatin1String(extension));
}

bool FileCommands::save() {
    return file_.isEmpty() ? saveAs() : saveTo(file_);
}

// A cancelled dialog gives an empty path and so false, which mayReplace() takes as a reason to
// stop.
bool FileCommands::saveAs() {
    const QString path = dialogs_->fileToSave(&window_, suggested("json"), false);
    return !path.isEmpty() && saveTo(path);
}

// Whole or not at all, keeping an old file's owner, group and mode: the old file stays as it
// was when anything fails, and the failure is told. A device or a FIFO is not a file to write.
bool FileCommands::writeOrTell(const QString& path, const QByteArray& bytes,
                               const QString& failed) {
    // Each step runs only while no problem is known, so the first one found is the one told, and a
    // path that was refused never reaches writeWhole().
    files::WriteProblem problem;
    if (files::isOtherThanFile(path))
        problem = QStringLiteral("%1: not a regular file").arg(path);
    if (!problem)
        problem = files::checkReplaceable(path);
    if (!problem)
        problem = files::writeWhole(path, bytes);
    if (problem)
        tellFailure(failed, *problem);
    return !problem;
}

// Clean state, source and held file change only after the write has succeeded. After a failed Save
// As the window still holds its former file and still counts as unsaved.
bool FileCommands::saveTo(const QString& path) {
    if (!writeOrTell(path, files::toJson(configuration()),
                     QStringLiteral("The file was not saved.")))
        return false;
    matches(fileSource(path));
    holdFile(path);
    return true;
}

files::Sheet FileCommands::sheet() const {
    // A changed configuration from a file reads "file /srv/p.json, changed on screen since", so
    // the sheet does not pass screen edits off as the file's content.
    QString source = source_.isEmpty() ? QStringLiteral("the window, as started") : source_;
    if (!history_.isClean())
        source += QStringLiteral(", changed on screen since");
    const QString program =
        QStringLiteral("orvex-config %1").arg(QCoreApplication::applicationVersion());
    // Trimming removes the space left after the program's name when the application has no version
    // set.
    return files::commissioningSheet(configuration(),
                                     {source, QDateTime::currentDateTime(), program.trimmed()});
}

// "Print to File (PDF)" is written as Export PDF writes, whole or not at all.
void FileCommands::print() {
    QPrinter printer(QPrinter::HighResolution);
    if (!dialogs_->choosePrinter(&window_, printer))
        return;
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        // The layout is copied here and lives until exportPdfTo() returns, which takes it by
        // pointer. Nothing is painted on the printer on this path, so the file is written by
        // writeOrTell() alone.
        const QPageLayout chosen = printer.pageLayout();
        exportPdfTo(printer.outputFileName(), &chosen);
        return;
    }
    QTextDocument document;
    setSheet(document, sheet());
    printSheet(document, printer);
}

files::CellSize FileCommands::cellSize() const {
    const QString kept =
        store_ ? store_->value(QStringLiteral("Legends/Cell")).toString() : QString();
    // A kept text that does not parse as a cell size falls back to the default, without a message.
    return files::parseCellSize(kept).value_or(files::kDefaultCell);
}

// As Print: "Print to File (PDF)" is written whole or not at all.
void FileCommands::printLegends() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("ORVEX-01 legend strips"));
    if (!dialogs_->choosePrinter(&window_, printer))
        return;
    // Declared outside both branches because the warnings are read after printing, whichever
    // device was used.
    files::LegendStrips strips;
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        QByteArray pdf;
        {
            // The block ends the writer and then the buffer it writes to, before the bytes are
            // handed on.
            QBuffer buffer(&pdf);
            buffer.open(QIODevice::WriteOnly);
            QPdfWriter writer(&buffer);
            writer.setPageLayout(printer.pageLayout());
            writer.setTitle(QStringLiteral("ORVEX-01 legend strips"));
            writer.setCreator(QStringLiteral("orvex-config"));
            // The strips are made for the same device that prints them, here the PDF writer and in
            // the other branch the printer.
            strips = stripsFor(configuration(), cellSize(), writer);
            printStrips(strips, writer);
        }
        if (!writeOrTell(printer.outputFileName(), pdf,
                         QStringLiteral("The legend strips were not written.")))
            return;
    } else {
        strips = stripsFor(configuration(), cellSize(), printer);
        printStrips(strips, printer);
    }
    // This comes after the output and cannot stop it. When the PDF could not be written, the
    // function has already returned and only that failure is told.
    if (!strips.warnings.isEmpty())
        messages_.show(MessageSink::Icon::Information,
                       QStringLiteral("Some legends are printed smaller than reads well."),
                       strips.warnings.join(QLatin1Char('\n')));
}

void FileCommands::exportPdf() {
    const QString path = dialogs_->fileToSave(&window_, suggested("pdf"), true);
    if (!path.isEmpty())
        exportPdfTo(path);
}

// Without a layout, as from Export PDF, the pages follow the user's locale; printing to a PDF
// passes the layout chosen in the print dialog.
bool FileCommands::exportPdfTo(const QString& path, const QPageLayout* layout) {
    QTextDocument document;
    setSheet(document, sheet());
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageLayout(layout ? *layout : sheetPageLayout(QLocale()));
        writer.setTitle(document.metaInformation(QTextDocument::DocumentTitle));
        writer.setCreator(QStringLiteral("orvex-config"));
        printSheet(document, writer);
    }
    return writeOrTell(path, pdf, QStringLiteral("The PDF was not written."));
}

void FileCommands::editSite() {
    const std::optional<SiteRecord> site = dialogs_->editSite(&window_, editor_.record().site);
    // No value means the dialog was given up. An unchanged site also returns before the naming,
    // since a name with no change to take it would end up on the next edit.
    if (!site || *site == editor_.record().site)
        return;
    history_.nameNext(QStringLiteral("Site"));
    editor_.setSite(*site);
}

void FileCommands::editLegends(int first) {
    Dialogs::Shown shown;
    const ConfigModel m = editor_.model();
    // One index runs through both lists, so entry i describes input i of the model. A role other
    // than Fault is shown as "Indicator".
    for (std::size_t i = 0; i < shown.size(); ++i)
        shown[i] = {
            m.inputs[i].role == Role::Fault ? QStringLiteral("Alarm") : QStringLiteral("Indicator"),
            m.inputs[i].contact == Contact::No ? QStringLiteral("NO") : QStringLiteral("NC")};
    const std::optional<Legends> legends =
        dialogs_->editLegends(&window_, editor_.record().legends, shown, first);
    if (!legends)
        return;
    // The dialog's legends go into a copy of the current record, which keeps the site as it is.
    // The copy is then compared with the original to find what changed.
    PanelRecord record = editor_.record();
    record.legends = *legends;
    const QStringList changed = files::recordDifferences(editor_.record(), record);
    if (changed.isEmpty())
        return;
    // One change names the step by the text before its first colon, which leaves the values out of
    // the undo menu; three changes give "3 legends".
    history_.nameNext(changed.size() == 1 ? changed.first().section(QLatin1Char(':'), 0, 0)
                                          : QStringLiteral("%1 legends").arg(changed.size()));
    editor_.setRecord(record);
}

bool FileCommands::mayClose() {
    return mayReplace(QStringLiteral("Save it before closing?"));
}

} // namespace orvex
