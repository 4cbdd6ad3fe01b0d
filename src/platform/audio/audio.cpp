/*
 * Keeps the list of live voices, decides when each one ends, and passes changes on to the backend.
 * Starting a voice looks its clip up by name, adds an entry to the list, then calls the backend
 * and the start listeners. Volume changes from the master, a group or a source go through one
 * formula and reach the backend only when the result differs. On each unpaused frame on_late moves
 * positions forward and stops voices that have run out.
 */
#include "platform/audio/audio.h"

#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <algorithm>
#include <cmath>

namespace axle {

Audio::Audio(std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()) {}

Audio::~Audio() {
  for (const Playing& p : playing_) backend_->stop(p.voice.id);
}

void Audio::register_clip(AudioClip clip) {
  // The key is copied out first because the clip is moved from below. Replacing a clip leaves live
  // voices timed by the length they copied at their start.
  std::string name = clip.name;
  clips_[std::move(name)] = std::move(clip);
}

const AudioClip* Audio::find_clip(std::string_view name) const {
  auto it = clips_.find(std::string(name));
  return it == clips_.end() ? nullptr : &it->second;
}

void Audio::set_master_volume(float volume) {
  master_ = std::clamp(volume, 0.0f, 1.0f);
  refresh_volumes();
}

void Audio::set_group_volume(int group, float volume) {
  if (group < 0 || group >= kGroups) return;
  // NaN would stick in every voice of the group: it reads as silence instead.
  groups_[static_cast<std::size_t>(group)] = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  refresh_volumes();
}

float Audio::group_volume(int group) const {
  return group < 0 || group >= kGroups ? 1.0f : groups_[static_cast<std::size_t>(group)];
}

void Audio::refresh_volumes() {
  for (Playing& p : playing_) {
    const float volume = effective_volume(p);
    if (volume == p.voice.volume) continue;
    p.voice.volume = volume;
    backend_->set_volume(p.voice.id, volume);
  }
}

std::size_t Audio::listen_to_starts(StartListener fn) {
  start_listeners_.emplace_back(++last_listener_, std::move(fn));
  return last_listener_;
}

void Audio::stop_listening(std::size_t id) {
  std::erase_if(start_listeners_, [id](const auto& l) { return l.first == id; });
}

std::vector<Voice> Audio::voices() const {
  std::vector<Voice> out;
  out.reserve(playing_.size());
  for (const Playing& p : playing_) out.push_back(p.voice);
  return out;
}

bool Audio::is_playing(std::string_view clip) const {
  return std::any_of(playing_.begin(), playing_.end(),
                     [&](const Playing& p) { return p.voice.clip == clip; });
}

// The pointer leads into playing_, so it holds only until the next voice starts or stops.
const Voice* Audio::find_voice(VoiceId id) const {
  auto it =
      std::find_if(playing_.begin(), playing_.end(), [&](const Playing& p) { return p.voice.id == id; });
  return it == playing_.end() ? nullptr : &it->voice;
}

std::size_t Audio::voice_count(const AudioSource& source) const {
  return static_cast<std::size_t>(
      std::count_if(playing_.begin(), playing_.end(), [&](const Playing& p) { return p.source == &source; }));
}

Audio::Playing* Audio::find_playing(VoiceId id) {
  auto it =
      std::find_if(playing_.begin(), playing_.end(), [&](const Playing& p) { return p.voice.id == id; });
  return it == playing_.end() ? nullptr : &*it;
}

NullAudioBackend* Audio::recorder() const { return dynamic_cast<NullAudioBackend*>(backend_.get()); }

// Only the final product is clamped, so a scale above 1 can make up for a quiet source. With
// source 0.5, group 0.5, scale 2 and master 0.8 the result is 0.4.
float Audio::effective_volume(const Playing& p) const {
  const float source = p.source ? p.source->volume() * group_volume(p.source->group()) : 1.0f;
  return std::clamp(source * p.scale * master_, 0.0f, 1.0f);
}

VoiceId Audio::start_voice(AudioSource& source, std::string_view clip, float scale, bool loop,
                           bool one_shot) {
  const AudioClip* found = find_clip(clip);
  if (!found) {
    log::error("Audio clip \"" + std::string(clip) + "\" is not registered (played by " +
               source.object().name() + ")");
    return 0;
  }
  Playing p;
  p.source = &source;
  p.scale = std::max(0.0f, scale);
  p.length = found->length;
  p.voice.id = next_id_++;
  p.voice.clip = found->name;
  p.voice.pitch = source.pitch();
  p.voice.loop = loop;
  p.voice.one_shot = one_shot;
  p.voice.volume = effective_volume(p);
  const Time& time = source.engine().time();
  p.voice.started_real = time.real_time();
  p.voice.started_game = time.time();
  playing_.push_back(p);
  backend_->start(p.voice, *found);
  // A listener may stop listening (or start another) from inside: run over a copy.
  const auto listeners = start_listeners_;
  // p is a local copy, so its clip name stays valid even if a listener starts or stops voices. A
  // listener removed during this loop is still called for this start.
  for (const auto& [id, fn] : listeners) fn(p.voice.clip);
  return p.voice.id;
}

void Audio::stop_voice(VoiceId id) {
  auto it =
      std::find_if(playing_.begin(), playing_.end(), [&](const Playing& p) { return p.voice.id == id; });
  if (it == playing_.end()) return;
  playing_.erase(it);
  backend_->stop(id);
}

void Audio::stop_voices_of(const AudioSource& source) {
  // Ids are gathered first because stop_voice erases from playing_, which would upset a loop over
  // it.
  std::vector<VoiceId> ids;
  for (const Playing& p : playing_) {
    if (p.source == &source) ids.push_back(p.voice.id);
  }
  for (VoiceId id : ids) stop_voice(id);
}

void Audio::source_changed(const AudioSource& source) {
  for (Playing& p : playing_) {
    if (p.source != &source) continue;
    const float volume = effective_volume(p);
    if (volume != p.voice.volume) {
      p.voice.volume = volume;
      backend_->set_volume(p.voice.id, volume);
    }
    if (source.pitch() != p.voice.pitch) {
      p.voice.pitch = source.pitch();
      backend_->set_pitch(p.voice.id, p.voice.pitch);
    }
  }
}

// Turning looping off lets the current pass play out; on_late then ends the voice at the clip's
// length.
void Audio::set_voice_loop(VoiceId id, bool loop) {
  Playing* p = find_playing(id);
  if (!p || p->voice.loop == loop) return;
  p->voice.loop = loop;
  backend_->set_loop(id, loop);
}

void Audio::on_devices(Engine& engine) { backend_->tick(engine.time().real_time()); }

// Voices advance on real time: sound keeps its pace whatever the time scale says (the game's
// pause mutes through the master volume instead).
void Audio::on_late(Engine& engine) {
  // Positions stand still while paused, so no voice runs out until the application returns.
  if (paused_) return;
  const double dt = engine.time().real_delta();
  std::vector<VoiceId> ended;
  for (Playing& p : playing_) {
    p.voice.position += dt * p.voice.pitch;
    // The small margin absorbs rounding: ten steps of 0.1 add up to slightly less than 1.0, yet
    // must count as the end of a one-second clip.
    if (p.voice.position + 1e-9 < p.length) continue;
    // The overshoot is kept so the loop stays in time: 0.52 in a clip of 0.5 becomes 0.02. A
    // looping clip of zero length ends instead, as fmod by zero gives NaN.
    if (p.voice.loop && p.length > 0.0) {
      p.voice.position = std::fmod(p.voice.position, p.length);
    } else {
      ended.push_back(p.voice.id);
    }
  }
  for (VoiceId id : ended) stop_voice(id);
}

void Audio::on_application_pause(Engine& /*engine*/, bool paused) {
  paused_ = paused;
  backend_->set_paused(paused);
}

}  // namespace axle
