#pragma once

#include "ConfigFile.h"
#include "Sheet.h"

#include <QObject>
#include <QString>

class QWidget;

namespace orvex {

class Dialogs;
class EditHistory;
class MessageSink;
class PanelEditor;

// The window's File commands: Open, Save As, Print and Export PDF, over the one state, with
// the files orvexctl reads and writes, and the question before closing a changed configuration.
class FileCommands : public QObject {
    Q_OBJECT
  public:
    FileCommands(QWidget& window, PanelEditor& editor, EditHistory& history, MessageSink& messages,
                 QObject* parent = nullptr);

    void setDialogs(Dialogs& dialogs) { dialogs_ = &dialogs; }

    void open();
    // True once the file is written.
    bool saveAs();
    void print();
    void exportPdf();
    // Whether the window may close: at once when nothing changed since the configuration was
    // last read, written, opened or saved; else as the user answers.
    [[nodiscard]] bool mayClose();

    // What is on screen is what `source` holds ("panel at address 1 on Com3 (/dev/ttyUSB0)").
    void matches(const QString& source);
    // The configuration on screen, as a file keeps it.
    [[nodiscard]] files::ConfigFile configuration() const;
    // Its commissioning sheet, made now by `program` ("orvex-config 1.0").
    [[nodiscard]] files::Sheet sheet() const;
    // Writes the sheet as a PDF; false, told, when it cannot be written.
    bool exportPdfTo(const QString& path);

  private:
    bool saveTo(const QString& path);
    bool writeOrTell(const QString& path, const QByteArray& bytes, const QString& failed);
    [[nodiscard]] QString suggestedName(const char* extension) const;
    void tellFailure(const QString& text, const QString& detail);

    QWidget& window_;
    PanelEditor& editor_;
    EditHistory& history_;
    MessageSink& messages_;
    Dialogs* dialogs_ = nullptr;
    QString source_;
};

} // namespace orvex
