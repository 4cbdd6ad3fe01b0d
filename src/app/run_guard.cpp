#include "app/run_guard.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <unistd.h>

#include <csignal>
#include <cstddef>

namespace app {
namespace {

volatile std::sig_atomic_t g_signal = 0;
// Until the first frame the game is only reading its data and opening its store (whose every
// write is committed as it is made), so there is nothing to finish: a signal then ends the
// run at once, however long a load would still take or whatever input it waits on.
volatile std::sig_atomic_t g_frames_started = 0;

template <std::size_t N>
void say(const char (&text)[N]) {
  [[maybe_unused]] const auto written = ::write(STDERR_FILENO, text, N - 1);
}

void on_signal(int signal) {
  if (g_frames_started == 0) {
    if (signal == SIGINT)
      say("axle: stopped by SIGINT\n");
    else
      say("axle: stopped by SIGTERM\n");
    ::_exit(128 + signal);
  }
  if (g_signal != 0) {
    // Asked twice: the run did not stop in time, so stop the way the signal always would.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  g_signal = signal;
}

void catch_signal(int signal) {
  struct sigaction action = {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

}  // namespace

void install_signal_handlers() {
  // Installed before the window opens: SDL then leaves them alone rather than turning the
  // signals into window-close events.
  catch_signal(SIGINT);
  catch_signal(SIGTERM);
  std::signal(SIGPIPE, SIG_IGN);
}

int stopped_status() {
  if (g_signal != 0) return 128 + g_signal;
  if (axle::log::console_closed()) return 128 + SIGPIPE;
  return 0;
}

const char* stop_signal_name() {
  switch (g_signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    default:
      return "";
  }
}

void RunGuard::on_devices(axle::Engine& engine) {
  g_frames_started = 1;
  if (stopped_status() != 0) engine.quit();
}

}  // namespace app
