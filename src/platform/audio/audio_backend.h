// What a sound device must do for the Audio system: start and stop voices, follow volume and
// pitch changes. The Audio system decides what plays and when a clip ends; a backend only
// makes it heard (the SDL2_mixer one) or writes it down (NullAudioBackend, headless runs).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace axle {

/// A sound by name. Clips are registered with the Audio system; the length is what makes a
/// non-looping play end, with or without a device.
struct AudioClip {
  std::string name;
  /// Seconds at pitch 1.
  double length = 0.0;
  /// Optional synthesiser: the sample at t seconds (0 <= t < length), in [-1, 1]. A mixing
  /// backend renders it into a buffer once; the null backend never calls it.
  std::function<float(double t)> synth;
};

using VoiceId = std::uint32_t;

/// One play of a clip: a source's main clip or one of its one-shots.
struct Voice {
  VoiceId id = 0;
  std::string clip;
  /// What is heard, 0..1: source volume x one-shot scale x master volume.
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool one_shot = false;
  /// Seconds into the clip (wraps for a loop).
  double position = 0.0;
  /// When it started, in real and in game seconds.
  double started_real = 0.0;
  double started_game = 0.0;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void start(const Voice& voice, const AudioClip& clip) = 0;
  virtual void stop(VoiceId id) = 0;
  virtual void set_volume(VoiceId id, float volume) = 0;
  virtual void set_pitch(VoiceId id, float pitch) = 0;
  /// The loop flag of a playing voice changed (a source switched looping while playing).
  virtual void set_loop(VoiceId /*id*/, bool /*loop*/) {}
  /// The application went to the background (true) or came back.
  virtual void set_paused(bool /*paused*/) {}
  /// Once per frame, at its start, with the real time of the frame.
  virtual void tick(double /*real_time*/) {}
};

}  // namespace axle
