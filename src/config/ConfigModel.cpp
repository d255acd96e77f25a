#include "ConfigModel.h"

namespace orvex {

WordPair wordsOf(Attribute a) {
    switch (a) {
    case Attribute::InputType:
        return {"NO", "NC"};
    case Attribute::FaultType:
        return {"MANUAL", "AUTO"};
    case Attribute::OutputType:
        return {"BUZZER", "BELL"};
    case Attribute::OutputBoth:
        return {"SINGLE", "BOTH"};
    case Attribute::FaultIndicator:
        return {"FAULT", "INDICATOR"};
    }
    return {"", ""};
}

const std::string& InputWords::word(Attribute a) const {
    switch (a) {
    case Attribute::InputType:
        return inputType;
    case Attribute::FaultType:
        return faultType;
    case Attribute::OutputType:
        return outputType;
    case Attribute::OutputBoth:
        return outputBoth;
    case Attribute::FaultIndicator:
        break;
    }
    return faultIndicator;
}

std::string& InputWords::word(Attribute a) {
    return const_cast<std::string&>(static_cast<const InputWords&>(*this).word(a));
}

} // namespace orvex
