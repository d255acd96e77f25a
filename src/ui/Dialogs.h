#pragma once

#include "PanelRecord.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

class QPrinter;
class QSettings;
class QWidget;

namespace orvex {

// The window's questions that wait for the user: which file, whether to save first, which
// printer, whether to bring back work kept after the program last ended unsaved. Tests answer
// them without a modal dialog.
class Dialogs {
  public:
    enum class BeforeClose { Save, Discard, Cancel };
    enum class KeptWork { Restore, Discard };
    // A question before something that cannot be undone: what it does, why it is asked, the
    // caption of the button that goes ahead, and of another way on, if any; the last button is
    // "Cancel".
    struct Confirmation {
        QString text;
        QString detail;
        QString go;
        QString otherwise;
    };
    enum class Answer { Go, Otherwise, Cancel };
    virtual ~Dialogs() = default;
    // A configuration file to open; empty when the user chose none.
    virtual QString fileToOpen(QWidget* parent) = 0;
    // Where to write, starting from `suggested`: a whole path, or a bare name for the folder
    // last used; `pdf` for the sheet as PDF, else a configuration. Empty when the user chose none.
    virtual QString fileToSave(QWidget* parent, const QString& suggested, bool pdf) = 0;
    // The configuration on screen has changed since it was last read, written, opened or saved;
    // `question` says what comes next ("Save it before closing?").
    virtual BeforeClose askToSave(QWidget* parent, const QString& question) = 0;
    // Sets up `printer` as the user chooses; false when the user chose none.
    virtual bool choosePrinter(QWidget* parent, QPrinter& printer) = 0;
    // Unsaved work was kept at `kept`, from `file` (empty when it had none).
    virtual KeptWork askRestore(QWidget* parent, const QDateTime& kept, const QString& file) = 0;
    virtual Answer confirm(QWidget* parent, const Confirmation& question) = 0;
    // The site as the user leaves it; none when the user cancelled.
    virtual std::optional<SiteRecord> editSite(QWidget* parent, const SiteRecord& site) = 0;
    // The legends as the user leaves them, from input `first` on; none when cancelled. `shown`
    // is each input's role and contact, for reference ("Alarm", "NO").
    struct InputShown {
        QString role;
        QString contact;
    };
    using Shown = std::array<InputShown, kInputCount>;
    virtual std::optional<Legends> editLegends(QWidget* parent, const Legends& legends,
                                               const Shown& shown, int first) = 0;
};

// The folder the last file was opened from or saved in, kept in the settings store.
class RecentFolder {
  public:
    static constexpr const char* kKey = "Files/Last Folder";
    explicit RecentFolder(QSettings* store) : store_(store) {}
    // The folder remembered, if it is still there; else the user's documents, or home when there
    // is no documents folder.
    [[nodiscard]] QString folder() const;
    void remember(const QString& file);

  private:
    QSettings* store_;
};

// The files last opened or saved, newest first, kept in the settings store.
class RecentFiles {
  public:
    static constexpr const char* kKey = "Files/Recent";
    static constexpr int kKept = 8;
    explicit RecentFiles(QSettings* store = nullptr) : store_(store) {}
    [[nodiscard]] QStringList files() const;
    void add(const QString& file);
    void drop(const QString& file);

  private:
    void keep(const QStringList& files);
    QSettings* store_;
};

// The system's file and print dialogs, and question boxes.
class ModalDialogs : public Dialogs {
  public:
    explicit ModalDialogs(QSettings* store = nullptr) : recent_(store) {}
    QString fileToOpen(QWidget* parent) override;
    QString fileToSave(QWidget* parent, const QString& suggested, bool pdf) override;
    BeforeClose askToSave(QWidget* parent, const QString& question) override;
    bool choosePrinter(QWidget* parent, QPrinter& printer) override;
    KeptWork askRestore(QWidget* parent, const QDateTime& kept, const QString& file) override;
    Answer confirm(QWidget* parent, const Confirmation& question) override;
    std::optional<SiteRecord> editSite(QWidget* parent, const SiteRecord& site) override;
    std::optional<Legends> editLegends(QWidget* parent, const Legends& legends, const Shown& shown,
                                       int first) override;

  private:
    RecentFolder recent_;
};

// What the restore question says: when the work was kept, and from which file.
[[nodiscard]] QString keptWorkText(const QDateTime& kept, const QString& file);

} // namespace orvex
