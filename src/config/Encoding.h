#pragma once

#include "ConfigImage.h"
#include "ConfigModel.h"

#include <string>
#include <variant>

namespace orvex {

inline constexpr const char* kSelectTimeDelayMessage = "Please Select Time Delay";

// Why a configuration may not be written: the setting that failed, the input it belongs to
// (1..64, or 0 for a setting of the whole panel), and the text the user is shown as it stands.
struct ValidationError {
    enum class Field { AutoAckTime, InputDelay, RingbackTime };
    Field field;
    int input = 0;
    std::string message;
    bool operator==(const ValidationError&) const = default;
};

using EncodeResult = std::variant<ConfigImage, ValidationError>;

// Builds the image the panel is sent, or the first validation that fails.
[[nodiscard]] EncodeResult EncodeConfiguration(const ConfigModel& model);

} // namespace orvex
