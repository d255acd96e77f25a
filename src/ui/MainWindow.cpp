#include "MainWindow.h"

#include "ChangeWords.h"
#include "DialogFocus.h"
#include "Dialogs.h"
#include "EditHistory.h"
#include "EditableList.h"
#include "FileCommands.h"
#include "InputPages.h"
#include "InputProperties.h"
#include "Layout.h"
#include "Notices.h"
#include "OptionKeys.h"
#include "QuietAside.h"
#include "Recovery.h"
#include "Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTimer>

#include <utility>

namespace orvex {
namespace {

// The window, in twips: its size at creation, its left edge on the screen, its size limits
// and where the input pages stand below the band of panels.
constexpr int kCreatedWidth = 14475;
constexpr int kCreatedHeight = 10950;
constexpr int kCreatedLeft = 7680;
constexpr int kStartupTop = 50;
constexpr int kMaxWidth = 14460;
constexpr int kMaxHeight = 12255;
constexpr int kPagesLeft = 0;
constexpr int kPagesTop = 2640;

// Every control of the window above the input pages. Panels are 1575 high with their tops at
// 120; the group buttons stand in two rows of five columns below them.
constexpr ControlRow kControls[] = {
    {"fraNoOfPoint", Kind::Panel, "NO.Of Point.", 120, 120, 2055, 1575},
    {"OptNoInput16", Kind::Option, "16", 120, 300, 600, 300, "fraNoOfPoint"},
    {"OptNoInput24", Kind::Option, "24", 750, 300, 600, 300, "fraNoOfPoint"},
    {"OptNoInput32", Kind::Option, "32", 1380, 300, 600, 300, "fraNoOfPoint"},
    {"OptNoInput40", Kind::Option, "40", 120, 720, 600, 300, "fraNoOfPoint"},
    {"OptNoInput48", Kind::Option, "48", 750, 720, 600, 300, "fraNoOfPoint"},
    {"OptNoInput56", Kind::Option, "56", 1380, 720, 600, 300, "fraNoOfPoint"},
    {"OptNoInput64", Kind::Option, "64", 120, 1140, 600, 300, "fraNoOfPoint"},

    {"fraAutoAck", Kind::Panel, "Auto Ack. Setting", 2160, 120, 1815, 1575},
    {"chkAutoAck", Kind::Check, "Use Auto Ack.", 120, 360, 1575, 300, "fraAutoAck"},
    {"cbbAutoAckTime", Kind::List, "", 120, 840, 975, 315, "fraAutoAck"},
    {"Label1", Kind::Label, "Sec.", 1200, 870, 495, 255, "fraAutoAck"},

    {"fraFlash", Kind::Panel, "Flash Timming", 3960, 120, 3015, 1575},
    {"OptflashingRate125", Kind::Option, "125ms", 120, 300, 930, 300, "fraFlash"},
    {"OptflashingRate250", Kind::Option, "250ms", 1080, 300, 930, 300, "fraFlash"},
    {"OptflashingRate375", Kind::Option, "375ms", 2040, 300, 930, 300, "fraFlash"},
    {"OptflashingRate500", Kind::Option, "500ms", 120, 720, 930, 300, "fraFlash"},
    {"OptflashingRate625", Kind::Option, "625ms", 1080, 720, 930, 300, "fraFlash"},
    {"OptflashingRate750", Kind::Option, "750ms", 2040, 720, 930, 300, "fraFlash"},
    {"OptflashingRate875", Kind::Option, "875ms", 120, 1140, 930, 300, "fraFlash"},
    {"OptflashingRate1000", Kind::Option, "1000ms", 1080, 1140, 930, 300, "fraFlash"},

    {"fraModbus", Kind::Panel, "Modbus Setting", 6960, 120, 2055, 1575},
    {"TextAddrNow", Kind::Text, "1", 120, 360, 735, 375, "fraModbus"},
    {"Label2", Kind::Label, "Current     Addr.", 960, 300, 975, 495, "fraModbus"},
    {"TextAddrNew", Kind::Text, "1", 120, 1020, 735, 375, "fraModbus"},
    {"Command1", Kind::Button, "Change", 960, 960, 975, 435, "fraModbus"},

    {"fraInputDelay", Kind::Panel, "Input Delay", 9000, 120, 1575, 1575},
    {"cbbFaultDelayTime", Kind::List, "", 120, 360, 1335, 315, "fraInputDelay"},
    {"TimeAllChange", Kind::Button, "ChangeAll", 120, 840, 1335, 495, "fraInputDelay"},

    {"fraRingback", Kind::Panel, "Ringback", 10560, 120, 3495, 1575},
    {"ChkRingback", Kind::Check, "Ringback", 120, 360, 1335, 300, "fraRingback"},
    {"CheckRefault", Kind::Check, "RingbackReAlarm", 1560, 360, 1815, 300, "fraRingback"},
    {"ComboRingback", Kind::List, "", 1560, 840, 1095, 315, "fraRingback"},
    {"Label3", Kind::Label, "Min.", 2760, 870, 615, 255, "fraRingback"},

    {"alarm_btn", Kind::Button, "Alarm(all)", 2520, 1680, 975, 495},
    {"indicator_btn", Kind::Button, "Indicator(all)", 2520, 2160, 975, 495},
    {"NO_btn", Kind::Button, "NO(all)", 4110, 1680, 975, 495},
    {"NC_btn", Kind::Button, "NC(all)", 4110, 2160, 975, 495},
    {"manual_btn", Kind::Button, "Manual(all)", 5700, 1680, 975, 495},
    {"auto_btn", Kind::Button, "Auto(all)", 5700, 2160, 975, 495},
    {"Buzzer_btn", Kind::Button, "Buzzer(all)", 7290, 1680, 975, 495},
    {"Bell_btn", Kind::Button, "Bell(all)", 7290, 2160, 975, 495},
    {"bothnon_btn", Kind::Button, "Both(Non)", 8880, 1680, 975, 495},
    {"bothall_btn", Kind::Button, "Both(all)", 8880, 2160, 975, 495},
};

// What each group button sets on all 64 inputs: the value its caption names, or for the two
// boxes the setter's choice, tick (First) or clear (Second).
using Choice = InputEditor::Choice;
// What a screen reader says of each before it is pressed.
constexpr struct {
    const char* button;
    Attribute attribute;
    Choice choice;
    const char* does;
} kGroupCommands[] = {
    {"alarm_btn", Attribute::FaultIndicator, Choice::Second, "Makes every input an alarm input"},
    {"indicator_btn", Attribute::FaultIndicator, Choice::First,
     "Makes every input an indicator input"},
    {"NO_btn", Attribute::InputType, Choice::First, "Sets every input to NO"},
    {"NC_btn", Attribute::InputType, Choice::Second, "Sets every input to NC"},
    {"manual_btn", Attribute::FaultType, Choice::First, "Sets every input's reset to Manual"},
    {"auto_btn", Attribute::FaultType, Choice::Second, "Sets every input's reset to Auto"},
    {"Buzzer_btn", Attribute::OutputType, Choice::First, "Sets every input's sounder to Buzzer"},
    {"Bell_btn", Attribute::OutputType, Choice::Second, "Sets every input's sounder to Bell"},
    {"bothnon_btn", Attribute::OutputBoth, Choice::Second, "Clears Both on every input"},
    {"bothall_btn", Attribute::OutputBoth, Choice::First, "Ticks Both on every input"},
};

// The menu bar, left to right; a row without an entry is a command on the bar itself. The
// shortcuts are shown beside the entries; the captions stay as they are, with the letter that
// Alt opens them by underlined. No two letters repeat on the bar or within a menu.
constexpr struct {
    const char* menu;
    const char* menuName;
    char menuKey;
    const char* entry;
    const char* entryName;
    char entryKey;
    const char* shortcut;
} kMenus[] = {
    {"File", "mnuFile", 'F', "Open…", "mnuOpen", 'O', "Ctrl+O"},
    {"File", "mnuFile", 'F', "Open Recent", "mnuOpenRecent", 'R', ""},
    {"File", "mnuFile", 'F', "Save", "mnuSave", 'S', "Ctrl+S"},
    {"File", "mnuFile", 'F', "Save As…", "mnuSaveAs", 'A', "Ctrl+Shift+S"},
    {"File", "mnuFile", 'F', "Print…", "mnuPrint", 'P', "Ctrl+P"},
    {"File", "mnuFile", 'F', "Export PDF…", "mnuExportPdf", 'E', ""},
    {"File", "mnuFile", 'F', "Exit", "mnuExit", 'x', "Ctrl+Q"},
    {"Communication Setting", "mnuComSetting", 'C', nullptr, nullptr, 0, "Ctrl+,"},
    {"Find Panel…", "mnuFindPanel", 'P', nullptr, nullptr, 0, ""},
    // Not Ctrl+W, which closes a window nearly everywhere: two modifiers, and none of the
    // platforms' standard keys, so that no habit replaces a panel's configuration.
    {"Read/WriteConfig", "mnuReadWrite", 'R', "WriteConfig.", "mnuDownload", 'W', "Ctrl+Shift+D"},
    {"Read/WriteConfig", "mnuReadWrite", 'R', "ReadConfig.", "mnuUpload", 'R', "Ctrl+R"},
    {"Read/WriteConfig", "mnuReadWrite", 'R', "Compare with Panel", "mnuCompare", 'C', ""},
    {"Read/WriteConfig", "mnuReadWrite", 'R', "Write and Verify", "mnuWriteVerify", 'V', ""},
};

// The caption with its first `key` marked as the mnemonic.
QString withMnemonic(const char* caption, char key) {
    QString text = QString::fromUtf8(caption);
    const qsizetype at = text.indexOf(QLatin1Char(key));
    if (at < 0)
        qFatal("menu caption %s has no %c", caption, key);
    return text.insert(at, QLatin1Char('&'));
}

} // namespace

QStringList timeListTexts() {
    QStringList t;
    for (int v = 1; v <= kTimePositions; ++v)
        t << QString::number(v);
    return t;
}

MainConfigWindow::MainConfigWindow(MessageSink& messages, QWidget* parent)
    : QMainWindow(parent), messages_(messages) {
    setObjectName(QStringLiteral("frmMainConfig"));
    history_ = new EditHistory(model_, this);
    systemDialogs_ = std::make_unique<ModalDialogs>();
    files_ = new FileCommands(*this, model_, *history_, messages_, this);
    files_->setDialogs(*systemDialogs_);
    connect(files_, &FileCommands::fileChanged, this, &MainConfigWindow::showTitle);
    connect(history_, &EditHistory::cleanChanged, this, &MainConfigWindow::showTitle);
    // Sizable, with minimize and close buttons but no maximize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // The layout figures assume a small dialog font; the desktop default would clip captions.
    QFont small = font();
    small.setPointSizeF(8);
    setFont(semiCondensed(small));
    // The controls stand on a surface of the designed size; a window made smaller than that,
    // to fit a small screen, scrolls it rather than hiding what lies beyond its edges.
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // It scrolls to whatever takes focus; as a focus stop of its own it would be an invisible
    // one after the last input.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    auto* central = new QWidget;
    scroll->setWidget(central);
    scroll->horizontalScrollBar()->setAccessibleName(QStringLiteral("Window horizontal scroll"));
    scroll->verticalScrollBar()->setAccessibleName(QStringLiteral("Window vertical scroll"));
    setCentralWidget(scroll);
    buildMenus();
    // The main window's layout gives the menu bar its height for the width, which the Windows
    // style makes a pixel more than its size hint (the space below it); the surface must not
    // outgrow what is left, or both scroll bars show.
    central->setMinimumSize(tw(kMaxWidth),
                            tw(kCreatedHeight) - menuBar()->heightForWidth(tw(kMaxWidth)));
    notices_ = new Notices(central);
    new DialogFocus(this);
    takeControls(buildControls(central, kControls));
    pages_ = new InputPages(model_, central);
    pages_->move(tw(kPagesLeft), tw(kPagesTop));
    connect(pages_, &InputPages::legendAsked, files_, &FileCommands::editLegends);
    connect(pages_, &InputPages::alsoChanged, notices_, &Notices::say);
    connect(pages_, &InputPages::pageTurned, notices_,
            [this](const QString& page) { notices_->say(QStringLiteral("Page ") + page); });
    model_.setListener([this](const PanelEditor::Changes& c) {
        const QuietAside quiet;
        render(c);
        history_->record(c);
    });
    // The keys of tab dialogs, which a bare tab bar does not have.
    for (const auto& [keys, step] :
         {std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
          std::pair{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
          std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1},
          std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1}})
        connect(new QShortcut(keys, this), &QShortcut::activated, this,
                [this, step = step] { pages_->turnPage(step); });
    // Larger sizes snap back to the limit; there is no lower limit.
    setMaximumSize(tw(kMaxWidth), tw(kMaxHeight));
    resize(tw(kCreatedWidth), tw(kCreatedHeight));
    move(tw(kCreatedLeft), 0);
    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(1000);
    timer1_->setTimerType(Qt::PreciseTimer); // a coarse timer may tick up to 5 % early
    runStartup();
    timer1_->start();
}

