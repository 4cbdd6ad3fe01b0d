// Scene 1: the main menu. The music object lives here and is kept across loads by this set-up,
// so the music plays on through the menus; its own behaviour ends it in the driving level.
#include "content/scenes/scenes.h"
#include "frontend/dontDestroyOnLoad.h"
#include "platform/core/engine.h"

namespace content {

void build_main_menu(axle::Engine& engine) {
  engine.create_object("MainMenu");

  axle::SceneObject& music = engine.create_object("Music");
  music.set_tag(dontDestroyOnLoad::kTag);
  music.add<dontDestroyOnLoad>();
  music.dont_destroy_on_load();
}

}  // namespace content
