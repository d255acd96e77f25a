/*
 * Runs the search for panels from a modal dialog and lets the user act on a panel it finds.
 * search() takes the device list, hands it to panel::searchPanels() and stays in that call while a
 * timer redraws the progress; showResults() then turns the results into rows. A row carries its
 * device and, when a panel answered, its address as item data, and the later actions read these
 * back instead of the shown text. searching_ guards the whole dialog: while it is set, the row
 * actions are disabled, a second search returns at once, and closing is put off until the search
 * has returned.
 */
#include "FindPanelDialog.h"

#include "BusAddress.h"
#include "DeviceInfo.h"
#include "Dialogs.h"
#include "EventLoopWake.h"
#include "KnownPorts.h"
#include "LinkController.h"
#include "Numbers.h"
#include "PortSettings.h"
#include "Session.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orvex {

namespace {

// A silent port is given up after the read's whole time limit; the search takes no longer.
constexpr int kLimitMs = LinkController::kUploadTimeoutTicks * 1000;
// Set on each row, in the Device column. The address role below is set in the Address column of
// panel rows alone, so a valid value there is what marks a row as a panel.
constexpr int kDeviceRole = Qt::UserRole;
constexpr int kAddressRole = Qt::UserRole + 1;
constexpr QLatin1StringView kListDescription{
    "Each port with the panel found on it, or why there is none"};

// The button has no parent yet; the layout it is added to gives it one. Auto-default is off
// because a QDialog otherwise lets Enter press whichever push button has focus; selectionChanged()
// alone decides when there is a default.
QPushButton* button(const QString& caption, const QString& name, const QString& does) {
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setAccessibleDescription(does);
    return b;
}

// Keeps a multi-line detail to one row: "busy\ntry later" gives "busy". Text without a line break
// comes back whole, and empty text stays empty.
QString firstLine(const QString& text) {
    return text.section(QLatin1Char('\n'), 0, 0);
}

} // namespace

// The order of the tests matters, as more than one can hold for a port. A cancelled port may have
// heard nothing either, and would read as silent for the full time limit if that were tested
// first. Meant for results without a panel; the last line takes whatever the earlier cases leave.
QString whyNoPanel(const panel::SearchResult& r) {
    if (r.outcome.message == LinkMessage::Ignored)
        return QStringLiteral("Not decided: the search was cancelled");
    if (isPortFailure(r.outcome.message))
        return QStringLiteral("Could not be opened: ") + firstLine(r.outcome.detail);
    if (!r.heard)
        return QStringLiteral("Silent: nothing came within %1 s").arg(kLimitMs / 1000);
    if (!r.notAPanel.isEmpty())
        return QStringLiteral("Not a panel: ") + firstLine(r.notAPanel);
    return QStringLiteral("No panel: ") + firstLine(r.outcome.detail);
}

