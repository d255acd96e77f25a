/*
 * Drives one InputProperties editor through its settings and compares its stored words with what
 * its buttons show. Data tables give a starting state, steps written as text, and the words and
 * disabled buttons expected afterwards; arrange() and performAll() hand the steps one by one to
 * perform(), which turns them into property writes, clicks or setChecked() calls. problems() then
 * holds words, selection, highlight and enabling against each other, whatever path was taken. Each
 * test builds an editor of its own, while the application palette is common to them and is
 * replaced for the dark palette test.
 */
#include "InputProperties.h"
#include "SoloEditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QtTest>

#include <vector>

using orvex::InputProperties;

namespace {

// The background expected on a selected option. Its grey value is 192, which the two caption tests
// measure text against.
const QColor kHighlight(0xC0, 0xC0, 0xC0);

using Getter = QString (InputProperties::*)() const;

// Two options of which exactly one must be selected. firstWord is what the property holds while
// first is checked, secondWord while second is, so names and words must stay in matching order.
struct OptionPair {
    const char* first;
    const char* second;
    const char* firstWord;
    const char* secondWord;
    // Kept as a pointer to member so that one loop in problems() can read a different property for
    // each entry.
    Getter getter;
};
const OptionPair kPairs[] = {
    {"OptNo", "OptNc", "NO", "NC", &InputProperties::inputType},
    {"OptManual", "OptAuto", "MANUAL", "AUTO", &InputProperties::faultType},
    {"OptBuzzer", "OptBell", "BUZZER", "BELL", &InputProperties::outputType},
};

// A check box whose two states are both stored as words: a clear ChkBoth reads SINGLE, not an
// empty text.
struct Box {
    const char* name;
    const char* tickedWord;
    const char* clearWord;
    Getter getter;
};
const Box kBoxes[] = {
    {"ChkBoth", "BOTH", "SINGLE", &InputProperties::outputBoth},
    {"ChkIndicator", "INDICATOR", "FAULT", &InputProperties::faultIndicator},
};

// The buttons in the order the disabled lists of the expectations name them.
const char* const kButtons[] = {"ChkIndicator", "OptNo",   "OptNc",     "OptManual",
                                "OptAuto",      "ChkBoth", "OptBuzzer", "OptBell"};
// These lists are compared as whole strings with the result of disabled(), so names need single
// spaces between them and the order of kButtons: "OptBell OptBuzzer" would never match.
const char* const kNone = "";
const char* const kSounders = "OptBuzzer OptBell";
// The sounders are left out on purpose: OutputBoth=SINGLE enables them even on an indicator input,
// while the reset pair and Both stay disabled.
const char* const kResetAndBoth = "OptManual OptAuto ChkBoth";
const char* const kAllFive = "OptManual OptAuto ChkBoth OptBuzzer OptBell";

QString str(const char* s) {
    return QString::fromLatin1(s);
}

// The search goes through the frames to the buttons inside them. An unknown name gives null, which
// the callers dereference at once, so the tables must use the exact object names.
QAbstractButton* button(const InputProperties& e, const char* name) {
    return e.findChild<QAbstractButton*>(str(name));
}

// The order of the five words is fixed and every expectation relies on it: contact, reset,
// sounder, Both, role. A new editor gives "NO MANUAL BUZZER SINGLE FAULT".
QString words(const InputProperties& e) {
    return QStringList{e.inputType(), e.faultType(), e.outputType(), e.outputBoth(),
                       e.faultIndicator()}
        .join(u' ');
}

// isEnabled() is also false when a parent is disabled, so a button in a disabled frame is listed
// too. With nothing disabled the result is empty and equals kNone.
QString disabled(const InputProperties& e) {
    QStringList names;
    for (const char* name : kButtons)
        if (!button(e, name)->isEnabled())
            names << str(name);
    return names.join(u' ');
}

// Lists check boxes along with options, so a new editor gives three names and one with Both ticked
// gives four.
QString checked(const InputProperties& e) {
    QStringList names;
    for (const char* name : kButtons)
        if (button(e, name)->isChecked())
            names << str(name);
    return names.join(u' ');
}

// The background an option shows, as enabled and as disabled.
bool hasColour(const QAbstractButton* b, const QColor& colour) {
    // The role is asked of the button, since that is the palette entry its background is filled
    // from. Without autoFillBackground the colour would be set but not filled in, and the disabled
    // group is compared because a disabled option can still be the selected one.
    const QPalette& p = b->palette();
    const QPalette::ColorRole role = b->backgroundRole();
    return b->autoFillBackground() && p.color(QPalette::Active, role) == colour &&
           p.color(QPalette::Disabled, role) == colour;
}

// Everything that must hold between the stored words and the widgets, whatever the steps that
// led here; an empty result means consistent.
QStringList problems(const InputProperties& e) {
    QStringList found;
    for (const OptionPair& pair : kPairs) {
        const QAbstractButton* a = button(e, pair.first);
        const QAbstractButton* b = button(e, pair.second);
        // Taken from the application's palette, because the button's own palette is what is being
        // checked and may carry the highlight.
        const QColor face = QApplication::palette(a).color(QPalette::Button);
        // Equal states cover both failures, none selected and both selected.
        if (a->isChecked() == b->isChecked())
            found << str(pair.first) + QStringLiteral(": not exactly one option selected");
        // Looking at the first option is enough, as the check above covers the second. With OptNc
        // selected, OptNo is clear and the getter must return "NC".
        if ((e.*pair.getter)() != str(a->isChecked() ? pair.firstWord : pair.secondWord))
            found << str(pair.first) + QStringLiteral(": stored word differs from selection");
        // The option not selected must show the plain face, so a highlight left behind after a
        // change is found as well.
        if (!hasColour(a, a->isChecked() ? kHighlight : face) ||
            !hasColour(b, b->isChecked() ? kHighlight : face))
            found << str(pair.first) + QStringLiteral(": highlight not on the selected option");
        if (a->isEnabled() != b->isEnabled())
            found << str(pair.first) + QStringLiteral(": options enabled differently");
    }
    for (const Box& box : kBoxes)
        if ((e.*box.getter)() !=
            str(button(e, box.name)->isChecked() ? box.tickedWord : box.clearWord))
            found << str(box.name) + QStringLiteral(": stored word differs from the box");
    // No state may disable these three. ChkIndicator in particular is the user's way back from an
    // indicator input, where the other five are normally disabled.
    for (const char* name : {"OptNo", "OptNc", "ChkIndicator"})
        if (!button(e, name)->isEnabled())
            found << str(name) + QStringLiteral(": disabled");
    return found;
}

// One step, as a program or the user takes it: "Property=WORD" through the property system,
// "click Name" (QAbstractButton::click), "mouse Name" (a real mouse click on the shown editor),
// "check Name" / "clear Name" (setChecked from code).
bool perform(InputProperties& e, const QString& step) {
    // setProperty() returns false for a name the class does not declare, so a misspelt property
    // fails the step. A word the setter ignores does not: that shows only in the stored words.
    if (step.contains(u'=')) {
        const QStringList kv = step.split(u'=');
        return e.setProperty(kv[0].toLatin1().constData(), kv[1]);
    }
    const QStringList parts = step.split(u' ');
    // value(1) gives an empty name when the step has a single word, where an index would be out of
    // range. The size test then rejects the step, whatever the search found.
    QAbstractButton* b = e.findChild<QAbstractButton*>(parts.value(1));
    if (parts.size() != 2 || !b)
        return false;
    const QString& verb = parts[0];
    // click() toggles a check box and does nothing on a disabled button.
    if (verb == u"click") {
        b->click();
    } else if (verb == u"mouse") {
        // Only mouse steps need the editor on screen; the other verbs work while it is hidden. A
        // disabled button ignores the mouse, which the row "mouse on the disabled Bell" relies on.
        e.show();
        if (!QTest::qWaitForWindowExposed(&e))
            return false;
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2)); // on the indicator
    } else if (verb == u"check" || verb == u"clear") {
        // Unlike click(), setChecked() also acts on a disabled button, as "program selects the
        // disabled Bell" expects.
        b->setChecked(verb == u"check");
    } else {
        // An unknown verb fails the test, so a slip in a table cannot pass as a step without
        // effect.
        return false;
    }
    return true;
}

