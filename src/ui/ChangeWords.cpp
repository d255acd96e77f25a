/*
 * Puts into short phrases what differs between a state before a change and the state after it. For
 * one input, the attributes are compared one by one and then the controls that became enabled or
 * disabled. For a command over every input, the sentence opens with what was set, goes on with how
 * many inputs that changed, and ends with the other attributes that moved along with it. Both
 * routes take their wording from the same helper, so a setting is named alike in each. Nothing is
 * stored: the two states are only read, and the caller must have copied the first before making
 * the change.
 */
#include "ChangeWords.h"

#include <QStringList>

namespace orvex {
namespace {

// The setting as it is after a change, as words that say it was made.
QString setting(Attribute a, const InputWords& in) {
    switch (a) {
    case Attribute::InputType:
        return in.contact == Contact::No ? QStringLiteral("contact set to NO")
                                         : QStringLiteral("contact set to NC");
    case Attribute::FaultType:
        return in.reset == ResetMode::Manual ? QStringLiteral("reset set to Manual")
                                             : QStringLiteral("reset set to Auto");
    case Attribute::OutputType:
        return in.sounder == Sounder::Buzzer ? QStringLiteral("sounder set to Buzzer")
                                             : QStringLiteral("sounder set to Bell");
    case Attribute::OutputBoth:
        return in.sounders == Sounders::Both ? QStringLiteral("Both ticked")
                                             : QStringLiteral("Both cleared");
    case Attribute::FaultIndicator:
        return in.role == Role::Indicator ? QStringLiteral("made an indicator input")
                                          : QStringLiteral("made an alarm input");
    }
    // Reached only by a value outside the cases above. With no default in the switch, a compiler
    // that checks enum switches can point out an attribute added without words.
    return {};
}

// Names the attribute without a value, for a sentence about inputs that did not all end up with
// the same one.
const char* kindOf(Attribute a) {
    switch (a) {
    case Attribute::InputType:
        return "contact";
    case Attribute::FaultType:
        return "reset";
    case Attribute::OutputType:
        return "sounder";
    case Attribute::OutputBoth:
        return "Both";
    case Attribute::FaultIndicator:
        return "role";
    }
    return "";
}

QString inputs(int n) {
    return n == 1 ? QStringLiteral("1 input") : QStringLiteral("%1 inputs").arg(n);
}

// "sounder set to Buzzer on 5 inputs" for each attribute but `acted` that changed anywhere;
// where inputs changed it different ways, how many changed.
QStringList othersChanged(const ConfigModel& before, const ConfigModel& after, Attribute acted) {
    QStringList out;
    for (const Attribute a : kAttributes) {
        if (a == acted)
            continue;
        // `said` holds the phrase of the last changed input, and `alike` stays true only while
        // each further one yields the same phrase. Buzzer, Bell, Bell turns it false at the second
        // input, and the && keeps it false at the third.
        int changed = 0;
        QString said;
        bool alike = true;
        for (std::size_t i = 0; i < after.inputs.size(); ++i) {
            // The index runs over the inputs of `after` but is used on `before` too, so both must
            // hold the same number.
            if (before.inputs[i].word(a) == after.inputs[i].word(a))
                continue;
            ++changed;
            const QString s = setting(a, after.inputs[i]);
            alike = alike && (said.isEmpty() || said == s);
            said = s;
        }
        if (changed == 0)
            continue;
        // One phrase cannot speak for mixed results, so three inputs changed to Buzzer and two to
        // Bell become "sounder changed on 5 inputs".
        if (!alike)
            said = QLatin1String(kindOf(a)) + QStringLiteral(" changed");
        out << QStringLiteral("%1 on %2").arg(said, inputs(changed));
    }
    return out;
}

// The group command's own change, said of every input.
QString everyInput(Attribute a, const InputWords& in) {
    // The phrases for these two attributes do not read on from "Every input's": they give "Both
    // ticked on every input" and "Every input made an alarm input".
    switch (a) {
    case Attribute::OutputBoth:
        return setting(a, in) + QStringLiteral(" on every input");
    case Attribute::FaultIndicator:
        return QStringLiteral("Every input ") + setting(a, in);
    default:
        return QStringLiteral("Every input's ") + setting(a, in);
    }
}

// ": 12 changed", or that none did.
QString howMany(int changed) {
    return changed == 0 ? QStringLiteral(": no input changed")
                        : QStringLiteral(": %1 changed").arg(changed);
}

} // namespace

QString sideEffects(const InputEditor& before, const InputEditor& after, Attribute acted) {
    QStringList out;
    for (const Attribute a : kAttributes)
        if (a != acted && before.word(a) != after.word(a))
            out << setting(a, after.words());
    const InputEditor::Enabled then = before.enabled(), now = after.enabled();
    // Adds to `out` only when the state flipped, so these phrases always follow the settings in
    // the joined text.
    const auto pair = [&out](bool was, bool is, const char* name) {
        if (was != is)
            out << QLatin1String(name) +
                       (is ? QStringLiteral(" enabled") : QStringLiteral(" disabled"));
    };
    pair(then.reset, now.reset, "reset");
    pair(then.sounder, now.sounder, "sounder");
    pair(then.both, now.both, "Both");
    return out.join(QStringLiteral(", "));
}

QString groupOutcome(const ConfigModel& before, const ConfigModel& after, Attribute acted) {
    int changed = 0;
    for (std::size_t i = 0; i < after.inputs.size(); ++i)
        changed += before.inputs[i].word(acted) != after.inputs[i].word(acted);
    // Input 0 speaks for all of them, which holds only after a command that left every input with
    // the same value of `acted`. The count may still be 0, when they all had it before.
    QString said = everyInput(acted, after.inputs[0]) + howMany(changed);
    const QStringList others = othersChanged(before, after, acted);
    if (!others.isEmpty())
        said += QStringLiteral("; also ") + others.join(QStringLiteral(", "));
    return said;
}

// The empty position is dealt with first, because it must not be dereferenced for its text.
QString spokenDelay(Position p) {
    if (!p)
        return QStringLiteral("no delay chosen");
    return QString::fromStdString(delayText(*p)) + QStringLiteral(" seconds");
}

// The new delay is taken from input 0, so this too suits only a command that gave every input the
// same one. Inputs that already had that delay are left out of the count.
QString delaysOutcome(const ConfigModel& before, const ConfigModel& after) {
    int changed = 0;
    for (std::size_t i = 0; i < after.inputs.size(); ++i)
        changed += before.inputs[i].delay != after.inputs[i].delay;
    return QStringLiteral("Every input's delay set to ") + spokenDelay(after.inputs[0].delay) +
           howMany(changed);
}

} // namespace orvex
