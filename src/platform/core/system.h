// A system is an engine service that takes part in the frame: input, physics, tweens, audio,
// the renderer, the preference store. Each hook is called at its place in the frame loop.
#pragma once

namespace axle {

class Engine;
class SceneObject;

class System {
 public:
  virtual ~System() = default;

  /// Start of the frame, before anything of the game runs: read the devices.
  virtual void on_input(Engine&) {}
  /// One fixed step of game time (kFixedStep), after the behaviours' fixed updates.
  virtual void on_fixed_step(Engine&, double /*dt*/) {}
  /// After updates, routines and timed calls: tweens and other animation.
  virtual void on_animate(Engine&) {}
  /// After the late updates: draw or record what the scene holds.
  virtual void on_render(Engine&) {}
  /// A scene load begins: the old scene's objects are still there (reset per-scene state).
  virtual void on_scene_unloading(Engine&, int /*next_build_index*/) {}
  /// The previous scene's objects are gone and the new scene is built and awake.
  virtual void on_scene_loaded(Engine&, int /*build_index*/) {}
  /// Called just before an object is deleted (its components are still there).
  virtual void on_object_destroyed(Engine&, SceneObject&) {}
  virtual void on_application_pause(Engine&, bool /*paused*/) {}
  virtual void on_application_quit(Engine&) {}
};

}  // namespace axle