// Stops at the first step that fails. Empty parts are skipped, so the empty steps of "fresh"
// succeed, and trimming matters because in "InputType=NC; FaultType=AUTO" the second property name
// would otherwise begin with a space.
bool performAll(InputProperties& e, const QString& steps) {
    for (const QString& step : steps.split(u';', Qt::SkipEmptyParts))
        if (!perform(e, step.trimmed()))
            return false;
    return true;
}

// Named starting states, reached through the setters as the rest of the program reaches them.
struct NamedState {
    const char* name;
    const char* steps;
};
// The order of the steps counts. Ticking Both sets the sounder to BUZZER, so BELL must follow it;
// making an alarm input an indicator resets it to MANUAL and BUZZER, so AUTO and BELL follow that.
// "indicator single" is there for its odd enabling: an indicator input with its sounders enabled.
const NamedState kStates[] = {
    {"fresh", ""},
    {"both", "OutputBoth=BOTH"},
    {"nc auto bell", "InputType=NC; FaultType=AUTO; OutputType=BELL"},
    {"nc auto both bell", "InputType=NC; FaultType=AUTO; OutputBoth=BOTH; OutputType=BELL"},
    {"indicator", "Fault_Indicator=INDICATOR"},
    {"indicator nc auto bell",
     "InputType=NC; Fault_Indicator=INDICATOR; FaultType=AUTO; OutputType=BELL"},
    {"indicator both bell", "Fault_Indicator=INDICATOR; OutputBoth=BOTH; OutputType=BELL"},
    {"indicator single", "Fault_Indicator=INDICATOR; OutputBoth=SINGLE"},
};

