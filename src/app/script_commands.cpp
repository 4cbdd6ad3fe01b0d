/*
 * Registers one script command that passes the path it is given to the engine's render system.
 * Success is an empty optional; failures come back as message text for the script.
 */
#include "app/script_commands.h"

#include "platform/core/engine.h"
#include "platform/render/render_system.h"
#include "platform/script/script.h"

namespace app {

using axle::Engine;
using axle::RenderSystem;
using axle::ScriptArgs;

void add_window_script_commands(axle::ScriptRunner& runner) {
  runner.add_command(
      "screenshot",
      [](Engine& engine, const ScriptArgs& a) -> std::optional<std::string> {
        if (a.words.size() != 1) return std::string("expected: screenshot PATH");
        RenderSystem* render = engine.get<RenderSystem>();
        if (!render) return std::string("this run has no window to take a picture of (drop --headless)");
        // A failed write arrives as an exception, which becomes the command's failure text here.
        try {
          render->screenshot(engine, a.words[0]);
        } catch (const std::exception& e) {
          return std::string(e.what());
        }
        return std::nullopt;
      },
      "PATH  (a PNG of the frame reached so far; needs the window)");
}

}  // namespace app