MainConfigWindow::~MainConfigWindow() = default;

void MainConfigWindow::setDialogs(Dialogs& dialogs) {
    files_->setDialogs(dialogs);
}

void MainConfigWindow::setStore(QSettings* store) {
    files_->setStore(store);
}

void MainConfigWindow::keepUnsavedWorkIn(const QString& folder) {
    delete unsaved_;
    unsaved_ = new UnsavedWork(model_, *history_, *files_, messages_, folder, this);
}

const QString& MainConfigWindow::caption() {
    static const QString c = QStringLiteral("ORVEX-01 Configuration V 2.4");
    return c;
}

// The caption alone while the window holds no file; else the file's name and, while what is
// shown differs from what was last read, written, opened or saved, the platform's changed mark.
void MainConfigWindow::showTitle() {
    const QString& file = files_->currentFile();
    setWindowFilePath(file);
    if (file.isEmpty()) {
        setWindowModified(false);
        setWindowTitle(caption());
        return;
    }
    setWindowTitle(caption() + QStringLiteral(" \u2014 ") + QFileInfo(file).fileName() +
                   QStringLiteral("[*]"));
    setWindowModified(!history_->isClean());
}

// The close box, File → Exit and Ctrl+Q alike: a changed configuration is not lost unasked.
// Once the user has chosen, nothing is kept for the next start.
void MainConfigWindow::closeEvent(QCloseEvent* event) {
    if (!files_->mayClose())
        return event->ignore();
    if (unsaved_)
        unsaved_->stop();
    QMainWindow::closeEvent(event);
}

