#pragma once

#include "LinkMessages.h"

#include <QString>

namespace orvex::panel {

// How a conversation with the panel ended.
struct Outcome {
    LinkMessage message = LinkMessage::PortNotOpened;
    QString detail;
    // Set when the configuration failed validation and nothing was sent: why.
    QString refused;
    // The signal that ended the conversation, and whether a write's frames had left by then.
    int signal = 0;
    bool framesSent = false;
    [[nodiscard]] bool ok() const {
        return refused.isEmpty() && signal == 0 &&
               (message == LinkMessage::UploadCompleted ||
                message == LinkMessage::DownloadCompleted);
    }
};

} // namespace orvex::panel