// The default device source keeps a reference to `settings`, as the dialog itself does, so the
// settings must outlive the dialog. setDevices() can replace that source before a search.
FindPanelDialog::FindPanelDialog(PortSettings& settings, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), settings_(settings), dialogs_(dialogs),
      devices_([&settings] { return searchablePorts(settings); }) {
    setObjectName(QStringLiteral("frmFindPanel"));
    setWindowTitle(QStringLiteral("Find Panel"));
    // The search waits in the event loop: the window's own commands wait meanwhile.
    setWindowModality(Qt::WindowModal);
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("lblStatus"));
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    // Has to come after the interaction flags: making text selectable by keyboard gives a QLabel a
    // focus policy of its own, which would put the status line among the controls that take focus.
    status_->setFocusPolicy(Qt::NoFocus);
    progress_ = new QProgressBar;
    progress_->setObjectName(QStringLiteral("prgSearch"));
    progress_->setAccessibleName(QStringLiteral("Search progress"));
    progress_->setRange(0, kLimitMs);
    progress_->setValue(0);
    list_ = new QTreeWidget;
    list_->setObjectName(QStringLiteral("lstPorts"));
    list_->setAccessibleName(QStringLiteral("Ports searched"));
    list_->setAccessibleDescription(kListDescription);
    list_->setRootIsDecorated(false);
    list_->setAllColumnsShowFocus(true);
    list_->setUniformRowHeights(true);
    list_->setHeaderLabels({QStringLiteral("Com"), QStringLiteral("Device"),
                            QStringLiteral("Description"), QStringLiteral("Address"),
                            QStringLiteral("Points"), QStringLiteral("Found")});
    list_->header()->setStretchLastSection(true);
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call for all sections, which would otherwise overwrite this one. The reason
    // text is the longest cell, so it gets the width that is left.
    list_->header()->setSectionResizeMode(Found, QHeaderView::Stretch);
    connect(list_, &QTreeWidget::itemSelectionChanged, this, &FindPanelDialog::selectionChanged);
    // A row can be activated when it holds no panel, so the button's state, which also covers a
    // running search, decides here too.
    connect(list_, &QTreeWidget::itemActivated, this, [this] {
        if (use_->isEnabled())
            useThisPort();
    });

    again_ = button(QStringLiteral("&Search Again"), QStringLiteral("cmdSearch"),
                    QStringLiteral("Searches every serial port once more"));
    cancel_ = button(QStringLiteral("Cancel"), QStringLiteral("cmdCancel"),
                     QStringLiteral("Stops the search; Escape does the same"));
    use_ = button(QStringLiteral("&Use This Port"), QStringLiteral("cmdUsePort"),
                  QStringLiteral("Makes the selected panel's port the Comm Port for the next "
                                 "read or write"));
    newAddress_ = new QSpinBox;
    newAddress_->setObjectName(QStringLiteral("spnNewAddress"));
    newAddress_->setRange(kMinBusAddress, kMaxBusAddress);
    newAddress_->setAccessibleName(QStringLiteral("New address for the selected panel"));
    auto* newLabel = new QLabel(QStringLiteral("&New address:"));
    newLabel->setBuddy(newAddress_);
    change_ = button(QStringLiteral("C&hange Address…"), QStringLiteral("cmdChangeAddress"),
                     QStringLiteral("Gives the selected panel the new address, after asking"));
    close_ = button(QStringLiteral("&Close"), QStringLiteral("cmdClose"),
                    QStringLiteral("Closes this dialog"));
    connect(again_, &QPushButton::clicked, this, &FindPanelDialog::search);
    connect(cancel_, &QPushButton::clicked, this, &FindPanelDialog::cancel);
    connect(use_, &QPushButton::clicked, this, &FindPanelDialog::useThisPort);
    connect(change_, &QPushButton::clicked, this, &FindPanelDialog::changeAddress);
    connect(close_, &QPushButton::clicked, this, &QDialog::close);

    auto* actions = new QHBoxLayout;
    actions->addWidget(use_);
    actions->addSpacing(12);
    actions->addWidget(newLabel);
    actions->addWidget(newAddress_);
    actions->addWidget(change_);
    actions->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(again_);
    bottom->addWidget(cancel_);
    bottom->addStretch(1);
    bottom->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status_);
    layout->addWidget(progress_);
    layout->addWidget(list_, 1);
    layout->addLayout(actions);
    layout->addLayout(bottom);
    ticker_ = new QTimer(this);
    // Ten ticks a second, to match the one decimal that showProgress() prints.
    ticker_->setInterval(100);
    connect(ticker_, &QTimer::timeout, this, &FindPanelDialog::showProgress);
    resize(760, 360);
    // Needs every control to exist: it goes on to selectionChanged(), which touches the buttons
    // and the address box.
    setSearching(false);
    tell(QStringLiteral("Search Again looks for panels on every serial port."));
}

FindPanelDialog::~FindPanelDialog() = default;

FindPanelDialog* FindPanelDialog::showOnce(PortSettings& settings, Dialogs& dialogs,
                                           QWidget* parent) {
    // Becomes null by itself when the dialog is deleted on close, so the next call builds a new
    // one. While a dialog is open, the arguments of a later call are not used.
    static QPointer<FindPanelDialog> current;
    if (current) {
        current->show();
        current->raise();
        current->activateWindow();
        return current;
    }
    current = new FindPanelDialog(settings, dialogs, parent);
    current->setAttribute(Qt::WA_DeleteOnClose);
    current->show();
    // search() does not return until the search is over. Started from the event loop, it lets this
    // function hand back the dialog first, and it is dropped if the dialog is gone by then.
    QTimer::singleShot(0, current, &FindPanelDialog::search);
    return current;
}

