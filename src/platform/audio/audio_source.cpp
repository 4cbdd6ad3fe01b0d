/*
 * Turns calls on a scene object into requests to the engine's Audio system, which is looked up
 * afresh each time. Only the main voice's id is kept here; one-shots are found again through the
 * source pointer that Audio stores. Setters store their value before notifying Audio, because
 * Audio reads it back from the source.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <algorithm>

namespace axle {

AudioSource::AudioSource(std::string clip, bool loop, float volume)
    : clip_(std::move(clip)), loop_(loop), volume_(std::clamp(volume, 0.0f, 1.0f)) {}

// A missing system is logged once per source, and only for callers that pass report, so repeated
// plays do not flood the log.
Audio* AudioSource::audio(bool report) {
  Audio* a = engine().get<Audio>();
  if (!a && report && !reported_missing_) {
    reported_missing_ = true;
    log::error("AudioSource on " + object().name() + " cannot play: the engine has no Audio system");
  }
  return a;
}

void AudioSource::set_loop(bool loop) {
  loop_ = loop;
  if (main_voice_ != 0) {
    if (Audio* a = audio(false)) a->set_voice_loop(main_voice_, loop);
  }
}

void AudioSource::set_volume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (Audio* a = audio(false)) a->source_changed(*this);
}

void AudioSource::set_group(int group) {
  group_ = group;
  if (Audio* a = audio(false)) a->source_changed(*this);
}

void AudioSource::set_pitch(float pitch) {
  pitch_ = std::max(0.0f, pitch);
  if (Audio* a = audio(false)) a->source_changed(*this);
}

void AudioSource::play() {
  if (!is_active_and_enabled()) {
    log::info("AudioSource on " + object().name() + " is not active; play ignored");
    return;
  }
  Audio* a = audio(true);
  if (!a) return;
  // Only the old main voice is cut; one-shots play on. If the clip is empty or unknown, the id
  // becomes 0 and nothing replaces it.
  if (main_voice_ != 0) a->stop_voice(main_voice_);
  main_voice_ = clip_.empty() ? 0 : a->start_voice(*this, clip_, 1.0f, loop_, false);
}

void AudioSource::play_one_shot(std::string_view clip, float scale) {
  if (!is_active_and_enabled()) {
    log::info("AudioSource on " + object().name() + " is not active; one-shot ignored");
    return;
  }
  Audio* a = audio(true);
  if (!a || clip.empty()) return;
  a->start_voice(*this, clip, scale, false, true);
}

void AudioSource::stop() {
  main_voice_ = 0;
  if (Audio* a = audio(false)) a->stop_voices_of(*this);
}

bool AudioSource::is_playing() const {
  if (main_voice_ == 0) return false;
  const Audio* a = engine().get<Audio>();
  // main_voice_ is not reset when a clip runs out, so Audio decides whether that id is still live.
  return a && a->find_voice(main_voice_) != nullptr;
}

std::size_t AudioSource::voice_count() const {
  const Audio* a = engine().get<Audio>();
  return a ? a->voice_count(*this) : 0;
}

void AudioSource::on_enable() {
  if (play_on_enable_) play();
}

void AudioSource::on_disable() { stop(); }

}  // namespace axle
