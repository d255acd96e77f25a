#include "MainWindow.h"

#include "EditableList.h"
#include "InputPages.h"
#include "InputProperties.h"
#include "Twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStringListModel>
#include <QTimer>

namespace orvex {
namespace {

constexpr int kMaxWidth = 14460;
constexpr int kMaxHeight = 12255;
constexpr int kBandTop = 120;
constexpr int kBandHeight = 1575;

template <typename W, typename... Args>
W* make(QWidget* parent, const char* name, const QRect& geometry, Args&&... args) {
    auto* w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(QLatin1String(name));
    w->setGeometry(geometry);
    return w;
}

QGroupBox* panel(QWidget* parent, const QString& caption, int left, int width) {
    auto* box = new QGroupBox(caption, parent);
    box->setGeometry(twRect(left, kBandTop, width, kBandHeight));
    return box;
}

} // namespace

QStringList delayListTexts() {
    QStringList t;
    for (int p = 0; p < kDelayPositions; ++p)
        t << QString::number(p * 0.2, 'g', 15);
    return t;
}

QStringList timeListTexts() {
    QStringList t;
    for (int v = 1; v <= kTimePositions; ++v)
        t << QString::number(v);
    return t;
}

MainConfigWindow::MainConfigWindow(MessageSink& messages, QWidget* parent)
    : QMainWindow(parent), messages_(messages) {
    setObjectName(QStringLiteral("frmMainConfig"));
    // Sizable, with minimize and close buttons but no maximize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // The layout figures assume a small dialog font; the desktop default would clip captions.
    QFont small = font();
    small.setPointSizeF(8);
    small.setStretch(QFont::SemiCondensed);
    setFont(small);
    auto* central = new QWidget(this);
    setCentralWidget(central);
    buildMenus();
    buildPointCountPanel();
    buildAutoAckPanel();
    buildFlashPanel();
    buildModbusPanel();
    buildDelayPanel();
    buildRingbackPanel();
    buildGroupButtons();
    pages_ = new InputPages(central);
    pages_->move(tw(0), tw(2640));
    // Larger sizes snap back to the limit; there is no lower limit.
    setMaximumSize(tw(kMaxWidth), tw(kMaxHeight));
    resize(tw(14475), tw(10950));
    move(tw(7680), 0);
    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(1000);
    timer1_->setTimerType(Qt::PreciseTimer); // a coarse timer may tick up to 5 % early
    runStartup();
    timer1_->start();
}

MainConfigWindow::~MainConfigWindow() = default;

InputProperties* MainConfigWindow::editor(int n) const {
    return pages_->editor(n);
}
EditableList* MainConfigWindow::delayBox(int n) const {
    return pages_->delayBox(n);
}

void MainConfigWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    file->addAction(QStringLiteral("Exit"))->setObjectName(QStringLiteral("mnuExit"));
    mnuComSetting_ = menuBar()->addAction(QStringLiteral("Communication Setting"));
    mnuComSetting_->setObjectName(QStringLiteral("mnuComSetting"));
    QMenu* rw = menuBar()->addMenu(QStringLiteral("Read/WriteConfig"));
    rw->setObjectName(QStringLiteral("mnuReadWrite"));
    mnuDownload_ = rw->addAction(QStringLiteral("WriteConfig."));
    mnuDownload_->setObjectName(QStringLiteral("mnuDownload"));
    mnuUpload_ = rw->addAction(QStringLiteral("ReadConfig."));
    mnuUpload_->setObjectName(QStringLiteral("mnuUpload"));
}

void MainConfigWindow::buildPointCountPanel() {
    QGroupBox* box = panel(centralWidget(), QStringLiteral("NO.Of Point."), 120, 2055);
    for (int i = 0; i < 7; ++i) {
        const int count = kPointCounts[std::size_t(i)];
        const QRect at = twRect(120 + 630 * (i % 3), 300 + 420 * (i / 3), 600, 300);
        auto* opt = make<QRadioButton>(box, "", at, QString::number(count));
        opt->setObjectName(QStringLiteral("OptNoInput%1").arg(count));
        connect(opt, &QRadioButton::toggled, this, [this, count](bool on) {
            if (on)
                pages_->applyPointCount(count);
        });
        pointOpts_[std::size_t(i)] = opt;
    }
}