// The event loop runs during the search, so clicks, ticks and close requests arrive in the middle
// of this function. searching_ is what keeps them from starting it again.
void FindPanelDialog::search() {
    if (searching_)
        return;
    // Comes before any port is opened, so that a receiver called directly has let go of its port
    // by the time the search wants it.
    emit portsWanted();
    const QStringList devices = devices_();
    list_->clear();
    asked_ = int(devices.size());
    cancelled_ = false;
    setSearching(true);
    clock_.start();
    ticker_->start();
    showProgress();
    // Blocks here. The lambda reads cancelled_ afresh at each call, which is how cancel(), run
    // from the nested event loop, reaches the search.
    const panel::SearchResults found =
        panel::searchPanels(settings_, devices, false, {}, [this] { return cancelled_; });
    // Stopped before the results are shown, since another tick would write the progress text over
    // the outcome.
    ticker_->stop();
    setSearching(false);
    showResults(found);
    // A close asked for during the search was refused by closeEvent(); it is carried out now that
    // nothing here is waiting any more.
    if (closeWhenDone_)
        close();
}

void FindPanelDialog::cancel() {
    if (!searching_)
        return;
    // The flag is set before the wake-up, so that the woken search finds it set. The dialog stays
    // in its searching state until searchPanels() returns.
    cancelled_ = true;
    panel::wakeTheWait();
}

void FindPanelDialog::showProgress() {
    // Held at the limit, so the bar and the text never pass the "at most" they announce. Below it,
    // 3456 ms sets the bar to 3456 and prints as 3.5 s.
    const int ms = int(std::min<qint64>(clock_.elapsed(), kLimitMs));
    progress_->setValue(ms);
    progress_->setFormat(
        QStringLiteral("%1 s of %2 s").arg(ms / 1000.0, 0, 'f', 1).arg(kLimitMs / 1000));
    tell(QStringLiteral("Searching %1 ports at once: %2 s of at most %3 s.")
             .arg(asked_)
             .arg(ms / 1000.0, 0, 'f', 1)
             .arg(kLimitMs / 1000));
}

// Lists the panels first and the other ports after them, each group in the order of the results.
// With A silent and B and C panels, the rows are B, C, A, so the row selected at the end is a
// panel whenever one was found.
void FindPanelDialog::showResults(const panel::SearchResults& found) {
    const QList<DeviceInfo> present = presentPorts();
    int panels = 0;
    for (const panel::SearchResult& r : found.ports)
        if (r.panel) {
            addRow(r, present);
            ++panels;
        }
    for (const panel::SearchResult& r : found.ports)
        if (!r.panel)
            addRow(r, present);
    progress_->setValue(kLimitMs);
    progress_->setFormat(
        QStringLiteral("Done in %1 s").arg(double(clock_.elapsed()) / 1000.0, 0, 'f', 1));
    // Adds an s unless the count is exactly one: "1 panel", but "0 panels" and "2 panels".
    const auto counted = [](qsizetype n, const char* one) {
        return QStringLiteral("%1 %2%3")
            .arg(n)
            .arg(QLatin1String(one))
            .arg(n == 1 ? QString() : QStringLiteral("s"));
    };
    QString text =
        QStringLiteral("%1 found on %2 searched.")
            .arg(counted(panels, "panel"), counted(qsizetype(found.ports.size()), "port"));
    if (found.cancelled)
        text = QStringLiteral("Cancelled. ") + text;
    // Replaces the whole sentence, "Cancelled." included, as counts say nothing when no port was
    // searched.
    if (found.ports.empty())
        text = QStringLiteral("There is no serial port to search.");
    tell(text);
    // Focus goes to the list, and a screen reader reads its description then: the outcome
    // leads it, since nothing else would say it.
    list_->setAccessibleDescription(text + QLatin1Char(' ') + kListDescription);
    if (QTreeWidgetItem* first = list_->topLevelItem(0)) {
        // Selecting the row runs selectionChanged(), which enables the actions and loads the
        // address box. searching_ is already false here, or they would stay disabled.
        list_->setCurrentItem(first);
        list_->setFocus(Qt::OtherFocusReason);
    }
}

