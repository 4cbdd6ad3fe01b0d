// Build indices and scene names. The driving level must be called "Gameplay": the music
// object looks for that name.
#include "content/scenes/scenes.h"

#include "platform/core/engine.h"

namespace content {

void register_scenes(axle::Engine& engine) {
  auto& scenes = engine.scenes();
  scenes.register_scene(kSplash, "Splash", build_splash);
  scenes.register_scene(kMainMenu, "MainMenu", build_main_menu);
  scenes.register_scene(kVehicleStore, "VehicleStore", build_vehicle_store);
  scenes.register_scene(kLevelSelection, "LevelSelection", build_level_selection);
  scenes.register_scene(kGameplay, "Gameplay", build_gameplay);
  scenes.register_scene(kMergeGarage, "MergeGarage", build_merge_garage);
  scenes.register_scene(kTestCourse, "TestCourse", build_test_course);
}

}  // namespace content
