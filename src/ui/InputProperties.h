#pragma once

#include <QLatin1String>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <optional>

class QCheckBox;
class QLabel;
class QRadioButton;

namespace orvex {

// The editor of one panel input: its label and its five two-way choices, which it keeps
// consistent with one another. The rest of the program reads and sets the choices only through
// the word properties; the editor tells its container nothing.
//
// Setters take either a text or a whole number: the number 1 or the first word of the pair (in
// upper or lower case), the number 0 or the second word. Anything else changes nothing.
class InputProperties : public QWidget {
    Q_OBJECT
    // QVariant rather than QString, so that setProperty() hands numbers to the setters
    // unconverted (the text "1" matches nothing, the number 1 does).
    Q_PROPERTY(QVariant InputType READ inputType WRITE setInputType)
    Q_PROPERTY(QVariant FaultType READ faultType WRITE setFaultType)
    Q_PROPERTY(QVariant OutputType READ outputType WRITE setOutputType)
    Q_PROPERTY(QVariant OutputBoth READ outputBoth WRITE setOutputBoth)
    Q_PROPERTY(QVariant Fault_Indicator READ faultIndicator WRITE setFaultIndicator)
    Q_PROPERTY(QVariant Caption READ caption WRITE setCaption)

  public:
    explicit InputProperties(QWidget* parent = nullptr);

    QString inputType() const { return inputType_; }           // "NO" or "NC"
    QString faultType() const { return faultType_; }           // "MANUAL" or "AUTO"
    QString outputType() const { return outputType_; }         // "BUZZER" or "BELL"
    QString outputBoth() const { return outputBoth_; }         // "SINGLE" or "BOTH"
    QString faultIndicator() const { return faultIndicator_; } // "FAULT" or "INDICATOR"
    QString caption() const;

    void setInputType(const QVariant& value);      // 1 / "NO" / "no", 0 / "NC" / "nc"
    void setFaultType(const QVariant& value);      // 1 / "MANUAL", 0 / "AUTO"
    void setOutputType(const QVariant& value);     // 1 / "BUZZER", 0 / "BELL"
    void setOutputBoth(const QVariant& value);     // 1 / "BOTH", 0 / "SINGLE"
    void setFaultIndicator(const QVariant& value); // 1 / "INDICATOR", 0 / "FAULT"
    void setCaption(const QVariant& value);        // any text, or a number shown in decimal

    QSize sizeHint() const override;

    enum class Choice { First, Second };
    // Which row of a two-way property `value` names: First for the number 1 or `first` (exactly,
    // or all in lower case), Second for 0 or `second`; nothing for any other value. Only QString
    // counts as text; integer types and whole-valued doubles count as numbers, bool does not.
    static std::optional<Choice> matchChoice(const QVariant& value, QLatin1String first,
                                             QLatin1String second);

  private:
    void buildChildren();
    void wireBehaviours();
    void runCreationSteps();
    void wireOption(QRadioButton* option, QRadioButton* partner, QLatin1String* stored,
                    QLatin1String word);
    void onBothToggled(bool ticked);
    void onIndicatorToggled(bool ticked);
    void setSounderEnabled(bool enabled);
    void setResetEnabled(bool enabled);

    QLabel* lblInput_ = nullptr;
    QCheckBox* chkIndicator_ = nullptr;
    QRadioButton* optNo_ = nullptr;
    QRadioButton* optNc_ = nullptr;
    QRadioButton* optManual_ = nullptr;
    QRadioButton* optAuto_ = nullptr;
    QRadioButton* optBuzzer_ = nullptr;
    QRadioButton* optBell_ = nullptr;
    QCheckBox* chkBoth_ = nullptr;

    // The stored words, each one of the two words of its pair.
    QLatin1String inputType_{"NO"};
    QLatin1String faultType_{"MANUAL"};
    QLatin1String outputType_{"BUZZER"};
    QLatin1String outputBoth_{"SINGLE"};
    QLatin1String faultIndicator_{"FAULT"};
};

} // namespace orvex
