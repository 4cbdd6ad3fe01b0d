// The game's window: SDL2 with an OpenGL ES 3.0 context (functions through libepoxy),
// resizable, vsync when the driver offers it, fullscreen on request, titled and with the icon.
#pragma once

#include "platform/core/math.h"

#include <glm/vec2.hpp>

#include <optional>
#include <stdexcept>
#include <string>

struct SDL_Window;

namespace axle {

struct WindowOptions {
  std::string title = "Axle";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  /// Tests and benchmarks draw into a window nobody sees.
  bool hidden = false;
  bool vsync = true;
};

/// No window could be opened: no display, or no OpenGL ES 3.0. what() is one line meant for
/// the player.
class DisplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Window {
 public:
  /// Opens the video subsystem, the window and its context, and makes the context current.
  /// Throws DisplayError.
  explicit Window(const WindowOptions& options = {});
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Why no window can be opened here, checked without opening one (no display in the
  /// environment), or nothing when one may be.
  static std::optional<std::string> display_problem();

  SDL_Window* sdl() const { return window_; }
  /// The size of the picture in pixels (may differ from the window size on high-dpi screens).
  glm::ivec2 drawable_size() const;
  bool vsync() const { return vsync_; }

  bool fullscreen() const { return fullscreen_; }
  /// Borderless fullscreen on the current display, or back to the window it was.
  void set_fullscreen(bool on);
  void toggle_fullscreen() { set_fullscreen(!fullscreen_); }

  /// The window's size in screen points (the picture follows with its own drawable size).
  void set_size(int width, int height);
  void show();

  void swap();

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  bool vsync_ = false;
  bool fullscreen_ = false;
};

}  // namespace axle