void MainConfigWindow::buildAutoAckPanel() {
    QGroupBox* box = panel(centralWidget(), QStringLiteral("Auto Ack. Setting"), 2160, 1815);
    chkAutoAck_ = make<QCheckBox>(box, "chkAutoAck", twRect(120, 360, 1575, 300),
                                  QStringLiteral("Use Auto Ack."));
    cbbAutoAckTime_ = make<EditableList>(box, "cbbAutoAckTime", twRect(120, 840, 975, 315));
    label1_ = make<QLabel>(box, "Label1", twRect(1200, 870, 495, 255), QStringLiteral("Sec."));
    connect(chkAutoAck_, &QCheckBox::toggled, this, &MainConfigWindow::autoAckRule);
}

void MainConfigWindow::buildFlashPanel() {
    QGroupBox* box = panel(centralWidget(), QStringLiteral("Flash Timming"), 3960, 3015);
    for (int i = 0; i < 8; ++i) {
        const int rate = kFlashRates[std::size_t(i)];
        const QRect at = twRect(120 + 960 * (i % 3), 300 + 420 * (i / 3), 930, 300);
        auto* opt = make<QRadioButton>(box, "", at, QStringLiteral("%1ms").arg(rate));
        opt->setObjectName(QStringLiteral("OptflashingRate%1").arg(rate));
        flashOpts_[std::size_t(i)] = opt;
    }
}

void MainConfigWindow::buildModbusPanel() {
    QGroupBox* box = panel(centralWidget(), QStringLiteral("Modbus Setting"), 6960, 2055);
    textAddrNow_ =
        make<QLineEdit>(box, "TextAddrNow", twRect(120, 360, 735, 375), QStringLiteral("1"));
    textAddrNow_->setReadOnly(true);
    auto* label2 = make<QLabel>(box, "Label2", twRect(960, 300, 975, 495),
                                QStringLiteral("Current     Addr."));
    label2->setWordWrap(true);
    textAddrNew_ =
        make<QLineEdit>(box, "TextAddrNew", twRect(120, 1020, 735, 375), QStringLiteral("1"));
    command1_ =
        make<QPushButton>(box, "Command1", twRect(960, 960, 975, 435), QStringLiteral("Change"));
}

void MainConfigWindow::buildDelayPanel() {
    QGroupBox* box = panel(centralWidget(), QStringLiteral("Input Delay"), 9000, 1575);
    cbbFaultDelayTime_ = make<EditableList>(box, "cbbFaultDelayTime", twRect(120, 360, 1335, 315));
    auto* all = make<QPushButton>(box, "TimeAllChange", twRect(120, 840, 1335, 495),
                                  QStringLiteral("ChangeAll"));
    connect(all, &QPushButton::clicked, this, &MainConfigWindow::changeAllDelays);
}

void MainConfigWindow::buildRingbackPanel() {
    QGroupBox* box = panel(centralWidget(), QStringLiteral("Ringback"), 10560, 3495);
    chkRingback_ = make<QCheckBox>(box, "ChkRingback", twRect(120, 360, 1335, 300),
                                   QStringLiteral("Ringback"));
    checkRefault_ = make<QCheckBox>(box, "CheckRefault", twRect(1560, 360, 1815, 300),
                                    QStringLiteral("RingbackReAlarm"));
    comboRingback_ = make<EditableList>(box, "ComboRingback", twRect(1560, 840, 1095, 315));
    label3_ = make<QLabel>(box, "Label3", twRect(2760, 870, 615, 255), QStringLiteral("Min."));
    connect(checkRefault_, &QCheckBox::toggled, this, &MainConfigWindow::reAlarmRule);
}

