#pragma once

#include <QObject>

#include <memory>

namespace orvex::panel {

// While it lives, a kill, Ctrl+C or hang-up is taken as a request to stop, and remembered, for
// a loop that waits on the panel to end as the window's closing does. Needs a running
// QCoreApplication.
class StopRequests {
  public:
    StopRequests();
    StopRequests(const StopRequests&) = delete; // the watch calls back into this one
    StopRequests& operator=(const StopRequests&) = delete;
    [[nodiscard]] int signal() const { return signal_; }

  private:
    int signal_ = 0;
    std::unique_ptr<QObject> notifier_;
};

} // namespace orvex::panel
