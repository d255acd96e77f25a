#pragma once

#include "PanelSearch.h"

#include <QDialog>
#include <QElapsedTimer>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace orvex {

class Dialogs;
class PortSettings;
struct DeviceInfo;

// Looks for panels on every serial port at once and lists what it found on each: a panel with
// its Com number, device, address and point count, or why there is none (a port that could
// not be opened, a silent line, a line that answers but not as a panel). A panel found can be
// made the Comm Port, or given another address.
class FindPanelDialog : public QDialog {
    Q_OBJECT
  public:
    // The devices to search; searchablePorts() unless set.
    using Devices = std::function<QStringList()>;
    enum Column { Com, Device, Description, Address, Points, Found };

    FindPanelDialog(PortSettings& settings, Dialogs& dialogs, QWidget* parent = nullptr);
    ~FindPanelDialog() override;

    // Shows the one dialog, and searches when it was not open yet.
    static FindPanelDialog* showOnce(PortSettings& settings, Dialogs& dialogs, QWidget* parent);

    void setDevices(Devices devices) { devices_ = std::move(devices); }
    // Searches every device, waiting in the event loop until all are decided or Cancel.
    void search();
    void cancel();
    [[nodiscard]] bool searching() const { return searching_; }
    [[nodiscard]] QTreeWidget* results() const { return list_; }
    // The panel row for `device`, if one was found there.
    [[nodiscard]] QTreeWidgetItem* panelRow(const QString& device) const;
    void useThisPort();
    void changeAddress();

  signals:
    // The window's own port is to be let go, so that the search can open it.
    void portsWanted();
    // "Use This Port" stored a new Comm Port.
    void portChosen(int port);
    // A panel was given another address.
    void addressChanged(const QString& device, int from, int to);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    void showProgress();
    void showResults(const panel::SearchResults& found);
    void addRow(const panel::SearchResult& result, const QList<DeviceInfo>& present);
    void selectionChanged();
    void setSearching(bool on);
    [[nodiscard]] QTreeWidgetItem* selectedPanel() const;
    [[nodiscard]] QString panelName(const QTreeWidgetItem* row) const;
    void tell(const QString& text);

    PortSettings& settings_;
    Dialogs& dialogs_;
    Devices devices_;
    bool searching_ = false;
    bool cancelled_ = false;
    bool closeWhenDone_ = false;
    int asked_ = 0;
    QElapsedTimer clock_;
    QTimer* ticker_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QPushButton* again_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* use_ = nullptr;
    QSpinBox* newAddress_ = nullptr;
    QPushButton* change_ = nullptr;
    QPushButton* close_ = nullptr;
};

// Why a search found no panel on a port, in the dialog's words.
[[nodiscard]] QString whyNoPanel(const panel::SearchResult& result);

} // namespace orvex
