// Script commands of the window build: "screenshot PATH" writes a PNG of the frame the
// script has reached. A headless run has no picture to take, and says so.
#pragma once

namespace axle {
class ScriptRunner;
}  // namespace axle

namespace app {

void add_window_script_commands(axle::ScriptRunner& runner);

}  // namespace app
