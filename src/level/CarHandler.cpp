#include "level/CarHandler.h"

#include "level/CourseTags.h"
#include "level/FailCause.h"
#include "level/FinishCelebration.h"
#include "level/GamePlay.h"
#include "level/RunOutcome.h"
#include "level/UIHandler.h"
#include "level/course_builder.h"
#include "platform/audio/synth.h"
#include "platform/core/engine.h"
#include "platform/fx/animation.h"
#include "platform/fx/animator.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/follow_camera.h"
#include "state/Options.h"

#include <glm/geometric.hpp>

#include <string>

using namespace CourseTags;

namespace {

std::string_view cause_of(const axle::SceneObject& danger) {
  const auto* cause = danger.get<FailCause>();
  return cause ? std::string_view(cause->text) : std::string_view();
}

}  // namespace

void CarHandler::start() {
  lives = 1;
  isShowingAd = false;
}

// A contact is told after the step that made it, when the hit has already taken the speed:
// the knock goes by the speed the vehicle came with.
void CarHandler::fixed_update() {
  if (auto* body = object().get<axle::RigidBody>()) speedBefore_ = body->velocity();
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
    // Held by the physics from here; the celebration rolls it to a stop along the way it
    // was going, filling the wait for the panel.
    auto* body = object().get<axle::RigidBody>();
    const axle::Vec3 velocity = body ? body->velocity() : axle::Vec3(0.0f);
    SetKinematic(true);
    Vibrate();
    if (GamePlay* gp = GamePlay::Instance.get()) gp->PlayCue(axle::clips::kFinish);
    if (auto* party = other.get<level::FinishCelebration>()) party->Celebrate(object(), velocity);
    if (UIHandler* ui = UIHandler::manager.get()) ui->CountInAward();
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
    RunOutcome::Lose(cause_of(other));
    Blast(other);
    start_routine(FailRoutine());
  }
}

void CarHandler::on_trigger_exit(axle::SceneObject& other) {
  // Leaves the vehicle with no parent at all, not with one it may have had before the table.
  if (other.compare_tag(kTurnTable)) transform().set_parent(nullptr);
}

void CarHandler::on_collision_enter(axle::SceneObject& other) {
  if (!other.compare_tag(kHurdles)) return;
  if (isShowingAd || onRamp) return;
  if (auto* a = other.get<axle::Animator>()) a->set_enabled(true);
  Vibrate();
  Knock(other);
  if (lives >= 1) {
    --lives;
    if (lives > 0) return;
  }
  RunOutcome::Lose(cause_of(other));
  start_routine(LivesRoutine());
  isShowingAd = true;
}

void CarHandler::RampBoolToggle() { onRamp = !onRamp; }

void CarHandler::ShakeCamera(float metres, float seconds) {
  if (Options::ReducedMotion()) return;  // a player who asked for less motion: the view holds still
  GamePlay* gp = GamePlay::Instance.get();
  if (axle::FollowCamera* cam = gp ? gp->FollowCam() : nullptr) cam->shake(metres, seconds);
}

void CarHandler::Blast(axle::SceneObject& mine) {
  start_routine(SpendMine(mine));
  ShakeCamera(0.7f, 1.4f);
  auto* body = object().get<axle::RigidBody>();
  if (!body || body->is_kinematic()) return;
  // Up about two and a half metres, a fifth of the speed left, nose up: the car's own hand
  // levels it in the air, so it comes down on its wheels facing the way it went, and a revive
  // drives on from there.
  const axle::Vec3 v = body->velocity();
  body->set_velocity(axle::Vec3(v.x * 0.2f, 7.0f, v.z * 0.2f));
  body->set_angular_velocity(transform().right() * -2.2f);
}

void CarHandler::Knock(const axle::SceneObject& hurdle) {
  ShakeCamera(0.25f, 0.6f);
  axle::SceneObject& sparks = engine().instantiate(
      level::impact_template(), transform().position() + transform().forward() * 2.0f + axle::Vec3(0.0f, 1.0f, 0.0f), axle::kIdentity);
  engine().destroy(sparks, 2.0);
  auto* body = object().get<axle::RigidBody>();
  if (!body || body->is_kinematic()) return;
  // Bounced back off it at a quarter of the speed it came with, turned away from the side it
  // was hit on.
  const axle::Vec3 v = speedBefore_;
  const axle::Vec3 flat(v.x, 0.0f, v.z);
  body->set_velocity(-flat * 0.25f + axle::Vec3(0.0f, std::max(v.y, 0.0f) + 1.5f, 0.0f));
  const float side = glm::dot(hurdle.transform().position() - transform().position(), transform().right()) >= 0.0f ? -1.0f : 1.0f;
  body->set_angular_velocity(body->angular_velocity() + axle::Vec3(0.0f, side * 1.6f, 0.0f));
}

// A mine goes off once. The car it throws up comes down on it again, which would set it off a
// second time (another blast, another failed run); from the next frame, once everything on
// the mine has heard the car arrive, it is spent and no longer a trigger.
axle::Routine CarHandler::SpendMine(axle::Ref<axle::SceneObject> mine) {
  co_await axle::next_frame();
  if (axle::SceneObject* m = mine.get())
    if (auto* trigger = m->get<axle::BoxCollider>()) trigger->set_enabled(false);
}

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

// The checkpoint is read after the wait, so the latest one crossed by then is used.
axle::Routine CarHandler::RespawnCar() {
  co_await axle::wait_until([] { return !isShowingAd; });
  axle::Transform* cp = rampCp.get();
  if (!cp) co_return;  // no checkpoint passed yet: nowhere to go back to
  transform().set_local_position(cp->position());
  transform().set_local_euler_angles(carRott);
  SetKinematic(false);
}
