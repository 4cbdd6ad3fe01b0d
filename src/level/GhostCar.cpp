/*
 * Moves a see-through copy of the best run's vehicle along its recorded track and writes the
 * player's lead or lag. start() picks the replay and leaves best_ empty when there is nothing to
 * show, which is what update() tests first. update() takes its time from RunRecorder's step count,
 * not from a clock, so ghost and player are compared at the same driven step. near_ carries the
 * last matched track point from one frame's gap search to the next.
 */
#include "level/GhostCar.h"

#include "kit/vehicles.h"
#include "level/PlayedLevel.h"
#include "level/Replays.h"
#include "level/RunRecorder.h"
#include "level/GamePlay.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/fx/renderers.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/graphics.h"
#include "platform/ui/palette.h"
#include "platform/vehicle/vehicle_controller.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdio>

namespace level {
namespace {

// The track holds one pose per kTrackEvery steps of 0.02 s, so pose i belongs to i * kTrackSeconds
// of driving.
constexpr double kTrackSeconds = Replay::kTrackEvery * 0.02;
// How far along the track the nearest point to the player is looked for, either way.
constexpr std::size_t kSearch = 60;

// The see-through look: every renderer of the model on one pale blue glass.
void make_ghostly(axle::SceneObject& root) {
  // The material is copied before it is tinted, because other objects may share the original and
  // would turn blue with it.
  root.visit([](axle::SceneObject& o) {
    if (auto* r = o.get<axle::MeshRenderer>()) {
      auto m = std::make_shared<axle::Material>(*r->material());
      m->color = axle::Color(0.6f, 0.85f, 1.0f, GhostCar::kAlpha);
      m->emission = axle::Color(0.15f, 0.25f, 0.4f, 1.0f);
      m->main_texture.clear();
      r->set_material(std::move(m));
      r->cast_shadows = false;
    }
    return true;
  });
}

}  // namespace

// Finds the track pose nearest to the player and subtracts the time the best run took to reach it.
// The search stays near the last match, so a course that passes close to itself does not make the
// gap jump: a hint of 100 looks at poses 40 to 159. If the nearest is pose 40 and poses lie 0.1 s
// apart, 5.2 s driven gives +1.2. The caller keeps near_hint between calls.
std::optional<double> GhostCar::Gap(const Replay& best, const axle::Vec3& at, double seconds, std::size_t& near_hint) {
  if (best.track.empty() || seconds <= 0.0) return std::nullopt;
  const std::size_t n = best.track.size();
  const std::size_t from = near_hint > kSearch ? near_hint - kSearch : 0, to = std::min(n, near_hint + kSearch);
  std::size_t nearest = from;
  float d = std::numeric_limits<float>::max();
  for (std::size_t i = from; i < to; ++i) {
    const float di = glm::distance(best.track[i].position, at);
    if (di < d) {
      d = di;
      nearest = i;
    }
  }
  near_hint = nearest;
  return seconds - static_cast<double>(nearest) * kTrackSeconds;
}

std::string GhostCar::GapText(double gap) {
  char b[32];
  // Without the cut to zero a gap of -0.03 would print as "-0.0 s"; it prints "+0.0 s".
  std::snprintf(b, sizeof b, "%+.1f s", std::abs(gap) < 0.05 ? 0.0 : gap);
  return b;
}

void GhostCar::start() {
  Replays* replays = Replays::of(engine());
  if (!replays || replays->watching() || Prefs::GetInt(PrefKeys::GhostOff) == 1) return;
  best_ = replays->best(PlayedLevel::StoredContent(), PlayedLevel::Index());
  if (!best_ || best_->track.empty()) {
    // An empty track must count as no ghost, since update() computes size() - 1.
    best_.reset();
    return;
  }
  const auto& cars = kit::store_vehicles();
  // The vehicle number comes from a file and may lie past the store's list; the first vehicle then
  // stands in.
  const int v = best_->vehicle >= 0 && best_->vehicle < static_cast<int>(cars.size()) ? best_->vehicle : 0;
  axle::SceneObject& model = kit::build_vehicle_model(object(), cars[static_cast<std::size_t>(v)], "GhostModel");
  make_ghostly(model);
  model_ = model;
  if (axle::SceneObject* p = gap_panel.get()) p->set_active(true);
  // Puts the model on its first pose at once.
  update();
}

void GhostCar::update() {
  if (!best_) return;
  const RunRecorder* recorder = RunRecorder::Instance.get();
  // Steps driven and the share of the next one: the ghost moves as smoothly as the car does.
  const double steps = (recorder ? recorder->Seconds() / 0.02 : 0.0) + engine().fixed_phase() / 0.02;
  const double at = steps / Replay::kTrackEvery;
  const std::size_t last = best_->track.size() - 1;
  // Past the end of the best run both indices stay on the last pose, so the ghost stops there.
  const std::size_t i = std::min(static_cast<std::size_t>(at), last);
  const std::size_t j = std::min(i + 1, last);
  const float f = static_cast<float>(std::clamp(at - static_cast<double>(i), 0.0, 1.0));
  const ReplayPose& a = best_->track[i];
  const ReplayPose& b = best_->track[j];
  transform().set_position_and_rotation(glm::mix(a.position, b.position, f), glm::slerp(a.rotation, b.rotation, f));

  axle::Text* text = gap_text.get();
  axle::SceneObject* car = GamePlay::DrivenCar();
  const auto* controller = car ? car->get<axle::VehicleController>() : nullptr;
  const axle::RigidBody* body = controller ? controller->body() : nullptr;
  // The ghost has moved by now; without a recording or a driven vehicle just the text keeps its
  // last value.
  if (!text || !body || !recorder || !recorder->Recording()) return;
  if (const auto gap = Gap(*best_, body->position(), recorder->Seconds(), near_)) {
    text->text = GapText(*gap);
    text->color = *gap > 0.05 ? axle::palette::kRed : *gap < -0.05 ? axle::palette::kGreen : axle::palette::kText;
  }
}

}  // namespace level
