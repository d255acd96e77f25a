/*
 * Drives an InputEditor through scripted and random operations and checks the words it stores,
 * which elements it disables, and what it shows as selected or lit. Each row of the rules table
 * holds a string of steps, which perform replays on a new editor; words and disabled then flatten
 * the result into strings to compare with the row. matchWord has its own table, because perform
 * relies on it to turn a step's text into a choice. The random walk tries orders of steps that the
 * table doesn't list and checks the editor after each one.
 */
#include "InputEditor.h"
#include "ModelText.h"

#include <QtTest>

#include <random>

using namespace orvex;

namespace {

using E = InputEditor::Element;
using C = InputEditor::Choice;

// "InputType=NC; click Both; tick Indicator" and so on, applied in order.
void perform(InputEditor& e, const QString& steps) {
    for (const QString& raw : steps.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString step = raw.trimmed();
        // Only a set step contains '=', so two parts mean set, and one part means a tick, clear or
        // select step.
        const QStringList kv = step.split(QLatin1Char('='));
        if (kv.size() == 2) {
            const std::string property = kv[0].toStdString();
            // The last branch takes any name not listed above it, so a new attribute needs a
            // branch of its own.
            const Attribute a = property == "InputType"    ? Attribute::InputType
                                : property == "FaultType"  ? Attribute::FaultType
                                : property == "OutputType" ? Attribute::OutputType
                                : property == "OutputBoth" ? Attribute::OutputBoth
                                                           : Attribute::FaultIndicator;
            const auto c = InputEditor::matchWord(a, kv[1].toStdString());
            // On a word that doesn't match, this returns before the empty result is dereferenced.
            // It leaves perform only: the caller still goes on to its comparisons.
            QVERIFY2(c, qPrintable(step));
            e.set(a, *c);
        } else if (step == QLatin1String("tick Both") || step == QLatin1String("clear Both")) {
            e.setTicked(E::Both, step.startsWith(QLatin1String("tick")));
        } else if (step.startsWith(QLatin1String("tick ")) ||
                   step.startsWith(QLatin1String("clear "))) {
            e.setTicked(E::Indicator, step.startsWith(QLatin1String("tick")));
        } else {
            const QString name = step.mid(7); // "select Bell"
            // Buzzer is the fallback for any name not listed.
            const E option = name == QLatin1String("NC")       ? E::Nc
                             : name == QLatin1String("NO")     ? E::No
                             : name == QLatin1String("Auto")   ? E::Auto
                             : name == QLatin1String("Manual") ? E::Manual
                             : name == QLatin1String("Bell")   ? E::Bell
                                                               : E::Buzzer;
            e.select(option);
        }
    }
}

QString words(const InputEditor& e) {
    return wordsText(e.words());
}

// The elements that are disabled, in element order.
QString disabled(const InputEditor& e) {
    // The index is cast to Element, so this list must follow the enum's numeric order. That order
    // also shows in the expected strings, such as "Buzzer Bell".
    const char* names[] = {"Indicator", "NO", "NC", "Manual", "Auto", "Buzzer", "Bell", "Both"};
    QStringList out;
    for (std::size_t i = 0; i < InputEditor::kElements; ++i)
        if (!e.isEnabled(static_cast<E>(i)))
            out << QLatin1String(names[i]);
    return out.join(QLatin1Char(' '));
}

} // namespace

// The rules of one input's editor, without a window.
class TestInputEditor : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test runs a test once for each row added by the slot of the same name plus _data, so the
    // names must stay paired.
    void matchWord_data();
    void matchWord();
    void rules_data();
    void rules();
    void stateStaysConsistent();
};

void TestInputEditor::matchWord_data() {
    QTest::addColumn<int>("attribute");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("choice"); // -1: none
    QTest::newRow("NO") << int(Attribute::InputType) << "NO" << int(C::First);
    QTest::newRow("nc") << int(Attribute::InputType) << "nc" << int(C::Second);
    // All capitals or all small letters match, but this mix doesn't.
    QTest::newRow("No") << int(Attribute::InputType) << "No" << -1;
    // Blanks aren't stripped by matchWord, which is why perform trims each step first.
    QTest::newRow(" NO") << int(Attribute::InputType) << " NO" << -1;
    QTest::newRow("single") << int(Attribute::OutputBoth) << "single" << int(C::Second);
    QTest::newRow("BOTH ticks") << int(Attribute::OutputBoth) << "BOTH" << int(C::First);
    QTest::newRow("INDICATOR ticks")
        << int(Attribute::FaultIndicator) << "INDICATOR" << int(C::First);
    QTest::newRow("a word of another pair") << int(Attribute::FaultType) << "BELL" << -1;
}

void TestInputEditor::matchWord() {
    QFETCH(int, attribute);
    QFETCH(QString, text);
    const auto c = InputEditor::matchWord(static_cast<Attribute>(attribute), text.toStdString());
    QTEST(c ? int(*c) : -1, "choice");
}

