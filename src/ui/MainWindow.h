#pragma once

#include "ConfigModel.h"
#include "Encoding.h"
#include "Messages.h"
#include "PanelEditor.h"

#include <QMainWindow>
#include <array>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSettings;
class QTimer;

namespace orvex {

class BuiltControls;
class Dialogs;
class EditHistory;
class EditableList;
class FileCommands;
class InputPages;
class InputProperties;
class Notices;
class UnsavedWork;

// The configuration editor: global panels, group buttons and the seven input pages. Its
// controls draw the one state of the configuration being edited and pass every change to it.
class MainConfigWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit MainConfigWindow(MessageSink& messages, QWidget* parent = nullptr);
    ~MainConfigWindow() override;

    // Input n's editor and delay box, built with their page if it was neither shown nor asked
    // for yet.
    InputProperties* editor(int n) const;
    EditableList* delayBox(int n) const;
    InputPages* pages() const { return pages_; }

    // The configuration as the window shows it now.
    [[nodiscard]] ConfigModel currentModel() const;
    // Encodes what the window shows; a validation failure is told to the user.
    [[nodiscard]] std::optional<ConfigImage> encodeForWrite();
    // Applies a read image, through the same setters and check boxes a user's clicks reach.
    void DecodeConfiguration(std::uint8_t address, const ReadImage& readImage);

    // Menu entries, so the link can be attached to them.
    QAction* readAction() const { return mnuUpload_; }
    QAction* writeAction() const { return mnuDownload_; }
    QAction* setupAction() const { return mnuComSetting_; }
    QAction* findPanelAction() const { return mnuFindPanel_; }
    QAction* compareAction() const { return mnuCompare_; }
    QAction* verifyAction() const { return mnuWriteVerify_; }
    QPushButton* changeButton() const { return command1_; }
    QLineEdit* currentAddressBox() const { return textAddrNow_; }
    QLineEdit* newAddressBox() const { return textAddrNew_; }
    QTimer* timer() const { return timer1_; }
    // The state the window draws.
    PanelEditor& state() { return model_; }
    const PanelEditor& state() const { return model_; }
    MessageSink& messages() const { return messages_; }
    // Every change as a step to undo, and what is on screen against what was last read,
    // written, opened or saved.
    EditHistory& history() const { return *history_; }
    FileCommands& files() const { return *files_; }
    // Who asks the user for files, printers and whether to save; the system's dialogs unless
    // set.
    void setDialogs(Dialogs& dialogs);
    // Where the recent files are kept.
    void setStore(QSettings* store);
    // Unsaved changes are kept in `folder` for the next start; none are kept unless set.
    void keepUnsavedWorkIn(const QString& folder);
    [[nodiscard]] UnsavedWork* unsavedWork() const { return unsaved_; }
    // What the window tells a screen reader beside focus.
    [[nodiscard]] Notices& notices() const { return *notices_; }
    // The caption the window starts with, and keeps while it holds no file.
    static const QString& caption();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildMenus();
    void buildEditMenu();
    void highlightReadOnOpening(QMenu* menu);
    void takeControls(const BuiltControls& controls);
    void describeGroupCommands(const BuiltControls& controls);
    void runStartup();
    void showTitle();

    void render(const PanelEditor::Changes& changes);
    void renderGlobals();
    template <std::size_t N>
    static void checkOption(const std::array<QRadioButton*, N>& group, std::size_t on);
    static void renderList(const PanelEditor::TimeList& time, EditableList* list, QLabel* label);

    MessageSink& messages_;
    // The rules and state of the whole editor; the controls show it and pass changes to it.
    PanelEditor model_;
    InputPages* pages_ = nullptr;
    std::array<QRadioButton*, 7> pointOpts_{};
    std::array<QRadioButton*, 8> flashOpts_{};
    QCheckBox* chkAutoAck_ = nullptr;
    EditableList* cbbAutoAckTime_ = nullptr;
    QLabel* label1_ = nullptr;
    QLineEdit* textAddrNow_ = nullptr;
    QLineEdit* textAddrNew_ = nullptr;
    QPushButton* command1_ = nullptr;
    EditableList* cbbFaultDelayTime_ = nullptr;
    QCheckBox* chkRingback_ = nullptr;
    QCheckBox* checkRefault_ = nullptr;
    EditableList* comboRingback_ = nullptr;
    QLabel* label3_ = nullptr;
    QAction* mnuUpload_ = nullptr;
    QAction* mnuDownload_ = nullptr;
    QAction* mnuComSetting_ = nullptr;
    QAction* mnuFindPanel_ = nullptr;
    QAction* mnuCompare_ = nullptr;
    QAction* mnuWriteVerify_ = nullptr;
    QTimer* timer1_ = nullptr;
    EditHistory* history_ = nullptr;
    FileCommands* files_ = nullptr;
    std::unique_ptr<Dialogs> systemDialogs_;
    UnsavedWork* unsaved_ = nullptr;
    Notices* notices_ = nullptr;
};

// The 240 texts of a time list.
QStringList timeListTexts();

} // namespace orvex
