/*
 * Creates the lighting object for the played level and stores it in its mode's holder. One table
 * row per mode names the template list, the holder and the lamp setting, so start() has a single
 * path for the four modes. Mode and level come from PlayedLevel, so a watched replay gets its own
 * level's lights.
 */
#include "level/LevelInstantiate.h"

#include "level/PlayedLevel.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"

namespace {

struct Set {
  std::vector<axle::Template> LevelInstantiate::*templates;
  axle::Ref<axle::SceneObject> LevelInstantiate::*holder;
  bool lamps_on;
};
// By level-content index: 0 timer, 1 career, 2 night, 3 rain.
constexpr Set kSets[LevelModes::kModeCount] = {
    {&LevelInstantiate::LevelsInstantiate, &LevelInstantiate::timerPointLights, false},
    {&LevelInstantiate::careerModeLvlInstantiate, &LevelInstantiate::careerPointLights, false},
    {&LevelInstantiate::nightModeLevelsInstantiate, &LevelInstantiate::nightPointLights, true},
    {&LevelInstantiate::rainModeLevelsInstantiate, &LevelInstantiate::rainPointsLights, true},
};

}  // namespace

// content is not checked here and must be 0 to kModeCount - 1.
std::vector<axle::Template>& LevelInstantiate::Templates(int content) { return this->*kSets[content].templates; }

void LevelInstantiate::start() {
  const int content = PlayedLevel::StoredContent();
  // Must come before kSets is indexed, as the stored number may name no level mode.
  if (!LevelModes::BySelectedMode(content)) return;
  const Set& set = kSets[content];
  const auto& templates = this->*set.templates;
  const int L = PlayedLevel::Index();
  if (L < 0 || L >= static_cast<int>(templates.size()) || !templates[static_cast<std::size_t>(L)]) return;
  // A copy with no parent, at the template's own place.
  axle::SceneObject& lights = engine().instantiate(templates[static_cast<std::size_t>(L)]);
  this->*set.holder = lights;
  if (lights.child_count() > 0) lights.child(0).set_active(set.lamps_on);
}
