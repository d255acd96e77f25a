#include "ReplyVote.h"

#include <algorithm>

namespace orvex::panel {

bool ReplyVote::agrees(const ReadReply& reply) {
    const bool same = std::any_of(replies_.begin(), replies_.end(), [&](const ReadReply& r) {
        return r.address == reply.address && r.image == reply.image;
    });
    replies_.push_back(reply);
    return same;
}

Outcome ReplyVote::disagreement() {
    return Outcome{LinkMessage::UploadFail,
                   QStringLiteral("The panel's replies differ: no two of %1 reads agreed, so the "
                                  "line is noisy. Check the wiring, the termination and the cable "
                                  "length.")
                       .arg(kMaxReads),
                   QString(), 0, false};
}

} // namespace orvex::panel
