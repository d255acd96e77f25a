/*
 * Blocks the calling thread for at least the milliseconds asked.
 */
#include "ThreadSleeper.h"

#include <chrono>
#include <thread>

namespace orvex {

void ThreadSleeper::sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace orvex
