/*
 * Joins the stored settings, main window, serial port and link into one running program. The port
 * asks the settings for device paths and port numbers through callbacks, while the dialogs opened
 * here report their choices to the link by signals.
 */
#include "Program.h"

#include "FileCommands.h"
#include "FindPanelDialog.h"
#include "Recovery.h"
#include "SetupDialog.h"

#include <QAction>

namespace orvex {

// Members are built in the header's order, not this list's: settings_ comes before port_ and so
// outlives the callbacks that read it.
Program::Program(QSettings& store, MessageSink& messages, const QString& recoveryFolder)
    : messages_(messages), dialogs_(&store), settings_(store), window_(messages),
      port_(makeSerialPort([this](int n) { return settings_.devicePathForPort(n); })),
      link_(window_, *port_, sleeper_, settings_, [this] {
          SetupDialog* setup = SetupDialog::showOnce(messages_, settings_, &window_);
          // If showOnce returns a dialog already connected, the unique connection keeps one signal
          // from reaching the link twice.
          QObject::connect(setup, &QDialog::accepted, &link_, &AppLink::portChoiceStored,
                           Qt::UniqueConnection);
      }) {
    port_->setPortForDevice(
        [this](const QString& device) { return settings_.portOpening(device); });
    link_.listenTo(*port_);
    QObject::connect(window_.findPanelAction(), &QAction::triggered, &link_, [this] {
        FindPanelDialog* find =
            FindPanelDialog::showOnce(settings_, window_.files().dialogs(), &window_);
        QObject::connect(find, &FindPanelDialog::portsWanted, &link_, &AppLink::releasePortIfIdle,
                         Qt::UniqueConnection);
        QObject::connect(find, &FindPanelDialog::portChosen, &link_, &AppLink::portChoiceStored,
                         Qt::UniqueConnection);
        QObject::connect(find, &FindPanelDialog::addressChanged, &link_,
                         &AppLink::panelAddressChanged, Qt::UniqueConnection);
    });
    window_.setDialogs(dialogs_);
    window_.setStore(&store);
    if (!recoveryFolder.isEmpty())
        window_.keepUnsavedWorkIn(recoveryFolder);
}

bool Program::offerRecovery() {
    UnsavedWork* unsaved = window_.unsavedWork();
    // Without an UnsavedWork object nothing is offered and the result is false.
    return unsaved && unsaved->offer(window_.files().dialogs(), nullptr);
}

} // namespace orvex
