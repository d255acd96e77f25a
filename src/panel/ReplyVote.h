#pragma once

#include "Frames.h"
#include "Outcome.h"

#include <cstddef>
#include <vector>

namespace orvex::panel {

// No check of the panel's reply is known (its CRC is none the panel's documents give), so a
// reply is trusted when another says the same: a bit flipped on a noisy line shows as two that
// differ. Only what a backup keeps is compared, the address and image bytes 1 to 112: the two
// last bytes of the reply are never looked at, and must not decide it.
class ReplyVote {
  public:
    static constexpr std::size_t kMaxReads = 3;

    // Takes one more reply; true once it is the same as one taken before.
    bool agrees(const ReadReply& reply);
    // No two agree, and no more reads are to be made.
    [[nodiscard]] bool exhausted() const { return replies_.size() >= kMaxReads; }
    // The outcome of the reads taken, which never agreed: how close the closest two came.
    [[nodiscard]] Outcome disagreement() const;
    [[nodiscard]] std::size_t replies() const { return replies_.size(); }

  private:
    std::vector<ReadReply> replies_;
};

} // namespace orvex::panel
