#pragma once

#include "ConfigModel.h"

#include <QString>
#include <QVariant>

namespace orvex {

class InputProperties;

// Where each attribute of the model lives on an input editor: the getter that reads its word
// and the setter that gives it one. Reading the window and decoding into it both go through
// this, in the order of kAttributes.
struct AttributeBinding {
    Attribute attribute;
    QString (InputProperties::*get)() const;
    void (InputProperties::*set)(const QVariant&);
};

[[nodiscard]] const AttributeBinding& bindingOf(Attribute a);

// The editor's five words.
[[nodiscard]] InputWords editorWords(const InputProperties& editor);

// Gives the editor one attribute's word through its setter, with every reaction it runs.
void setWord(InputProperties& editor, Attribute a, const std::string& word);

} // namespace orvex
