#include "Descriptors.h"

#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace orvex {

int spareDescriptors(int wanted) {
    // Opened and closed again at once: only what the system lets this process have counts.
    std::vector<int> opened;
    while (int(opened.size()) < wanted) {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            break;
        opened.push_back(fd);
    }
    for (const int fd : opened)
        ::close(fd);
    return int(opened.size());
}

std::optional<long> descriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    return long(limit.rlim_cur);
}

} // namespace orvex
