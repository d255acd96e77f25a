#include "AppLink.h"

#include "BusAddress.h"
#include "FileCommands.h"
#include "MainWindow.h"
#include "Messages.h"
#include "NotifyingPort.h"
#include "Numbers.h"
#include "PortSettings.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace orvex {
namespace {

std::string joined(const std::string& detail, const QString& more) {
    if (more.isEmpty())
        return detail;
    return detail.empty() ? more.toStdString() : detail + "\n\n" + more.toStdString();
}

MessageSink::Icon iconOf(LinkMessageKind kind) {
    switch (kind) {
    case LinkMessageKind::Information:
        return MessageSink::Icon::Information;
    case LinkMessageKind::Error:
        return MessageSink::Icon::Error;
    case LinkMessageKind::Plain:
        break;
    }
    return MessageSink::Icon::None;
}

} // namespace

AppLink::AppLink(MainConfigWindow& window, SerialPort& port, Sleeper& sleeper,
                 const PortSettings& settings, OpenSetup openSetup, QObject* parent)
    : QObject(parent), window_(window), port_(port), settings_(settings),
      openSetup_(std::move(openSetup)),
      controller_(std::make_unique<LinkController>(port, sleeper, *this, *this)) {
    LinkController* c = controller_.get();
    connect(window.readAction(), &QAction::triggered, this, [c] { c->read(); });
    connect(window.writeAction(), &QAction::triggered, this, &AppLink::write);
    connect(window.changeButton(), &QPushButton::clicked, this, &AppLink::changeAddress);
    connect(window.timer(), &QTimer::timeout, this, [c] { c->onTimerTick(); });
    connect(window.setupAction(), &QAction::triggered, this, [this] {
        if (openSetup_)
            openSetup_();
    });
}

AppLink::~AppLink() = default;

void AppLink::onPortData() {
    controller_->onPortNotification(true);
}
void AppLink::onPortFailed(const QString& reason) {
    controller_->onPortFailed(reason.toStdString());
}

void AppLink::listenTo(NotifyingPort& port) {
    connect(&port, &NotifyingPort::dataReceived, this, &AppLink::onPortData);
    connect(&port, &NotifyingPort::failed, this, &AppLink::onPortFailed);
}

// The open port is the choice still when it was opened by the number stored and that number
// opens the same device.
void AppLink::portChoiceStored() {
    if (!port_.isOpen())
        return;
    const std::optional<int> chosen = parsePortNumber(settings_.commPort());
    if (chosen && *chosen == controller_->openedPort() &&
        settings_.devicePathForPort(*chosen).toStdString() == port_.device())
        return;
    controller_->releasePort();
}

// Encoding may show its own message first, whatever the link is doing.
void AppLink::write() {
    if (const std::optional<ConfigImage> image = window_.encodeForWrite()) {
        // A write asked for while another waits is ignored and sends nothing.
        if (controller_->state() == LinkState::Idle)
            sent_ = window_.state().snapshot();
        controller_->write(window_.state().currentAddress(), *image);
    }
}

void AppLink::changeAddress() {
    const auto to = parseNewBusAddress(window_.newAddressBox()->text().toStdString());
    if (!to)
        return tell(LinkMessage::InvalidAddress, newBusAddressRefusal());
    controller_->changeAddress(window_.state().currentAddress(), *to);
}

CommPortSetting AppLink::commPortSetting() const {
    return settings_.commPortSetting();
}

void AppLink::start() {
    window_.timer()->start();
}

void AppLink::stop() {
    window_.timer()->stop();
}

// What a read brought and the address a change gave are shown before the box is.
void AppLink::finished(const LinkOutcome& o) {
    if (o.message == LinkMessage::Ignored)
        return;
    if (o.reply)
        window_.DecodeConfiguration(o.reply->address, o.reply->image);
    // What is on screen is now what the panel holds: nothing to lose on closing. A write was
    // encoded when it began; what was edited, undone or opened during its wait was not sent.
    const std::optional<PanelEditor::Snapshot> sent = std::exchange(sent_, std::nullopt);
    if (!o.newAddress && (o.message == LinkMessage::UploadCompleted ||
                          (o.message == LinkMessage::DownloadCompleted && sent &&
                           *sent == window_.state().snapshot())))
        matchPanel();
    if (o.newAddress) {
        window_.state().setCurrentAddress(*o.newAddress);
        // The frame has left; a panel answers an address change with nothing.
        return tell(o.message, "The panel does not confirm an address change: \"ReadConfig.\" "
                               "shows the address it now answers with.");
    }
    tell(o.message, o.reply ? joined(o.detail, window_.files().keptOverRead()) : o.detail);
    if (isPortFailure(o.message) && openSetup_)
        openSetup_();
}

void AppLink::matchPanel() {
    window_.files().matchesPanel(
        QStringLiteral("panel at address %1 on %2")
            .arg(window_.state().currentAddress())
            .arg(QString::fromStdString(portInUse(controller_->openedPort(), port_.device()))));
}

std::string AppLink::portInUse(int number, const std::string& device) const {
    return comPortName(number, device);
}

std::string AppLink::addressAdvice() const {
    return "that its address is the one in the current address box (ReadConfig. reads it from "
           "the panel)";
}

void AppLink::tell(LinkMessage m, const std::string& detail) {
    window_.messages().show(iconOf(messageKind(m)), QString::fromUtf8(messageText(m)),
                            QString::fromStdString(detail));
}

// A busy cursor over the window while it waits for the panel, and "WriteConfig." disabled; the
// caption stays as it is.
void AppLink::transferActive(bool active) {
    // A write does nothing while a transfer is under way; a read starts in any state.
    window_.writeAction()->setEnabled(!active);
    if (active)
        window_.setCursor(Qt::BusyCursor);
    else
        window_.unsetCursor();
}

} // namespace orvex
