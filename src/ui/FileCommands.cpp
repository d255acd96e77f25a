#include "FileCommands.h"

#include "Dialogs.h"
#include "EditHistory.h"
#include "Messages.h"
#include "PanelEditor.h"
#include "Report.h"
#include "SheetPrint.h"
#include "WholeFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QPdfWriter>
#include <QTextDocument>

namespace orvex {

FileCommands::FileCommands(QWidget& window, PanelEditor& editor, EditHistory& history,
                           MessageSink& messages, QObject* parent)
    : QObject(parent), window_(window), editor_(editor), history_(history), messages_(messages) {}

files::ConfigFile FileCommands::configuration() const {
    files::ConfigFile f;
    f.address = editor_.currentAddress();
    f.model = editor_.model();
    return f;
}

void FileCommands::matches(const QString& source) {
    source_ = source;
    history_.markClean();
}

void FileCommands::tellFailure(const QString& text, const QString& detail) {
    messages_.show(MessageSink::Icon::Error, text, detail);
}

// Strict, as orvexctl is: a file refused changes nothing on screen.
void FileCommands::open() {
    const QString path = dialogs_->fileToOpen(&window_);
    if (path.isEmpty())
        return;
    files::FileRead read = files::readRegularFile(path);
    if (read.problem != files::FileRead::Problem::None)
        return tellFailure(QStringLiteral("The file was not opened."),
                           path + QStringLiteral(": ") + read.reason);
    auto parsed = files::fromJson(read.bytes, path);
    if (const auto* e = std::get_if<files::FileError>(&parsed))
        return tellFailure(QStringLiteral("The file was not opened."), e->text());
    const files::ConfigFile& file = std::get<files::ConfigFile>(parsed);
    history_.nameNext(QStringLiteral("Open"));
    editor_.load(file.model);
    matches(QStringLiteral("file ") + QFileInfo(path).absoluteFilePath());
    // What the file holds that the window shows otherwise is written as shown: the user is told.
    QStringList otherwise = file.unknown;
    files::ConfigFile shown = file;
    shown.model = editor_.model();
    for (const QString& d : files::differences(file, shown))
        otherwise << d;
    if (!otherwise.isEmpty())
        messages_.show(MessageSink::Icon::Information,
                       QStringLiteral("Some values of the file cannot be shown."),
                       QStringLiteral("Each is shown, and will be written, as follows:\n") +
                           otherwise.join(QLatin1Char('\n')));
}

QString FileCommands::suggestedName(const char* extension) const {
    return QStringLiteral("orvex-panel-%1.%2")
        .arg(editor_.currentAddress())
        .arg(QLatin1String(extension));
}

bool FileCommands::saveAs() {
    const QString path = dialogs_->fileToSave(&window_, suggestedName("json"), false);
    return !path.isEmpty() && saveTo(path);
}

// Whole or not at all, keeping an old file's owner, group and mode: the old file stays as it
// was when anything fails, and the failure is told.
bool FileCommands::writeOrTell(const QString& path, const QByteArray& bytes,
                               const QString& failed) {
    files::WriteProblem problem = files::checkReplaceable(path);
    if (!problem)
        problem = files::writeWhole(path, bytes);
    if (problem)
        tellFailure(failed, *problem);
    return !problem;
}

bool FileCommands::saveTo(const QString& path) {
    if (!writeOrTell(path, files::toJson(configuration()),
                     QStringLiteral("The file was not saved.")))
        return false;
    matches(QStringLiteral("file ") + QFileInfo(path).absoluteFilePath());
    return true;
}

files::Sheet FileCommands::sheet() const {
    QString source = source_.isEmpty() ? QStringLiteral("the window, as started") : source_;
    if (!history_.isClean())
        source += QStringLiteral(", changed on screen since");
    const QString program =
        QStringLiteral("orvex-config %1").arg(QCoreApplication::applicationVersion());
    return files::commissioningSheet(configuration(),
                                     {source, QDateTime::currentDateTime(), program.trimmed()});
}

void FileCommands::print() {
    QTextDocument document;
    setSheet(document, sheet());
    dialogs_->print(&window_, document);
}

void FileCommands::exportPdf() {
    const QString path = dialogs_->fileToSave(&window_, suggestedName("pdf"), true);
    if (!path.isEmpty())
        exportPdfTo(path);
}

bool FileCommands::exportPdfTo(const QString& path) {
    QTextDocument document;
    setSheet(document, sheet());
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(document.metaInformation(QTextDocument::DocumentTitle));
        writer.setCreator(QStringLiteral("orvex-config"));
        printSheet(document, writer);
    }
    return writeOrTell(path, pdf, QStringLiteral("The PDF was not written."));
}

bool FileCommands::mayClose() {
    if (history_.isClean())
        return true;
    switch (dialogs_->askBeforeClose(&window_)) {
    case Dialogs::BeforeClose::Save:
        return saveAs();
    case Dialogs::BeforeClose::Discard:
        return true;
    case Dialogs::BeforeClose::Cancel:
        return false;
    }
    return false;
}

} // namespace orvex
