#pragma once

namespace orvex::panel {

// The loops here wait for an outcome with processEvents(WaitForMoreEvents). Ticks and the
// port's notifications come as posted events, after which Windows' event dispatcher goes back
// to waiting for a message of the system's: whatever ends a wait wakes it, so that the loop
// looks again.
void wakeTheWait();

} // namespace orvex::panel
