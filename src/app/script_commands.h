// Script commands of the window build: "screenshot PATH" writes a PNG of the frame the
// script has reached (a headless run has no picture to take, and says so); and the layout
// check, which measures texts with the renderer's fonts.
#pragma once

namespace axle {
class ScriptRunner;
}  // namespace axle

namespace app {

void add_window_script_commands(axle::ScriptRunner& runner);
/// "expect layout [NAME]": the screen as it is now holds to the layout rules (docs/look.md):
/// every active control on screen, clear of the safe-area inset, thumb-sized and uncovered,
/// every text whole in its box (measured with the game's fonts, so headless runs check it too).
void add_layout_script_commands(axle::ScriptRunner& runner);

}  // namespace app
