// One day cell of the daily-reward window: the day, the prize's amount and picture, and its
// look for the state of the day (open to claim, not yet open, claimed).
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/color.h"
#include "platform/core/object.h"
#include "state/Reward.h"

namespace axle {
class Image;
class SceneObject;
class Text;
}  // namespace axle

enum class DailyRewardState { UNCLAIMED_AVAILABLE = 0, UNCLAIMED_UNAVAILABLE = 1, CLAIMED = 2 };

class DailyRewardUI : public axle::Behaviour {
 public:
  // Set in the cell's template.
  bool showRewardName = false;  // the label after the amount
  axle::Ref<axle::Text> textDay;
  axle::Ref<axle::Text> textReward;
  axle::Ref<axle::Image> imageRewardBackground;
  axle::Ref<axle::Image> imageReward;
  axle::Color colorClaim{1.0f, 1.0f, 1.0f, 1.0f};
  axle::Color colorUnclaimed{1.0f, 1.0f, 1.0f, 1.0f};  // taken from the background as built
  // Set by the window.
  int day = 0;  // from 1
  Reward reward;
  DailyRewardState state = DailyRewardState::UNCLAIMED_AVAILABLE;
  // The claimed stamp, a rotating highlight and a lock stamp.
  axle::Ref<axle::SceneObject> stempImage;
  axle::Ref<axle::SceneObject> rotatorAnimation;
  axle::Ref<axle::SceneObject> lockStemp;

  /// Day label, amount and picture.
  void Initialize();
  /// The look for state.
  void Refresh();

 protected:
  void awake() override;

 private:
  /// Notes the cell's look as built, once: it may be set up before it is first shown.
  void RememberLook();

  bool remembered_ = false;
  // How the highlight and the stamps were built: the look of a day not claimed.
  bool rotatorShown_ = true;
  bool stampShown_ = false;
  bool lockShown_ = false;
};