void MainConfigWindow::buildGroupButtons() {
    using Setter = void (InputProperties::*)(const QVariant&);
    const struct {
        const char* name;
        const char* caption;
        Setter setter;
        const char* word;
    } buttons[] = {
        {"alarm_btn", "Alarm(all)", &InputProperties::setFaultIndicator, "FAULT"},
        {"indicator_btn", "Indicator(all)", &InputProperties::setFaultIndicator, "INDICATOR"},
        {"NO_btn", "NO(all)", &InputProperties::setInputType, "NO"},
        {"NC_btn", "NC(all)", &InputProperties::setInputType, "NC"},
        {"manual_btn", "Manual(all)", &InputProperties::setFaultType, "MANUAL"},
        {"auto_btn", "Auto(all)", &InputProperties::setFaultType, "AUTO"},
        {"Buzzer_btn", "Buzzer(all)", &InputProperties::setOutputType, "BUZZER"},
        {"Bell_btn", "Bell(all)", &InputProperties::setOutputType, "BELL"},
        {"bothnon_btn", "Both(Non)", &InputProperties::setOutputBoth, "SINGLE"},
        {"bothall_btn", "Both(all)", &InputProperties::setOutputBoth, "BOTH"},
    };
    const int lefts[] = {2520, 4110, 5700, 7290, 8880};
    for (int i = 0; i < 10; ++i) {
        const auto& b = buttons[i];
        const QRect at = twRect(lefts[i / 2], i % 2 ? 2160 : 1680, 975, 495);
        auto* button = make<QPushButton>(centralWidget(), b.name, at, QLatin1String(b.caption));
        connect(button, &QPushButton::clicked, this, [this, b] { applyToAll(b.setter, b.word); });
    }
}

void MainConfigWindow::runStartup() {
    for (int n = 1; n <= kInputCount; ++n)
        editor(n)->setCaption(QStringLiteral("INPUT %1").arg(n));
    pointOpts_[0]->setChecked(true);
    flashOpts_[1]->setChecked(true);
    setWindowTitle(QStringLiteral("ORVEX-01 Configuration V 2.4"));
    auto* delays = new QStringListModel(delayListTexts(), this);
    cbbFaultDelayTime_->setEntries(delays);
    cbbFaultDelayTime_->selectPosition(0);
    for (int n = 1; n <= kInputCount; ++n) {
        delayBox(n)->setEntries(delays);
        delayBox(n)->selectPosition(0);
    }
    move(x(), tw(50));
    auto* times = new QStringListModel(timeListTexts(), this);
    cbbAutoAckTime_->setEntries(times);
    cbbAutoAckTime_->setEnabled(false);
    cbbAutoAckTime_->selectPosition(0);
    comboRingback_->setEntries(times);
    comboRingback_->setEnabled(false);
    comboRingback_->selectPosition(0);
}

void MainConfigWindow::autoAckRule() {
    const bool on = chkAutoAck_->isChecked();
    cbbAutoAckTime_->setEnabled(on);
    label1_->setEnabled(on);
    if (!on)
        cbbAutoAckTime_->clearSelection();
}

// The minutes list belongs to re-alarm; ringback on its own enables nothing.
void MainConfigWindow::reAlarmRule() {
    const bool on = checkRefault_->isChecked();
    comboRingback_->setEnabled(on);
    label3_->setEnabled(on);
    if (!on)
        comboRingback_->clearSelection();
}

void MainConfigWindow::applyToAll(void (InputProperties::*setter)(const QVariant&),
                                  const char* word) {
    const QVariant value = QString::fromLatin1(word);
    for (int n = 1; n <= kInputCount; ++n)
        (editor(n)->*setter)(value);
}

void MainConfigWindow::changeAllDelays() {
    const Position p = cbbFaultDelayTime_->selectedPosition();
    for (int n = 1; n <= kInputCount; ++n) {
        if (p)
            delayBox(n)->selectPosition(*p);
        else
            delayBox(n)->clearSelection();
    }
}

