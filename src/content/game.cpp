#include "content/game.h"

#include "content/scenes/scenes.h"
#include "platform/core/engine.h"
#include "platform/prefs/preference_store.h"
#include "platform/script/script.h"
#include "state/GameConstants.h"

namespace content {

void install_game(axle::Engine& engine, const GameOptions& options) {
  // A new game process: every static of the game back to its default.
  GameConstants::ResetStatics();

  if (options.data_dir.empty())
    engine.add_system(axle::PreferenceStore::open_in_memory());
  else
    engine.add_system(axle::PreferenceStore::open(options.data_dir / "prefs.sqlite"));

  register_scenes(engine);
}

void boot(axle::Engine& engine) { engine.load_scene_now(kSplash); }

void add_script_commands(axle::ScriptRunner& runner) { axle::add_base_commands(runner); }

}  // namespace content
