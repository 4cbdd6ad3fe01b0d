#include "level/TimerGameOverLogic.h"

#include "level/FailCause.h"
#include "level/RunOutcome.h"
#include "level/GamePlay.h"
#include "level/PlayedLevel.h"
#include "platform/audio/synth.h"
#include "platform/core/scene_object.h"
#include "platform/core/wiring.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/graphics.h"
#include "state/GameConstants.h"
#include "state/Options.h"

#include <cmath>

std::string TimerGameOverLogic::Format(int seconds) {
  const int minutes = (seconds / 60) % 60;
  return std::to_string(minutes) + " : " + std::to_string(seconds % 60);
}

int TimerGameOverLogic::WithAssist(int seconds) {
  // Whole seconds, rounded up: the assist never takes a second away.
  return static_cast<int>(std::ceil(static_cast<double>(seconds) * Options::MoreTimeFactor() - 1e-9));
}

void TimerGameOverLogic::start() {
  axle::expect_wired(object(), "TimerGameOverLogic",
                     {{countDownTimerText, "countDownTimerText"}, {failPanel, "failPanel"}});
  const int count = static_cast<int>(countDownTimerStartValue.size());
  if (count > 0)
    countDownStartValue = countDownTimerStartValue[static_cast<std::size_t>(PlayedLevel::Clamp(PlayedLevel::Index(), count))];
  if (GameConstants::SelectedMode != GameConstants::GameMode::TimerMode) return;
  countDownStartValue = WithAssist(countDownStartValue);
  CountDownTimer();
  if (axle::Text* t = countDownTimerText.get()) t->set_enabled(true);
}

void TimerGameOverLogic::CountDownTimer() {
  // The finish was reached in time: the clock stops there and the level is won.
  if (RunOutcome::Won()) return;
  axle::Text* text = countDownTimerText.get();
  if (countDownStartValue <= 0) {
    // Time is up, so the level is lost (first, so the panel says why as it opens): the vehicle
    // stops as a failed run's does, and the finish no longer counts. The rest of the fail
    // flow is not run.
    RunOutcome::Lose(FailCauses::kTimeUp);
    if (axle::SceneObject* panel = failPanel.get()) panel->set_active(true);
    if (text) text->text = "GameOver!";
    if (axle::SceneObject* car = GamePlay::DrivenCar())
      if (auto* body = car->get<axle::RigidBody>()) body->set_kinematic(true);
    return;
  }
  if (text) text->text = Format(countDownStartValue);
  // The last seconds pip, so a player with eyes on the road hears the clock run out.
  if (countDownStartValue <= kLastSeconds)
    if (GamePlay* gp = GamePlay::Instance.get()) gp->PlayCue(axle::clips::kCountdownBeep);
  --countDownStartValue;
  invoke(kTickName, 1.0, [this] { CountDownTimer(); });
}
