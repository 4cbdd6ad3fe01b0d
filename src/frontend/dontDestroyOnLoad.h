// The music object's behaviour. Two rules and no others: a second music object arriving in a
// scene removes itself when the scene starts, and the music goes once the driving level is
// the active scene. Surviving loads is the scene set-up's business, not this behaviour's.
#pragma once

#include "platform/core/behaviour.h"
#include "state/SceneIndex.h"

#include <string_view>

class dontDestroyOnLoad : public axle::Behaviour {
 public:
  static constexpr const char* kTag = "Music";
  static constexpr std::string_view kDrivingSceneName = SceneIndex::kNames[SceneIndex::Gameplay];

 protected:
  void start() override;
  void update() override;
};
