// Sound for the window build: the Audio system's voices mixed in software into an SDL2_mixer
// stream. The mixing is ours because clips change pitch while they play (the engine loop
// follows the speed), which SDL_mixer's chunks cannot; SDL_mixer opens the device and runs
// our mix on its audio thread. Clips are rendered once at the device's rate, from their synth.
#pragma once

#include "platform/audio/audio_backend.h"

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace axle {

/// The mixing core, without a device: tests and the backend drive it the same way.
class VoiceMixer {
 public:
  explicit VoiceMixer(int rate);

  int rate() const { return rate_; }
  /// Renders the clip at this rate now, if it is not yet (start() does it otherwise).
  void prepare(const AudioClip& clip);
  void start(const Voice& voice, const AudioClip& clip);
  void stop(VoiceId id);
  void set_volume(VoiceId id, float volume);
  void set_pitch(VoiceId id, float pitch);
  void set_loop(VoiceId id, bool loop);
  /// Paused: silence, and every voice keeps its place.
  void set_paused(bool paused);

  /// Writes frames interleaved stereo frames (left, right) of every voice mixed, each sample
  /// in [-1, 1]. Safe against the calls above from another thread.
  void mix(float* out, int frames);
  std::size_t voice_count() const;

 private:
  using Samples = std::shared_ptr<const std::vector<float>>;
  struct Playing {
    VoiceId id;
    Samples samples;
    double position;  // in samples
    float volume;     // target
    float gain;       // heard now, eased toward volume so changes do not click
    float pitch;
    bool loop;
  };
  Samples rendered(const AudioClip& clip);
  Playing* find(VoiceId id);

  int rate_;
  mutable std::mutex mutex_;
  std::vector<Playing> playing_;
  bool paused_ = false;
  std::mutex render_mutex_;
  std::unordered_map<std::string, std::pair<double, Samples>> cache_;  // name: length, samples
};

class MixerBackend final : public AudioBackend {
 public:
  /// The sound device through SDL2_mixer, or null when there is none (one info line says so;
  /// the Audio system then records silently, as in headless runs).
  static std::unique_ptr<MixerBackend> open();
  ~MixerBackend() override;

  VoiceMixer& mixer() { return mixer_; }

  void start(const Voice& voice, const AudioClip& clip) override { mixer_.start(voice, clip); }
  void stop(VoiceId id) override { mixer_.stop(id); }
  void set_volume(VoiceId id, float volume) override { mixer_.set_volume(id, volume); }
  void set_pitch(VoiceId id, float pitch) override { mixer_.set_pitch(id, pitch); }
  void set_loop(VoiceId id, bool loop) override { mixer_.set_loop(id, loop); }
  void set_paused(bool paused) override { mixer_.set_paused(paused); }

 private:
  explicit MixerBackend(int rate) : mixer_(rate) {}
  static void feed(void* self, unsigned char* stream, int bytes);

  VoiceMixer mixer_;
};

}  // namespace axle
