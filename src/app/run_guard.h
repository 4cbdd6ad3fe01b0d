// Ends a run cleanly when it is told to stop from outside: SIGINT (Ctrl+C), SIGTERM, or a
// console whose reader has gone (`axle ... 2>&1 | head`). The handlers only note the signal;
// the guard, a system of the engine, turns it into a quit at the start of the next frame, so
// every run (frames, a script, play in the window or headless) ends as quitting the game
// does: the quit hooks run and the saves are flushed. Before the first frame (while the data
// is read, the store opened, a script read from a pipe) a signal ends the process at once.
#pragma once

#include "platform/core/system.h"

namespace app {

/// Catches SIGINT and SIGTERM (a second one ends the process at once, for a run that does not
/// stop) and ignores SIGPIPE, so a write into a closed pipe fails instead of killing the run.
/// Call first thing in main.
void install_signal_handlers();

/// The exit status of a run stopped from outside: 128 + the signal (130 SIGINT, 143 SIGTERM),
/// 141 when the console's pipe closed; 0 when nothing stopped it.
int stopped_status();
/// "SIGINT" or "SIGTERM" when a signal stopped the run, else empty.
const char* stop_signal_name();

class RunGuard final : public axle::System {
 public:
  void on_devices(axle::Engine& engine) override;
};

}  // namespace app
