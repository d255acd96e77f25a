// Preloaded (LD_PRELOAD) into the starts that bench/startup-instructions.sh counts under
// callgrind, so that two runs execute the same instructions. What differs from one run to the
// next is replaced with a constant:
// - the monotonic clock stands still, so no branch on the time goes another way and no timer
//   comes due during the start, however much callgrind slows it down (a start that would wait for
//   a timer before it paints never ends here; the script's time limit reports it);
// - expat's hash salt, which fontconfig's configuration is parsed with, and the seed of
//   fontconfig's cache skip list are fixed;
// - QtGui's thread pool, which splits large fills across threads, is told that the caller is one
//   of its own threads, so the fills run on the calling thread, their cost independent of how the
//   threads are scheduled.
// The work itself, the instructions a start costs, stays the same.
#include <QThreadPool>

#include <cstddef>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>

extern "C" int clock_gettime(clockid_t clock, timespec* ts) {
    if (clock == CLOCK_MONOTONIC || clock == CLOCK_MONOTONIC_COARSE ||
        clock == CLOCK_MONOTONIC_RAW || clock == CLOCK_BOOTTIME) {
        ts->tv_sec = 100000;
        ts->tv_nsec = 0;
        return 0;
    }
    using Real = int (*)(clockid_t, timespec*);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "clock_gettime"));
    return real(clock, ts);
}

extern "C" void arc4random_buf(void* buffer, size_t size) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(i * 37 + 11);
}

extern "C" int initstate_r(unsigned int, char* state, size_t size, random_data* data) {
    using Real = int (*)(unsigned int, char*, size_t, random_data*);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "initstate_r"));
    return real(1, state, size, data);
}

bool QThreadPool::contains(const QThread*) const {
    return true;
}
