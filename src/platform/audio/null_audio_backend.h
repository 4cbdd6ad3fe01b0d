// The backend of headless runs: nothing is heard, everything is written down, so tests and
// scripts can ask "did the click play" or "is the rain loop playing, and how loud".
#pragma once

#include "platform/audio/audio_backend.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace axle {

class NullAudioBackend final : public AudioBackend {
 public:
  void start(const Voice& voice, const AudioClip& clip) override;
  void stop(VoiceId id) override;
  void set_volume(VoiceId id, float volume) override;
  void set_pitch(VoiceId id, float pitch) override;
  void set_loop(VoiceId id, bool loop) override;
  void set_paused(bool paused) override { paused_ = paused; }

  /// The most recent starts (kKeptPlays of them), oldest first, each as it was when it started
  /// (its volume then, its times). A headless game that plays for hours stays its size.
  static constexpr std::size_t kKeptPlays = 4096;
  const std::deque<Voice>& plays() const { return plays_; }
  /// Starts of the clip since the beginning (or the last clear()).
  std::size_t play_count(std::string_view clip) const;
  /// Voices started and not yet stopped, with their volume and pitch as they are now.
  const std::vector<Voice>& live() const { return live_; }
  /// Some voice of the clip is live.
  bool is_playing(std::string_view clip) const;
  /// The live voice of the clip started last, or null.
  const Voice* find_live(std::string_view clip) const;
  bool paused() const { return paused_; }
  /// Forget the history (live voices stay).
  void clear() {
    plays_.clear();
    counts_.clear();
  }

 private:
  Voice* live_voice(VoiceId id);

  std::deque<Voice> plays_;
  std::map<std::string, std::size_t, std::less<>> counts_;  // starts by clip
  std::vector<Voice> live_;
  bool paused_ = false;
};

}  // namespace axle
