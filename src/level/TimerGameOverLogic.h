// The timer-mode countdown: the level's limit in seconds counted down on the timer display,
// one tick a second of game time; at zero "GameOver!" and the fail panel, and the level is
// lost (the vehicle freezes, and a finish reached afterwards clears nothing unless a revive
// gives the run back).
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

#include <string>
#include <vector>

namespace axle {
class SceneObject;
class Text;
}  // namespace axle

class TimerGameOverLogic : public axle::Behaviour {
 public:
  static constexpr const char* kTickName = "CountDownTimer";
  /// Over this many last seconds each tick pips.
  static constexpr int kLastSeconds = 5;

  std::vector<int> countDownTimerStartValue;  // the limit of each level, by level index
  axle::Ref<axle::Text> countDownTimerText;
  axle::Ref<axle::SceneObject> failPanel;

  /// The display's text for a number of seconds: minutes (hours dropped) and seconds, no
  /// leading zeros ("1 : 30", "1 : 5", "0 : 9").
  static std::string Format(int seconds);
  /// A level's limit with the player's more-time assist: the clock starts this much higher,
  /// and a clear with it counts as any other.
  static int WithAssist(int seconds);

 protected:
  void start() override;

 private:
  void CountDownTimer();
  int countDownStartValue = 0;
};
