// Script commands of the window build: "screenshot PATH" writes a PNG of the frame the
// script has reached. A headless run has no picture to take, and says so.
#pragma once

namespace axle {

class ScriptRunner;

void add_render_script_commands(ScriptRunner& runner);

}  // namespace axle
