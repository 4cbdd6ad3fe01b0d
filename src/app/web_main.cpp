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
#include "platform/input/input.h"
#include "platform/json/json.h"
#include "platform/render/render_system.h"
#include "platform/render/window.h"
#include "platform/script/script.h"
#include "platform/ui/assistive_text.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/ui_system.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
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
  axle::Ref<axle::InputField> editing;  // the field the page's text box types into
  std::string editing_text;             // what the page's text box was last given
  std::unique_ptr<app::WindowRunner> window;
  axle::ScriptRunner runner;
  std::unique_ptr<axle::ScriptRunner::Session> script;
  std::uint64_t spoken = 0;  // the assistive text's version the page's live region shows
  std::string synced;  // the data folder's signature when it last went to IndexedDB
  axle::FrameClock clock{0.0};  // the page's frames, in whole milliseconds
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

// A phone shows its keyboard for a text box of the page, not for a canvas: while a field of the
// game is being edited, a text box of the page (web/pre.js) has the focus and what is typed
// into it becomes the field's text. The keyboard goes when the edit ends.
void follow_text_editing(Game& game) {
  auto* ui = game.engine.get<axle::UiSystem>();
  axle::InputField* field = ui ? ui->editing() : nullptr;
  if (field != game.editing.get()) {
    game.editing = axle::Ref<axle::InputField>(field);
    game.editing_text = field ? field->text() : std::string();
    if (field) EM_ASM({ Module.axleEditText(UTF8ToString($0)); }, game.editing_text.c_str());
    else EM_ASM(Module.axleEditText(null););
  } else if (field && field->text() != game.editing_text) {
    game.editing_text = field->text();  // changed by the game: the box shows it too
    EM_ASM({ Module.axleEditText(UTF8ToString($0)); }, game.editing_text.c_str());
  }
}

// The focused control in words goes to the page's live region (web/pre.js), which a screen
// reader reads out whenever it changes.
void follow_assistive_text(Game& game) {
  const auto* words = game.engine.get<axle::AssistiveText>();
  if (!words || words->version() == game.spoken) return;
  game.spoken = words->version();
  EM_ASM({ Module.axleSay(UTF8ToString($0)); }, words->spoken().c_str());
}

// The page's safe-area insets (a notch, rounded corners: env(safe-area-inset-*), on the page's
// hidden #safe element) in the canvas's pixels, so the game keeps its controls clear of them.
void follow_safe_area(Game& game) {
  auto* input = game.engine.get<axle::Input>();
  if (!input) return;
  const auto side = [](int which) {
    return static_cast<float>(EM_ASM_DOUBLE({
      const safe = document.getElementById('safe');
      const canvas = Module.canvas;
      if (!safe || !canvas || !canvas.clientWidth) return 0;
      const style = getComputedStyle(safe);
      const css = parseFloat([style.paddingLeft, style.paddingTop, style.paddingRight, style.paddingBottom][$0]) || 0;
      return css * canvas.width / canvas.clientWidth;
    }, which));
  };
  const axle::Insets now{side(0), side(1), side(2), side(3)};
  if (!(now == input->safe_insets())) input->set_safe_insets(now);
}

void frame(void* arg) {
  Game& game = *static_cast<Game*>(arg);
  if (game.ended) return;
  follow_safe_area(game);
  const double now = emscripten_get_now() / 1000.0;
  if (game.script) {
    // The script's frames are the virtual clock's, one a turn of the page's loop.
    if (!game.script->step(game.engine)) {
      report_script(game.script->result());
      game.script.reset();
    }
    game.clock = axle::FrameClock(now);
  } else {
    game.engine.run_frame(game.clock.tick(now));
  }
  follow_text_editing(game);
  follow_assistive_text(game);
  EM_ASM(Module.axleFrame(););
  sync_data(game);
  if (game.engine.quit_requested()) end_game(game);
}

using Turn = axle::ScriptRunner::Turn;

// Asks the page's driver to do something a player does to the page (request is a JavaScript
// object); the continuation is idle until the driver has.
void ask_driver(const std::string& request) {
  EM_ASM({ Module.axle.request = JSON.parse(UTF8ToString($0)); }, request.c_str());
}
bool driver_busy() { return EM_ASM_INT({ return Module.axle.request ? 1 : 0; }) != 0; }
bool page_driven() { return EM_ASM_INT({ return Module.axle.driven ? 1 : 0; }) != 0; }

