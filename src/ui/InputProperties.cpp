#include "InputProperties.h"

#include "Layout.h"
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

// The words a setter's numbers stand for: 1 selects the first option of a pair or ticks the
// box, 0 the other. For the two boxes that is the reverse of the image's mask order.
struct NumberWords {
    QLatin1String one;
    QLatin1String zero;
};

constexpr NumberWords kContact{QLatin1String("NO"), QLatin1String("NC")};
constexpr NumberWords kReset{QLatin1String("MANUAL"), QLatin1String("AUTO")};
constexpr NumberWords kSounder{QLatin1String("BUZZER"), QLatin1String("BELL")};
constexpr NumberWords kBoth{QLatin1String("BOTH"), QLatin1String("SINGLE")};
constexpr NumberWords kRole{QLatin1String("INDICATOR"), QLatin1String("FAULT")};

// The editor in twips: four frames side by side, each pair of options in a frame of its own
// so that auto-exclusion keeps the pairs independent.
constexpr int kWidth = 5760;
constexpr int kHeight = 1080;

constexpr ControlRow kControls[] = {
    {"Frame7", Kind::Frame, "", 120, 0, 1335, 975},
    {"lblInput", Kind::Label, "INPUT 1", 120, 240, 1095, 255, "Frame7"},
    {"ChkIndicator", Kind::Check, "Indicator", 120, 600, 975, 255, "Frame7"},
    {"Frame6", Kind::Frame, "", 1320, 0, 1335, 975},
    {"OptNo", Kind::Option, "NO", 240, 240, 855, 255, "Frame6"},
    {"OptNc", Kind::Option, "NC", 240, 600, 975, 255, "Frame6"},
    {"Frame3", Kind::Frame, "", 2520, 0, 1335, 975},
    {"OptManual", Kind::Option, "Manual", 240, 240, 855, 255, "Frame3"},
    {"OptAuto", Kind::Option, "Auto", 240, 600, 975, 255, "Frame3"},
    {"Frame4", Kind::Frame, "", 3840, 0, 1815, 975},
    {"OptBuzzer", Kind::Option, "Buzzer", 120, 240, 855, 255, "Frame4"},
    {"OptBell", Kind::Option, "Bell", 120, 600, 735, 255, "Frame4"},
    {"ChkBoth", Kind::Check, "Both", 960, 480, 735, 255, "Frame4"},
};

QColor highlightColour() {
    return QColor(0xC0, 0xC0, 0xC0);
}

// Styles draw disabled captions in a light grey that vanishes on the highlight; a disabled
// option can be the selected one (Bell under Both), so its caption gets a darker grey.
QColor disabledCaptionColour() {
    return QColor(0x6D, 0x6D, 0x6D);
}

QColor litCaptionColour() {
    return QColor(Qt::black);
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
// The lit caption is dark on the light highlight whatever the palette (a dark one draws
// captions light); the other option's caption follows the palette.
void paintOption(QRadioButton* option, bool lit) {
    QPalette palette = option->palette();
    palette.setColor(QPalette::Window, lit ? highlightColour() : palette.color(QPalette::Button));
    const QPalette inherited = option->parentWidget()->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::WindowText,
                         lit ? litCaptionColour() : inherited.color(group, QPalette::WindowText));
    option->setPalette(palette);
}

// Selects the option the value names. Its partner is cleared by auto-exclusion: an
// auto-exclusive option cannot be unchecked directly.
void setPair(const QVariant& value, const NumberWords& words, QRadioButton* first,
             QRadioButton* second, QLatin1String& stored) {
    const auto choice = InputProperties::matchChoice(value, words.one, words.zero);
    if (!choice)
        return;
    const bool isFirst = *choice == InputProperties::Choice::First;
    (isFirst ? first : second)->setChecked(true);
    stored = isFirst ? words.one : words.zero;
}

