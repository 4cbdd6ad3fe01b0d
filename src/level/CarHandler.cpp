#include "level/CarHandler.h"

#include "level/CourseTags.h"
#include "level/GamePlay.h"
#include "level/RunOutcome.h"
#include "level/UIHandler.h"
#include "platform/audio/synth.h"
#include "platform/core/engine.h"
#include "platform/fx/animation.h"
#include "platform/fx/animator.h"
#include "platform/physics/rigid_body.h"
#include "state/Options.h"

using namespace CourseTags;

void CarHandler::start() {
  lives = 1;
  isShowingAd = false;
}

void CarHandler::SetKinematic(bool kinematic) {
  if (auto* body = object().get<axle::RigidBody>()) body->set_kinematic(kinematic);
}

void CarHandler::Vibrate() {
  Options::Vibrate();
}

void CarHandler::on_trigger_enter(axle::SceneObject& other) {
  if (other.compare_tag(kFinish)) {
    // Once the timer has run out, or a mine or hurdle has ended the run, the level is lost:
    // driving on to the finish wins nothing (until a revive).
    if (!RunOutcome::ReachFinish()) return;
    other.set_tag("Untagged");
    SetKinematic(true);
    Vibrate();
    if (GamePlay* gp = GamePlay::Instance.get()) gp->PlayCue(axle::clips::kFinish);
    start_routine(CompleteRoutine());
  }
  if (other.compare_tag(kTurnTable)) {
    transform().set_parent(&other.transform());
    if (auto* a = other.get<axle::Animator>()) a->set_enabled(true);
  }
  if (other.compare_tag(kTurnTable2)) {
    if (axle::SceneObject* parent = other.parent())
      if (auto* a = parent->get<axle::Animation>()) a->play();
  }
  if (other.compare_tag(kRampCP)) {
    rampCp = other.transform();
    carRott = transform().local_euler_angles();
    other.set_active(false);
    onRamp = !onRamp;
  }
  if (other.compare_tag(kMine)) {
    RunOutcome::Lose();
    start_routine(FailRoutine());
  }
}

void CarHandler::on_trigger_exit(axle::SceneObject& other) {
  if (other.compare_tag(kTurnTable)) transform().set_parent(nullptr);
}

void CarHandler::on_collision_enter(axle::SceneObject& other) {
  if (!other.compare_tag(kHurdles)) return;
  if (isShowingAd || onRamp) return;
  if (auto* a = other.get<axle::Animator>()) a->set_enabled(true);
  Vibrate();
  if (lives >= 1) {
    --lives;
    if (lives > 0) return;
  }
  RunOutcome::Lose();
  start_routine(LivesRoutine());
  isShowingAd = true;
}

void CarHandler::RampBoolToggle() { onRamp = !onRamp; }

axle::Routine CarHandler::CompleteRoutine() {
  co_await axle::wait_seconds(kCompleteDelay);
  if (UIHandler* ui = UIHandler::manager.get()) ui->OnComplete();
}

axle::Routine CarHandler::FailRoutine() {
  co_await axle::wait_seconds(kFailDelay);
  if (RunOutcome::Won()) co_return;  // the level was won meanwhile
  if (UIHandler* ui = UIHandler::manager.get()) ui->OnFail();
}

axle::Routine CarHandler::LivesRoutine() {
  co_await axle::wait_seconds(kLivesDelay);
  if (RunOutcome::Won()) co_return;
  if (UIHandler* ui = UIHandler::manager.get()) ui->OnFail();
}

axle::Routine CarHandler::RespawnCar() {
  co_await axle::wait_until([] { return !isShowingAd; });
  axle::Transform* cp = rampCp.get();
  if (!cp) co_return;  // no checkpoint passed yet: nowhere to go back to
  transform().set_local_position(cp->position());
  transform().set_local_euler_angles(carRott);
  SetKinematic(false);
}
