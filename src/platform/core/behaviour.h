// Behaviours are the game's components: the engine calls them when created, when enabled,
// before their first update, every frame, on physics contact and on application events.
#pragma once

#include "platform/core/component.h"
#include "platform/core/routine.h"

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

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

  // The per-frame hooks the engine calls for a type are the ones the type declares (itself, or
  // a class between it and Behaviour), decided from the type when SceneObject::add<T> attaches
  // it, so a behaviour without an update costs nothing per frame.
  static constexpr unsigned kUpdateHook = 1u << 1;
  static constexpr unsigned kFixedHook = 1u << 2;
  static constexpr unsigned kLateHook = 1u << 3;
  static constexpr unsigned kAllHooks = kUpdateHook | kFixedHook | kLateHook;

  /// The hooks T declares. A hook that is only Behaviour's own has the type of a pointer to a
  /// member of Behaviour; one declared where it cannot be seen from here (private, or an
  /// overload set) counts as declared, which is the safe side: it gets called.
  template <class T>
  static constexpr unsigned hooks_of() {
    unsigned hooks = 0;
    if (!requires { requires std::is_same_v<decltype(&T::update), void (Behaviour::*)()>; }) hooks |= kUpdateHook;
    if (!requires { requires std::is_same_v<decltype(&T::fixed_update), void (Behaviour::*)()>; })
      hooks |= kFixedHook;
    if (!requires { requires std::is_same_v<decltype(&T::late_update), void (Behaviour::*)()>; })
      hooks |= kLateHook;
    return hooks;
  }

 protected:
  Behaviour() = default;

  /// Once, before the first update (on the frame after the object became live).
  virtual void start() {}
  // Every frame, every fixed step, and every frame after the animation. The base versions do
  // nothing, so an override may call them or not. They are defined out of line: seen from the
  // engine's loop, an empty base would have the compiler test every call against it first.
  virtual void update();
  virtual void fixed_update();
  virtual void late_update();
  virtual void on_application_pause(bool /*paused*/) {}
  virtual void on_application_quit() {}

 public:
  // Contact events, sent by the physics system after a fixed step, with the other object.
  virtual void on_trigger_enter(SceneObject& /*other*/) {}
  virtual void on_trigger_exit(SceneObject& /*other*/) {}
  virtual void on_collision_enter(SceneObject& /*other*/) {}

 private:
  friend class Engine;
  friend class SceneObject;

  bool started_ = false;
  bool start_queued_ = false;
  unsigned hooks_ = kAllHooks;  // narrowed by SceneObject::add<T> to what T declares
  // Where this behaviour sits in the engine's lists: all live ones, then one per hook.
  std::size_t live_index_[4] = {0, 0, 0, 0};
};

}  // namespace axle
