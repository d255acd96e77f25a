#pragma once

#include "ConfigModel.h"

#include <QString>

namespace orvex::files {

// An input's attributes by the names a file keys them with and a sheet or a difference titles
// them with, in the window's order.
struct AttributeName {
    const char* name;
    Attribute attribute;
};
inline constexpr AttributeName kAttributeNames[] = {
    {"contact", Attribute::InputType},   {"reset", Attribute::FaultType},
    {"sounder", Attribute::OutputType},  {"both", Attribute::OutputBoth},
    {"role", Attribute::FaultIndicator},
};

// The upper-case word of an attribute's value ("NO", "MANUAL"), as text.
[[nodiscard]] QString wordString(Attribute a, Word w);

} // namespace orvex::files
