#include "AppLink.h"

#include "BusAddress.h"
#include "MainWindow.h"
#include "Messages.h"
#include "Numbers.h"
#include "PortSettings.h"
#include "QtSerialPort.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace orvex {
namespace {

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
    : QObject(parent), window_(window), settings_(settings), openSetup_(std::move(openSetup)),
      controller_(std::make_unique<LinkController>(port, sleeper, *this)) {
    LinkController* c = controller_.get();
    connect(window.readAction(), &QAction::triggered, this, [c] { c->readCommand(); });
    connect(window.writeAction(), &QAction::triggered, this, [c] { c->writeCommand(); });
    connect(window.changeButton(), &QPushButton::clicked, this, [c] { c->changeAddressCommand(); });
    connect(window.timer(), &QTimer::timeout, this, [c] { c->onTimerTick(); });
    connect(window.setupAction(), &QAction::triggered, this, &AppLink::openSetupDialog);
}

AppLink::~AppLink() = default;

void AppLink::onPortData() {
    controller_->onPortNotification(true);
}
void AppLink::onPortFailed(const QString& reason) {
    controller_->onPortFailed(reason.toStdString());
}

void AppLink::listenTo(QtSerialPort& port) {
    connect(&port, &QtSerialPort::dataReceived, this, &AppLink::onPortData);
    connect(&port, &QtSerialPort::failed, this, &AppLink::onPortFailed);
}

std::optional<ConfigImage> AppLink::encode() {
    return window_.encodeForWrite();
}

void AppLink::decode(std::uint8_t address, const ReadImage& image) {
    window_.DecodeConfiguration(address, image);
}

std::string AppLink::currentAddressText() const {
    return window_.currentAddressBox()->text().toStdString();
}

std::string AppLink::newAddressText() const {
    return window_.newAddressBox()->text().toStdString();
}

// The link copies only a new address it has checked and sent; the box then shows it from the
// window's state.
void AppLink::setCurrentAddressText(const std::string& text) {
    if (const auto address = parseWholeNumber(text, 0, kMaxAddressByte))
        window_.state().setCurrentAddress(static_cast<std::uint8_t>(*address));
}

CommPortSetting AppLink::commPortSetting() const {
    return settings_.commPortSetting();
}

void AppLink::setTimerActive(bool on) {
    if (on)
        window_.timer()->start();
    else
        window_.timer()->stop();
}

void AppLink::notify(LinkMessage m, const std::string& detail) {
    window_.messages().show(iconOf(messageKind(m)), QString::fromUtf8(messageText(m)),
                            QString::fromStdString(detail));
}

// A busy cursor over the window while it waits for the panel; the caption stays as it is.
void AppLink::transferActive(bool active) {
    if (active)
        window_.setCursor(Qt::BusyCursor);
    else
        window_.unsetCursor();
}

void AppLink::openSetupDialog() {
    if (openSetup_)
        openSetup_();
}

} // namespace orvex