// The words and disabled columns describe the editor after the last step only.
void TestInputEditor::rules_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("disabled");
    QTest::newRow("fresh") << ""
                           << "NO MANUAL BUZZER SINGLE FAULT"
                           << "";
    QTest::newRow("Both on BELL: BUZZER, sounder disabled") << "OutputType=BELL; tick Both"
                                                            << "NO MANUAL BUZZER BOTH FAULT"
                                                            << "Buzzer Bell";
    // Clearing Both enables the sounder again but doesn't bring BELL back.
    QTest::newRow("Both cleared again") << "OutputType=BELL; tick Both; clear Both"
                                        << "NO MANUAL BUZZER SINGLE FAULT"
                                        << "";
    // Ticking Indicator puts AUTO, BELL and BOTH back to MANUAL, BUZZER and SINGLE.
    QTest::newRow("Indicator on AUTO, Both, BELL")
        << "FaultType=AUTO; tick Both; OutputType=BELL; tick Indicator"
        << "NO MANUAL BUZZER SINGLE INDICATOR"
        << "Manual Auto Buzzer Bell Both";
    QTest::newRow("Indicator cleared afterwards")
        << "FaultType=AUTO; tick Both; OutputType=BELL; tick Indicator; clear Indicator"
        << "NO MANUAL BUZZER SINGLE FAULT"
        << "";
    // Setting a word works even while its option is disabled: AUTO is stored though Auto can't be
    // used.
    QTest::newRow("AUTO set on an indicator") << "FaultIndicator=INDICATOR; FaultType=AUTO"
                                              << "NO AUTO BUZZER SINGLE INDICATOR"
                                              << "Manual Auto Buzzer Bell Both";
    // Unlike ticking Both after BELL, setting BELL afterwards keeps it.
    QTest::newRow("BELL set under Both") << "OutputBoth=BOTH; OutputType=BELL"
                                         << "NO MANUAL BELL BOTH FAULT"
                                         << "Buzzer Bell";
    // The second BOTH finds Both already on and leaves the BELL set in between alone.
    QTest::newRow("BOTH twice") << "OutputType=BELL; OutputBoth=BOTH; OutputType=BELL; "
                                   "OutputBoth=BOTH"
                                << "NO MANUAL BELL BOTH FAULT"
                                << "Buzzer Bell";
    // SINGLE enables Buzzer and Bell even on an indicator; Manual, Auto and Both stay disabled.
    QTest::newRow("SINGLE on an indicator") << "FaultIndicator=INDICATOR; OutputBoth=SINGLE"
                                            << "NO MANUAL BUZZER SINGLE INDICATOR"
                                            << "Manual Auto Both";
    // FAULT changes nothing when the input is already FAULT, so Both survives. On an indicator, as
    // in the next row, it resets AUTO and BELL.
    QTest::newRow("FAULT on an alarm input with Both") << "OutputBoth=BOTH; FaultIndicator=FAULT"
                                                       << "NO MANUAL BUZZER BOTH FAULT"
                                                       << "Buzzer Bell";
    QTest::newRow("FAULT on an indicator")
        << "FaultIndicator=INDICATOR; FaultType=AUTO; OutputType=BELL; FaultIndicator=FAULT"
        << "NO MANUAL BUZZER SINGLE FAULT"
        << "";
    QTest::newRow("a click selects") << "select NC; select Bell; select Auto"
                                     << "NC AUTO BELL SINGLE FAULT"
                                     << "";
}

void TestInputEditor::rules() {
    QFETCH(QString, steps);
    InputEditor e;
    perform(e, steps);
    QTEST(words(e), "words");
    QTEST(disabled(e), "disabled");
}

// Whatever happens, each pair has one option selected and lit, each stored word names what is
// shown, and the boxes are never lit.
void TestInputEditor::stateStaysConsistent() {
    // The fixed seed gives the same numbers on each run, so a failure can be repeated.
    std::mt19937 random(20261231);
    // The options of a pair must stay adjacent, since the check below reads entries 2 * pair and 2
    // * pair + 1: pair 1 is Manual and Auto.
    const E options[] = {E::No, E::Nc, E::Manual, E::Auto, E::Buzzer, E::Bell};
    for (int round = 0; round < 200; ++round) {
        InputEditor e;
        for (int step = 0; step < 30; ++step) {
            switch (random() % 3) {
            case 0:
                // Neither clicks nor ticks ask isEnabled first, so the rules must hold for
                // disabled elements too.
                e.select(options[random() % 6]);
                break;
            case 1:
                e.setTicked(random() % 2 ? E::Both : E::Indicator, random() % 2);
                break;
            default:
                // The cast relies on the five attributes having the values 0 to 4.
                e.set(static_cast<Attribute>(random() % 5), random() % 2 ? C::First : C::Second);
            }
            for (int pair = 0; pair < 3; ++pair) {
                const E a = options[2 * pair], b = options[2 * pair + 1];
                // Unequal flags mean exactly one of the two is on, ruling out both and neither.
                QVERIFY(e.isOn(a) != e.isOn(b));
                QCOMPARE(e.isLit(a), e.isOn(a));
            }
            QCOMPARE(wordText(Attribute::InputType, e.word(Attribute::InputType)),
                     std::string_view(e.isOn(E::No) ? "NO" : "NC"));
            QCOMPARE(wordText(Attribute::FaultType, e.word(Attribute::FaultType)),
                     std::string_view(e.isOn(E::Manual) ? "MANUAL" : "AUTO"));
            QCOMPARE(wordText(Attribute::OutputType, e.word(Attribute::OutputType)),
                     std::string_view(e.isOn(E::Buzzer) ? "BUZZER" : "BELL"));
            QCOMPARE(wordText(Attribute::OutputBoth, e.word(Attribute::OutputBoth)),
                     std::string_view(e.isOn(E::Both) ? "BOTH" : "SINGLE"));
            QCOMPARE(wordText(Attribute::FaultIndicator, e.word(Attribute::FaultIndicator)),
                     std::string_view(e.isOn(E::Indicator) ? "INDICATOR" : "FAULT"));
            QVERIFY(!e.isLit(E::Both) && !e.isLit(E::Indicator));
            // Indicator has to stay enabled, or an indicator input could not be turned back by its
            // box.
            QVERIFY(e.isEnabled(E::No) && e.isEnabled(E::Nc) && e.isEnabled(E::Indicator));
        }
    }
}

// This main creates no application object, which is enough as long as the tests need neither
// widgets nor an event loop.
QTEST_APPLESS_MAIN(TestInputEditor)
#include "tst_inputeditor.moc"
