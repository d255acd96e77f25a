#pragma once

#include "Messages.h"
#include "Program.h"

#include <memory>

class QApplication;
class QSettings;

namespace orvex {

// Names the application for the desktop and gives it the project's version.
void nameApplication();

// Everything main() does before the event loop: names the application for the desktop, sets the
// window icon, ends cleanly on termination signals, opens the user's settings, composes the
// program and shows its window on the screen. The start-up benchmark runs this same sequence, so
// that what it measures is what a user starts.
class Startup {
  public:
    explicit Startup(QApplication& app);
    ~Startup();
    Startup(const Startup&) = delete;
    Startup& operator=(const Startup&) = delete;

    Program& program() { return *program_; }

  private:
    MessageBoxSink messages_;
    std::unique_ptr<QSettings> store_;
    std::unique_ptr<Program> program_;
};

} // namespace orvex
