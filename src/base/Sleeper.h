#pragma once

namespace orvex {

// The blocking pauses between write frames and before reading a reply.
class Sleeper {
  public:
    virtual ~Sleeper() = default;
    virtual void sleepMs(int ms) = 0;
};

} // namespace orvex
