// The scene registry: each build index of the game's list with its builder.
#include "content/scenes.h"

#include "platform/core/engine.h"

#include <string>

namespace content {

void register_scenes(axle::Engine& engine) {
  using Builder = void (*)(axle::Engine&);
  constexpr Builder kBuilders[SceneIndex::kCount] = {
      frontend::build_splash,          frontend::build_main_menu, store::build_vehicle_store,
      frontend::build_level_selection, level::build_gameplay,    garage::build_merge_garage,
  };
  auto& scenes = engine.scenes();
  for (int i = 0; i < SceneIndex::kCount; ++i)
    scenes.register_scene(i, std::string(SceneIndex::Name(i)), kBuilders[i]);
}

}  // namespace content