InputProperties* MainConfigWindow::editor(int n) const {
    return pages_->editor(n);
}
EditableList* MainConfigWindow::delayBox(int n) const {
    return pages_->delayBox(n);
}

void MainConfigWindow::buildMenus() {
    QMenu* menu = nullptr;
    for (const auto& row : kMenus) {
        QAction* action = nullptr;
        if (!row.entry) {
            action = menuBar()->addAction(withMnemonic(row.menu, row.menuKey));
            action->setObjectName(QLatin1String(row.menuName));
            addAction(action); // a command on the bar takes its shortcut from the window
            menu = nullptr;
        } else {
            if (!menu || menu->objectName() != QLatin1String(row.menuName)) {
                menu = menuBar()->addMenu(withMnemonic(row.menu, row.menuKey));
                menu->setObjectName(QLatin1String(row.menuName));
            }
            if (std::string_view(row.entryName) == "mnuExit")
                menu->addSeparator();
            if (std::string_view(row.entryName) == "mnuOpenRecent") {
                QMenu* recent = menu->addMenu(withMnemonic(row.entry, row.entryKey));
                recent->setObjectName(QLatin1String(row.entryName));
                recent->menuAction()->setObjectName(QLatin1String(row.entryName));
                connect(recent, &QMenu::aboutToShow, files_,
                        [this, recent] { files_->fillRecentMenu(*recent); });
                continue;
            }
            action = menu->addAction(withMnemonic(row.entry, row.entryKey));
            action->setObjectName(QLatin1String(row.entryName));
        }
        action->setShortcut(QKeySequence(QLatin1String(row.shortcut)));
    }
    // "Exit" leaves as the window's close control does; nothing is saved either way.
    connect(menuBar()->findChild<QAction*>(QStringLiteral("mnuExit")), &QAction::triggered, this,
            &QWidget::close);
    const auto entry = [this](const char* name) {
        return menuBar()->findChild<QAction*>(QLatin1String(name));
    };
    connect(entry("mnuOpen"), &QAction::triggered, files_, &FileCommands::open);
    connect(entry("mnuSave"), &QAction::triggered, files_, &FileCommands::save);
    connect(entry("mnuSaveAs"), &QAction::triggered, files_, &FileCommands::saveAs);
    connect(entry("mnuPrint"), &QAction::triggered, files_, &FileCommands::print);
    connect(entry("mnuExportPdf"), &QAction::triggered, files_, &FileCommands::exportPdf);
    // Beside the sheet's own: the strips behind the panel's window, printed or into a PDF.
    QAction* exit = entry("mnuExit");
    QMenu* file = qobject_cast<QMenu*>(exit->parent());
    const QList<QAction*> entries = file->actions();
    auto* strips = new QAction(withMnemonic("Print Legends…", 'L'), file);
    strips->setObjectName(QStringLiteral("mnuPrintLegends"));
    file->insertAction(entries[entries.indexOf(exit) - 1], strips);
    connect(strips, &QAction::triggered, files_, &FileCommands::printLegends);
    mnuComSetting_ = entry("mnuComSetting");
    mnuDownload_ = entry("mnuDownload");
    mnuUpload_ = entry("mnuUpload");
    mnuFindPanel_ = entry("mnuFindPanel");
    mnuCompare_ = entry("mnuCompare");
    mnuWriteVerify_ = entry("mnuWriteVerify");
    highlightReadOnOpening(menuBar()->findChild<QMenu*>(QStringLiteral("mnuReadWrite")));
    buildEditMenu();
}

