/*
 * Opens an SDL window with an OpenGL ES 3.0 context and reports failure as a DisplayError whose
 * text suits the player. The constructor first asks display_problem() from the environment alone,
 * then brings up the video subsystem, the window and the context in that order. A failing step
 * undoes what came before it, because a throwing constructor gets no destructor call. Afterwards
 * the object owns the window and context until the destructor, which leaves them alone once the
 * display is lost.
 */
#include "platform/render/window.h"

#include "platform/core/log.h"
#include "platform/render/display_loss.h"
#include "platform/render/icon.h"
#include "platform/render/quiet_stderr.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace axle {
namespace {

// Set but empty counts as unset, so DISPLAY="" does not pass for a display.
bool env_set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// SDL falls back to drawing nowhere (its offscreen and dummy drivers) when there is no
// display; a player who asked for a window should hear that instead. Asking for one of them
// by name in SDL_VIDEODRIVER is still allowed.
bool invisible_driver(std::string_view driver) { return driver == "offscreen" || driver == "dummy"; }

}  // namespace

std::optional<std::string> Window::display_problem() {
#if !defined(__linux__) || defined(__ANDROID__)
  return std::nullopt;  // a browser page or a phone always has its screen
#endif
  // One hint of a display is enough; whether it can really be opened is left to SDL in the
  // constructor.
  if (env_set("SDL_VIDEODRIVER") || env_set("DISPLAY") || env_set("WAYLAND_DISPLAY")) return std::nullopt;
  // Wayland clients fall back to the socket wayland-0 when WAYLAND_DISPLAY is unset, so its
  // presence counts as a display too. The error_code overload keeps an unreadable directory from
  // throwing; it then counts as no socket.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::path(runtime) / "wayland-0", ec)) return std::nullopt;
  }
  return std::string("no display to open a window on (DISPLAY is not set); run with --headless, "
                     "or under xvfb-run for a virtual display");
}

Window::Window(const WindowOptions& options) {
  if (auto problem = display_problem()) throw DisplayError(*problem);
  int status = 0;
  {
    QuietStderr quiet;  // every display protocol SDL tries on the way would say why not
    status = SDL_InitSubSystem(SDL_INIT_VIDEO);
  }
  // The leading space lets the name drop into the messages below: DISPLAY=:0 gives "cannot open
  // the display :0", and no DISPLAY leaves no gap.
  const char* display = std::getenv("DISPLAY");
  const std::string which = display && *display ? std::string(" ") + display : std::string();
  if (status != 0) {
    throw DisplayError("cannot open the display" + which + " (" + SDL_GetError() +
                       "); run with --headless, or under xvfb-run for a virtual display");
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && invisible_driver(driver) && !env_set("SDL_VIDEODRIVER")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw DisplayError("cannot open the display" + which +
                       "; run with --headless, or under xvfb-run for a virtual display");
  }

  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             std::max(1, options.width), std::max(1, options.height), flags);
  if (!window_) {
    // The message is copied before the teardown, since later SDL calls may overwrite it.
    const std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw DisplayError("cannot open a window (" + why + ")");
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    const std::string why = SDL_GetError();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw DisplayError("cannot create an OpenGL ES 3.0 context (" + why + ")");
  }
  SDL_GL_MakeCurrent(window_, context_);
  watch_display(window_);
  // epoxy gives the version as ten times the major plus the minor, so 3.0 is 30 and 3.1 is 31. It
  // asks the current context, hence after SDL_GL_MakeCurrent.
  if (epoxy_gl_version() < 30) {
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw DisplayError("the display offers no OpenGL ES 3.0");
  }

  // True only when vsync was asked for and the driver took it; SDL returns 0 for success.
  vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!options.vsync) SDL_GL_SetSwapInterval(0);

  Texture icon = make_icon(64);
  // The surface borrows the icon's pixels, so icon must outlive it. SDL keeps its own copy for the
  // window, which is why the surface can be freed at once.
  if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(icon.rgba.data(), icon.width, icon.height, 32,
                                                          icon.width * 4, SDL_PIXELFORMAT_RGBA32)) {
    SDL_SetWindowIcon(window_, s);
    SDL_FreeSurface(s);
  }
  if (options.fullscreen) set_fullscreen(true);
  log::info(std::string("Window: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", " +
            reinterpret_cast<const char*>(glGetString(GL_VERSION)) + (vsync_ ? ", vsync" : ", no vsync"));
}

Window::~Window() {
  // A display that went away answers nothing: SDL's teardown would wait for it for ever, and
  // the process is about to end anyway.
  if (display_lost()) return;
  // Reverse order of creation: the context goes before the window it was made for.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::drawable_size() const {
  int w = 0;
  int h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

void Window::set_fullscreen(bool on) {
  // The flag changes only when SDL made the switch, so after a failure toggle_fullscreen() tries
  // the same switch again.
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

void Window::set_size(int width, int height) {
  SDL_SetWindowSize(window_, std::max(1, width), std::max(1, height));
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void Window::show() { SDL_ShowWindow(window_); }

void Window::swap() { SDL_GL_SwapWindow(window_); }

}  // namespace axle