// Buttons fill with Button by default; the highlight goes on Window instead, so that Button
// keeps the face colour the other option of the pair shows.
void styleOption(QRadioButton* option) {
    option->setBackgroundRole(QPalette::Window);
    option->setAutoFillBackground(true);
    QPalette palette = option->palette();
    palette.setColor(QPalette::Disabled, QPalette::WindowText, disabledCaptionColour());
    option->setPalette(palette);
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
    return twRect(0, 0, kWidth, kHeight).size();
}

void InputProperties::buildChildren() {
    const BuiltControls c = buildControls(this, kControls);
    for (const char* frame : {"Frame7", "Frame6", "Frame3", "Frame4"})
        c.get<QFrame>(frame)->setFrameStyle(QFrame::Box | QFrame::Sunken);
    lblInput_ = c.get<QLabel>("lblInput");
    lblInput_->setFont(labelFont());
    chkIndicator_ = c.get<QCheckBox>("ChkIndicator");
    optNo_ = c.get<QRadioButton>("OptNo");
    optNc_ = c.get<QRadioButton>("OptNc");
    optManual_ = c.get<QRadioButton>("OptManual");
    optAuto_ = c.get<QRadioButton>("OptAuto");
    optBuzzer_ = c.get<QRadioButton>("OptBuzzer");
    optBell_ = c.get<QRadioButton>("OptBell");
    chkBoth_ = c.get<QCheckBox>("ChkBoth");
    for (QRadioButton* option : {optNo_, optNc_, optManual_, optAuto_, optBuzzer_, optBell_})
        styleOption(option);
}

// Reactions hang on toggled, not clicked, so that program steps run them exactly as the user's
// clicks do, nested inside the step that caused them.
void InputProperties::wireBehaviours() {
    wireOption(optNo_, optNc_, &inputType_, kContact.one);
    wireOption(optNc_, optNo_, &inputType_, kContact.zero);
    wireOption(optManual_, optAuto_, &faultType_, kReset.one);
    wireOption(optAuto_, optManual_, &faultType_, kReset.zero);
    wireOption(optBuzzer_, optBell_, &outputType_, kSounder.one);
    wireOption(optBell_, optBuzzer_, &outputType_, kSounder.zero);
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
    outputBoth_ = ticked ? kBoth.one : kBoth.zero;
    setSounderEnabled(!ticked);
    optBuzzer_->setChecked(true);
}

// Either way the role changes, the input starts again from MANUAL, SINGLE, BUZZER.
void InputProperties::onIndicatorToggled(bool ticked) {
    const bool enable = !ticked;
    faultIndicator_ = ticked ? kRole.one : kRole.zero;
    faultType_ = kReset.one;
    setResetEnabled(enable);
    optManual_->setChecked(true);
    outputBoth_ = kBoth.zero;
    chkBoth_->setEnabled(enable);
    chkBoth_->setChecked(false); // its own reaction enables the sounder options...
    outputType_ = kSounder.one;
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
    setInputType(QVariant(kContact.one));
    setFaultType(QVariant(kReset.one));
    setOutputType(QVariant(kSounder.one));
    setOutputBoth(QVariant(kBoth.zero));
    faultIndicator_ = kRole.zero;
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
    const auto choice = matchChoice(value, kBoth.one, kBoth.zero);
    if (!choice)
        return;
    const bool both = *choice == Choice::First;
    chkBoth_->setChecked(both);
    setSounderEnabled(!both); // also on an indicator input
    outputBoth_ = both ? kBoth.one : kBoth.zero;
}

void InputProperties::setFaultIndicator(const QVariant& value) {
    const auto choice = matchChoice(value, kRole.one, kRole.zero);
    if (!choice)
        return;
    const bool indicator = *choice == Choice::First;
    chkIndicator_->setChecked(indicator);
    setResetEnabled(!indicator);
    chkBoth_->setEnabled(!indicator);
    if (indicator || !chkBoth_->isChecked())
        setSounderEnabled(!indicator);
    faultIndicator_ = indicator ? kRole.one : kRole.zero;
}

QString InputProperties::caption() const {
    return lblInput_->text();
}

void InputProperties::setCaption(const QVariant& value) {
    lblInput_->setText(value.toString());
}

} // namespace orvex