ConfigModel MainConfigWindow::currentModel() const {
    ConfigModel m;
    for (int n = 1; n <= kInputCount; ++n) {
        InputSettings& in = m.inputs[std::size_t(n - 1)];
        const InputProperties* e = editor(n);
        in.inputType = e->inputType().toStdString();
        in.faultType = e->faultType().toStdString();
        in.outputType = e->outputType().toStdString();
        in.outputBoth = e->outputBoth().toStdString();
        in.faultIndicator = e->faultIndicator().toStdString();
        in.delay = delayBox(n)->selectedPosition();
    }
    GlobalSettings& g = m.global;
    for (std::size_t i = 0; i < pointOpts_.size(); ++i)
        if (pointOpts_[i]->isChecked())
            g.pointCount = kPointCounts[i];
    for (std::size_t i = 0; i < flashOpts_.size(); ++i)
        if (flashOpts_[i]->isChecked())
            g.flashRateMs = kFlashRates[i];
    g.autoAck = chkAutoAck_->isChecked();
    g.autoAckTime = cbbAutoAckTime_->selectedPosition();
    g.ringback = chkRingback_->isChecked();
    g.reAlarm = checkRefault_->isChecked();
    g.ringbackTime = comboRingback_->selectedPosition();
    return m;
}

std::optional<ConfigImage> MainConfigWindow::encodeForWrite() {
    const EncodeResult r = EncodeConfiguration(currentModel());
    if (const auto* err = std::get_if<ValidationError>(&r)) {
        messages_.show(MessageSink::Icon::None, QString::fromStdString(err->message));
        return std::nullopt;
    }
    return std::get<ConfigImage>(r);
}

void MainConfigWindow::applyTimeCode(const TimeCodeEffect& e, QCheckBox* box,
                                     void (MainConfigWindow::*rule)(), EditableList* list) {
    switch (e.kind) {
    case TimeCodeEffect::SwitchOffAndClear:
        box->setChecked(false);
        (this->*rule)(); // also when the box was clear already
        list->clearSelection();
        break;
    case TimeCodeEffect::Select:
        list->selectPosition(e.position);
        break;
    case TimeCodeEffect::ClearSelection:
        list->clearSelection();
        break;
    }
}

void MainConfigWindow::DecodeConfiguration(std::uint8_t address, const ReadImage& readImage) {
    using Setter = void (InputProperties::*)(const QVariant&);
    static constexpr Setter setters[] = {
        &InputProperties::setInputType, &InputProperties::setFaultType,
        &InputProperties::setOutputType, &InputProperties::setOutputBoth,
        &InputProperties::setFaultIndicator};
    const DecodedImage d = DecodeImage(imageOf(readImage));
    textAddrNow_->setText(QString::number(address));
    for (std::size_t a = 0; a < kAttributes.size(); ++a)
        for (int n = 1; n <= kInputCount; ++n)
            (editor(n)->*setters[a])(QString::fromStdString(d.words[std::size_t(n - 1)][a]));
    if (d.autoAck)
        chkAutoAck_->setChecked(*d.autoAck);
    applyTimeCode(d.autoAckTime, chkAutoAck_, &MainConfigWindow::autoAckRule, cbbAutoAckTime_);
    for (std::size_t i = 0; i < flashOpts_.size(); ++i)
        if (d.flashRateMs == kFlashRates[i])
            flashOpts_[i]->setChecked(true);
    for (std::size_t i = 0; i < pointOpts_.size(); ++i)
        if (d.pointCount == kPointCounts[i])
            pointOpts_[i]->setChecked(true);
    for (int n = 1; n <= kInputCount; ++n)
        if (const Position p = d.delays[std::size_t(n - 1)])
            delayBox(n)->selectPosition(*p);
    if (d.reAlarm)
        checkRefault_->setChecked(*d.reAlarm);
    applyTimeCode(d.ringbackTime, checkRefault_, &MainConfigWindow::reAlarmRule, comboRingback_);
    if (d.ringback)
        chkRingback_->setChecked(*d.ringback);
}

} // namespace orvex
