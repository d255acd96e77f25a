#pragma once

#include <QString>

class QSettings;
class QTextDocument;
class QWidget;

namespace orvex {

// The window's questions that wait for the user: which file, whether to save before closing,
// which printer. Tests answer them without a modal dialog.
class Dialogs {
  public:
    enum class BeforeClose { Save, Discard, Cancel };
    virtual ~Dialogs() = default;
    // A configuration file to open; empty when the user chose none.
    virtual QString fileToOpen(QWidget* parent) = 0;
    // Where to write, starting from `name`; `pdf` for the sheet as PDF, else a configuration.
    // Empty when the user chose none.
    virtual QString fileToSave(QWidget* parent, const QString& name, bool pdf) = 0;
    // The configuration on screen has changed since it was last read, written, opened or saved.
    virtual BeforeClose askBeforeClose(QWidget* parent) = 0;
    // Prints the document on the printer the user chooses; false when the user chose none.
    virtual bool print(QWidget* parent, QTextDocument& document) = 0;
};

// The folder the last file was opened from or saved in, kept in the settings store.
class RecentFolder {
  public:
    static constexpr const char* kKey = "Files/Last Folder";
    explicit RecentFolder(QSettings* store) : store_(store) {}
    // The folder remembered, if it is still there; else the user's documents.
    [[nodiscard]] QString folder() const;
    void remember(const QString& file);

  private:
    QSettings* store_;
};

// The system's file and print dialogs, and a question box with Save, Discard and Cancel.
class ModalDialogs : public Dialogs {
  public:
    explicit ModalDialogs(QSettings* store = nullptr) : recent_(store) {}
    QString fileToOpen(QWidget* parent) override;
    QString fileToSave(QWidget* parent, const QString& name, bool pdf) override;
    BeforeClose askBeforeClose(QWidget* parent) override;
    bool print(QWidget* parent, QTextDocument& document) override;

  private:
    RecentFolder recent_;
};

} // namespace orvex
