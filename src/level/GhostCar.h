// The ghost of the level's best clear: a see-through car driving the best run's track beside
// the player, step for step from the same start, and the time between the two on the display
// (ahead or behind the best at the point of the course the player has reached). Not shown
// while a replay is watched, when the level has no best yet, or when the settings turn ghosts
// off ("GhostOff").
#pragma once

#include "level/Replay.h"
#include "platform/core/behaviour.h"
#include "platform/core/object.h"

#include <memory>

namespace axle {
class SceneObject;
class Text;
}  // namespace axle

namespace level {

class GhostCar : public axle::Behaviour {
 public:
  /// How see-through the ghost is, and its tint.
  static constexpr float kAlpha = 0.5f;

  axle::Ref<axle::SceneObject> gap_panel;  // the display's gap, shown with the ghost
  axle::Ref<axle::Text> gap_text;

  /// The gap in seconds: + behind the best, - ahead of it (nothing before the car has moved).
  static std::optional<double> Gap(const Replay& best, const axle::Vec3& at, double seconds, std::size_t& near_hint);
  /// The gap as the display writes it: "+1.2 s", "-0.4 s".
  static std::string GapText(double gap);
  bool Showing() const { return best_ != nullptr; }

 protected:
  void start() override;
  void update() override;

 private:
  std::shared_ptr<const Replay> best_;
  axle::Ref<axle::SceneObject> model_;
  std::size_t near_ = 0;
};

}  // namespace level
