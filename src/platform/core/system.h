// A system is an engine service that takes part in the frame: input, physics, tweens, audio,
// the renderer, the preference store. The frame runs in phases, in the order below; a system
// takes part in a phase by overriding its hook. Systems of one phase do not depend on each
// other, so the order they were added in does not matter.
#pragma once

namespace axle {

class Engine;
class SceneObject;

class System {
 public:
  virtual ~System() = default;

  // --- The frame's phases, in the order Engine::run_frame runs them ----------------------
  /// First: read the window and the devices (window events feed the input queue).
  virtual void on_devices(Engine&) {}
  /// Take this frame's input events from the queue.
  virtual void on_input(Engine&) {}
  /// The on-screen controls handle this frame's input events.
  virtual void on_ui(Engine&) {}
  /// Services catch up before the behaviours run: what the SDKs' workers finished, the
  /// physics poses of this frame.
  virtual void on_services(Engine&) {}
  // (starts, then the fixed steps)
  /// One fixed step of game time (kFixedStep), after the behaviours' fixed updates.
  virtual void on_fixed_step(Engine&, double /*dt*/) {}
  // (updates, routines, timed calls)
  /// Tweens and their delayed calls move what they drive.
  virtual void on_tween(Engine&) {}
  /// Animators, keyframes and particles, from where the tweens left their objects.
  virtual void on_animate(Engine&) {}
  // (late updates)
  /// The frame's state is final: the UI lays out, sounds advance.
  virtual void on_late(Engine&) {}
  /// Last: draw or record what the scene holds.
  virtual void on_render(Engine&) {}
  // (then the destroys and at most one scene load)

  // --- Events ------------------------------------------------------------------------------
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
