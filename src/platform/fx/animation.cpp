/*
 * Plays keyframed clips by sampling their tracks into the object's local transform. play() shows
 * the first keys at once; advance() then moves time_ on and either samples the clip, wraps a
 * looping one, or lands on the last keys and clears playing_. Sampling finds the keys on either
 * side of the time by binary search, so each track must be in rising time. playing_ points into
 * clips_ and has to be found again when that vector grows. Enabling enlists the component with the
 * Fx system, and disabling stops the clip and delists it.
 */
#include "platform/fx/animation.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/fx/fx.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace axle {

AnimationClip& AnimationClip::at_position(float t, const Vec3& p) {
  position.push_back({t, p});
  return *this;
}
AnimationClip& AnimationClip::at_rotation(float t, const Quat& q) {
  // Normalized here because glm::slerp expects unit quaternions.
  rotation.push_back({t, glm::normalize(q)});
  return *this;
}
AnimationClip& AnimationClip::at_euler(float t, const Vec3& degrees) {
  return at_rotation(t, quat_from_euler(degrees));
}
AnimationClip& AnimationClip::at_scale(float t, const Vec3& s) {
  scale.push_back({t, s});
  return *this;
}

// Takes each track's final key as its latest, which holds only for keys in rising time. Tracks
// ending at 2 and 3 seconds give 3; a clip without keys gives 0.
float AnimationClip::length() const {
  float end = 0.0f;
  if (!position.empty()) end = std::max(end, position.back().time);
  if (!rotation.empty()) end = std::max(end, rotation.back().time);
  if (!scale.empty()) end = std::max(end, scale.back().time);
  return end;
}

namespace {

// The pair of keys around t and how far t is between them.
template <class V>
bool bracket(const std::vector<Key<V>>& track, float t, std::size_t& i, float& f) {
  if (track.empty()) return false;
  if (t <= track.front().time) {
    i = 0;
    f = 0.0f;
    return true;
  }
  // Both ends report f as 0, and the samplers then return track[i] without reading track[i + 1],
  // which does not exist after the last key.
  if (t >= track.back().time) {
    i = track.size() - 1;
    f = 0.0f;
    return true;
  }
  auto it =
      std::upper_bound(track.begin(), track.end(), t, [](float x, const Key<V>& k) { return x < k.time; });
  // The search finds the first key later than t, and the two checks above ensure it has a
  // neighbour before it. With keys at 0, 1 and 3 and t = 1.5, i is 1 and f is 0.5 / 2 = 0.25.
  i = static_cast<std::size_t>(it - track.begin()) - 1;
  const float span = track[i + 1].time - track[i].time;
  f = span > 0.0f ? (t - track[i].time) / span : 1.0f;
  return true;
}

}  // namespace

Vec3 sample(const std::vector<Key<Vec3>>& track, float t, const Vec3& fallback) {
  std::size_t i;
  float f;
  if (!bracket(track, t, i, f)) return fallback;
  if (f == 0.0f) return track[i].value;
  return track[i].value + (track[i + 1].value - track[i].value) * f;
}

Quat sample(const std::vector<Key<Quat>>& track, float t, const Quat& fallback) {
  std::size_t i;
  float f;
  if (!bracket(track, t, i, f)) return fallback;
  if (f == 0.0f) return track[i].value;
  return glm::slerp(track[i].value, track[i + 1].value, f);
}

void Animation::add_clip(AnimationClip clip) {
  const std::string name = clip.name;
  for (AnimationClip& c : clips_) {
    if (c.name == name) {
      const bool was_playing = playing_ == &c;
      // Assigned in place, so playing_ stays valid and the clip keeps its position, including that
      // of default clip. A playing clip restarts, and its new pose appears at the next advance().
      c = std::move(clip);
      if (was_playing) time_ = 0.0f;
      return;
    }
  }
  // Growing the list may move the clips; keep the playing one by name.
  const std::string playing = playing_ ? playing_->name : std::string();
  clips_.push_back(std::move(clip));
  if (playing_) playing_ = find_clip(playing);
}

const AnimationClip* Animation::find_clip(std::string_view name) const {
  for (const AnimationClip& c : clips_) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

bool Animation::play() {
  if (clips_.empty()) {
    log::error("Animation on " + object().name() + " has no clip to play");
    return false;
  }
  return play(clips_.front().name);
}

// playing_ changes only after both checks, so a call with an unknown name leaves the current clip
// running.
bool Animation::play(std::string_view name) {
  const AnimationClip* clip = find_clip(name);
  if (!clip) {
    log::error("Animation on " + object().name() + " has no clip \"" + std::string(name) + "\"");
    return false;
  }
  if (!is_active_and_enabled()) {
    log::info("Animation on " + object().name() + " is not active; play ignored");
    return false;
  }
  playing_ = clip;
  time_ = 0.0f;
  apply(*clip, 0.0f);
  return true;
}

void Animation::stop() { playing_ = nullptr; }

void Animation::apply(const AnimationClip& clip, float t) {
  Transform& tr = transform();
  // A track without keys is skipped entirely, so that part of the transform is not even written
  // and other movers keep control of it.
  if (!clip.position.empty()) tr.set_local_position(sample(clip.position, t, tr.local_position()));
  if (!clip.rotation.empty()) tr.set_local_rotation(sample(clip.rotation, t, tr.local_rotation()));
  if (!clip.scale.empty()) tr.set_local_scale(sample(clip.scale, t, tr.local_scale()));
}

void Animation::advance(float dt) {
  if (!playing_ || dt <= 0.0f) return;
  const AnimationClip& clip = *playing_;
  const float length = clip.length();
  time_ += dt;
  // A time within a millionth of a second of the end counts as the end, so rounding in the summed
  // steps does not cost an extra frame.
  if (time_ + 1e-6f < length) {
    apply(clip, time_);
    return;
  }
  if (clip.loop && length > 0.0f) {
    // The remainder carries the overshoot into the next round, even over several rounds: length 2
    // and time 5.5 continue at 1.5. The length test above keeps std::fmod from dividing by zero,
    // which would give NaN.
    time_ = std::fmod(time_, length);
    apply(clip, time_);
    return;
  }
  // The end: exactly the last keys, however far the frame overshot.
  apply(clip, length);
  // time_ rests at the clip's length after the end, so time() still reports it although nothing is
  // playing.
  time_ = length;
  playing_ = nullptr;
}

void Animation::on_enable() {
  if (Fx* fx = engine().get<Fx>()) {
    fx->enlist(*this);
  } else if (!reported_missing_) {
    reported_missing_ = true;
    log::error("Animation on " + object().name() + " will not move: the engine has no Fx system");
  }
  if (play_automatically && !clips_.empty()) play();
}

void Animation::on_disable() {
  // Forgets the playing clip, so enabling again does not resume it; only play_automatically starts
  // the default clip afresh.
  stop();
  if (Fx* fx = engine().get<Fx>()) fx->delist(*this);
}

}  // namespace axle
