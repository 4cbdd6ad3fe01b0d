// Components are the parts a scene object is made of. A plain component (a text, a body, a
// light) gets the lifecycle moments it needs to register with its system; behaviours (see
// behaviour.h) add the per-frame hooks.
#pragma once

#include "platform/core/object.h"

namespace axle {

class Engine;
class SceneObject;
class Transform;

class Component : public Object {
 public:
  ~Component() override = default;

  SceneObject& object() const { return *object_; }
  Transform& transform() const;
  Engine& engine() const;

  /// A disabled component stays on its object but takes no part (no updates, not drawn,
  /// not simulated). Enabling a behaviour the first time leads to its start.
  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  /// Enabled, and its object active in the hierarchy.
  bool is_active_and_enabled() const { return live_; }

 protected:
  Component() = default;

  /// Called once, the first time the object is active in the hierarchy.
  virtual void awake() {}
  /// Called each time the component becomes live (enabled on an active object), and after awake.
  virtual void on_enable() {}
  /// Called each time the component stops being live, and before on_destroy.
  virtual void on_disable() {}
  /// Called once when the object is destroyed, for components that were awake.
  virtual void on_destroy() {}

 private:
  friend class SceneObject;
  friend class Engine;

  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;
};

}  // namespace axle
