#pragma once

#include <string_view>

namespace orvex {

// Every outcome of a transfer that the user is told.
enum class LinkMessage {
    UploadCompleted,
    DownloadCompleted,
    UploadFail,
    DownloadFail,
    InvalidPortNumber,
    InvalidAddress,
    // A write while a transfer is under way, or a command while another is sending: nothing is
    // done and nothing is told.
    Ignored,
};

// How the user is shown a message: completions inform, timeouts are errors, refusals of what
// the user typed or chose carry no icon.
enum class LinkMessageKind { Information, Error, Plain };

[[nodiscard]] std::string_view messageText(LinkMessage m);
[[nodiscard]] LinkMessageKind messageKind(LinkMessage m);

} // namespace orvex