// Returns false for an unknown state name as well as for a failed step, so callers must check the
// result.
bool arrange(InputProperties& e, const QString& state) {
    for (const NamedState& s : kStates)
        if (state == str(s.name))
            return performAll(e, str(s.steps));
    return false;
}

} // namespace

// Qt Test runs each slot as a test, once for every row of the slot with the same name and "_data".
// QFETCH finds a column by the name of the variable, so the two must be renamed together.
class TestInputProperties : public QObject {
    Q_OBJECT
  private slots:
    void creationState();
    void elements_data();
    void elements();
    void setters_data();
    void setters();
    void caption_data();
    void caption();
    void behaviours_data();
    void behaviours();
    void highlightIsPainted_data();
    void highlightIsPainted();
    void disabledCaptionReadable();
    void litCaptionReadableInADarkPalette();
};

// "fresh" has no steps, so what is checked here is the state from which the others are built.
void TestInputProperties::creationState() {
    SoloEditor solo;
    InputProperties& e = solo.widget;
    QCOMPARE(words(e), QStringLiteral("NO MANUAL BUZZER SINGLE FAULT"));
    QCOMPARE(checked(e), QStringLiteral("OptNo OptManual OptBuzzer"));
    QCOMPARE(disabled(e), QString());
    QCOMPARE(problems(e), QStringList()); // includes the highlight on NO, Manual and Buzzer
    QCOMPARE(e.caption(), QStringLiteral("INPUT 1"));
    // An inch is 1440 twips, which at 96 pixels to the inch makes 15 twips a pixel: 5760 / 15 =
    // 384 and 1080 / 15 = 72.
    QCOMPARE(e.size(), QSize(384, 72)); // 5760 x 1080 twips
    const QFont font = e.findChild<QLabel*>(QStringLiteral("lblInput"))->font();
    QVERIFY(font.bold());
    // pointSizeF() is -1 for a font sized in pixels, so this also requires a size in points.
    QCOMPARE(font.pointSizeF(), 9.75);
}

void TestInputProperties::elements_data() {
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    const char* const rows[][3] = {
        {"Frame7", "lblInput", "INPUT 1"}, {"Frame7", "ChkIndicator", "Indicator"},
        {"Frame6", "OptNo", "NO"},         {"Frame6", "OptNc", "NC"},
        {"Frame3", "OptManual", "Manual"}, {"Frame3", "OptAuto", "Auto"},
        {"Frame4", "OptBuzzer", "Buzzer"}, {"Frame4", "OptBell", "Bell"},
        {"Frame4", "ChkBoth", "Both"},
    };
    for (const auto& r : rows)
        QTest::newRow(r[1]) << str(r[0]) << str(r[1]) << str(r[2]);
}

