#include "content/game.h"

#include "content/scenes.h"
#include "content/services.h"
#include "kit/assets.h"
#include "kit/focus_words.h"
#include "kit/settings_rules.h"
#include "level/CourseTags.h"
#include "level/courses.h"
#include "kit/vehicles.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/audio/audio.h"
#include "platform/audio/synth.h"
#include "platform/device/device_services.h"
#include "platform/fx/fx.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/preference_store.h"
#include "platform/settings/settings.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui_system.h"
#include "platform/script/script.h"
#include "level/CourseRoot.h"
#include "level/Replays.h"
#include "level/gameplay_scene.h"
#include "frontend/Main.h"
#include "state/GameConstants.h"
#include "state/LevelModes.h"
#include "state/Options.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"
#include "state/SceneIndex.h"


namespace content {
namespace {

// The screen the UI lays out on before a window says otherwise, and for good without one: a
// headless run at --set window.width=1200 --set window.height=540 sees what that phone sees.
void lay_out_at_window_size(axle::Engine& engine) {
  const auto* settings = engine.get<axle::Settings>();
  auto* input = engine.get<axle::Input>();
  if (!settings || !input) return;
  const axle::Vec2 size(static_cast<float>(settings->get_int("window.width", 1280)),
                        static_cast<float>(settings->get_int("window.height", 720)));
  input->set_screen_size(size);
  if (auto* fx = engine.get<axle::Fx>()) fx->set_screen_size(size);
  const auto inset = [&](const char* side) { return static_cast<float>(settings->get_int(side, 0)); };
  input->set_safe_insets({inset("window.safe_left"), inset("window.safe_top"), inset("window.safe_right"),
                          inset("window.safe_bottom")});
  if (auto* ui = engine.get<axle::UiSystem>()) ui->text_scale = static_cast<float>(settings->get_double("ui.text_scale", 1.0));
}

}  // namespace

void install_game(axle::Engine& engine, const GameOptions& options) {
  // A new game process: every static of the game back to its default.
  GameConstants::ResetStatics();
  level::CourseRoot::autopilot = false;

  axle::SettingsSources sources;
  sources.assets_file = kit::assets_dir() / "settings.json";
  sources.data_dir = options.data_dir;
  sources.extra_file = options.settings_file;
  sources.overrides = options.setting_overrides;
  sources.rules = kit::settings_rules();
  engine.add_system(axle::Settings::load(sources));
  // The rest of the shipped data, read now: a broken file stops the game here, before a
  // window opens, not half-way through building a scene.
  kit::store_vehicles();
  level::check_shipped_courses();

  const axle::PreferenceStore& store =
      options.data_dir.empty() ? engine.add_system(axle::PreferenceStore::open_in_memory())
                               : engine.add_system(axle::PreferenceStore::open(options.data_dir / "prefs.sqlite"));
  // A store that could only be read (a read-only folder, a full disk) has said once that
  // nothing of this run is kept: nothing else is written to the folder either, which would
  // fail and say so again.
  GameOptions kept = options;
  if (!store.keeps_writes()) kept.data_dir.clear();

  axle::DeviceOptions device;
  device.frame_clock = options.frame_clock;
  if (options.frame_clock && !options.data_dir.empty()) device.clock_file = options.data_dir / "clock.txt";
  device.clock_file_read_only = kept.data_dir.empty();
  axle::install_device_services(engine, device);
  axle::UiSystem::install(engine);  // and the input it reads
  kit::install_focus_words(engine);
  engine.emplace_system<axle::Tweens>(engine);
  // Without a device what plays is recorded; either way every clip is known with its length.
  axle::Audio& audio =
      engine.emplace_system<axle::Audio>(options.audio_backend ? options.audio_backend() : nullptr);
  axle::register_game_clips(audio);
  engine.emplace_system<axle::Fx>();
  lay_out_at_window_size(engine);
  Options::Apply();  // the player's text size and contrast, before the first screen
  engine.emplace_system<axle::PhysicsWorld>();
  install_ad_and_analytics_sdks(engine, kept);
  // Runs are kept where the saves are (not in a store that keeps nothing).
  engine.emplace_system<level::Replays>(engine, kept.data_dir);
  register_scenes(engine);
}

void boot(axle::Engine& engine) { engine.load_scene_now(SceneIndex::Splash); }


bool boot_level(axle::Engine& engine, int content_index, int level_index, bool autopilot) {
  const LevelModes::LevelMode* mode = LevelModes::BySelectedMode(content_index);
  if (!mode || level_index < 0 || level_index >= mode->level_count) return false;
  // What the main menu and the level selection would have written.
  GameConstants::SelectedMode = mode->game_mode;
  Prefs::SetInt(PrefKeys::SelectedMode, content_index);
  GameConstants::Current_Level(level_index);
  Main::mianMenuSpecialCarNum = Prefs::GetInt(PrefKeys::SpecialCarSelected);
  // A player who came through the menu would have had the sound switched on on first launch.
  if (!Prefs::HasKey(PrefKeys::Sound)) Prefs::SetFloat(PrefKeys::Sound, 1.0f);
  level::CourseRoot::autopilot = autopilot;
  frontend::create_long_lived_services(engine);
  engine.load_scene_now(SceneIndex::Gameplay);
  return true;
}

namespace {

std::string a_metres(double m) {
  char b[32];
  std::snprintf(b, sizeof b, "%.4f m", m);
  return b;
}

// Plays a replay from the next load of the driving scene on, with what the menus would have
// chosen (its mode and vehicle), the saves untouched; loads it now, or at the end of the frame.
bool start_replay(axle::Engine& engine, const level::Replay& replay, bool now, std::string* why) {
  level::Replays* replays = level::Replays::of(engine);
  const LevelModes::LevelMode* mode = LevelModes::BySelectedMode(replay.content_index);
  std::string error = "this game keeps no replays";
  if (!replays || !mode || !replays->play(replay, &error)) {
    if (why) *why = "it cannot be played back exactly: " + error;
    return false;
  }
  GameConstants::SelectedMode = mode->game_mode;
  Main::mianMenuSpecialCarNum = replay.vehicle;
  if (!Prefs::HasKey(PrefKeys::Sound)) Prefs::SetFloat(PrefKeys::Sound, 1.0f);
  if (now) {
    frontend::create_long_lived_services(engine);
    engine.load_scene_now(SceneIndex::Gameplay);
  } else {
    engine.scenes().load(SceneIndex::Gameplay);
  }
  return true;
}

std::optional<level::Replay> read_replay(const std::filesystem::path& file, std::string* why) {
  std::string error;
  std::optional<level::Replay> replay = level::Replay::load(file, &error);
  if (!replay && why) *why = file.string() + " cannot be played: " + error;
  return replay;
}

}  // namespace

bool boot_replay(axle::Engine& engine, const std::filesystem::path& file, std::string* why) {
  const std::optional<level::Replay> replay = read_replay(file, why);
  if (!replay) return false;
  axle::log::notice("Replay " + file.filename().string() + ": " + replay->level_name() + ", vehicle " +
                    std::to_string(replay->vehicle) + ", recorded by " + replay->build);
  std::string error;
  if (!start_replay(engine, *replay, true, &error)) {
    if (why) *why = file.string() + " " + error;
    return false;
  }
  return true;
}

std::optional<bool> replay_ended_exactly(axle::Engine& engine) {
  const level::Replays* replays = level::Replays::of(engine);
  if (!replays || !replays->result()) return std::nullopt;
  return replays->result()->exact;
}

void add_script_commands(axle::ScriptRunner& runner) {
  axle::add_base_commands(runner);
  axle::add_ui_commands(runner);
  axle::add_audio_commands(runner);
  axle::add_drive_commands(runner, CourseTags::kPlayer);
  add_ad_and_analytics_script_commands(runner);
  runner.add_waiting_command(
      "replay play",
      [](axle::Engine& engine, const axle::ScriptArgs& a, axle::ScriptRunner::Continuation& then) -> std::optional<std::string> {
        if (a.words.empty() || a.words.size() > 2) return std::string("expected: replay play FILE [METRES]");
        std::optional<double> tolerance;
        if (a.words.size() == 2 && !(tolerance = axle::parse_number(a.words[1])))
          return "not a number of metres: " + a.words[1];
        std::string why;
        const std::optional<level::Replay> replay = read_replay(a.words[0], &why);
        if (!replay) return why;
        if (!start_replay(engine, *replay, false, &why)) return why;
        then = [tolerance](axle::Engine& e) {
          const level::Replays* replays = level::Replays::of(e);
          if (!replays || !replays->result()) return axle::ScriptRunner::Turn::frame();
          const level::Replays::Result& r = *replays->result();
          if (r.exact) return axle::ScriptRunner::Turn::done();
          const std::string off = "; it ended " + a_metres(r.end_distance) + " from where it was recorded" +
                                  (r.same_outcome ? ", with the same outcome and time" : ", with another outcome or time");
          if (tolerance && r.same_outcome && r.end_distance <= *tolerance) {
            axle::log::notice("Replay within " + a_metres(*tolerance) + " of its recording" + off);
            return axle::ScriptRunner::Turn::done();
          }
          return axle::ScriptRunner::Turn::failed(r.message + off);
        };
        return std::nullopt;
      },
      "FILE [METRES]  (play a recorded run back; fails unless it ends exactly as recorded, or with METRES with its "
      "outcome and time and within METRES of where it ended)");
  garage::add_garage_script_commands(runner);
  runner.add_command(
      "camera overview",
      [](axle::Engine& engine, const axle::ScriptArgs&) -> std::optional<std::string> {
        if (!level::view_course_from_above(engine)) return std::string("no course is being played");
        return std::nullopt;
      },
      " (look down on the whole course being played, the display hidden: a picture of the course)");
}

}  // namespace content
