// The scene registry: each build index of the game's list with its builder, and the
// developer's test course beside them.
#include "content/scenes.h"

#include "platform/core/engine.h"

#include <string>

namespace content {

void register_scenes(axle::Engine& engine) {
  using Builder = void (*)(axle::Engine&);
  constexpr Builder kBuilders[SceneIndex::kCount] = {
      build_splash,          build_main_menu, build_vehicle_store,
      build_level_selection, build_gameplay,  build_merge_garage,
  };
  auto& scenes = engine.scenes();
  for (int i = 0; i < SceneIndex::kCount; ++i)
    scenes.register_scene(i, std::string(SceneIndex::Name(i)), kBuilders[i]);
  scenes.register_scene(kTestCourse, "TestCourse", build_test_course);
}

}  // namespace content