// Other parts of the program find the elements by name; each sits inside its frame and each
// frame inside the editor.
void TestInputProperties::elements() {
    QFETCH(QString, frame);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    SoloEditor solo;
    InputProperties& e = solo.widget;
    // The frame must be a direct child of the editor, whereas the element is searched for at any
    // depth below the frame.
    const auto* f = e.findChild<QWidget*>(frame, Qt::FindDirectChildrenOnly);
    QVERIFY(f);
    const QWidget* w = f->findChild<QWidget*>(name);
    QVERIFY(w);
    const auto* b = qobject_cast<const QAbstractButton*>(w);
    const auto* l = qobject_cast<const QLabel*>(w);
    QVERIFY(b || l);
    QCOMPARE(b ? b->text() : l->text(), caption);
    // geometry() is in the parent's coordinates and rect() is the parent's own area from 0,0, so
    // the two can be compared directly.
    QVERIFY(e.rect().contains(f->geometry()));
    QVERIFY(f->rect().contains(w->geometry()));
}

void TestInputProperties::setters_data() {
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");

    const char* const props[][3] = {
        {"InputType", "NO", "NC"},
        {"FaultType", "MANUAL", "AUTO"},
        {"OutputType", "BUZZER", "BELL"},
        {"OutputBoth", "BOTH", "SINGLE"},
        {"Fault_Indicator", "INDICATOR", "FAULT"},
    };
    // For every property 1 stands for the first word and 0 for the second. Rows for accepted
    // values start from the opposite word, so that a setter doing nothing would fail them.
    for (const auto& p : props) {
        const QString prop = str(p[0]), first = str(p[1]), second = str(p[2]);
        auto row = [&](const char* what, const QString& before, const QVariant& value,
                       const QString& expected) {
            // The property goes into the tag because the same nine descriptions are used for all
            // five properties.
            QTest::addRow("%s %s", p[0], what) << prop << before << value << expected;
        };
        row("number 1", second, 1, first);
        row("number 0", first, 0, second);
        row("first word", second, first, first);
        row("first word lower case", second, first.toLower(), first);
        row("second word", first, second, second);
        row("second word lower case", first, second.toLower(), second);
        // Upper and lower case are accepted only when uniform: "NO" gives "No" here, which must
        // leave NC in place.
        row("mixed case", second, first.left(1) + first.mid(1).toLower(), second);
        // Text is matched as a word and never read as a number, so "1" changes nothing although
        // the number 1 would.
        row("text 1", second, str("1"), second);
        row("number 2", second, 2, second);
    }
    // Unusual values are tried on InputType alone. Where a value must be ignored, the starting
    // word is mostly the one a lenient reading would change: text "0" starts from NO, since the
    // number 0 would give NC.
    auto row = [](const char* tag, const char* before, const QVariant& value,
                  const char* expected) {
        QTest::newRow(tag) << str("InputType") << str(before) << value << str(expected);
    };
    row("leading space", "NC", str(" NO"), "NC");
    row("trailing space", "NC", str("NO "), "NC");
    row("text 0", "NO", str("0"), "NO");
    row("word of another property", "NC", str("MANUAL"), "NC");
    row("empty text", "NC", QString(), "NC");
    row("invalid variant", "NC", QVariant(), "NC");
    row("number -1", "NC", -1, "NC");
    // A bool is not taken as 1 or 0: true leaves NC and false leaves NO, the opposite of what the
    // numbers would give.
    row("bool true", "NC", true, "NC");
    row("bool false", "NO", false, "NO");
    // Other numeric types count when they equal 1 or 0 exactly. 1.5 must not be cut to 1, which
    // would turn NC into NO.
    row("qlonglong 1", "NC", qlonglong(1), "NO");
    row("uint 0", "NO", 0u, "NC");
    row("double 1.0", "NC", 1.0, "NO");
    row("double 0.0", "NO", 0.0, "NC");
    row("double 1.5", "NC", 1.5, "NC");
    row("double 0.5", "NC", 0.5, "NC");
}

// A value the table does not know leaves the whole editor as it was.
void TestInputProperties::setters() {
    QFETCH(QString, property);
    QFETCH(QString, before);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    const QByteArray name = property.toLatin1();
    SoloEditor solo;
    InputProperties& e = solo.widget;
    QVERIFY(e.setProperty(name.constData(), before));
    // Taken after the starting word is set, since that step may itself change other words or the
    // enabling.
    const QString wordsBefore = words(e), checkedBefore = checked(e), disabledBefore = disabled(e);

    // The write is expected to succeed even for an ignored value, so whether it took effect can
    // only be seen by reading the property back.
    QVERIFY(e.setProperty(name.constData(), value));

    QCOMPARE(e.property(name.constData()).toString(), expected);
    QCOMPARE(problems(e), QStringList());
    // In these rows the value is one the setter must ignore. Comparing the whole editor catches a
    // setter that keeps its own word but still resets or disables something else.
    if (expected == before) {
        QCOMPARE(words(e), wordsBefore);
        QCOMPARE(checked(e), checkedBefore);
        QCOMPARE(disabled(e), disabledBefore);
    }
}

