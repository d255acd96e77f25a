#include "SetupDialog.h"

#include "LinkMessages.h"
#include "Numbers.h"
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

constexpr int kLabelLeft = 120;
constexpr int kLabelWidth = 1155; // up to the fields, less a small gap
constexpr int kFieldLeft = 1320;
constexpr int kFieldWidth = 1335;
constexpr int kRowHeight = 315;
constexpr int kPortEntries = 20;

// Where this face is missing the fallback is wider; a narrower stretch keeps the captions whole.
QFont labelFont() {
    QFont f(QStringLiteral("DokChampa"));
    f.setPointSizeF(9.75);
    f.setStretch(QFont::SemiCondensed);
    return f;
}

void addLabel(QWidget* frame, int top, const QString& text) {
    auto* label = new QLabel(text, frame);
    label->setFont(labelFont());
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(twRect(kLabelLeft, top, kLabelWidth, kRowHeight));
}

// The fixed line settings, shown but never read.
QComboBox* fixedList(QWidget* frame, int top, const char* name, const QString& value) {
    auto* list = new QComboBox(frame);
    list->setObjectName(QLatin1String(name));
    list->addItem(value);
    list->setEnabled(false);
    list->setGeometry(twRect(kFieldLeft, top, kFieldWidth, kRowHeight));
    return list;
}

QLineEdit* fixedText(QWidget* frame, int top, const char* name, const QString& value) {
    auto* edit = new QLineEdit(value, frame);
    edit->setObjectName(QLatin1String(name));
    edit->setEnabled(false);
    edit->setGeometry(twRect(kFieldLeft, top, kFieldWidth, kRowHeight));
    return edit;
}

} // namespace

SetupDialog::SetupDialog(MessageSink& sink, PortSettings& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      sink_(sink), settings_(settings) {
    setObjectName(QStringLiteral("frmSetup"));
    setWindowTitle(QStringLiteral("Setup"));
    setFixedSize(tw(2895), tw(3435));
    buildFrame();
    buildButtons();
    combo3_->setEditText(QStringLiteral("Com") + settings_.commPort());
    updatePortTip();
}

void SetupDialog::buildFrame() {
    auto* frame = new QGroupBox(QStringLiteral("Communication Setup"), this);
    frame->setGeometry(twRect(0, 120, 2895, 2775));

    addLabel(frame, 360, QStringLiteral("Baud Rate :"));
    fixedList(frame, 360, "Combo1", QStringLiteral("9600"));
    addLabel(frame, 840, QStringLiteral("Data Bits :"));
    fixedText(frame, 840, "Text1", QStringLiteral("8"));
    addLabel(frame, 1320, QStringLiteral("Parity :"));
    fixedList(frame, 1320, "Combo2", QStringLiteral("None"));
    addLabel(frame, 1800, QStringLiteral("Stop Bits :"));
    fixedText(frame, 1800, "Text2", QStringLiteral("1"));
    addLabel(frame, 2280, QStringLiteral("Comm Port :"));

    combo3_ = new QComboBox(frame);
    combo3_->setObjectName(QStringLiteral("Combo3"));
    combo3_->setEditable(true);
    combo3_->setInsertPolicy(QComboBox::NoInsert);
    combo3_->setCompleter(nullptr); // what is typed stays as typed
    combo3_->addItem(QStringLiteral("COM2"));
    for (int n = 1; n <= kPortEntries; ++n)
        combo3_->addItem(QStringLiteral("Com%1").arg(n));
    combo3_->setGeometry(twRect(kFieldLeft, 2280, kFieldWidth, kRowHeight));
    connect(combo3_, &QComboBox::currentTextChanged, this, &SetupDialog::updatePortTip);
}

void SetupDialog::buildButtons() {
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setGeometry(twRect(120, 3000, 1215, 375));
    connect(ok, &QPushButton::clicked, this, &SetupDialog::accept);

    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Command2"));
    cancel->setGeometry(twRect(1560, 3000, 1215, 375));
    connect(cancel, &QPushButton::clicked, this, &SetupDialog::reject);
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
    return current;
}

std::optional<int> SetupDialog::portFromEntry(const QString& text) {
    if (!text.startsWith(QLatin1String("com"), Qt::CaseInsensitive))
        return std::nullopt;
    return parsePortNumber(text.mid(3));
}

// Users cannot otherwise tell which device a port number opens.
void SetupDialog::updatePortTip() {
    const std::optional<int> port = portFromEntry(combo3_->currentText());
    combo3_->setToolTip(port ? QStringLiteral("Opens %1").arg(settings_.devicePathForPort(*port))
                             : QStringLiteral("Not a port: choose Com%1 to Com%2")
                                   .arg(kMinPortNumber)
                                   .arg(kMaxPortNumber));
}

// OK. A text that names no port is refused, and the dialog stays open to correct it.
void SetupDialog::accept() {
    const std::optional<int> port = portFromEntry(combo3_->currentText());
    if (!port) {
        sink_.show(MessageSink::Icon::None,
                   QString::fromUtf8(messageText(LinkMessage::InvalidPortNumber)),
                   QStringLiteral("Choose a port from Com%1 to Com%2.")
                       .arg(kMinPortNumber)
                       .arg(kMaxPortNumber));
        return;
    }
    settings_.storeCommPort(QString::number(*port));
    QDialog::accept();
}

} // namespace orvex
