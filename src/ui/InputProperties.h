#pragma once

#include "InputEditor.h"
#include "PanelEditor.h"

#include <QString>
#include <QVariant>
#include <QWidget>

#include <array>
#include <optional>

class QAbstractButton;
class QLabel;

namespace orvex {

// The editor of one panel input: its label and its five two-way choices. It draws input n of a
// PanelEditor, whose rules keep the choices consistent, and passes every click and property
// setter to it; it keeps no state of its own. The rest of the program reads and sets the
// choices only through the word properties; the editor tells its container nothing.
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
    InputProperties(PanelEditor& panel, int n, QWidget* parent = nullptr);

    QString inputType() const { return word(Attribute::InputType); }           // "NO", "NC"
    QString faultType() const { return word(Attribute::FaultType); }           // "MANUAL", "AUTO"
    QString outputType() const { return word(Attribute::OutputType); }         // "BUZZER", "BELL"
    QString outputBoth() const { return word(Attribute::OutputBoth); }         // "SINGLE", "BOTH"
    QString faultIndicator() const { return word(Attribute::FaultIndicator); } // "FAULT", ...
    QString caption() const;

    void setInputType(const QVariant& value);      // 1 / "NO" / "no", 0 / "NC" / "nc"
    void setFaultType(const QVariant& value);      // 1 / "MANUAL", 0 / "AUTO"
    void setOutputType(const QVariant& value);     // 1 / "BUZZER", 0 / "BELL"
    void setOutputBoth(const QVariant& value);     // 1 / "BOTH", 0 / "SINGLE"
    void setFaultIndicator(const QVariant& value); // 1 / "INDICATOR", 0 / "FAULT"
    void setCaption(const QVariant& value);        // any text, or a number shown in decimal

    QSize sizeHint() const override;

    // The state this editor shows.
    const InputEditor& rules() const { return panel_.input(n_); }
    int number() const { return n_; }
    // Draws the state: selection, enabled state and highlight of every element.
    void render();

  signals:
    // A click changed more of the input than the element clicked, which focus tells: what else
    // changed ("sounder set to Buzzer").
    void alsoChanged(const QString& what);

  private:
    using Element = InputEditor::Element;

    void buildChildren();
    void renderLegend();
    void wireBehaviours();
    QString word(Attribute a) const;
    void set(Attribute a, const QVariant& value);
    static std::optional<InputEditor::Choice> choiceOf(Attribute a, const QVariant& value);

    PanelEditor& panel_;
    const int n_;
    QLabel* lblInput_ = nullptr;
    QString legend_; // as last drawn
    std::array<QAbstractButton*, InputEditor::kElements> elements_{};
};

} // namespace orvex
