// Behaviours are the game's components: the engine calls them when created, when enabled,
// before their first update, every frame, on physics contact and on application events.
#pragma once

#include "platform/core/component.h"
#include "platform/core/routine.h"

#include <functional>
#include <string>
#include <string_view>

namespace axle {

class Behaviour : public Component {
 public:
  /// Start a routine owned by this behaviour: it runs now up to its first wait.
  void start_routine(Routine routine);
  /// Stop every routine of this behaviour.
  void stop_all_routines();

  /// Run fn after delay seconds of game time, under name (a timed call).
  void invoke(std::string name, double delay, std::function<void()> fn);
  /// Cancel the timed calls under name (every one of this behaviour when name is empty).
  void cancel_invoke(std::string_view name = {});
  bool is_invoking(std::string_view name) const;

  bool started() const { return started_; }

 protected:
  Behaviour() = default;

  /// Once, before the first update (on the frame after the object became live).
  virtual void start() {}
  // The per-frame hooks. A behaviour that does not override one pays for it once: the base
  // version marks it unused and the engine stops calling it. (So never call the base.)
  virtual void update() { unused_hooks_ |= kUpdateHook; }
  virtual void fixed_update() { unused_hooks_ |= kFixedHook; }
  virtual void late_update() { unused_hooks_ |= kLateHook; }
  virtual void on_application_pause(bool /*paused*/) {}
  virtual void on_application_quit() {}

 public:
  // Contact events, sent by the physics system after a fixed step, with the other object.
  virtual void on_trigger_enter(SceneObject& /*other*/) {}
  virtual void on_trigger_exit(SceneObject& /*other*/) {}
  virtual void on_collision_enter(SceneObject& /*other*/) {}

 private:
  friend class Engine;
  static constexpr unsigned kUpdateHook = 1u << 1;
  static constexpr unsigned kFixedHook = 1u << 2;
  static constexpr unsigned kLateHook = 1u << 3;

  bool started_ = false;
  bool start_queued_ = false;
  unsigned unused_hooks_ = 0;
  // Where this behaviour sits in the engine's lists: all live ones, then one per hook.
  std::size_t live_index_[4] = {0, 0, 0, 0};
};

}  // namespace axle
