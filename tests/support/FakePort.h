#pragma once

#include "LinkInterfaces.h"
#include "Sleeper.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fake {
using namespace orvex;

// A port that records what is sent and hands out what the test queues.
class FakePort : public SerialPort {
  public:
    bool isOpen() const override { return open_; }
    PortResult open(int port) override {
        opened.push_back(port);
        if (openError)
            return PortResult::failure(*openError);
        open_ = true;
        return PortResult::success();
    }
    PortResult send(const Bytes& frame) override {
        sent.push_back(frame);
        if (failSend == int(sent.size()))
            return PortResult::failure("/dev/ttyUSB0: the frame was not sent within 2000 ms");
        return PortResult::success();
    }
    Bytes readAll() override { return std::exchange(incoming, {}); }
    void close() override { open_ = false; }
    std::string device() const override { return deviceName; }

    std::vector<Bytes> sent;
    std::vector<int> opened;
    Bytes incoming;
    std::optional<std::string> openError;
    int failSend = 0;       // 1-based index of the send that fails; 0 for none
    std::string deviceName; // what the port names its device

  private:
    bool open_ = false;
};

class NoSleep : public Sleeper {
  public:
    void sleepMs(int ms) override { slept.push_back(ms); }
    std::vector<int> slept;
};

} // namespace fake

using fake::FakePort;
using fake::NoSleep;