void TestInputProperties::caption_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("text") << QVariant(str("INPUT 17")) << str("INPUT 17");
    QTest::newRow("empty") << QVariant(QString()) << QString();
    // A number is accepted and shown as its text, unlike in the word properties, where numbers
    // select a word.
    QTest::newRow("number") << QVariant(64) << str("64");
}

void TestInputProperties::caption() {
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    SoloEditor solo;
    InputProperties& e = solo.widget;
    QVERIFY(e.setProperty("Caption", value));
    QCOMPARE(e.findChild<QLabel*>(QStringLiteral("lblInput"))->text(), shown);
    QCOMPARE(e.caption(), shown);
    QCOMPARE(e.property("Caption").toString(), shown);
    // Changing the caption must not touch the settings.
    QCOMPARE(words(e), QStringLiteral("NO MANUAL BUZZER SINGLE FAULT"));
}

void TestInputProperties::behaviours_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("disabled");
    auto row = [](const char* tag, const char* state, const char* steps, const char* words,
                  const char* disabled) {
        QTest::newRow(tag) << str(state) << str(steps) << str(words) << str(disabled);
    };
    // What each box setter does, by the state before the call.
    row("BOTH, Both clear", "nc auto bell", "OutputBoth=BOTH", "NC AUTO BUZZER BOTH FAULT",
        kSounders);
    // Differs from the row above only in that Both is already ticked: then BELL is kept, while
    // ticking it anew sets BUZZER.
    row("BOTH, Both ticked", "nc auto both bell", "OutputBoth=BOTH", "NC AUTO BELL BOTH FAULT",
        kSounders);
    // Going from BOTH to SINGLE also resets the sounder to BUZZER and enables its options; the
    // next row shows that SINGLE changes nothing when Both is already clear.
    row("SINGLE, Both ticked", "nc auto both bell", "OutputBoth=SINGLE",
        "NC AUTO BUZZER SINGLE FAULT", kNone);
    row("SINGLE, Both clear", "nc auto bell", "OutputBoth=SINGLE", "NC AUTO BELL SINGLE FAULT",
        kNone);
    // The change of role resets AUTO, BELL and Both but keeps the contact, NC. On an input that is
    // already an indicator, the next row, AUTO and BELL survive.
    row("INDICATOR, alarm input", "nc auto both bell", "Fault_Indicator=INDICATOR",
        "NC MANUAL BUZZER SINGLE INDICATOR", kAllFive);
    row("INDICATOR, indicator input", "indicator nc auto bell", "Fault_Indicator=INDICATOR",
        "NC AUTO BELL SINGLE INDICATOR", kAllFive);
    // The words stay the same here; the effect is on the sounders, which the starting state had
    // enabled and which must be disabled again.
    row("INDICATOR, indicator input with sounders enabled", "indicator single",
        "Fault_Indicator=INDICATOR", "NO MANUAL BUZZER SINGLE INDICATOR", kAllFive);
    // Leaving the indicator role resets the reset and sounder words once more, even those set
    // while it was an indicator. On an alarm input FAULT leaves everything alone, as the last two
    // rows of this group show.
    row("FAULT, indicator input", "indicator nc auto bell", "Fault_Indicator=FAULT",
        "NC MANUAL BUZZER SINGLE FAULT", kNone);
    row("FAULT, indicator input with Both and Bell", "indicator both bell", "Fault_Indicator=FAULT",
        "NO MANUAL BUZZER SINGLE FAULT", kNone);
    row("FAULT, alarm input, Both clear", "nc auto bell", "Fault_Indicator=FAULT",
        "NC AUTO BELL SINGLE FAULT", kNone);
    row("FAULT, alarm input, Both ticked", "nc auto both bell", "Fault_Indicator=FAULT",
        "NC AUTO BELL BOTH FAULT", kSounders);

    // The setters of the pairs consult neither the role nor Both, and BOTH a second time
    // leaves the sounder alone.
    row("AUTO on an indicator input", "indicator", "FaultType=AUTO",
        "NO AUTO BUZZER SINGLE INDICATOR", kAllFive);
    row("BELL while Both ticked", "both", "OutputType=BELL", "NO MANUAL BELL BOTH FAULT",
        kSounders);
    // BELL in the middle is what makes the second BOTH visible: had it run the full behaviour
    // again, the result would be BUZZER.
    row("BOTH twice", "nc auto bell", "OutputBoth=BOTH; OutputType=BELL; OutputBoth=BOTH",
        "NC AUTO BELL BOTH FAULT", kSounders);
    row("SINGLE on an indicator input", "indicator", "OutputBoth=SINGLE",
        "NO MANUAL BUZZER SINGLE INDICATOR", kResetAndBoth);

    // Program steps on the elements run the same behaviours, disabled elements included.
    row("program ticks Both", "nc auto bell", "check ChkBoth", "NC AUTO BUZZER BOTH FAULT",
        kSounders);
    row("program selects the disabled Bell", "both", "check OptBell", "NO MANUAL BELL BOTH FAULT",
        kSounders);
    row("program ticks Indicator", "nc auto both bell", "check ChkIndicator",
        "NC MANUAL BUZZER SINGLE INDICATOR", kAllFive);
    // Clearing the selected option leaves it selected, so the pair never ends up with none.
    row("program clears the selected option", "nc auto bell", "clear OptNc",
        "NC AUTO BELL SINGLE FAULT", kNone);

    // The user's clicks.
    row("click NC", "fresh", "click OptNc", "NC MANUAL BUZZER SINGLE FAULT", kNone);
    row("tick Both on BELL", "nc auto bell", "click ChkBoth", "NC AUTO BUZZER BOTH FAULT",
        kSounders);
    // Clearing Both does not bring BELL back: the earlier sounder is not remembered. The same
    // holds for AUTO, Both and BELL after Indicator is ticked and cleared.
    row("tick and clear Both on BELL", "nc auto bell", "click ChkBoth; click ChkBoth",
        "NC AUTO BUZZER SINGLE FAULT", kNone);
    row("tick Indicator on AUTO, Both, BELL", "nc auto both bell", "click ChkIndicator",
        "NC MANUAL BUZZER SINGLE INDICATOR", kAllFive);
    row("tick and clear Indicator", "nc auto both bell", "click ChkIndicator; click ChkIndicator",
        "NC MANUAL BUZZER SINGLE FAULT", kNone);
    row("mouse NC", "fresh", "mouse OptNc", "NC MANUAL BUZZER SINGLE FAULT", kNone);
    row("mouse NO, Manual, Buzzer", "nc auto bell", "mouse OptNo; mouse OptManual; mouse OptBuzzer",
        "NO MANUAL BUZZER SINGLE FAULT", kNone);
    row("mouse Both on BELL", "nc auto bell", "mouse ChkBoth", "NC AUTO BUZZER BOTH FAULT",
        kSounders);
    row("mouse Indicator", "nc auto both bell", "mouse ChkIndicator",
        "NC MANUAL BUZZER SINGLE INDICATOR", kAllFive);
    // The counterpart of the program step on the same button: the program may select a disabled
    // option, the user may not.
    row("mouse on the disabled Bell", "both", "mouse OptBell", "NO MANUAL BUZZER BOTH FAULT",
        kSounders);
}

