// Keyframed clips on an object's local transform: a ramp that lifts, a turntable that turns
// once. Each clip keys any of local position, rotation and scale over time; a track that is
// not keyed is left alone. play(clip) runs it once and it ends on its last keyframes.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

#include <string>
#include <string_view>
#include <vector>

namespace axle {

template <class V>
struct Key {
  float time;
  V value;
};

struct AnimationClip {
  std::string name;
  std::vector<Key<Vec3>> position;
  std::vector<Key<Quat>> rotation;
  std::vector<Key<Vec3>> scale;
  /// Start again at the end instead of stopping.
  bool loop = false;

  // Builders, keys in rising time.
  AnimationClip& at_position(float time, const Vec3& p);
  AnimationClip& at_rotation(float time, const Quat& q);
  /// Rotation by Euler angles in degrees (see quat_from_euler).
  AnimationClip& at_euler(float time, const Vec3& degrees);
  AnimationClip& at_scale(float time, const Vec3& s);

  /// The time of the last key of any track.
  float length() const;
};

/// A track's value at time t: linear between keys (spherical for rotations), held before the
/// first and after the last. Empty tracks give fallback.
Vec3 sample(const std::vector<Key<Vec3>>& track, float t, const Vec3& fallback);
Quat sample(const std::vector<Key<Quat>>& track, float t, const Quat& fallback);

class Animation final : public Component {
 public:
  Animation() = default;
  explicit Animation(AnimationClip clip) { add_clip(std::move(clip)); }

  /// Add (or replace) a clip. The first one added is the default clip.
  void add_clip(AnimationClip clip);
  const AnimationClip* find_clip(std::string_view name) const;
  std::size_t clip_count() const { return clips_.size(); }

  /// Play the default clip from its start.
  bool play();
  /// Play the clip from its start (a playing clip starts over). False, and logged, when the
  /// clip is unknown or the animation is not live.
  bool play(std::string_view clip);
  /// Stop where it is.
  void stop();
  bool is_playing() const { return playing_ != nullptr; }
  bool is_playing(std::string_view clip) const { return playing_ && playing_->name == clip; }
  /// Seconds into the playing clip.
  float time() const { return time_; }

  /// Play the default clip each time the animation becomes live.
  bool play_automatically = false;

  /// Advance by dt game seconds (the Fx system calls it every frame).
  void advance(float dt);

 protected:
  void on_enable() override;
  void on_disable() override;

 private:
  void apply(const AnimationClip& clip, float t);

  std::vector<AnimationClip> clips_;
  const AnimationClip* playing_ = nullptr;
  float time_ = 0.0f;
  bool reported_missing_ = false;
};

}  // namespace axle
