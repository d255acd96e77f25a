#include "InputProperties.h"

#include "AttributeWords.h"
#include "ChangeWords.h"
#include "Layout.h"
#include "Messages.h"
#include "OptionKeys.h"
#include "Twips.h"

#include <QCheckBox>
#include <QColor>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QRadioButton>
#include <QSignalBlocker>

namespace orvex {
namespace {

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

QColor disabledCaptionColour() {
    return QColor(0x6D, 0x6D, 0x6D);
}

QColor litCaptionColour() {
    return QColor(Qt::black);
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
// captions light); the other option's caption follows the palette. Styles draw disabled
// captions in a light grey that vanishes on the highlight; a disabled option can be the
// selected one (Bell under Both), so its caption gets a darker grey. One palette is set per
// drawing, and only when the option's lit state differs from what it shows.
void paintOption(QRadioButton* option, bool lit) {
    const QPalette inherited = option->parentWidget()->palette();
    QPalette palette = inherited;
    palette.setColor(QPalette::Window, lit ? highlightColour() : inherited.color(QPalette::Button));
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::WindowText,
                         lit ? litCaptionColour() : inherited.color(group, QPalette::WindowText));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, disabledCaptionColour());
    option->setPalette(palette);
}

// Whether the option is drawn lit: read off its own palette, so the widget keeps no record.
bool shownLit(const QRadioButton* option) {
    return option->testAttribute(Qt::WA_SetPalette) &&
           option->palette().color(QPalette::Window) == highlightColour();
}

// Buttons fill with Button by default; the highlight goes on Window instead, so that Button
// keeps the face colour the other option of the pair shows.
void styleOption(QRadioButton* option) {
    option->setBackgroundRole(QPalette::Window);
    option->setAutoFillBackground(true);
}

QFont labelFont() {
    // Where Segoe UI is missing (Linux, wine), the window's own sans face stands in, and not
    // whatever the system picks, which under wine is a serif.
    QFont font;
    font.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(9.75);
    font.setBold(true);
    return font;
}

// The setting an element stands for.
Attribute attributeOf(InputEditor::Element e) {
    using E = InputEditor::Element;
    switch (e) {
    case E::Indicator:
        return Attribute::FaultIndicator;
    case E::No:
    case E::Nc:
        return Attribute::InputType;
    case E::Manual:
    case E::Auto:
        return Attribute::FaultType;
    case E::Buzzer:
    case E::Bell:
        return Attribute::OutputType;
    case E::Both:
        break;
    }
    return Attribute::OutputBoth;
}

} // namespace

InputProperties::InputProperties(PanelEditor& panel, int n, QWidget* parent)
    : QWidget(parent), panel_(panel), n_(n) {
    resize(sizeHint());
    buildChildren();
    wireBehaviours();
    render();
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
    // In the order of InputEditor::Element.
    const char* const names[] = {"ChkIndicator", "OptNo",     "OptNc",   "OptManual",
                                 "OptAuto",      "OptBuzzer", "OptBell", "ChkBoth"};
    // What a screen reader says for each: 64 editors repeat the captions, so the input number
    // and what the pair is about come first.
    const char* const spoken[] = {"indicator",  "contact NO",     "contact NC",   "reset Manual",
                                  "reset Auto", "sounder Buzzer", "sounder Bell", "sounder Both"};
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        elements_[i] = c.get<QAbstractButton>(names[i]);
        elements_[i]->setAccessibleName(
            QStringLiteral("INPUT %1 %2").arg(n_).arg(QLatin1String(spoken[i])));
        if (auto* option = qobject_cast<QRadioButton*>(elements_[i]))
            styleOption(option);
    }
    useNativeOptionKeys(this);
}

