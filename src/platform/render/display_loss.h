// The display going away under a running game: the X server stopped (Ctrl+C on xvfb-run stops
// it with the game), or the session ended. Xlib's default is to print a line and exit in the
// middle of a frame, before the quit hooks have saved anything. Watched, the loss is only
// noted, the display calls after it do nothing, and the render system ends the run at the
// start of the next frame, as closing the window would.
#pragma once

struct SDL_Window;

namespace axle {

/// Keeps the process alive when the display behind window goes away (X11; elsewhere nothing).
void watch_display(SDL_Window* window);
/// True once the display of a watched window has gone away.
bool display_lost();

}  // namespace axle
