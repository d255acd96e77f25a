#include "SetupDialog.h"

#include "DeviceInfo.h"
#include "Layout.h"
#include "LinkMessages.h"
#include "Numbers.h"
#include "Placement.h"
#include "PortPlatform.h"
#include "PortSettings.h"
#include "Twips.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace orvex {

namespace {

// The dialog in twips: five rows of a right-aligned label and a field inside the frame, then
// the two buttons.
constexpr int kClientWidth = 2895;
constexpr int kClientHeight = 3435;
constexpr int kPortEntries = 20;

constexpr ControlRow kControls[] = {
    {"fraCommSetup", Kind::Panel, "Communication Setup", 0, 120, 2895, 2775},
    {"lblBaudRate", Kind::Label, "Baud Rate :", 120, 360, 1155, 315, "fraCommSetup"},
    {"Combo1", Kind::ShownList, "9600", 1320, 360, 1335, 315, "fraCommSetup"},
    {"lblDataBits", Kind::Label, "Data Bits :", 120, 840, 1155, 315, "fraCommSetup"},
    {"Text1", Kind::ShownText, "8", 1320, 840, 1335, 315, "fraCommSetup"},
    {"lblParity", Kind::Label, "Parity :", 120, 1320, 1155, 315, "fraCommSetup"},
    {"Combo2", Kind::ShownList, "None", 1320, 1320, 1335, 315, "fraCommSetup"},
    {"lblStopBits", Kind::Label, "Stop Bits :", 120, 1800, 1155, 315, "fraCommSetup"},
    {"Text2", Kind::ShownText, "1", 1320, 1800, 1335, 315, "fraCommSetup"},
    {"lblCommPort", Kind::Label, "Comm Port :", 120, 2280, 1155, 315, "fraCommSetup"},
    {"Combo3", Kind::Combo, "", 1320, 2280, 1335, 315, "fraCommSetup"},
    {"Command1", Kind::Button, "OK", 120, 3000, 1215, 375},
    {"Command2", Kind::Button, "Cancel", 1560, 3000, 1215, 375},
};

// Each label, the field it names and what a screen reader calls that field.
constexpr struct {
    const char* label;
    const char* field;
    const char* spoken;
} kLabels[] = {
    {"lblBaudRate", "Combo1", "Baud rate"}, {"lblDataBits", "Text1", "Data bits"},
    {"lblParity", "Combo2", "Parity"},      {"lblStopBits", "Text2", "Stop bits"},
    {"lblCommPort", "Combo3", "Comm port"},
};

// Where this face is missing (Linux, wine) the window's own sans face stands in, and not
// whatever the system picks, which under wine is a serif; it is wider, and a narrower stretch
// keeps the captions whole.
QFont labelFont() {
    QFont f;
    f.setFamilies({QStringLiteral("DokChampa"), QStringLiteral("DejaVu Sans")});
    f.setPointSizeF(9.75);
    return semiCondensed(f);
}

} // namespace