void TestInputProperties::behaviours() {
    QFETCH(QString, state);
    QFETCH(QString, steps);
    QFETCH(QString, words);
    QFETCH(QString, disabled);
    SoloEditor solo;
    InputProperties& e = solo.widget;
    QVERIFY2(arrange(e, state), qPrintable(state));
    // Checked before the steps too, so that an inconsistent starting state is not blamed on them.
    QCOMPARE(problems(e), QStringList());

    QVERIFY2(performAll(e, steps), qPrintable(steps));

    // The fetched variables words and disabled hide the functions of the same names, hence the
    // leading "::".
    QCOMPARE(::words(e), words);
    QCOMPARE(::disabled(e), disabled);
    QCOMPARE(problems(e), QStringList());
}

void TestInputProperties::highlightIsPainted_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("lit");
    QTest::newRow("fresh NO") << str("fresh") << str("OptNo") << true;
    QTest::newRow("fresh NC") << str("fresh") << str("OptNc") << false;
    QTest::newRow("NC after change") << str("nc auto bell") << str("OptNc") << true;
    QTest::newRow("NO after change") << str("nc auto bell") << str("OptNo") << false;
    // Both disables the sounders but BELL stays selected, so the highlight must be painted on a
    // disabled button.
    QTest::newRow("disabled Bell") << str("nc auto both bell") << str("OptBell") << true;
    QTest::newRow("disabled Buzzer") << str("nc auto both bell") << str("OptBuzzer") << false;
}

