// Application pause, resume and quit notifications for whoever needs them outside the
// behaviours (services that save, clocks that re-read the time). The engine reports the
// moments through Engine::set_application_paused and Engine::shut_down.
#pragma once

#include "platform/core/system.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace axle {

class AppEvents final : public System {
 public:
  using Hook = std::function<void()>;
  /// Names one registration; 0 is never issued.
  using HookId = std::uint64_t;

  /// Hooks run in the order they were added. A hook added while hooks are running waits for
  /// the next time; one removed while they run is not called any more.
  HookId add_pause_hook(Hook hook);
  HookId add_resume_hook(Hook hook);
  HookId add_quit_hook(Hook hook);
  /// False when id is unknown or already removed.
  bool remove_hook(HookId id);

  void on_application_pause(Engine&, bool paused) override;
  void on_application_quit(Engine&) override;

 private:
  enum class Moment { Pause, Resume, Quit };
  struct Entry {
    HookId id;
    Moment moment;
    Hook hook;
  };
  HookId add(Moment moment, Hook hook);
  void run(Moment moment);

  std::vector<Entry> hooks_;
  HookId next_id_ = 1;
};

}  // namespace axle
