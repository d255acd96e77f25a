#pragma once

#include "ConfigModel.h"
#include "InputEditor.h"

#include <QString>

namespace orvex {

// What a screen reader is told a change did, in a few words.

// What changed on an input from `before` to `after` besides `acted`, the setting the user
// changed, which focus already tells: other settings, and pairs enabled or disabled ("sounder
// set to Buzzer, sounder disabled"); empty when nothing else changed.
[[nodiscard]] QString sideEffects(const InputEditor& before, const InputEditor& after,
                                  Attribute acted);

// A group command's outcome over every input: what it set, how many inputs it changed, and
// what else it changed on how many ("Every input set to NC: 12 changed").
[[nodiscard]] QString groupOutcome(const ConfigModel& before, const ConfigModel& after,
                                   Attribute acted);

// ChangeAll's outcome ("Every input's delay set to 0.4 seconds: 63 changed").
[[nodiscard]] QString delaysOutcome(const ConfigModel& before, const ConfigModel& after);

// A delay as a screen reader says it ("0.4 seconds"); "no delay chosen" for none.
[[nodiscard]] QString spokenDelay(Position p);

} // namespace orvex
