#pragma once

#include "InputProperties.h"
#include "PanelEditor.h"

// One input editor on its own: it draws input 1 of a state that nothing else shows, and is
// drawn again after each change, as the window does for its 64.
struct SoloEditor {
    orvex::PanelEditor panel;
    orvex::InputProperties widget{panel, 1};
    SoloEditor() {
        panel.setListener([this](const orvex::PanelEditor::Changes& c) {
            if (c.inputs.test(0))
                widget.render();
        });
    }
};
