#include "platform/render/display_loss.h"

#include "platform/core/log.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <atomic>
#include <string>

#if AXLE_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace axle {
namespace {

std::atomic<bool> g_lost{false};

#if AXLE_HAVE_X11
// Called by Xlib when the connection breaks. The default handler prints its own line and the
// default exit handler ends the process; these only note it, and Xlib then turns every later
// call on the connection into nothing.
int on_io_error(Display*) {
  g_lost = true;
  return 0;
}
void on_io_error_exit(Display*, void*) { g_lost = true; }

// A server on its way out answers the requests still under way with errors (the window it has
// just destroyed is a "bad drawable") before it closes the connection; Xlib's default handler
// would end the process on the first. Each is logged and the game goes on: the connection's
// end, if that is what comes, is noticed above.
int on_error(Display* display, XErrorEvent* event) {
  char text[256] = {};
  XGetErrorText(display, event->error_code, text, sizeof text);
  log::info(std::string("X error ignored: ") + text + " (request " + std::to_string(event->request_code) + "." +
            std::to_string(event->minor_code) + ")");
  return 0;
}
#endif

}  // namespace

void watch_display(SDL_Window* window) {
#if AXLE_HAVE_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  XSetErrorHandler(on_error);
  XSetIOErrorHandler(on_io_error);
  XSetIOErrorExitHandler(info.info.x11.display, on_io_error_exit, nullptr);
#else
  (void)window;
#endif
}

bool display_lost() { return g_lost; }

}  // namespace axle