// `present` is read once by the caller and shared by all rows, so they describe the same set of
// ports.
void FindPanelDialog::addRow(const panel::SearchResult& r, const QList<DeviceInfo>& present) {
    const DeviceInfo info = deviceInfo(r.device, present);
    const std::optional<int> com = settings_.portOpening(r.device);
    auto* row = new QTreeWidgetItem(list_);
    row->setText(Com, com ? QStringLiteral("Com%1").arg(*com) : QStringLiteral("none yet"));
    row->setText(Device, r.device);
    row->setText(Description, info.description.isEmpty() ? info.manufacturer : info.description);
    row->setData(Device, kDeviceRole, r.device);
    // A screen reader reads a row's cells without their headers: bare numbers say nothing.
    row->setData(Com, Qt::AccessibleTextRole,
                 com ? row->text(Com) : QStringLiteral("no Com number yet"));
    if (r.panel) {
        row->setText(Address, QString::number(r.panel->address));
        row->setText(Points, QString::number(countOf(r.panel->model.global.pointCount)));
        row->setData(Address, Qt::AccessibleTextRole,
                     QStringLiteral("address ") + row->text(Address));
        row->setData(Points, Qt::AccessibleTextRole, row->text(Points) + QStringLiteral(" points"));
        row->setText(Found, QStringLiteral("Panel"));
        // Set for panels only; panelRow() and selectedPanel() tell a panel by the presence of this
        // value, not by the "Panel" text.
        row->setData(Address, kAddressRole, int(r.panel->address));
    } else {
        row->setText(Found, whyNoPanel(r));
    }
}

QTreeWidgetItem* FindPanelDialog::panelRow(const QString& device) const {
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = list_->topLevelItem(i);
        if (row->data(Device, kDeviceRole).toString() == device &&
            row->data(Address, kAddressRole).isValid())
            return row;
    }
    return nullptr;
}

// Null when nothing is current or the current row has no panel. Both actions start with this test,
// as they are public and can be called without their buttons.
QTreeWidgetItem* FindPanelDialog::selectedPanel() const {
    QTreeWidgetItem* row = list_->currentItem();
    return row && row->data(Address, kAddressRole).isValid() ? row : nullptr;
}

// Also called by setSearching(), so it weighs both the selection and the running search. The
// address box starts from the panel's present address each time, which discards a number typed for
// another row.
void FindPanelDialog::selectionChanged() {
    const QTreeWidgetItem* row = selectedPanel();
    use_->setEnabled(!searching_ && row);
    change_->setEnabled(!searching_ && row);
    newAddress_->setEnabled(!searching_ && row);
    use_->setDefault(!searching_ && row);
    if (row)
        newAddress_->setValue(row->data(Address, kAddressRole).toInt());
}

void FindPanelDialog::setSearching(bool on) {
    searching_ = on;
    cancel_->setEnabled(on);
    again_->setEnabled(!on);
    progress_->setEnabled(on);
    // The button was enabled above because a disabled widget cannot take the focus.
    if (on)
        cancel_->setFocus(Qt::OtherFocusReason);
    selectionChanged();
}

// Expects a panel row, not null. A device without a Com number is named by the device alone.
QString FindPanelDialog::panelName(const QTreeWidgetItem* row) const {
    const QString device = row->data(Device, kDeviceRole).toString();
    const std::optional<int> com = settings_.portOpening(device);
    return QStringLiteral("the panel at address %1 on %2")
        .arg(row->data(Address, kAddressRole).toInt())
        .arg(com ? QString::fromStdString(comPortName(*com, device.toStdString())) : device);
}

