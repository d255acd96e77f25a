/*
 * Carries attribute words between an input editor and the model's InputWords through one table of
 * member pointers, so reading and writing use the same pairing of attribute and property.
 */
#include "InputBinding.h"

#include "InputProperties.h"

#include <array>

namespace orvex {
namespace {

// Each attribute needs its own row: bindingOf() falls back to the last one, so a missing attribute
// would read and set the fault indicator.
constexpr std::array<AttributeBinding, 5> kBindings{{
    {Attribute::InputType, &InputProperties::inputType, &InputProperties::setInputType},
    {Attribute::FaultType, &InputProperties::faultType, &InputProperties::setFaultType},
    {Attribute::OutputType, &InputProperties::outputType, &InputProperties::setOutputType},
    {Attribute::OutputBoth, &InputProperties::outputBoth, &InputProperties::setOutputBoth},
    {Attribute::FaultIndicator, &InputProperties::faultIndicator,
     &InputProperties::setFaultIndicator},
}};

} // namespace

const AttributeBinding& bindingOf(Attribute a) {
    for (const AttributeBinding& b : kBindings)
        if (b.attribute == a)
            return b;
    return kBindings.back(); // unreachable: every attribute has a row
}

InputWords editorWords(const InputProperties& editor) {
    InputWords w;
    for (const Attribute a : kAttributes)
        w.word(a) = (editor.*bindingOf(a).get)().toStdString();
    return w;
}

void setWord(InputProperties& editor, Attribute a, const std::string& word) {
    (editor.*bindingOf(a).set)(QString::fromStdString(word));
}

} // namespace orvex