SetupDialog::SetupDialog(MessageSink& sink, PortSettings& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      sink_(sink), settings_(settings) {
    setObjectName(QStringLiteral("frmSetup"));
    setWindowTitle(QStringLiteral("Setup"));
    setFixedSize(tw(kClientWidth), tw(kClientHeight));
    takeControls(buildControls(this, kControls));
    combo3_->setEditText(QStringLiteral("Com") + settings_.commPort());
    updatePortTip();
}

void SetupDialog::takeControls(const BuiltControls& c) {
    for (const auto& row : kLabels) {
        auto* label = c.get<QLabel>(row.label);
        label->setFont(labelFont());
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QWidget* field = c.find(row.field);
        label->setBuddy(field);
        field->setAccessibleName(QLatin1String(row.spoken));
    }
    combo3_ = c.get<QComboBox>("Combo3");
    combo3_->setInsertPolicy(QComboBox::NoInsert);
    combo3_->setCompleter(nullptr); // what is typed stays as typed
    combo3_->addItem(QStringLiteral("COM2"));
    for (int n = 1; n <= kPortEntries; ++n)
        combo3_->addItem(QStringLiteral("Com%1").arg(n));
    // Each entry tells which device it opens and what the system knows of it.
    const QList<DeviceInfo> present = presentPorts();
    for (int i = 0; i < combo3_->count(); ++i)
        if (const std::optional<int> port = portFromEntry(combo3_->itemText(i)))
            combo3_->setItemData(
                i, plainToolTip(describe(deviceInfo(settings_.devicePathForPort(*port), present))),
                Qt::ToolTipRole);
    connect(combo3_, &QComboBox::currentTextChanged, this, &SetupDialog::updatePortTip);
    connect(c.get<QPushButton>("Command1"), &QPushButton::clicked, this, &SetupDialog::accept);
    connect(c.get<QPushButton>("Command2"), &QPushButton::clicked, this, &SetupDialog::reject);
}

SetupDialog* SetupDialog::showOnce(MessageSink& sink, PortSettings& settings, QWidget* parent) {
    static QPointer<SetupDialog> current;
    if (current) {
        current->show();
        current->raise();
        current->activateWindow();
        return current;
    }
    current = new SetupDialog(sink, settings, parent);
    current->setAttribute(Qt::WA_DeleteOnClose);
    current->show();
    keepOnScreen(*current); // its window may stand partly off the screen
    return current;
}

std::optional<int> SetupDialog::portFromEntry(const QString& text) {
    if (const std::optional<int> own = portNumberNamedBy(text)) // "\\.\COM7" on Windows
        return own;
    if (!text.startsWith(QLatin1String("com"), Qt::CaseInsensitive))
        return std::nullopt;
    return parsePortNumber(text.mid(3));
}

// Users cannot otherwise tell which device a port number opens.
void SetupDialog::updatePortTip() {
    const std::optional<int> port = portFromEntry(combo3_->currentText());
    const QString tip = port ? QStringLiteral("Opens %1").arg(settings_.devicePathForPort(*port))
                             : QStringLiteral("Not a port: choose Com%1 to Com%2")
                                   .arg(kMinPortNumber)
                                   .arg(kMaxPortNumber);
    combo3_->setToolTip(port ? plainToolTip(tip) : tip);
    // A screen reader reads the description as text: the tooltip's markup would be read aloud.
    combo3_->setAccessibleDescription(tip);
}

// OK. A text that names no port and no serial device is refused, and the dialog stays open to
// correct it.
void SetupDialog::accept() {
    const QString text = combo3_->currentText();
    // A Com entry first: on Windows "Com1" also names a device that is there, and would else be
    // bound to a number of its own.
    const std::optional<int> port = portFromEntry(text);
    if (!port && isSerialDevicePath(text)) {
        acceptDevice(text);
        return;
    }
    if (!port) {
        sink_.show(MessageSink::Icon::None,
                   QString::fromUtf8(messageText(LinkMessage::NotAPortNumber)),
                   QStringLiteral("Choose a port from Com%1 to Com%2, or type the path of a "
                                  "serial device.")
                       .arg(kMinPortNumber)
                       .arg(kMaxPortNumber));
        return;
    }
    if (const PortResult stored = settings_.storeCommPort(QString::number(*port)); !stored.ok()) {
        sink_.show(MessageSink::Icon::None, QStringLiteral("The port choice could not be saved."),
                   QString::fromStdString(stored.detail()));
        return;
    }
    QDialog::accept();
}

// A device typed by its path is chosen through a port number of its own.
void SetupDialog::acceptDevice(const QString& path) {
    int port = 0;
    if (const PortResult bound = settings_.bindDevice(path, port); !bound.ok()) {
        sink_.show(MessageSink::Icon::None, QStringLiteral("The port choice could not be saved."),
                   QString::fromStdString(bound.detail()));
        return;
    }
    combo3_->setEditText(QStringLiteral("Com%1").arg(port));
    QDialog::accept();
}

} // namespace orvex
