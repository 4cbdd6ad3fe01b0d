// The soft dark blob a vehicle stands in: it lies on whatever is under the vehicle (road,
// ramp, turntable), turned with it, and on a jump stays on the ground, spreading and fading
// as the vehicle rises, so a jump reads from the chase camera's height by day and by night.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace level {

class ContactShadow : public axle::Behaviour {
 public:
  /// Half the footprint it covers on the ground, across and along the vehicle (m).
  axle::Vec2 half_size{1.0f, 2.0f};
  /// Height of the vehicle's wheels above the ground at which it has faded out (m).
  float fade_height = 6.0f;

  /// How strong it is now, 0 (gone) to 1 (the vehicle on the ground).
  float strength() const { return strength_; }

 protected:
  void late_update() override;

 private:
  float strength_ = 1.0f;
};

}  // namespace level
