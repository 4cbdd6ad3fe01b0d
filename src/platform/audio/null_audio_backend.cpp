/*
 * Records what the Audio system asks for in three places: a capped history of starts, a count per
 * clip and the list of live voices. Later changes touch only the live copy. Nothing is timed here,
 * so a voice stays live until stop is called.
 */
#include "platform/audio/null_audio_backend.h"

#include <algorithm>

namespace axle {

void NullAudioBackend::start(const Voice& voice, const AudioClip& /*clip*/) {
  plays_.push_back(voice);
  // The count below is not trimmed: after 5000 starts of one clip the history holds 4096 and
  // play_count says 5000.
  if (plays_.size() > kKeptPlays) plays_.pop_front();
  ++counts_[voice.clip];
  live_.push_back(voice);
}

void NullAudioBackend::stop(VoiceId id) {
  std::erase_if(live_, [&](const Voice& v) { return v.id == id; });
}

Voice* NullAudioBackend::live_voice(VoiceId id) {
  auto it = std::find_if(live_.begin(), live_.end(), [&](const Voice& v) { return v.id == id; });
  return it == live_.end() ? nullptr : &*it;
}

void NullAudioBackend::set_volume(VoiceId id, float volume) {
  if (Voice* v = live_voice(id)) v->volume = volume;
}

void NullAudioBackend::set_pitch(VoiceId id, float pitch) {
  if (Voice* v = live_voice(id)) v->pitch = pitch;
}

void NullAudioBackend::set_loop(VoiceId id, bool loop) {
  if (Voice* v = live_voice(id)) v->loop = loop;
}

std::size_t NullAudioBackend::play_count(std::string_view clip) const {
  const auto it = counts_.find(clip);
  return it == counts_.end() ? 0 : it->second;
}

bool NullAudioBackend::is_playing(std::string_view clip) const { return find_live(clip) != nullptr; }

const Voice* NullAudioBackend::find_live(std::string_view clip) const {
  // Starts are appended, so searching from the back finds the newest first.
  for (auto it = live_.rbegin(); it != live_.rend(); ++it) {
    if (it->clip == clip) return &*it;
  }
  return nullptr;
}

}  // namespace axle
