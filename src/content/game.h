// Puts a whole game into an engine: its services (saved state first) and its six scenes.
// The app and the whole-game tests both start here, so a test runs the game the player runs.
#pragma once

#include <filesystem>

namespace axle {
class Engine;
class ScriptRunner;
}  // namespace axle

namespace content {

struct GameOptions {
  /// Where prefs.sqlite (and later events and settings) live. Empty: nothing touches the disk.
  std::filesystem::path data_dir;
  bool headless = true;
};

/// Adds every service the game uses and registers the scenes. Call once per engine.
void install_game(axle::Engine& engine, const GameOptions& options);
/// Loads the splash scene, where every run begins.
void boot(axle::Engine& engine);
/// Every script command the game understands.
void add_script_commands(axle::ScriptRunner& runner);

}  // namespace content
