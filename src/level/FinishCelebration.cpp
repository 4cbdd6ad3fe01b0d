#include "level/FinishCelebration.h"

#include "kit/ui_kit.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/fx/particle_effect.h"
#include "platform/tween/tweens.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace level {

void FinishCelebration::Celebrate(axle::SceneObject& vehicle, const axle::Vec3& velocity) {
  if (axle::ParticleEffect* c = confetti.get()) c->play();
  const axle::Vec3 flat(velocity.x, 0.0f, velocity.z);
  speed_ = glm::length(flat);
  if (speed_ < 0.1f) return;  // already standing: nothing to roll
  vehicle_ = vehicle;
  from_ = vehicle.transform().position();
  along_ = flat / speed_;
  seconds_ = std::min({speed_ / braking, longest_roll, 2.0f * farthest / speed_});
  started_ = engine().time().time();
}

float FinishCelebration::RollDistance(float speed) const {
  return speed * std::min({speed / braking, longest_roll, 2.0f * farthest / speed}) * 0.5f;
}

// Braking evenly from the speed it crossed at to nothing in seconds_: a function of the time
// since the finish alone, so a replay, frame by frame, rolls exactly as the run did.
void FinishCelebration::update() {
  axle::SceneObject* car = vehicle_.get();
  if (!car) return;
  const float t = std::min(static_cast<float>(engine().time().time() - started_), seconds_);
  const float covered = speed_ * (t - t * t / (2.0f * seconds_));
  car->transform().set_position(from_ + along_ * covered);
  if (t >= seconds_) vehicle_ = nullptr;
}

namespace {
// Each coin leaves a little after the one before and takes kFlight to arrive, on an arc;
// the chip stays a moment after the last, then goes (the panel comes after the whole two
// seconds).
constexpr float kStagger = 0.08f, kFlight = 0.55f, kLead = 0.15f, kHold = 0.45f;
constexpr axle::Vec2 kDesign{kit::ui::kWidth, kit::ui::kHeight};
}  // namespace

void CoinFlight::awake() { Instance = this; }

void CoinFlight::Fly(int balance_before, int award) {
  before_ = balance_before;
  award_ = std::max(0, award);
  flying_ = true;
  started_ = engine().time().time();
  if (axle::Text* t = amount.get()) t->text = std::to_string(before_);
  if (axle::SceneObject* c = chip.get()) c->set_active(true);
}

void CoinFlight::update() {
  if (!flying_) return;
  const float t = static_cast<float>(engine().time().time() - started_);
  const int n = static_cast<int>(coins.size());
  int landed = 0;
  for (int i = 0; i < n; ++i) {
    axle::SceneObject* coin = coins[static_cast<std::size_t>(i)].get();
    if (!coin) continue;
    const float u = (t - kLead - kStagger * static_cast<float>(i)) / kFlight;
    if (u >= 1.0f) ++landed;
    const bool in_air = u > 0.0f && u < 1.0f;
    coin->set_active(in_air);
    if (!in_air) continue;
    // Out a little to one side and up, easing in to the chip.
    const float e = axle::ease_curve(axle::Ease::InOutQuad, u);
    const float side = (i % 2 == 0 ? -1.0f : 1.0f) * (60.0f + 14.0f * static_cast<float>(i % 5));
    const axle::Vec2 at = from + (to - from) * e + axle::Vec2(side * std::sin(u * 3.14159265f), 0.0f);
    if (auto* rect = coin->get<axle::UiRect>())
      rect->spread(at - axle::Vec2(coin_size * 0.5f), axle::Vec2(coin_size), kDesign);
  }
  // The balance counts the landed coins in, the clear's whole award with the last.
  const int shown = before_ + (n > 0 ? award_ * landed / n : award_);
  if (axle::Text* a = amount.get()) a->text = std::to_string(shown);
  if (t > kLead + kStagger * static_cast<float>(std::max(0, n - 1)) + kFlight + kHold) {
    flying_ = false;
    if (axle::SceneObject* c = chip.get()) c->set_active(false);
  }
}

}  // namespace level
