#include "InputProperties.h"

#include "Twips.h"

#include <QCheckBox>
#include <QColor>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QRadioButton>

namespace orvex {
namespace {

struct WordPair {
    QLatin1String first;  // the number 1: first option selected, or box ticked
    QLatin1String second; // the number 0
};

constexpr WordPair kContact{QLatin1String("NO"), QLatin1String("NC")};
constexpr WordPair kReset{QLatin1String("MANUAL"), QLatin1String("AUTO")};
constexpr WordPair kSounder{QLatin1String("BUZZER"), QLatin1String("BELL")};
constexpr WordPair kBoth{QLatin1String("BOTH"), QLatin1String("SINGLE")};
constexpr WordPair kRole{QLatin1String("INDICATOR"), QLatin1String("FAULT")};

QColor highlightColour() {
    return QColor(0xC0, 0xC0, 0xC0);
}

// Styles draw disabled captions in a light grey that vanishes on the highlight; a disabled
// option can be the selected one (Bell under Both), so its caption gets a darker grey.
QColor disabledCaptionColour() {
    return QColor(0x6D, 0x6D, 0x6D);
}

bool isWord(const QString& text, QLatin1String word) {
    return text == word || text == QString(word).toLower();
}

// Bool and the character types are not numbers here, even though QVariant converts them.
bool isNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// The highlight is the option's own background; Window is set for every colour group, so a
// disabled option shows it too. Button stays inherited and follows the application palette.
void paintOption(QRadioButton* option, bool lit) {
    QPalette palette = option->palette();
    palette.setColor(QPalette::Window, lit ? highlightColour() : palette.color(QPalette::Button));
    option->setPalette(palette);
}

// Selects the option the value names. Its partner is cleared by auto-exclusion: an
// auto-exclusive option cannot be unchecked directly.
void setPair(const QVariant& value, const WordPair& words, QRadioButton* first,
             QRadioButton* second, QLatin1String& stored) {
    const auto choice = InputProperties::matchChoice(value, words.first, words.second);
    if (!choice)
        return;
    const bool isFirst = *choice == InputProperties::Choice::First;
    (isFirst ? first : second)->setChecked(true);
    stored = isFirst ? words.first : words.second;
}

template <class Widget>
Widget* addChild(QWidget* parent, const char* name, const QString& text, const QRect& geometry) {
    auto* widget = new Widget(text, parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

QRadioButton* addOption(QWidget* frame, const char* name, const QString& text,
                        const QRect& geometry) {
    auto* option = addChild<QRadioButton>(frame, name, text, geometry);
    // Buttons fill with Button by default; the highlight goes on Window instead, so that Button
    // keeps the face colour the other option of the pair shows.
    option->setBackgroundRole(QPalette::Window);
    option->setAutoFillBackground(true);
    QPalette palette = option->palette();
    palette.setColor(QPalette::Disabled, QPalette::WindowText, disabledCaptionColour());
    option->setPalette(palette);
    return option;
}

QFrame* addFrame(QWidget* parent, const char* name, const QRect& geometry) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame->setGeometry(geometry);
    return frame;
}

QFont labelFont() {
    QFont font(QStringLiteral("Segoe UI")); // the nearest family stands in where it is missing
    font.setPointSizeF(9.75);
    font.setBold(true);
    return font;
}

} // namespace

InputProperties::InputProperties(QWidget* parent) : QWidget(parent) {
    resize(sizeHint());
    buildChildren();
    wireBehaviours();
    runCreationSteps();
}

QSize InputProperties::sizeHint() const {
    return twRect(0, 0, 5760, 1080).size();
}

void InputProperties::buildChildren() {
    // Each pair sits in a frame of its own, so auto-exclusion keeps the pairs independent.
    QFrame* frame7 = addFrame(this, "Frame7", twRect(120, 0, 1335, 975));
    lblInput_ = addChild<QLabel>(frame7, "lblInput", QStringLiteral("INPUT 1"),
                                 twRect(120, 240, 1095, 255));
    lblInput_->setFont(labelFont());
    chkIndicator_ = addChild<QCheckBox>(frame7, "ChkIndicator", QStringLiteral("Indicator"),
                                        twRect(120, 600, 975, 255));

    QFrame* frame6 = addFrame(this, "Frame6", twRect(1320, 0, 1335, 975));
    optNo_ = addOption(frame6, "OptNo", QStringLiteral("NO"), twRect(240, 240, 855, 255));
    optNc_ = addOption(frame6, "OptNc", QStringLiteral("NC"), twRect(240, 600, 975, 255));

    QFrame* frame3 = addFrame(this, "Frame3", twRect(2520, 0, 1335, 975));
    optManual_ =
        addOption(frame3, "OptManual", QStringLiteral("Manual"), twRect(240, 240, 855, 255));
    optAuto_ = addOption(frame3, "OptAuto", QStringLiteral("Auto"), twRect(240, 600, 975, 255));

    QFrame* frame4 = addFrame(this, "Frame4", twRect(3840, 0, 1815, 975));
    optBuzzer_ =
        addOption(frame4, "OptBuzzer", QStringLiteral("Buzzer"), twRect(120, 240, 855, 255));
    optBell_ = addOption(frame4, "OptBell", QStringLiteral("Bell"), twRect(120, 600, 735, 255));
    chkBoth_ =
        addChild<QCheckBox>(frame4, "ChkBoth", QStringLiteral("Both"), twRect(960, 480, 735, 255));
}

// Reactions hang on toggled, not clicked, so that program steps run them exactly as the user's
// clicks do, nested inside the step that caused them.
void InputProperties::wireBehaviours() {
    wireOption(optNo_, optNc_, &inputType_, kContact.first);
    wireOption(optNc_, optNo_, &inputType_, kContact.second);
    wireOption(optManual_, optAuto_, &faultType_, kReset.first);
    wireOption(optAuto_, optManual_, &faultType_, kReset.second);
    wireOption(optBuzzer_, optBell_, &outputType_, kSounder.first);
    wireOption(optBell_, optBuzzer_, &outputType_, kSounder.second);
    connect(chkBoth_, &QCheckBox::toggled, this, &InputProperties::onBothToggled);
    connect(chkIndicator_, &QCheckBox::toggled, this, &InputProperties::onIndicatorToggled);
}

void InputProperties::wireOption(QRadioButton* option, QRadioButton* partner, QLatin1String* stored,
                                 QLatin1String word) {
    // Only the option that becomes selected reacts. Qt clears the auto-exclusive partner, with
    // its toggled(false), before the new option's toggled(true), so this handler runs last and
    // its colours stand.
    connect(option, &QAbstractButton::toggled, this, [option, partner, stored, word](bool on) {
        if (!on)
            return;
        *stored = word;
        paintOption(option, true);
        paintOption(partner, false);
    });
}

void InputProperties::onBothToggled(bool ticked) {
    outputBoth_ = ticked ? kBoth.first : kBoth.second;
    setSounderEnabled(!ticked);
    optBuzzer_->setChecked(true);
}

// Either way the role changes, the input starts again from MANUAL, SINGLE, BUZZER.
void InputProperties::onIndicatorToggled(bool ticked) {
    const bool enable = !ticked;
    faultIndicator_ = ticked ? kRole.first : kRole.second;
    faultType_ = kReset.first;
    setResetEnabled(enable);
    optManual_->setChecked(true);
    outputBoth_ = kBoth.second;
    chkBoth_->setEnabled(enable);
    chkBoth_->setChecked(false); // its own reaction enables the sounder options...
    outputType_ = kSounder.first;
    setSounderEnabled(enable); // ...so this must come after it
    optBuzzer_->setChecked(true);
}

void InputProperties::setSounderEnabled(bool enabled) {
    optBuzzer_->setEnabled(enabled);
    optBell_->setEnabled(enabled);
}

void InputProperties::setResetEnabled(bool enabled) {
    optManual_->setEnabled(enabled);
    optAuto_->setEnabled(enabled);
}

void InputProperties::runCreationSteps() {
    chkIndicator_->setChecked(false);
    chkBoth_->setChecked(false);
    optNo_->setChecked(true); // these three selections also colour each pair
    optManual_->setChecked(true);
    optBuzzer_->setChecked(true);
    chkIndicator_->setChecked(false);
    chkBoth_->setChecked(false);
    setInputType(QVariant(kContact.first));
    setFaultType(QVariant(kReset.first));
    setOutputType(QVariant(kSounder.first));
    setOutputBoth(QVariant(kBoth.second));
    faultIndicator_ = kRole.second;
}

std::optional<InputProperties::Choice>
InputProperties::matchChoice(const QVariant& value, QLatin1String first, QLatin1String second) {
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (isWord(text, first))
            return Choice::First;
        if (isWord(text, second))
            return Choice::Second;
    } else if (isNumber(value)) {
        const double number = value.toDouble(); // exact for 0 and 1 from every number type
        if (number == 1.0)
            return Choice::First;
        if (number == 0.0)
            return Choice::Second;
    }
    return std::nullopt;
}

void InputProperties::setInputType(const QVariant& value) {
    setPair(value, kContact, optNo_, optNc_, inputType_);
}

void InputProperties::setFaultType(const QVariant& value) {
    setPair(value, kReset, optManual_, optAuto_, faultType_); // whatever the role
}

void InputProperties::setOutputType(const QVariant& value) {
    setPair(value, kSounder, optBuzzer_, optBell_, outputType_); // whatever Both and the role
}

void InputProperties::setOutputBoth(const QVariant& value) {
    const auto choice = matchChoice(value, kBoth.first, kBoth.second);
    if (!choice)
        return;
    const bool both = *choice == Choice::First;
    chkBoth_->setChecked(both);
    setSounderEnabled(!both); // also on an indicator input
    outputBoth_ = both ? kBoth.first : kBoth.second;
}

void InputProperties::setFaultIndicator(const QVariant& value) {
    const auto choice = matchChoice(value, kRole.first, kRole.second);
    if (!choice)
        return;
    const bool indicator = *choice == Choice::First;
    chkIndicator_->setChecked(indicator);
    setResetEnabled(!indicator);
    chkBoth_->setEnabled(!indicator);
    if (indicator || !chkBoth_->isChecked())
        setSounderEnabled(!indicator);
    faultIndicator_ = indicator ? kRole.first : kRole.second;
}

QString InputProperties::caption() const {
    return lblInput_->text();
}

void InputProperties::setCaption(const QVariant& value) {
    lblInput_->setText(value.toString());
}

} // namespace orvex
