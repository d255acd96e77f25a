#pragma once

#include "ConfigFile.h"
#include "Dialogs.h"
#include "Sheet.h"
#include "Strips.h"

#include <QObject>
#include <QString>

class QMenu;
class QPageLayout;
class QSettings;
class QWidget;

namespace orvex {

class EditHistory;
class MessageSink;
class PanelEditor;

// The window's File commands: Open, Open Recent, Save, Save As, Print and Export PDF, over the
// one state, with the files orvexctl reads and writes, the file the window holds, and the
// question before a changed configuration is closed or replaced.
class FileCommands : public QObject {
    Q_OBJECT
  public:
    FileCommands(QWidget& window, PanelEditor& editor, EditHistory& history, MessageSink& messages,
                 QObject* parent = nullptr);

    void setDialogs(Dialogs& dialogs) { dialogs_ = &dialogs; }
    [[nodiscard]] Dialogs& dialogs() const { return *dialogs_; }
    // Where the list of recent files is kept; none is kept without a store.
    void setStore(QSettings* store) {
        recent_ = RecentFiles(store);
        store_ = store;
    }

    // Asks first when the configuration on screen is unsaved.
    void open();
    bool openFile(const QString& path);
    // True once the file is written: the file the window holds, or one the user chooses.
    bool save();
    bool saveAs();
    void print();
    void exportPdf();
    // The legend strips, on a printer or into a PDF; a legend that fits only below the least
    // size is told.
    void printLegends();
    // Each strip's cell: the settings store's "Legends/Cell" ("30x15", in millimetres).
    [[nodiscard]] files::CellSize cellSize() const;
    // The site and the legends, each edit one step of the history.
    void editSite();
    void editLegends(int first = 1);
    // Whether the window may close: at once when nothing changed since the configuration was
    // last read, written, opened or saved; else as the user answers.
    [[nodiscard]] bool mayClose();

    // The file the window holds, as an absolute path; empty when it holds none.
    [[nodiscard]] const QString& currentFile() const { return file_; }
    // Where what was last marked clean came from ("file /srv/p.json"); empty at a fresh start.
    [[nodiscard]] const QString& source() const { return source_; }
    // Fills the Open Recent menu: a file that is gone is named so, and dropped from the list.
    void fillRecentMenu(QMenu& menu);

    // What is on screen is what `source` holds ("panel at address 1 on Com3 (/dev/ttyUSB0)").
    void matches(const QString& source);
    // The same for the panel read or written: its settings, not the site and the legends.
    void matchesPanel(const QString& source);
    // Work brought back unsaved: it came from `source`, and Save writes `file`.
    void takeBack(const QString& file, const QString& source);
    // The configuration on screen, as a file keeps it.
    [[nodiscard]] files::ConfigFile configuration() const;
    // After a read from the panel: what it kept of the site and the legends, which no panel
    // holds; empty when there are none.
    [[nodiscard]] QString keptOverRead() const;
    // Its commissioning sheet, made now by "orvex-config" and the application's version.
    [[nodiscard]] files::Sheet sheet() const;
    // Writes the sheet as a PDF, on the pages `layout` gives or the writer's own; false, told,
    // when it cannot be written.
    bool exportPdfTo(const QString& path, const QPageLayout* layout = nullptr);

  signals:
    // The file the window holds is another, or none.
    void fileChanged();

  private:
    bool mayReplace(const QString& question);
    bool saveTo(const QString& path);
    void holdFile(const QString& path);
    bool writeOrTell(const QString& path, const QByteArray& bytes, const QString& failed);
    [[nodiscard]] QString suggested(const char* extension) const;
    void tellFailure(const QString& text, const QString& detail);
    void tellShownOtherwise(const files::ConfigFile& file);

    QWidget& window_;
    PanelEditor& editor_;
    EditHistory& history_;
    MessageSink& messages_;
    Dialogs* dialogs_ = nullptr;
    RecentFiles recent_;
    QSettings* store_ = nullptr;
    QString file_;
    QString source_;
};

// How the Open box quotes what a file says of itself (its read.unknown): each text marked as
// the file's, cut short, escaped, and no more than a few of them.
[[nodiscard]] QStringList quotedFromFile(const QStringList& texts);

} // namespace orvex
