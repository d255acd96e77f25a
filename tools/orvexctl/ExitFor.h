#pragma once

#include "Outcome.h"

namespace orvex::ctl {

// How a conversation with the panel ended, told on standard error, as the status to leave with.
[[nodiscard]] int exitFor(const panel::Outcome& o);

} // namespace orvex::ctl