// A finger on the page at the control's centre, down for a frame and lifted for one, as
// UiDriver::click does with the engine's input: the touch goes through the browser, SDL and
// the game's input as a player's does.
std::optional<std::string> tap(axle::Engine& engine, const std::string& path, axle::ScriptRunner::Continuation& then) {
  if (auto why = axle::UiDriver::check_reachable(engine, path)) return why;
  const auto centre = axle::UiDriver::centre_of(engine, path);
  if (!centre) return centre.error;
  const std::string at = "\"x\":" + std::to_string((*centre).x) + ",\"y\":" + std::to_string((*centre).y);
  ask_driver("{\"touch\":\"start\"," + at + "}");
  then = [at, step = 0](axle::Engine&) mutable {
    if (driver_busy()) return Turn::idle();
    switch (step++) {
      case 0:
        return Turn::frame();  // the frame that sees the finger down
      case 1:
        ask_driver("{\"touch\":\"end\"," + at + "}");
        return Turn::idle();
      case 2:
        return Turn::frame();  // and the one that sees it lifted
      default:
        return Turn::done();
    }
  };
  return std::nullopt;
}

// The page's commands. With a driver attached (the browser test), "click" and "type" touch the
// page and type into it through the browser; "screenshot" has the driver save the browser's own
// picture of the page. No frame runs while the driver is at it.
void add_page_script_commands(axle::ScriptRunner& runner) {
  runner.add_waiting_command(
      "screenshot",
      [](axle::Engine&, const axle::ScriptArgs& a, axle::ScriptRunner::Continuation& then) -> std::optional<std::string> {
        if (a.words.size() != 1) return std::string("expected: screenshot PATH");
        ask_driver("{\"screenshot\":" + axle::json::quote(a.words[0]) + "}");
        then = [](axle::Engine&) { return driver_busy() ? Turn::idle() : Turn::done(); };
        return std::nullopt;
      },
      "PATH  (the page's driver saves a picture of the page under PATH)");
  if (!page_driven()) return;
  runner.add_waiting_command(
      "click",
      [](axle::Engine& engine, const axle::ScriptArgs& a, axle::ScriptRunner::Continuation& then) -> std::optional<std::string> {
        if (a.words.size() != 1) return std::string("expected: click PATH");
        return tap(engine, a.words[0], then);
      },
      "PATH  (a finger on the page at the control's centre, then lifted)");
  runner.add_waiting_command(
      "type",
      [](axle::Engine& engine, const axle::ScriptArgs& a, axle::ScriptRunner::Continuation& then) -> std::optional<std::string> {
        if (a.words.size() != 2) return std::string("expected: type PATH TEXT");
        if (a.words[1].find('\b') != std::string::npos) return axle::UiDriver::type(engine, a.words[0], a.words[1]);
        axle::ScriptRunner::Continuation touch;
        if (auto why = tap(engine, a.words[0], touch)) return why;
        // The tap starts the edit (the page's text box takes the focus), then the text goes in
        // as a phone's keyboard puts it there, and a frame reads it.
        then = [touch, text = a.words[1], typed = false, read = false](axle::Engine& e) mutable {
          if (touch) {
            const Turn t = touch(e);
            if (t.kind != Turn::Done || !t.failure.empty()) return t;
            touch = nullptr;
          }
          if (!typed) {
            typed = true;
            ask_driver("{\"insertText\":" + axle::json::quote(text) + "}");
            return Turn::idle();
          }
          if (driver_busy()) return Turn::idle();
          if (!read) {
            read = true;
            return Turn::frame();
          }
          return Turn::done();
        };
        return std::nullopt;
      },
      "PATH TEXT  (tap the field, then the text typed into the page's text box)");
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
  g_game->clock = axle::FrameClock(emscripten_get_now() / 1000.0);
}

// The page's text box changed (a key, the phone's keyboard, a paste): the field takes its text.
EMSCRIPTEN_KEEPALIVE void axle_page_text(const char* text) {
  if (!g_game || !g_game->editing) return;
  g_game->editing->set_text(text);
  g_game->editing_text = g_game->editing->text();
}

// Return in the page's text box, or the box left: the edit ends as Return ends it in the game.
EMSCRIPTEN_KEEPALIVE void axle_page_text_done() {
  if (!g_game || !g_game->editing) return;
  if (auto* ui = g_game->engine.get<axle::UiSystem>()) ui->set_focus(nullptr);
}

}  // extern "C"

int main(int argc, char** argv) {
  // The shipped data and fonts are packed into the page's file system (scripts/web).
  setenv("AXLE_ASSETS_DIR", "/assets", 1);
  setenv("AXLE_FONT_DIR", "/fonts", 1);
  std::string script_path;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--script") script_path = argv[++i];
  }

  // Keys reach the game from the canvas only: while the page's text box has the focus, what is
  // typed goes there and nowhere else.
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");

  static Game game;
  g_game = &game;
  axle::Engine& engine = game.engine;
  content::GameOptions options;
  options.data_dir = kDataDir;
  options.headless = false;
  game.window = app::WindowRunner::open(engine);
  if (!game.window) {
    // The page found WebGL 2, but it would not give the game a context after all.
    EM_ASM(Module.axleNoWebGL2(););
    return 2;
  }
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
  game.clock = axle::FrameClock(emscripten_get_now() / 1000.0);
  EM_ASM(Module.axleGameStarted(););
  emscripten_set_main_loop_arg(frame, &game, 0, 0);
  return 0;
}
