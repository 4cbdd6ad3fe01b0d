// A sound on a scene object: its clip by name, looping or not, its volume and pitch, and
// one-shots that overlap whatever else the source plays. A source that is disabled, or whose
// object is deactivated or destroyed, falls silent.
#pragma once

#include "platform/core/component.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace axle {

class Audio;

class AudioSource final : public Component {
 public:
  explicit AudioSource(std::string clip = {}, bool loop = false, float volume = 1.0f);

  const std::string& clip() const { return clip_; }
  bool loop() const { return loop_; }
  /// Applies to the main clip at once, even while it plays.
  void set_loop(bool loop);
  /// 0..1, clamped; heard as volume x master volume.
  float volume() const { return volume_; }
  void set_volume(float volume);
  /// Playback speed and pitch together: 1 is as recorded, 2 an octave up and twice as fast.
  /// Negative values read as 0 (a frozen voice). The engine loop sets it from the speed.
  float pitch() const { return pitch_; }
  void set_pitch(float pitch);
  /// The group whose volume it is heard at as well (Audio::set_group_volume), 0 by default.
  int group() const { return group_; }
  void set_group(int group);
  /// Play the clip each time the source becomes live (enabled on an active object).
  bool play_on_enable() const { return play_on_enable_; }
  void set_play_on_enable(bool on) { play_on_enable_ = on; }

  /// (Re)start the main clip from its beginning. Nothing happens while the source is not
  /// live, when no Audio system exists, or when the clip is not registered (both logged).
  void play();
  /// Play clip once at volume x scale, overlapping the main clip and earlier one-shots.
  void play_one_shot(std::string_view clip, float scale = 1.0f);
  /// Silence the main clip and every one-shot of this source.
  void stop();
  /// The main clip is playing (one-shots do not count).
  bool is_playing() const;
  /// Main clip and one-shots playing now.
  std::size_t voice_count() const;

 protected:
  void on_enable() override;
  void on_disable() override;

 private:
  Audio* audio(bool report);

  std::string clip_;
  bool loop_ = false;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool play_on_enable_ = false;
  int group_ = 0;
  std::uint32_t main_voice_ = 0;  // a VoiceId
  bool reported_missing_ = false;
};

}  // namespace axle
