#include "Descriptors.h"

namespace orvex {

// A Windows process may have some 16 million handles open: no command comes near them.
int spareDescriptors(int wanted) {
    return wanted;
}

std::optional<long> descriptorLimit() {
    return std::nullopt;
}

} // namespace orvex