// The number that opens the device, or one bound to it; the next command opens it.
void FindPanelDialog::useThisPort() {
    QTreeWidgetItem* row = selectedPanel();
    if (!row)
        return;
    const QString device = row->data(Device, kDeviceRole).toString();
    // Filled in by chooseDevice(). If storing fails, the row stays as it was and portChosen is not
    // emitted.
    int port = 0;
    if (const PortResult stored = settings_.chooseDevice(device, port); !stored.ok())
        return tell(QStringLiteral("The port choice could not be saved: ") +
                    QString::fromStdString(stored.detail()));
    row->setText(Com, QStringLiteral("Com%1").arg(port));
    row->setData(Com, Qt::AccessibleTextRole, row->text(Com));
    tell(QStringLiteral("The Comm Port is now Com%1 (%2): the next read or write goes there.")
             .arg(port)
             .arg(device));
    emit portChosen(port);
}

// The address change frame, after a question that names the panel; the panel does not answer
// it, so the port is read again to show what it answers with now.
void FindPanelDialog::changeAddress() {
    QTreeWidgetItem* row = selectedPanel();
    if (!row)
        return;
    const QString device = row->data(Device, kDeviceRole).toString();
    // The address found by the last read of this port, kept in the row; the panel is not asked
    // again before the change is sent.
    const int from = row->data(Address, kAddressRole).toInt();
    const int to = newAddress_->value();
    const Dialogs::Confirmation question{
        QStringLiteral("Change the address of %1 to %2?").arg(panelName(row)).arg(to),
        QStringLiteral("The panel then answers at address %1 only. Its configuration is not "
                       "changed.")
            .arg(to),
        QStringLiteral("Change Address"), QString()};
    if (dialogs_.confirm(this, question) != Dialogs::Answer::Go)
        return;
    // Only after the user has agreed, so that declining leaves the window's port alone.
    emit portsWanted();
    panel::Outcome sent;
    { // closed before the port is read again
        // Names the port by its device, since a row may have no Com number yet.
        panel::Session session(settings_, panel::PortChoice{std::nullopt, device});
        sent =
            session.changeAddress(static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to));
    }
    if (!sent.ok())
        return tell(QStringLiteral("The address was not changed: ") + firstLine(sent.detail));
    // Tells that the frame was sent without error; the check that the panel has taken the address
    // comes after it.
    emit addressChanged(device, from, to);
    const panel::SearchResults again = panel::searchPanels(settings_, {device}, false);
    // One device was asked for, so the first result is the one for this row.
    const panel::SearchResult& now = again.ports.front();
    // The row takes the address the panel really answers with, even if it is not the one asked
    // for, so a further change starts from there. Without an answer the row keeps its old address.
    if (now.panel) {
        row->setText(Address, QString::number(now.panel->address));
        row->setData(Address, Qt::AccessibleTextRole,
                     QStringLiteral("address ") + row->text(Address));
        row->setData(Address, kAddressRole, int(now.panel->address));
        newAddress_->setValue(now.panel->address);
    }
    // For a change from 1 to 2: an answer at 2 is a success, an answer at 1 gives "it answers at
    // 1", and no panel gives the reason from whyNoPanel().
    tell(now.panel && now.panel->address == to
             ? QStringLiteral("The panel on %1 now answers at address %2.").arg(device).arg(to)
             : QStringLiteral("Sent, but the panel on %1 does not answer at address %2: %3")
                   .arg(device)
                   .arg(to)
                   .arg(now.panel ? QStringLiteral("it answers at %1").arg(now.panel->address)
                                  : whyNoPanel(now)));
}

void FindPanelDialog::tell(const QString& text) {
    status_->setText(text);
    status_->setAccessibleName(text);
}

// Escape and the close box stop a search first; the dialog closes once it has ended.
void FindPanelDialog::reject() {
    if (searching_)
        return cancel();
    QDialog::reject();
}

// Unlike Escape, which only cancels, this remembers the wish to close. The event is refused
// because search() is still running on this object and uses its members after the wait.
void FindPanelDialog::closeEvent(QCloseEvent* event) {
    if (searching_) {
        closeWhenDone_ = true;
        cancel();
        return event->ignore();
    }
    QDialog::closeEvent(event);
}

} // namespace orvex
