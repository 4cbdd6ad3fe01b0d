// Running the pause, resume and quit hooks in registration order.
#include "platform/device/app_events.h"

#include "platform/core/log.h"

#include <algorithm>
#include <exception>
#include <string>

namespace axle {

AppEvents::HookId AppEvents::add(Moment moment, Hook hook) {
  const HookId id = next_id_++;
  hooks_.push_back({id, moment, std::move(hook)});
  return id;
}

AppEvents::HookId AppEvents::add_pause_hook(Hook hook) { return add(Moment::Pause, std::move(hook)); }
AppEvents::HookId AppEvents::add_resume_hook(Hook hook) { return add(Moment::Resume, std::move(hook)); }
AppEvents::HookId AppEvents::add_quit_hook(Hook hook) { return add(Moment::Quit, std::move(hook)); }

bool AppEvents::remove_hook(HookId id) {
  return std::erase_if(hooks_, [&](const Entry& e) { return e.id == id; }) > 0;
}

void AppEvents::run(Moment moment) {
  // Hooks may add or remove hooks: walk the ids taken now and look each one up again.
  std::vector<HookId> due;
  for (const Entry& e : hooks_) {
    if (e.moment == moment) due.push_back(e.id);
  }
  for (const HookId id : due) {
    auto it = std::find_if(hooks_.begin(), hooks_.end(), [&](const Entry& e) { return e.id == id; });
    if (it == hooks_.end() || !it->hook) continue;
    Hook hook = it->hook;  // a copy: the hook may remove itself while it runs
    try {
      hook();
    } catch (const std::exception& e) {
      log::error(std::string("Application event hook failed: ") + e.what());
    }
  }
}

void AppEvents::on_application_pause(Engine&, bool paused) { run(paused ? Moment::Pause : Moment::Resume); }

void AppEvents::on_application_quit(Engine&) { run(Moment::Quit); }

}  // namespace axle
