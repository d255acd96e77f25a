/*
 * Checks the InputProperties widget against a plain InputEditor, which serves as the statement of
 * what the widget should show. Each of 100 rounds starts with a new pair and takes 40 random
 * steps, every one a property set, a click or a direct setChecked(). The step is applied to the
 * rules and to the widget separately, then differences() compares checked state, enabled state,
 * highlight and property words.
 */
#include "InputEditor.h"
#include "InputProperties.h"
#include "SoloEditor.h"

#include <QAbstractButton>
#include <QtTest>

#include <random>

using namespace orvex;

namespace {

using E = InputEditor::Element;

// Indexed by the number of the Element, as kProperties is by that of the Attribute: reordering
// either enumeration means reordering its table.
const char* const kNames[] = {"ChkIndicator", "OptNo",     "OptNc",   "OptManual",
                              "OptAuto",      "OptBuzzer", "OptBell", "ChkBoth"};
const char* const kProperties[] = {"InputType", "FaultType", "OutputType", "OutputBoth",
                                   "Fault_Indicator"};

// Finds the button by object name. A name without a child would give null, and callers use the
// result at once, so kNames must match the widget's object names.
QAbstractButton* element(InputProperties& w, std::size_t i) {
    return w.findChild<QAbstractButton*>(QLatin1String(kNames[i]));
}

// What the widget shows against the rules' state, element by element; empty when they agree.
QString differences(InputProperties& w, const InputEditor& rules) {
    QStringList out;
    const QColor highlight(0xC0, 0xC0, 0xC0);
    for (std::size_t i = 0; i < InputEditor::kElements; ++i) {
        const auto e = static_cast<E>(i);
        QAbstractButton* b = element(w, i);
        if (b->isChecked() != rules.isOn(e))
            out << QStringLiteral("%1 checked").arg(QLatin1String(kNames[i]));
        if (b->isEnabled() != rules.isEnabled(e))
            out << QStringLiteral("%1 enabled").arg(QLatin1String(kNames[i]));
        // Only options are compared for highlight. Lit means exactly this colour in the Window
        // role; any other colour counts as unlit.
        if (InputEditor::isOption(e) &&
            (b->palette().color(QPalette::Window) == highlight) != rules.isLit(e))
            out << QStringLiteral("%1 highlight").arg(QLatin1String(kNames[i]));
    }
    // The comparison is exact, letter case included: whatever spelling a setter was given, the
    // property must read back as wordText() spells it.
    for (std::size_t a = 0; a < 5; ++a)
        if (w.property(kProperties[a]).toString().toStdString() !=
            wordText(static_cast<Attribute>(a), rules.word(static_cast<Attribute>(a))))
            out << QLatin1String(kProperties[a]);
    return out.join(QStringLiteral(", "));
}

} // namespace

// The editor widget and the rules it shows, driven side by side through random setter calls,
// clicks and program steps: the widget must show exactly the rules' state after each.
class TestEditorDiff : public QObject {
    Q_OBJECT
  private slots:
    void widgetShowsTheRules();
};

void TestEditorDiff::widgetShowsTheRules() {
    std::mt19937 random(31122026);
    // One pool for all five properties, so a word often meets a property it does not belong to,
    // and 2 and true are there to be refused.
    const QVariant values[] = {1,
                               0,
                               2,
                               QStringLiteral("NO"),
                               QStringLiteral("nc"),
                               QStringLiteral("AUTO"),
                               QStringLiteral("manual"),
                               QStringLiteral("BELL"),
                               QStringLiteral("buzzer"),
                               QStringLiteral("BOTH"),
                               QStringLiteral("single"),
                               QStringLiteral("INDICATOR"),
                               QStringLiteral("fault"),
                               QStringLiteral("No"),
                               true};
    for (int round = 0; round < 100; ++round) {
        // A new pair and an empty log each round, so the log in a failure message holds all the
        // steps since construction, 40 at most.
        SoloEditor solo;
        InputProperties& w = solo.widget;
        InputEditor rules;
        QString log;
        for (int step = 0; step < 40; ++step) {
            const std::size_t i = random() % InputEditor::kElements;
            const auto e = static_cast<E>(i);
            switch (random() % 3) {
            case 0: { // a setter, with a value that may match nothing
                const std::size_t a = random() % 5;
                const QVariant v = values[random() % std::size(values)];
                w.setProperty(kProperties[a], v);
                const auto attribute = static_cast<Attribute>(a);
                std::optional<InputEditor::Choice> c;
                // Works out what the widget should make of the value. Among integers 1 is the
                // first choice, 0 the second, and 2 gives none. The type is checked before the
                // number because true also converts to 1, yet is a bool and must choose nothing.
                if (v.typeId() == QMetaType::QString)
                    c = InputEditor::matchWord(attribute, v.toString().toStdString());
                else if (v.typeId() == QMetaType::Int && v.toInt() <= 1)
                    c = v.toInt() == 1 ? InputEditor::Choice::First : InputEditor::Choice::Second;
                // Without a match the rules stay as they are, so a widget that reacted to such a
                // value would fail the comparison.
                if (c)
                    rules.set(attribute, *c);
                log += QStringLiteral("%1=%2; ").arg(QLatin1String(kProperties[a]), v.toString());
                break;
            }
            case 1: // the user's click, which a disabled element ignores
                if (rules.isEnabled(e)) {
                    if (InputEditor::isOption(e))
                        rules.select(e);
                    else
                        rules.setTicked(e, !rules.isOn(e));
                }
                // Sent whether or not the rules call the element enabled, so that ignoring it is
                // left to the widget and gets tested.
                element(w, i)->click();
                log += QStringLiteral("click %1; ").arg(QLatin1String(kNames[i]));
                break;
            default: { // a program step on the element, disabled or not
                const bool on = random() % 2;
                // Switching an option off is no step for the rules, so the widget must stay
                // unchanged when setChecked(false) reaches an option, even the selected one. A
                // tick box follows the value both ways.
                if (InputEditor::isOption(e)) {
                    if (on)
                        rules.select(e);
                } else {
                    rules.setTicked(e, on);
                }
                element(w, i)->setChecked(on);
                log += QLatin1String(kNames[i]) +
                       (on ? QStringLiteral(" on; ") : QStringLiteral(" off; "));
            }
            }
            // Compared after every step, so the last entry of the log is the step that brought the
            // difference.
            const QString diff = differences(w, rules);
            QVERIFY2(diff.isEmpty(), qPrintable(diff + QStringLiteral(" after ") + log));
        }
    }
}

QTEST_MAIN(TestEditorDiff)
#include "tst_editordiff.moc"
