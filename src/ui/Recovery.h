#pragma once

#include "PanelEditor.h"
#include "WholeFile.h"

#include <QDateTime>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QTimer;

namespace orvex {

class Dialogs;
class EditHistory;
class FileCommands;
class MessageSink;

// Unsaved work as kept for the next start: the editor's whole state, so that it comes back
// exactly, with the panel's address, the file Save writes and where it came from.
struct KeptWork {
    PanelEditor::Snapshot state;
    std::uint8_t address = 1;
    QString file;
    QString source;
    QDateTime kept;
};
[[nodiscard]] QByteArray toRecoveryJson(const KeptWork& work);
// None when the bytes are not a recovery file of this program, or hold a value out of range.
[[nodiscard]] std::optional<KeptWork> fromRecoveryJson(const QByteArray& json);

// The recovery files of one user's windows: one a process, each with a lock file held while its
// process runs, so that two windows never take each other's work and work left by a process
// that ended (a signal, a crash, a power cut) is found.
class RecoveryFolder {
  public:
    explicit RecoveryFolder(const QString& folder);
    ~RecoveryFolder();
    RecoveryFolder(const RecoveryFolder&) = delete;
    RecoveryFolder& operator=(const RecoveryFolder&) = delete;

    // The folder on Linux, ~/.local/share/orvex-config/recovery; on Windows under
    // %LOCALAPPDATA%.
    [[nodiscard]] static QString standardFolder();

    // Work left by a process that has ended, held (its lock taken) until forgotten.
    struct Left {
        QString path;
        std::unique_ptr<QLockFile> lock;
        KeptWork work;
    };
    // The newest work left that no running window holds; others stay for a later start.
    [[nodiscard]] std::optional<Left> takeLeft();
    // Removes the file of work left, and its lock.
    static void forget(Left& left);

    // This process's own file, written whole, or removed.
    [[nodiscard]] files::WriteProblem keep(const KeptWork& work);
    void drop();
    [[nodiscard]] const QString& ownFile() const { return own_; }

  private:
    QString folder_;
    QString own_;
    std::unique_ptr<QLockFile> ownLock_;
};

// Keeps the window's unsaved changes in its recovery file a moment after the last change, and
// removes the file once they are saved, discarded or undone back to what was saved. When the
// program ends without its window closing (a signal, a logout), what is unsaved is written at
// once.
class UnsavedWork : public QObject {
    Q_OBJECT
  public:
    static constexpr int kDelayMs = 2000;
    UnsavedWork(PanelEditor& editor, EditHistory& history, FileCommands& files,
                MessageSink& messages, const QString& folder, QObject* parent = nullptr);
    ~UnsavedWork() override;

    // The moment after the last change; a test fires it rather than waits.
    [[nodiscard]] QTimer* timer() const { return timer_; }
    [[nodiscard]] const RecoveryFolder& folder() const { return folder_; }
    // Writes the recovery file now, if anything is unsaved; false, told once, when it cannot.
    bool keepNow();
    // The window closed as the user chose: nothing more is kept, and the file goes.
    void stop();
    // At start, before the window shows: work left by a process that ended is offered back.
    // True when it was restored.
    bool offer(Dialogs& dialogs, QWidget* parent);

  signals:
    // The recovery file was written.
    void kept();

  private:
    void changed();

    PanelEditor& editor_;
    EditHistory& history_;
    FileCommands& files_;
    MessageSink& messages_;
    RecoveryFolder folder_;
    QTimer* timer_ = nullptr;
    bool stopped_ = false;
    bool failureTold_ = false;
};

} // namespace orvex
