#pragma once

#include "ConfigImage.h"
#include "ConfigModel.h"

#include <string>
#include <variant>

namespace orvex {

inline constexpr const char* kSelectTimeDelayMessage = "Please Select Time Delay";

// Why a configuration may not be written; the text is shown to the user as it stands.
struct ValidationError {
    std::string message;
    bool operator==(const ValidationError&) const = default;
};

using EncodeResult = std::variant<ConfigImage, ValidationError>;

// Builds the image the panel is sent, or the first validation that fails.
[[nodiscard]] EncodeResult EncodeConfiguration(const ConfigModel& model);

} // namespace orvex