// Reactions hang on toggled, not clicked, so that program steps on an element run them as the
// user's clicks do. Only an option that becomes selected reacts; its partner's toggled(false)
// is part of the same change. The state's owner then has the editor drawn again.
void InputProperties::wireBehaviours() {
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        const auto e = static_cast<Element>(i);
        connect(elements_[i], &QAbstractButton::toggled, this, [this, e](bool on) {
            const InputEditor before = rules();
            if (!InputEditor::isOption(e))
                panel_.setTicked(n_, e, on);
            else if (on)
                panel_.selectOption(n_, e);
            if (const QString also = sideEffects(before, rules(), attributeOf(e)); !also.isEmpty())
                emit alsoChanged(also);
        });
    }
}

void InputProperties::render() {
    const InputEditor& state = rules();
    std::array<QSignalBlocker, InputEditor::kElements> quiet{
        QSignalBlocker(elements_[0]), QSignalBlocker(elements_[1]), QSignalBlocker(elements_[2]),
        QSignalBlocker(elements_[3]), QSignalBlocker(elements_[4]), QSignalBlocker(elements_[5]),
        QSignalBlocker(elements_[6]), QSignalBlocker(elements_[7])};
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        const auto e = static_cast<Element>(i);
        QAbstractButton* b = elements_[i];
        if (b->isChecked() != state.isOn(e))
            b->setChecked(state.isOn(e));
        if (b->isEnabled() != state.isEnabled(e))
            b->setEnabled(state.isEnabled(e));
        if (auto* option = qobject_cast<QRadioButton*>(b);
            option &&
            (!option->testAttribute(Qt::WA_SetPalette) || shownLit(option) != state.isLit(e)))
            paintOption(option, state.isLit(e));
    }
    for (const Element option : {Element::No, Element::Manual, Element::Buzzer})
        keepTabOnSelected(static_cast<QRadioButton*>(elements_[std::size_t(option)]));
    renderLegend();
}

// The legend is the editor's tooltip, which its elements show too, and each element's
// description after its name ("INPUT 3 contact NO", "Legend: Boiler room smoke").
void InputProperties::renderLegend() {
    const QString legend = QString::fromStdString(panel_.record().legend(n_));
    if (legend == legend_)
        return;
    legend_ = legend;
    setToolTip(legend.isEmpty() ? QString() : plainToolTip(legend));
    for (QAbstractButton* b : elements_)
        b->setAccessibleDescription(legend.isEmpty() ? QString()
                                                     : QStringLiteral("Legend: ") + legend);
}

QString InputProperties::word(Attribute a) const {
    return files::wordString(a, rules().word(a));
}

// Which row of a property the value names: a text matches as InputEditor says (exactly, or all
// in lower case); integer types and whole-valued doubles count as numbers, bool does not.
std::optional<InputEditor::Choice> InputProperties::choiceOf(Attribute a, const QVariant& value) {
    if (value.typeId() == QMetaType::QString)
        return InputEditor::matchWord(a, value.toString().toStdString());
    if (!isNumber(value))
        return std::nullopt;
    const double number = value.toDouble(); // exact for 0 and 1 from every number type
    if (number == 1.0)
        return InputEditor::Choice::First;
    if (number == 0.0)
        return InputEditor::Choice::Second;
    return std::nullopt;
}

void InputProperties::set(Attribute a, const QVariant& value) {
    if (const auto choice = choiceOf(a, value))
        panel_.setInput(n_, a, *choice);
}

void InputProperties::setInputType(const QVariant& value) {
    set(Attribute::InputType, value);
}
void InputProperties::setFaultType(const QVariant& value) {
    set(Attribute::FaultType, value); // whatever the role
}
void InputProperties::setOutputType(const QVariant& value) {
    set(Attribute::OutputType, value); // whatever Both and the role
}
void InputProperties::setOutputBoth(const QVariant& value) {
    set(Attribute::OutputBoth, value); // also on an indicator input
}
void InputProperties::setFaultIndicator(const QVariant& value) {
    set(Attribute::FaultIndicator, value);
}

QString InputProperties::caption() const {
    return lblInput_->text();
}

void InputProperties::setCaption(const QVariant& value) {
    lblInput_->setText(value.toString());
}

} // namespace orvex
