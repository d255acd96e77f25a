#pragma once

#include "Sleeper.h"

namespace orvex {

// The program's pauses: the calling thread really sleeps, and nothing else runs meanwhile.
class ThreadSleeper : public Sleeper {
  public:
    void sleepMs(int ms) override;
};

} // namespace orvex
