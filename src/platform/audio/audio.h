// The Audio system: registered clips, the master volume, and every voice that plays. It owns
// the timing (a non-looping voice ends when its clip has played through, in real time times
// its pitch), so a headless run and a run with a sound device agree on what is playing.
//
// Add it once at start, with the backend of the build:
//   engine.emplace_system<Audio>();                          // records, silent
//   engine.emplace_system<Audio>(MixerBackend::open());      // heard (the window build's app)
#pragma once

#include "platform/audio/audio_backend.h"
#include "platform/core/system.h"

#include <array>
#include <functional>

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace axle {

class AudioSource;
class NullAudioBackend;

class Audio final : public System {
 public:
  /// A null backend (see null_audio_backend.h) when none is given.
  explicit Audio(std::unique_ptr<AudioBackend> backend = nullptr);
  ~Audio() override;

  // --- Clips -----------------------------------------------------------------------------
  /// Register (or replace) a clip under its name.
  void register_clip(AudioClip clip);
  const AudioClip* find_clip(std::string_view name) const;

  // --- Master volume ---------------------------------------------------------------------
  /// 0 (mute) to 1; every voice follows at once. Values outside are clamped.
  void set_master_volume(float volume);
  float master_volume() const { return master_; }

  // --- Groups ----------------------------------------------------------------------------
  /// Each source belongs to a group (AudioSource::group, 0 unless set); a group's volume,
  /// 0..1 and 1 until set, scales every voice of its sources, under the master volume, so a
  /// player can turn one kind of sound down without the others.
  static constexpr int kGroups = 8;
  void set_group_volume(int group, float volume);
  float group_volume(int group) const;

  // --- Starts ----------------------------------------------------------------------------
  /// fn is called with the clip's name each time a voice starts (a main clip or a one-shot),
  /// on the main thread, so what plays can be shown as well as heard; the id takes it off.
  using StartListener = std::function<void(std::string_view clip)>;
  std::size_t listen_to_starts(StartListener fn);
  void stop_listening(std::size_t id);

  // --- What plays ------------------------------------------------------------------------
  /// Live voices, oldest first.
  std::vector<Voice> voices() const;
  /// Some voice of the clip is live.
  bool is_playing(std::string_view clip) const;
  const Voice* find_voice(VoiceId id) const;
  /// Voices of one source (main clip and one-shots).
  std::size_t voice_count(const AudioSource& source) const;

  AudioBackend& backend() { return *backend_; }
  /// The recording backend when it is the one in use, else null.
  NullAudioBackend* recorder() const;

  // --- For AudioSource -------------------------------------------------------------------
  /// Start clip for source; 0 when the clip is unknown (logged).
  VoiceId start_voice(AudioSource& source, std::string_view clip, float scale, bool loop, bool one_shot);
  void stop_voice(VoiceId id);
  void stop_voices_of(const AudioSource& source);
  /// The source's volume or pitch changed: its voices follow.
  void source_changed(const AudioSource& source);
  void set_voice_loop(VoiceId id, bool loop);

  // --- Frame hooks -----------------------------------------------------------------------
  void on_devices(Engine& engine) override;
  void on_late(Engine& engine) override;
  void on_application_pause(Engine& engine, bool paused) override;

 private:
  struct Playing {
    Voice voice;
    const AudioSource* source = nullptr;
    float scale = 1.0f;   // the one-shot's own volume scale
    double length = 0.0;  // clip length at pitch 1
  };
  float effective_volume(const Playing& p) const;
  void refresh_volumes();
  Playing* find_playing(VoiceId id);

  std::unique_ptr<AudioBackend> backend_;
  std::unordered_map<std::string, AudioClip> clips_;
  std::vector<Playing> playing_;
  float master_ = 1.0f;
  std::vector<std::pair<std::size_t, StartListener>> start_listeners_;
  std::size_t last_listener_ = 0;
  std::array<float, kGroups> groups_{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  VoiceId next_id_ = 1;
  bool paused_ = false;
};

}  // namespace axle
