// Puts a whole game into an engine: its services (saved state first) and its six scenes.
// The app and the whole-game tests both start here, so a test runs the game the player runs.
#pragma once

#include "platform/audio/audio_backend.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace axle {
class Engine;
class ScriptRunner;
}  // namespace axle

namespace content {

struct GameOptions {
  /// Where prefs.sqlite, events and a player's settings.json live. Empty: nothing touches
  /// the disk (the store lives in memory).
  std::filesystem::path data_dir;
  /// No window. The SDK stand-ins then answer in step with the frames (a frame waits for the
  /// callbacks it hands out), so a headless run on virtual frames is the same every time.
  bool headless = true;
  /// The local clock follows the engine's frames (scripts, tests and fixed frame counts, where
  /// frames are virtual) instead of the device's clock (play). With a data_dir it keeps its
  /// reading there in clock.txt, so the next scripted run on that folder goes on from it.
  bool frame_clock = true;
  /// A --settings file over the shipped settings, and single "key.path=value" overrides.
  std::filesystem::path settings_file;
  std::vector<std::string> setting_overrides;
  /// Makes the sound device's backend (the app passes one in the window build). Empty, or
  /// returning null when there is no device: what plays is only recorded.
  std::function<std::unique_ptr<axle::AudioBackend>()> audio_backend;
  /// The SDK stand-ins answer from worker threads of their own, as real SDKs do; false (the
  /// default of a build without threads: the web), through the engine's main-thread queue.
  bool sdk_threads = AXLE_THREADS;
};

/// Adds every service the game uses and registers the scenes. Call once per engine. Reads the
/// shipped data first: a broken settings, vehicles or course file throws std::runtime_error,
/// one line naming the file, the field and what is wrong.
void install_game(axle::Engine& engine, const GameOptions& options);
/// Loads the splash scene, where every run begins.
void boot(axle::Engine& engine);

/// Starts on a level directly (axle --level MODE N), as if it had been chosen in the level
/// selection: the mode chosen, "Current Level" = level_index, the long-lived services made,
/// the vehicle last selected in the store; then the driving scene loads. With autopilot the
/// vehicle drives the course's route. False, and nothing done, when the level does not exist.
bool boot_level(axle::Engine& engine, int content_index, int level_index, bool autopilot = false);
/// Starts on the level of a replay file and plays it back (axle --replay FILE): the mode, the
/// level and the vehicle of the recording, the saves left as they are. False, with the reason in
/// why, when the file is no replay or cannot be played back exactly in this game.
bool boot_replay(axle::Engine& engine, const std::filesystem::path& file, std::string* why);
/// The replay that boot_replay started has ended: nothing while it plays; then whether it came
/// out exactly as recorded.
std::optional<bool> replay_ended_exactly(axle::Engine& engine);
/// Every script command a headless run of the game understands (the app adds the window's).
void add_script_commands(axle::ScriptRunner& runner);

}  // namespace content