namespace {

// Opened from the keyboard, a menu highlights its first entry right after it shows. In
// Read/WriteConfig that is the write, so Alt+R then Enter would replace the panel's
// configuration; the read is highlighted instead, once the menu has shown, or before the first
// key it takes if that comes sooner. The entries keep their order.
class HighlightOnOpening : public QObject {
  public:
    HighlightOnOpening(QMenu* menu, QAction* first) : QObject(menu), menu_(menu), first_(first) {
        menu->installEventFilter(this);
        connect(menu, &QMenu::aboutToShow, this, [this] {
            pending_ = true;
            QTimer::singleShot(0, this, &HighlightOnOpening::highlight);
        });
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress)
            highlight();
        return false;
    }

  private:
    void highlight() {
        if (std::exchange(pending_, false) && menu_->isVisible())
            menu_->setActiveAction(first_);
    }
    QMenu* menu_;
    QAction* first_;
    bool pending_ = false;
};

} // namespace

void MainConfigWindow::highlightReadOnOpening(QMenu* menu) {
    new HighlightOnOpening(menu, mnuUpload_);
}

// Beside File, as desktops place it: the history's own actions, which name the step they undo
// ("Undo Read") and are enabled only while there is one.
void MainConfigWindow::buildEditMenu() {
    auto* edit = new QMenu(withMnemonic("Edit", 'E'), menuBar());
    edit->setObjectName(QStringLiteral("mnuEdit"));
    QAction* undo = history_->stack().createUndoAction(edit, QStringLiteral("&Undo"));
    undo->setObjectName(QStringLiteral("mnuUndo"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction* redo = history_->stack().createRedoAction(edit, QStringLiteral("&Redo"));
    redo->setObjectName(QStringLiteral("mnuRedo"));
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    edit->addAction(undo);
    edit->addAction(redo);
    // The step is named in the menu alone; a screen reader is told what was undone or redone.
    connect(undo, &QAction::triggered, this, [this] {
        notices_->say(QStringLiteral("Undone: ") +
                      history_->stack().text(history_->stack().index()));
    });
    connect(redo, &QAction::triggered, this, [this] {
        notices_->say(QStringLiteral("Redone: ") +
                      history_->stack().text(history_->stack().index() - 1));
    });
    edit->addSeparator();
    const auto add = [](QMenu* menu, const QString& text, const char* name) {
        QAction* a = new QAction(text, menu);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    QAction* site = add(edit, QStringLiteral("&Site\u2026"), "mnuSite");
    QAction* legends = add(edit, QStringLiteral("&Legends\u2026"), "mnuLegends");
    edit->addActions({site, legends});
    connect(site, &QAction::triggered, files_, &FileCommands::editSite);
    connect(legends, &QAction::triggered, files_, [this] { files_->editLegends(); });
    menuBar()->insertMenu(mnuComSetting_, edit);
}

// Keeps the controls the rules and the link reach, and passes each change to the state.
void MainConfigWindow::takeControls(const BuiltControls& c) {
    for (std::size_t i = 0; i < kPointCounts.size(); ++i) {
        const auto count = static_cast<PointCount>(i);
        pointOpts_[i] =
            c.get<QRadioButton>(qPrintable(QStringLiteral("OptNoInput%1").arg(kPointCounts[i])));
        pointOpts_[i]->setAccessibleName(QStringLiteral("%1 points").arg(kPointCounts[i]));
        connect(pointOpts_[i], &QRadioButton::toggled, this, [this, count](bool on) {
            if (on)
                model_.selectPointCount(count);
        });
    }
    for (std::size_t i = 0; i < kFlashRates.size(); ++i) {
        const auto rate = static_cast<FlashRate>(i);
        flashOpts_[i] = c.get<QRadioButton>(
            qPrintable(QStringLiteral("OptflashingRate%1").arg(kFlashRates[i])));
        connect(flashOpts_[i], &QRadioButton::toggled, this, [this, rate](bool on) {
            if (on)
                model_.selectFlashRate(rate);
        });
    }
    useNativeOptionKeys(c.find("fraNoOfPoint"));
    useNativeOptionKeys(c.find("fraFlash"));
    chkAutoAck_ = c.get<QCheckBox>("chkAutoAck");
    cbbAutoAckTime_ = c.get<EditableList>("cbbAutoAckTime");
    label1_ = c.get<QLabel>("Label1");
    textAddrNow_ = c.get<QLineEdit>("TextAddrNow");
    textAddrNow_->setReadOnly(true);
    textAddrNow_->setAccessibleName(QStringLiteral("Current address"));
    textAddrNew_ = c.get<QLineEdit>("TextAddrNew");
    textAddrNew_->setAccessibleName(QStringLiteral("New address"));
    textAddrNew_->setAccessibleDescription(QStringLiteral("A whole number 1 to 247"));
    auto* label2 = c.get<QLabel>("Label2");
    label2->setWordWrap(true);
    label2->setBuddy(textAddrNow_);
    command1_ = c.get<QPushButton>("Command1");
    command1_->setAccessibleName(QStringLiteral("Change address"));
    command1_->setAccessibleDescription(
        QStringLiteral("Gives the panel the address typed in New address"));
    cbbFaultDelayTime_ = c.get<EditableList>("cbbFaultDelayTime");
    chkRingback_ = c.get<QCheckBox>("ChkRingback");
    checkRefault_ = c.get<QCheckBox>("CheckRefault");
    comboRingback_ = c.get<EditableList>("ComboRingback");
    label3_ = c.get<QLabel>("Label3");
    nameList(cbbAutoAckTime_, QStringLiteral("Auto-acknowledge seconds"));
    nameList(cbbFaultDelayTime_, QStringLiteral("Delay for all inputs, seconds"));
    nameList(comboRingback_, QStringLiteral("Ringback minutes"));
    for (const auto& [list, unit] :
         {std::pair{cbbAutoAckTime_, "seconds"}, std::pair{cbbFaultDelayTime_, "seconds"},
          std::pair{comboRingback_, "minutes"}}) {
        list->setUnit(QLatin1String(unit));
        connect(list, &EditableList::stepped, notices_, &Notices::say);
    }
    c.get<QPushButton>("TimeAllChange")
        ->setAccessibleDescription(
            QStringLiteral("Gives every input the delay chosen in Delay for all inputs"));
    describeGroupCommands(c);
    connect(chkAutoAck_, &QCheckBox::toggled, this, [this](bool on) { model_.setAutoAck(on); });
    connect(checkRefault_, &QCheckBox::toggled, this, [this](bool on) { model_.setReAlarm(on); });
    connect(chkRingback_, &QCheckBox::toggled, this, [this](bool on) { model_.setRingback(on); });
    connect(cbbAutoAckTime_, &EditableList::positionChanged, this,
            [this](Position p) { model_.selectAutoAckTime(p); });
    connect(comboRingback_, &EditableList::positionChanged, this,
            [this](Position p) { model_.selectRingbackTime(p); });
    connect(c.get<QPushButton>("TimeAllChange"), &QPushButton::clicked, this, [this] {
        const ConfigModel before = model_.model();
        history_->nameNext(QStringLiteral("ChangeAll"));
        model_.selectAllDelays(cbbFaultDelayTime_->selectedPosition());
        notices_->say(delaysOutcome(before, model_.model()));
    });
    for (const auto& g : kGroupCommands) {
        auto* button = c.get<QPushButton>(g.button);
        connect(button, &QPushButton::clicked, this,
                [this, g, name = button->text().remove(QLatin1Char('&'))] {
                    const ConfigModel before = model_.model();
                    history_->nameNext(name);
                    model_.setAll(g.attribute, g.choice);
                    notices_->say(groupOutcome(before, model_.model(), g.attribute));
                });
    }
}

// What each does is its description; what it did is a notice once it has.
void MainConfigWindow::describeGroupCommands(const BuiltControls& c) {
    for (const auto& g : kGroupCommands)
        c.get<QPushButton>(g.button)->setAccessibleDescription(QLatin1String(g.does));
}

void MainConfigWindow::runStartup() {
    setWindowTitle(caption());
    const QStringList delays = delayListTexts();
    cbbFaultDelayTime_->setEntries(delays);
    cbbFaultDelayTime_->showPosition(0);
    move(x(), tw(kStartupTop));
    const QStringList times = timeListTexts();
    cbbAutoAckTime_->setEntries(times);
    comboRingback_->setEntries(times);
    // The state starts as startup leaves the window: 16 points, 250 ms, every delay at "0", both
    // time lists disabled at "1". The inputs drew it as they were built.
    PanelEditor::Changes all;
    all.globals = true;
    all.address = true;
    render(all);
}

// Draws what the state holds for everything a change touched; the widgets' own signals stay
// quiet, since the state has already reacted.
void MainConfigWindow::render(const PanelEditor::Changes& c) {
    pages_->render(c);
    if (c.globals)
        renderGlobals();
    if (c.address)
        textAddrNow_->setText(QString::number(model_.currentAddress()));
}

void MainConfigWindow::renderGlobals() {
    const QSignalBlocker quiet[] = {QSignalBlocker(chkAutoAck_), QSignalBlocker(checkRefault_),
                                    QSignalBlocker(chkRingback_)};
    chkAutoAck_->setChecked(model_.autoAck());
    renderList(model_.autoAckTime(), cbbAutoAckTime_, label1_);
    checkRefault_->setChecked(model_.reAlarm());
    renderList(model_.ringbackTime(), comboRingback_, label3_);
    chkRingback_->setChecked(model_.ringback());
    checkOption(pointOpts_, static_cast<std::size_t>(model_.pointCount()));
    checkOption(flashOpts_, static_cast<std::size_t>(model_.flashRate()));
    pages_->setPagesEnabled(model_.pages());
}

// Selecting one option of a group clears the others; none of them reacts.
template <std::size_t N>
void MainConfigWindow::checkOption(const std::array<QRadioButton*, N>& group, std::size_t on) {
    if (group[on]->isChecked())
        return;
    {
        std::array<std::optional<QSignalBlocker>, N> quiet;
        for (std::size_t i = 0; i < N; ++i)
            quiet[i].emplace(group[i]);
        group[on]->setChecked(true);
    }
    keepTabOnSelected(group[on]);
}

void MainConfigWindow::renderList(const PanelEditor::TimeList& time, EditableList* list,
                                  QLabel* label) {
    list->setEnabled(time.enabled);
    label->setEnabled(time.labelEnabled);
    list->showPosition(time.selected);
}

ConfigModel MainConfigWindow::currentModel() const {
    return model_.model();
}

std::optional<ConfigImage> MainConfigWindow::encodeForWrite() {
    const EncodeResult r = EncodeConfiguration(currentModel());
    if (const auto* err = std::get_if<ValidationError>(&r)) {
        messages_.show(MessageSink::Icon::None, QString::fromStdString(err->message),
                       QStringLiteral("Pick a value from the list (Alt+Down opens it): typed text "
                                      "does not count as a selection."));
        // Once the box is closed, the user is where the value is missing.
        EditableList* list = cbbAutoAckTime_;
        if (err->field == ValidationError::Field::RingbackTime)
            list = comboRingback_;
        if (err->field == ValidationError::Field::InputDelay) {
            pages_->showInput(err->input);
            list = delayBox(err->input);
        }
        list->setFocus(Qt::OtherFocusReason);
        return std::nullopt;
    }
    return std::get<ConfigImage>(r);
}

// Decoding is the state's own; its one notification has the window drawn.
void MainConfigWindow::DecodeConfiguration(std::uint8_t address, const ReadImage& readImage) {
    history_->nameNext(QStringLiteral("Read"));
    model_.decode(address, readImage);
}

} // namespace orvex
