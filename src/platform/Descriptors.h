#pragma once

#include <optional>

namespace orvex {

// A process near its limit of open files (`ulimit -n`) cannot open a port, take its lock file
// and then write a file; each is counted before anything is asked of a panel.

// How many more files this process may open now, counted up to `wanted`. On Windows, whose
// limit no command comes near, `wanted`.
[[nodiscard]] int spareDescriptors(int wanted);

// The limit itself (the soft one, which `ulimit -n` shows and sets), for advice; none on
// Windows or where it is unlimited.
[[nodiscard]] std::optional<long> descriptorLimit();

} // namespace orvex
