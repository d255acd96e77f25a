#include "AppLink.h"

#include "BusAddress.h"
#include "Dialogs.h"
#include "FileCommands.h"
#include "MainWindow.h"
#include "Messages.h"
#include "NotifyingPort.h"
#include "Numbers.h"
#include "PortPlatform.h"
#include "PortSettings.h"
#include "Report.h"
#include "Session.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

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
                 PortSettings& settings, OpenSetup openSetup, QObject* parent)
    : QObject(parent), window_(window), port_(port), settings_(settings),
      openSetup_(std::move(openSetup)),
      controller_(std::make_unique<LinkController>(port, sleeper, *this, *this)) {
    LinkController* c = controller_.get();
    connect(window.readAction(), &QAction::triggered, this, [c] { c->read(); });
    connect(window.writeAction(), &QAction::triggered, this, [this] { write(false); });
    connect(window.verifyAction(), &QAction::triggered, this, [this] { write(true); });
    connect(window.compareAction(), &QAction::triggered, this, &AppLink::compareWithPanel);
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

void AppLink::releasePortIfIdle() {
    if (port_.isOpen() && controller_->state() == LinkState::Idle)
        controller_->releasePort();
}

void AppLink::panelAddressChanged(const QString& device, int from, int to) {
    const std::optional<Panel> before = target();
    if (!before || before->address != from ||
        !sameDevice(QString::fromStdString(before->device), device))
        return;
    window_.state().setCurrentAddress(static_cast<std::uint8_t>(to));
    if (const std::optional<Panel> after = target(); after && seen(*before))
        seen_.push_back(*after);
}

// Encoding may show its own message first, whatever the link is doing.
void AppLink::write(bool verify) {
    if (const std::optional<ConfigImage> image = window_.encodeForWrite()) {
        // A write asked for while another waits is ignored and sends nothing.
        if (controller_->state() == LinkState::Idle) {
            if (const std::optional<Panel> panel = target(); panel && !mayReplace(*panel))
                return;
            sent_ = window_.state().snapshot();
            if (verify)
                verify_ = Written{*image, window_.files().configuration()};
        }
        controller_->write(window_.state().currentAddress(), *image);
    }
}

namespace {

// "INPUT 5 contact: NC → NO" as the window says it: "INPUT 5 contact: panel NC, here NO".
QString inTheWindowsWords(const QString& difference) {
    static const QRegularExpression change(QStringLiteral("^(.*): (.*) \u2192 (.*)$"));
    const QRegularExpressionMatch m = change.match(difference);
    if (!m.hasMatch())
        return difference;
    return QStringLiteral("%1: panel %2, here %3").arg(m.captured(1), m.captured(2), m.captured(3));
}

} // namespace

// Reads the panel on the port the next command would open until two replies agree, through a
// session of its own, which takes the port: the link lets it go first.
panel::Outcome AppLink::readWithTheVote(files::ConfigFile& into) {
    releasePortIfIdle();
    window_.setCursor(Qt::BusyCursor);
    const panel::Outcome o =
        panel::Session(settings_, panel::PortChoice{}).read(into, /*once=*/false);
    window_.unsetCursor();
    return o;
}

// Through a conversation of its own on the port the next command would open, as orvexctl diff
// reads a panel, so that the window's link and what is on screen are left alone.
void AppLink::compareWithPanel() {
    if (controller_->state() != LinkState::Idle)
        return;
    const std::optional<Panel> panel = target();
    files::ConfigFile read;
    const panel::Outcome o = readWithTheVote(read);
    if (!o.ok()) {
        tell(o.message, o.detail.toStdString());
        if (isPortFailure(o.message) && openSetup_)
            openSetup_();
        return;
    }
    // Seen, when it answered from the address a write would go to.
    if (panel && read.address == panel->address && !seen(*panel))
        seen_.push_back(*panel);
    const QStringList differ = files::differences(read, window_.files().configuration());
    QStringList lines;
    for (const QString& d : differ)
        lines << inTheWindowsWords(d);
    const QString where =
        panel ? QStringLiteral("The panel at address %1 on %2")
                    .arg(read.address)
                    .arg(QString::fromStdString(comPortName(panel->port, panel->device)))
              : QStringLiteral("The panel");
    if (lines.isEmpty())
        return window_.messages().show(MessageSink::Icon::Information,
                                       QStringLiteral("The panel holds what is on screen."),
                                       where + QStringLiteral(" was read twice, alike."));
    window_.messages().show(
        MessageSink::Icon::Information,
        lines.size() == 1 ? QStringLiteral("The panel differs from what is on screen in 1 place.")
                          : QStringLiteral("The panel differs from what is on screen in %1 places.")
                                .arg(lines.size()),
        where + QStringLiteral(":\n") + lines.join(QLatin1Char('\n')));
}

// The port open, or the one the setting names, as the next command opens it.
std::optional<AppLink::Panel> AppLink::target() const {
    Panel p;
    p.address = window_.state().currentAddress();
    if (port_.isOpen()) {
        p.port = controller_->openedPort();
        p.device = port_.device();
    } else if (const std::optional<int> n = parsePortNumber(settings_.commPort())) {
        p.port = *n;
    } else {
        return std::nullopt;
    }
    if (p.device.empty())
        p.device = settings_.devicePathForPort(p.port).toStdString();
    return p;
}

bool AppLink::seen(const Panel& panel) const {
    return std::any_of(seen_.begin(), seen_.end(), [&](const Panel& s) {
        return s.address == panel.address &&
               (s.device == panel.device ||
                sameDevice(QString::fromStdString(s.device), QString::fromStdString(panel.device)));
    });
}

// Added around the write: a panel whose configuration nobody has seen in this run is not
// replaced by the window's (its defaults, at a fresh start) without a question. Once read, or
// once the user has chosen to write to it, it is written to as before.
bool AppLink::mayReplace(const Panel& panel) {
    if (seen(panel))
        return true;
    const QString name = QStringLiteral("the panel at address %1 on %2")
                             .arg(panel.address)
                             .arg(QString::fromStdString(comPortName(panel.port, panel.device)));
    const Dialogs::Confirmation question{
        QStringLiteral("Replace the whole configuration of %1 with what is on screen?").arg(name),
        QStringLiteral("It has not been read since orvex-config started. Everything it holds now "
                       "is lost. Compare First reads it and lists how it differs from what is on "
                       "screen, changing nothing."),
        QStringLiteral("Write"), QStringLiteral("Compare First")};
    switch (window_.files().dialogs().confirm(&window_, question)) {
    case Dialogs::Answer::Go:
        seen_.push_back(panel);
        return true;
    case Dialogs::Answer::Otherwise:
        // What it would replace, told; the write is then the user's to choose again.
        compareWithPanel();
        return false;
    case Dialogs::Answer::Cancel:
        break;
    }
    return false;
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
    if (o.reply) {
        window_.DecodeConfiguration(o.reply->address, o.reply->image);
        if (const std::optional<Panel> panel = target(); panel && !seen(*panel))
            seen_.push_back(*panel);
    }
    // What is on screen is now what the panel holds: nothing to lose on closing. A write was
    // encoded when it began; what was edited, undone or opened during its wait was not sent.
    const std::optional<PanelEditor::Snapshot> sent = std::exchange(sent_, std::nullopt);
    if (!o.newAddress && (o.message == LinkMessage::UploadCompleted ||
                          (o.message == LinkMessage::DownloadCompleted && sent &&
                           *sent == window_.state().snapshot())))
        matchPanel();
    if (o.newAddress) {
        // A panel seen is the same panel at its new address.
        const std::optional<Panel> before = target();
        window_.state().setCurrentAddress(*o.newAddress);
        if (const std::optional<Panel> after = target(); before && after && seen(*before))
            seen_.push_back(*after);
        // The frame has left; a panel answers an address change with nothing.
        return tell(o.message, "The panel does not confirm an address change: \"ReadConfig.\" "
                               "shows the address it now answers with.");
    }
    // Once acknowledged, a write to verify is read back; the read waits for this notification
    // to have ended, since it lets the port go.
    if (std::optional<Written> written = std::exchange(verify_, std::nullopt);
        written && o.message == LinkMessage::DownloadCompleted)
        return QTimer::singleShot(0, this, [this, w = std::move(*written)] { readBack(w); });
    tell(o.message, o.reply ? joined(o.detail, window_.files().keptOverRead()) : o.detail);
    if (isPortFailure(o.message) && openSetup_)
        openSetup_();
}

QStringList writtenDifferences(const ConfigImage& sent, const files::ConfigFile& written,
                               const files::ConfigFile& read) {
    if (read.readImage == sent)
        return {};
    QStringList lines;
    for (const QString& d : files::differences(read, written))
        lines << inTheWindowsWords(d).replace(QStringLiteral(", here "),
                                              QStringLiteral(", written "));
    // Bytes this program has no words for differ too; the reserved byte, which nothing reads
    // and a panel may fill with its own value, does not.
    if (lines.isEmpty() && read.readImage)
        for (std::size_t i = 0; i < sent.size(); ++i)
            if (i != image::kReserved && (*read.readImage)[i] != sent[i])
                lines << QStringLiteral("image byte %1: panel %2, written %3")
                             .arg(i + 1)
                             .arg((*read.readImage)[i], 2, 16, QLatin1Char('0'))
                             .arg(sent[i], 2, 16, QLatin1Char('0'));
    return lines;
}

void AppLink::readBack(const Written& w) {
    if (controller_->state() != LinkState::Idle)
        return;
    files::ConfigFile read;
    const panel::Outcome o = readWithTheVote(read);
    if (!o.ok())
        return window_.messages().show(
            MessageSink::Icon::Error,
            QStringLiteral("The panel acknowledged the write, but reading it back failed."),
            QString::fromLatin1(messageText(o.message)) + QLatin1Char(' ') + o.detail);
    const QStringList lines = writtenDifferences(w.image, w.file, read);
    if (lines.isEmpty())
        return window_.messages().show(MessageSink::Icon::Information,
                                       QStringLiteral("The panel holds what was written."),
                                       QStringLiteral("Read back twice, alike, byte for byte."));
    window_.messages().show(MessageSink::Icon::Error,
                            QStringLiteral("The panel does not hold what was written."),
                            lines.join(QLatin1Char('\n')));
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
    window_.compareAction()->setEnabled(!active);
    window_.verifyAction()->setEnabled(!active);
    if (active)
        window_.setCursor(Qt::BusyCursor);
    else
        window_.unsetCursor();
}

} // namespace orvex
