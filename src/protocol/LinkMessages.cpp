/*
 * Gives each link outcome its words and the kind of box it is shown in, and picks out the failures
 * of the port itself. Neither switch has a default, so a compiler that warns of unhandled
 * enumerators can name one added later.
 */
#include "LinkMessages.h"

namespace orvex {

std::string_view messageText(LinkMessage m) {
    switch (m) {
    case LinkMessage::UploadCompleted:
        return "UPLOAD COMPLETED";
    case LinkMessage::DownloadCompleted:
        return "DOWNLOAD COMPLETED";
    case LinkMessage::UploadFail:
        return "UPLOAD FAIL.";
    case LinkMessage::DownloadFail:
        return "DOWNLOAD FAIL.";
    case LinkMessage::PortNotOpened:
    case LinkMessage::SendFailed:
    case LinkMessage::WriteCutShort:
    case LinkMessage::NotAPortNumber:
        return "Invalid Port Number.";
    case LinkMessage::InvalidAddress:
        return "Invalid Address.";
    // Has no words: it leaves the switch for the empty view below.
    case LinkMessage::Ignored:
        break;
    }
    return {};
}

LinkMessageKind messageKind(LinkMessage m) {
    switch (m) {
    case LinkMessage::UploadCompleted:
    case LinkMessage::DownloadCompleted:
        return LinkMessageKind::Information;
    case LinkMessage::UploadFail:
    case LinkMessage::DownloadFail:
        return LinkMessageKind::Error;
    case LinkMessage::PortNotOpened:
    case LinkMessage::SendFailed:
    case LinkMessage::WriteCutShort:
    case LinkMessage::NotAPortNumber:
    case LinkMessage::InvalidAddress:
    case LinkMessage::Ignored:
        return LinkMessageKind::Plain;
    }
    return LinkMessageKind::Plain;
}

// NotAPortNumber shares the text of these three but yields false, so AppLink::finished does not
// open the port setup for it.
bool isPortFailure(LinkMessage m) {
    return m == LinkMessage::PortNotOpened || m == LinkMessage::SendFailed ||
           m == LinkMessage::WriteCutShort;
}

} // namespace orvex
