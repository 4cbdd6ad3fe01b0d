// The finish, celebrated in the two seconds before the complete panel: confetti over the
// gate, the vehicle rolling to a stop on the plaza rather than freezing where it crossed,
// and the level's coins flying up into a balance that counts them in.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

#include <vector>

namespace axle {
class ParticleEffect;
class SceneObject;
class Text;
}  // namespace axle

namespace level {

/// On the finish gate; the run rules call Celebrate once the finish has cleared the level.
class FinishCelebration : public axle::Behaviour {
 public:
  axle::Ref<axle::ParticleEffect> confetti;
  /// How hard the vehicle brakes to its stop (m/s²), the longest the roll may last (s), and
  /// the farthest it may go past the gate (m): the chase camera, some metres behind, stays
  /// this side of the chequered bar, which would fill the screen from just behind it.
  float braking = 9.0f;
  float longest_roll = 1.8f;
  float farthest = 6.0f;

  /// The vehicle (held still by the physics by now) crossed the finish at velocity.
  void Celebrate(axle::SceneObject& vehicle, const axle::Vec3& velocity);
  /// Metres the roll covers from the finish for a vehicle crossing at speed (m/s).
  float RollDistance(float speed) const;

 protected:
  void update() override;

 private:
  axle::Ref<axle::SceneObject> vehicle_;
  axle::Vec3 from_{0.0f}, along_{0.0f};
  float speed_ = 0.0f, seconds_ = 0.0f;
  double started_ = 0.0;
};

/// On the display: the coins of a clear flying from the vehicle up to a balance chip, which
/// counts them in. One per driving scene, found through Instance.
class CoinFlight : public axle::Behaviour {
 public:
  inline static axle::Ref<CoinFlight> Instance;

  axle::Ref<axle::SceneObject> chip;
  axle::Ref<axle::Text> amount;
  std::vector<axle::Ref<axle::SceneObject>> coins;
  /// Design-canvas points: where the coins leave from (the vehicle, low in the middle of the
  /// screen under the chase camera) and where they land (the chip's coin).
  axle::Vec2 from{640.0f, 520.0f}, to{640.0f, 170.0f};
  float coin_size = 52.0f;

  /// Shows the balance before the clear's coins, and flies award coins into it.
  void Fly(int balance_before, int award);
  bool Flying() const { return flying_; }

 protected:
  void awake() override;
  void update() override;

 private:
  bool flying_ = false;
  double started_ = 0.0;
  int before_ = 0, award_ = 0;
};

}  // namespace level
