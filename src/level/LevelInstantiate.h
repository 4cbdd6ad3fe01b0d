// Creates the played level's lighting object from the mode's per-level template and switches
// its lamps (its first child) on for night and rain, off for timer and career.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"

#include <vector>

class LevelInstantiate : public axle::Behaviour {
 public:
  // One template per level of the mode, by level index.
  std::vector<axle::Template> LevelsInstantiate;
  std::vector<axle::Template> careerModeLvlInstantiate;
  std::vector<axle::Template> nightModeLevelsInstantiate;
  std::vector<axle::Template> rainModeLevelsInstantiate;
  // Each receives the object created for its mode.
  axle::Ref<axle::SceneObject> timerPointLights;
  axle::Ref<axle::SceneObject> careerPointLights;
  axle::Ref<axle::SceneObject> nightPointLights;
  axle::Ref<axle::SceneObject> rainPointsLights;

  /// The templates of a level-content index (0 timer, 1 career, 2 night, 3 rain).
  std::vector<axle::Template>& Templates(int content);

 protected:
  void start() override;
};
