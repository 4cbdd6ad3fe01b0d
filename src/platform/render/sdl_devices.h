// The devices of the window build on SDL, fed into the engine's services: the mouse and touch
// as pointers, the keyboard by SDL's key names, game controllers (opened as they are plugged
// in) by their button and axis names, all into Input; vibration as a short rumble of the first
// controller; links opened with SDL's URL call (never a shell).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

struct _SDL_GameController;
union SDL_Event;

namespace axle {

class Engine;
class RenderSystem;

class SdlDevices {
 public:
  /// Hooks the render system's events and the engine's Input, Vibration and Links (those it
  /// has). Keep it alive as long as the engine.
  SdlDevices(Engine& engine, RenderSystem& render);
  ~SdlDevices();
  SdlDevices(const SdlDevices&) = delete;
  SdlDevices& operator=(const SdlDevices&) = delete;

  /// Open controllers, first plugged in first.
  const std::vector<_SDL_GameController*>& controllers() const { return controllers_; }
  /// Rumble the first controller; false when there is none or it cannot rumble.
  bool rumble(float strength = 0.8f, int milliseconds = 250);

 private:
  void on_event(Engine& engine, const SDL_Event& e);
  /// The pointer number of a finger: the first finger down is the primary pointer.
  int finger_pointer(std::int64_t finger, bool down);

  Engine& engine_;
  RenderSystem& render_;
  std::vector<_SDL_GameController*> controllers_;
  std::map<std::int64_t, int> fingers_;
};

}  // namespace axle
