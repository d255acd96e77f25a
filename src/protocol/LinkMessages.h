#pragma once

#include <string_view>

namespace orvex {

// Every outcome of a transfer that the user is told.
enum class LinkMessage {
    UploadCompleted,
    DownloadCompleted,
    UploadFail,
    DownloadFail,
    // The port was not opened: the stored choice could not be read or is no port number, or
    // the device would not open.
    PortNotOpened,
    // The command's first send failed: none of its frames had left whole.
    SendFailed,
    // A write's send failed after some of its frames had left: the panel may now hold part of
    // the new configuration.
    WriteCutShort,
    // A port entry that is no port number, refused before anything is stored or opened.
    NotAPortNumber,
    InvalidAddress,
    // A write while a transfer is under way, or a command while another is sending: nothing is
    // done and nothing is told.
    Ignored,
};

// How the user is shown a message: completions inform, timeouts are errors, refusals of what
// the user typed or chose carry no icon.
enum class LinkMessageKind { Information, Error, Plain };

// Every kind of failure of the port and the port entry is told as "Invalid Port Number.": the
// detail says which it was.
[[nodiscard]] std::string_view messageText(LinkMessage m);
[[nodiscard]] LinkMessageKind messageKind(LinkMessage m);

// The port could not be opened or failed a send: the user is to check the port chosen.
[[nodiscard]] bool isPortFailure(LinkMessage m);

} // namespace orvex
