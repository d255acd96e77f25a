#pragma once

#include "Frames.h"
#include "Outcome.h"

#include <cstddef>
#include <vector>

namespace orvex::panel {

// No check of the panel's reply is known (its CRC is none the panel's documents give), so a
// reply is trusted when another says the same: a bit flipped on a noisy line shows as two that
// differ.
class ReplyVote {
  public:
    static constexpr std::size_t kMaxReads = 3;

    // Takes one more reply; true once it is the same as one taken before.
    bool agrees(const ReadReply& reply);
    // No two agree, and no more reads are to be made.
    [[nodiscard]] bool exhausted() const { return replies_.size() >= kMaxReads; }
    // The outcome of reads that never agreed.
    [[nodiscard]] static Outcome disagreement();

  private:
    std::vector<ReadReply> replies_;
};

} // namespace orvex::panel
