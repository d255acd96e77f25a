/*
 * Decides whether replies to repeated reads can be taken: agrees() compares a new reply with those
 * kept so far, and disagreement() words the failure when none matched. Both rest on one count of
 * differing bytes, where 0 means the same reply. The caller passes in each reply once and asks for
 * disagreement() after its last read.
 */
#include "ReplyVote.h"

#include <algorithm>
#include <limits>

namespace orvex::panel {

namespace {

// In how many of the bytes a backup keeps two replies differ, the address among them.
std::size_t differingBytes(const ReadReply& a, const ReadReply& b) {
    const auto one = imageOf(a.image);
    const auto other = imageOf(b.image);
    // The address counts as one byte beside the image, hence the kImageSize + 1 in the message
    // below.
    std::size_t n = a.address == b.address ? 0 : 1;
    for (std::size_t i = 0; i < one.size(); ++i)
        n += one[i] == other[i] ? 0 : 1;
    return n;
}

} // namespace

bool ReplyVote::agrees(const ReadReply& reply) {
    const bool same = std::any_of(replies_.begin(), replies_.end(), [&](const ReadReply& r) {
        return differingBytes(r, reply) == 0;
    });
    // Kept only after the comparison, or each reply would match itself and the first read would
    // already agree.
    replies_.push_back(reply);
    return same;
}

Outcome ReplyVote::disagreement() const {
    // Stays at the maximum when fewer than two replies give no pair to compare; the message then
    // leaves the bracketed part out.
    std::size_t closest = std::numeric_limits<std::size_t>::max();
    for (std::size_t i = 0; i < replies_.size(); ++i)
        for (std::size_t j = i + 1; j < replies_.size(); ++j)
            closest = std::min(closest, differingBytes(replies_[i], replies_[j]));
    const QString how =
        closest == std::numeric_limits<std::size_t>::max()
            ? QString()
            : QStringLiteral(" (the closest two differ in %1 of the %2 bytes a backup keeps)")
                  .arg(closest == 1 ? QStringLiteral("1 byte")
                                    : QStringLiteral("%1 bytes").arg(closest))
                  .arg(kImageSize + 1);
    return Outcome{LinkMessage::UploadFail,
                   QStringLiteral("The panel's replies differ: no two of %1 reads agreed%2, so the "
                                  "line is noisy. Check the wiring, the termination and the cable "
                                  "length.")
                       .arg(replies_.size())
                       .arg(how),
                   QString(), 0, false};
}

} // namespace orvex::panel