// The colour reaches the screen: a point right of the caption shows the option's background.
void TestInputProperties::highlightIsPainted() {
    QFETCH(QString, state);
    QFETCH(QString, option);
    QFETCH(bool, lit);
    SoloEditor solo;
    InputProperties& e = solo.widget;
    QVERIFY(arrange(e, state));
    // The temporary byte array lives until the call has returned, which is long enough for the
    // lookup.
    QAbstractButton* b = button(e, option.toLatin1().constData());
    const QImage image = b->grab().toImage();
    // Two pixels in from the right edge at half height, counted in the image's own size and so
    // clear of the caption and the indicator on the left.
    const QColor shown = image.pixelColor(image.width() - 2, image.height() / 2);
    // A style may give disabled buttons a face of their own.
    const QColor face = QApplication::palette(b).color(
        b->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Button);
    // If the plain face had the highlight's colour, a lit option could not be told from the other
    // one.
    QVERIFY(face != kHighlight);
    QCOMPARE(shown, lit ? kHighlight : face);
}

// A disabled option can be the selected one; its caption must still stand out from the
// highlight.
void TestInputProperties::disabledCaptionReadable() {
    SoloEditor solo;
    InputProperties& e = solo.widget;
    QVERIFY(arrange(e, str("nc auto both bell")));
    const QAbstractButton* bell = button(e, "OptBell");
    // Makes sure the state really is the awkward one, selected and disabled, before its colours
    // are judged.
    QVERIFY(!bell->isEnabled() && bell->isChecked());
    const QColor text = bell->palette().color(QPalette::Disabled, bell->foregroundRole());
    // Against a highlight of grey 192, a distance of 64 means a text grey of at most 128, as
    // nothing lies 64 above it.
    QVERIFY2(qAbs(qGray(text.rgb()) - qGray(kHighlight.rgb())) >= 64, qPrintable(text.name()));
}

// A dark palette draws captions light; on the light highlight the lit one must stay dark, and
// the other option keeps the palette's own.
void TestInputProperties::litCaptionReadableInADarkPalette() {
    // setPalette() acts on the whole application, so the old palette is kept to be put back for
    // whatever runs next.
    const QPalette before = QApplication::palette();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::ButtonText, Qt::white);
    // Set before the editor is built, so that it takes its colours from the dark palette from the
    // start. The inner block destroys the editor before the old palette returns.
    QApplication::setPalette(dark);
    {
        SoloEditor solo;
        InputProperties& e = solo.widget;
        QVERIFY(arrange(e, str("nc auto bell")));
        for (const char* name : {"OptNc", "OptAuto", "OptBell"}) {
            const QAbstractButton* lit = button(e, name);
            const QColor text = lit->palette().color(QPalette::Active, lit->foregroundRole());
            // Stricter than for a disabled caption: the grey must be 64 or less. The palette's own
            // white, 255, is only 63 away from 192 and would fail.
            QVERIFY2(qAbs(qGray(text.rgb()) - qGray(kHighlight.rgb())) >= 128,
                     qPrintable(QLatin1String(name) + QLatin1Char(' ') + text.name()));
        }
        // Button and window text are both white in this palette, so the comparison holds whichever
        // of the two roles the option draws its caption with.
        for (const char* name : {"OptNo", "OptManual", "OptBuzzer"}) {
            const QAbstractButton* other = button(e, name);
            QCOMPARE(other->palette().color(QPalette::Active, other->foregroundRole()),
                     QColor(Qt::white));
        }
    }
    QApplication::setPalette(before);
}

// Creates the QApplication that the widgets and palettes above need before any test runs.
QTEST_MAIN(TestInputProperties)
#include "tst_inputproperties.moc"
