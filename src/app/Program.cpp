#include "Program.h"

#include "SetupDialog.h"

namespace orvex {

Program::Program(QSettings& store, MessageSink& messages)
    : messages_(messages), dialogs_(&store), settings_(store), window_(messages),
      port_(makeSerialPort([this](int n) { return settings_.devicePathForPort(n); })),
      link_(window_, *port_, sleeper_, settings_, [this] {
          SetupDialog* setup = SetupDialog::showOnce(messages_, settings_, &window_);
          QObject::connect(setup, &QDialog::accepted, &link_, &AppLink::portChoiceStored,
                           Qt::UniqueConnection);
      }) {
    port_->setPortForDevice(
        [this](const QString& device) { return settings_.portOpening(device); });
    link_.listenTo(*port_);
    window_.setDialogs(dialogs_);
}

} // namespace orvex
