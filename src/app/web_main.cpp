// The game in a browser page (the web build). The page's loop drives the frames; the saves live
// in /data, kept in the browser's IndexedDB, which the page loaded before main and which is
// written back after every frame that changed a file there, and when the page is hidden. A
// script named in the page's address (?script=NAME, see web/pre.js) plays a frame a time on
// the virtual clock, as the headless runner plays it, and reports to the page how it went.
#include "app/script_commands.h"
#include "app/window_runner.h"
#include "content/game.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/render_system.h"
#include "platform/render/window.h"
#include "platform/script/script.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

const fs::path kDataDir = "/data";

// What the data folder holds, name, size and time of each file: a new value means something
// was written and the folder is due to go to IndexedDB.
std::string data_signature() {
  std::string out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(kDataDir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const auto size = static_cast<unsigned long long>(it->file_size(ec));
    const auto time = static_cast<long long>(it->last_write_time(ec).time_since_epoch().count());
    out += it->path().string() + ' ' + std::to_string(size) + ' ' + std::to_string(time) + '\n';
  }
  return out;
}

struct Game {
  axle::Engine engine;
  std::unique_ptr<app::WindowRunner> window;
  axle::ScriptRunner runner;
  std::unique_ptr<axle::ScriptRunner::Session> script;
  std::string synced;  // the data folder's signature when it last went to IndexedDB
  double last_time = 0.0;
  bool ended = false;
};

Game* g_game = nullptr;

// Starts writing the data folder to IndexedDB when it changed; the page runs one write at a
// time and starts another at the end of one when asked meanwhile.
void sync_data(Game& game) {
  std::string now = data_signature();
  if (now == game.synced) return;
  game.synced = std::move(now);
  EM_ASM(Module.axleSyncData(););
}

void report_script(const axle::ScriptRunner::Result& result) {
  if (result.ok) axle::log::info("Script passed");
  else axle::log::error(result.message);
  EM_ASM({ Module.axleScriptEnded($0, UTF8ToString($1)); }, result.ok ? 1 : 0, result.message.c_str());
}

void end_game(Game& game) {
  if (game.ended) return;
  game.ended = true;
  game.engine.shut_down();
  sync_data(game);
  emscripten_cancel_main_loop();
  EM_ASM(Module.axleGameEnded(););
}

void frame(void* arg) {
  Game& game = *static_cast<Game*>(arg);
  if (game.ended) return;
  const double now = emscripten_get_now() / 1000.0;
  if (game.script) {
    // The script's frames are the virtual clock's, one a turn of the page's loop.
    if (!game.script->step(game.engine)) {
      report_script(game.script->result());
      game.script.reset();
    }
  } else {
    game.engine.run_frame(now - game.last_time);
  }
  game.last_time = now;
  EM_ASM(Module.axleFrame(););
  sync_data(game);
  if (game.engine.quit_requested()) end_game(game);
}

// "screenshot PATH" in the page: the page's driver takes the picture (the browser's own, of
// what the page shows) and says when it has; no frame runs meanwhile.
void add_page_script_commands(axle::ScriptRunner& runner) {
  runner.add_waiting_command(
      "screenshot",
      [](axle::Engine&, const axle::ScriptArgs& a, axle::ScriptRunner::Continuation& then) -> std::optional<std::string> {
        if (a.words.size() != 1) return std::string("expected: screenshot PATH");
        EM_ASM({ Module.axle.screenshotWanted = UTF8ToString($0); }, a.words[0].c_str());
        then = [](axle::Engine&) {
          const int waiting = EM_ASM_INT({ return Module.axle.screenshotWanted ? 1 : 0; });
          return waiting ? axle::ScriptRunner::Turn::idle() : axle::ScriptRunner::Turn::done();
        };
        return std::nullopt;
      },
      "PATH  (the page's driver saves a picture of the page under PATH)");
}

std::optional<std::string> read_file(const fs::path& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

extern "C" {

// The page was hidden (another tab, the phone locked, the tab closing) or shown again. The page
// may get no other chance: the game saves what it keeps on a pause, and the folder goes to
// IndexedDB at once.
EMSCRIPTEN_KEEPALIVE void axle_page_hidden(int hidden) {
  if (!g_game || g_game->ended) return;
  g_game->engine.set_application_paused(hidden != 0);
  if (hidden) sync_data(*g_game);
  // Coming back, the time away is no frame of the game.
  g_game->last_time = emscripten_get_now() / 1000.0;
}

}  // extern "C"

int main(int argc, char** argv) {
  // The shipped data and fonts are packed into the page's file system (scripts/web).
  setenv("AXLE_ASSETS_DIR", "/assets", 1);
  setenv("AXLE_FONT_DIR", "/fonts", 1);
  setenv("AXLE_FALLBACK_FONT_DIR", "/fonts", 1);
  std::string script_path;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--script") script_path = argv[++i];
  }

  static Game game;
  g_game = &game;
  axle::Engine& engine = game.engine;
  content::GameOptions options;
  options.data_dir = kDataDir;
  options.headless = false;
  game.window = app::WindowRunner::open(engine);
  if (!game.window) return 2;
  options.audio_backend = &app::WindowRunner::open_sound_device;
  try {
    content::install_game(engine, options);
    game.window->start(engine);
  } catch (const std::exception& e) {
    axle::log::error(std::string("axle: ") + e.what());
    EM_ASM({ Module.axleScriptEnded(0, UTF8ToString($0)); }, e.what());
    return 2;
  }
  // The canvas fills the page: the window takes the page's size, and follows it from here on.
  if (axle::RenderSystem* render = engine.get<axle::RenderSystem>()) {
    const int width = EM_ASM_INT({ return window.innerWidth; });
    const int height = EM_ASM_INT({ return window.innerHeight; });
    render->window().set_size(width, height);
    render->sync_size(engine);
  }
  content::boot(engine);
  game.synced = data_signature();

  if (!script_path.empty()) {
    content::add_script_commands(game.runner);
    add_page_script_commands(game.runner);
    if (auto text = read_file(script_path)) {
      game.script = std::make_unique<axle::ScriptRunner::Session>(game.runner, *text,
                                                                   fs::path(script_path).filename().string());
    } else {
      report_script({false, 0, script_path + ": cannot read the script"});
    }
  }
  game.last_time = emscripten_get_now() / 1000.0;
  EM_ASM(Module.axleGameStarted(););
  emscripten_set_main_loop_arg(frame, &game, 0, 0);
  return 0;
}
