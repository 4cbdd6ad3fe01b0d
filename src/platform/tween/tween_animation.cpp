// Tween animations configured in the scene, played or restarted by id.
#include "platform/tween/tween_animation.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

#include <vector>

namespace axle {

// Runs one configured tween on the component's own transform. The first begin() stores the
// object's local position, rotation and scale; relative ends are worked out from that stored
// start, and put_back() restores whichever value the kind animates. The hooks and public calls
// share three flags: captured_ for a stored start, complete_ for a finished run, and
// paused_by_disable_ for a pause that on_enable() may lift. The by-id functions gather matching
// active components first, then call restart() or play() on each.
void TweenAnimation::put_back() {
  if (!captured_) return;
  Transform& t = transform();
  switch (settings.kind) {
    case TweenAnimationKind::Move:
      t.set_local_position(start_position_);
      break;
    case TweenAnimationKind::Rotate:
      t.set_local_rotation(start_rotation_);
      break;
    case TweenAnimationKind::Scale:
      t.set_local_scale(start_scale_);
      break;
  }
}

void TweenAnimation::begin() {
  Tweens* tweens = engine().get<Tweens>();
  if (!tweens) {
    log::error("TweenAnimation " + object().name() + ": no tween system; not played");
    return;
  }
  Transform& t = transform();
  if (!captured_) {
    captured_ = true;
    start_position_ = t.local_position();
    start_rotation_ = t.local_rotation();
    start_scale_ = t.local_scale();
  }
  const TweenAnimationSettings& s = settings;
  // Ends are worked out from the stored start, not from wherever the object is now, so a
  // restart in the middle of a run replays the same motion.
  switch (s.kind) {
    case TweenAnimationKind::Move:
      // With relative, a start of (1, 0, 0) and an end_value of (0, 2, 0) give (1, 2, 0), on each
      // restart too.
      tween_ = tweens->move_local(t, s.relative ? start_position_ + s.end_value : s.end_value, s.duration);
      break;
    case TweenAnimationKind::Rotate: {
      const Vec3 to = s.relative ? euler_from_quat(start_rotation_) + s.end_value : s.end_value;
      tween_ = tweens->rotate_local_to(t, quat_from_euler(to), s.duration);
      break;
    }
    case TweenAnimationKind::Scale:
      tween_ = tweens->scale_to(t, s.end_scale, s.duration);
      break;
  }
  complete_ = false;
  paused_by_disable_ = false;
  tween_.ease(s.ease).delay(s.delay).loops(s.loops, s.loop_type).real_time(s.real_time).link(*this);
  // complete_ is set before the user's callback, so a restart() made inside it can clear the flag
  // again. The callback is looked up when the run ends, so one set in mid-run counts.
  tween_.on_complete([this] {
    complete_ = true;
    if (settings.on_complete) settings.on_complete();
  });
}

void TweenAnimation::play() {
  if (!is_active_and_enabled()) return;
  if (tween_.is_active()) {
    tween_.play();
    paused_by_disable_ = false;
    return;
  }
  // A finished run stays finished until restart() or rewind().
  if (complete_) return;
  begin();
}

void TweenAnimation::restart() {
  if (!is_active_and_enabled()) return;
  // The old tween must die before the values go back, or it could write over them. The new tween
  // reads its start from the transform when its delay ends, so put_back() comes before begin().
  tween_.kill();
  put_back();
  begin();
}

void TweenAnimation::pause() {
  tween_.pause();
  // An explicit pause cancels the pending resume, so enabling the object later does not start it.
  paused_by_disable_ = false;
}

void TweenAnimation::rewind() {
  tween_.kill();
  put_back();
  complete_ = false;
  paused_by_disable_ = false;
}

void TweenAnimation::on_enable() {
  // Only a pause made by on_disable() is lifted here. captured_ stays true after the first
  // begin(), so auto_play does not fire again, even after rewind().
  if (paused_by_disable_) {
    paused_by_disable_ = false;
    tween_.play();
  } else if (settings.auto_play && !captured_) {
    play();
  }
}

void TweenAnimation::on_disable() {
  // A tween the caller had already paused is not playing, so it gets no flag and stays paused.
  if (tween_.is_playing()) {
    tween_.pause();
    paused_by_disable_ = true;
  }
}

void TweenAnimation::on_destroy() { tween_.kill(); }

namespace {

std::vector<TweenAnimation*> with_id(std::vector<TweenAnimation*> found, std::string_view id) {
  std::erase_if(found,
                [&](TweenAnimation* a) { return a->settings.id != id || !a->is_active_and_enabled(); });
  return found;
}

std::vector<TweenAnimation*> in_scene(Engine& engine, std::string_view id) {
  std::vector<TweenAnimation*> all;
  for (const auto& root : engine.roots()) {
    auto found = root->get_in_children<TweenAnimation>(false);
    all.insert(all.end(), found.begin(), found.end());
  }
  return with_id(std::move(all), id);
}

}  // namespace

int TweenAnimation::restart_by_id(Engine& engine, std::string_view id) {
  auto found = in_scene(engine, id);
  for (auto* a : found) a->restart();
  return static_cast<int>(found.size());
}

int TweenAnimation::restart_by_id(SceneObject& object, std::string_view id) {
  auto found = with_id(object.get_in_children<TweenAnimation>(false), id);
  for (auto* a : found) a->restart();
  return static_cast<int>(found.size());
}

int TweenAnimation::play_by_id(Engine& engine, std::string_view id) {
  auto found = in_scene(engine, id);
  for (auto* a : found) a->play();
  // The count takes in matches that play() leaves as they were, such as finished ones.
  return static_cast<int>(found.size());
}

int TweenAnimation::play_by_id(SceneObject& object, std::string_view id) {
  auto found = with_id(object.get_in_children<TweenAnimation>(false), id);
  for (auto* a : found) a->play();
  return static_cast<int>(found.size());
}

}  // namespace axle
