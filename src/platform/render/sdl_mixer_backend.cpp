/*
 * Plays voices by software mixing: a clip's synth is rendered once into mono float samples at the
 * device rate, and mix() adds the playing voices into a stereo buffer. MixerBackend::open() sets
 * up SDL_mixer and hooks feed(), which SDL calls on its audio thread to pull frames out of mix().
 * The control calls come from outside that callback, so playing_ and paused_ are guarded by
 * mutex_, while the sample cache has its own render_mutex_.
 */
#include "platform/render/sdl_mixer_backend.h"

#include "platform/core/log.h"
#include "platform/render/quiet_stderr.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace axle {
namespace {
// About 5 ms to reach a new volume: fast enough to follow, slow enough not to click.
constexpr float kGainStepPerFrame = 1.0f / 240.0f;

}  // namespace

VoiceMixer::VoiceMixer(int rate) : rate_(std::max(1, rate)) {}

VoiceMixer::Samples VoiceMixer::rendered(const AudioClip& clip) {
  std::lock_guard lock(render_mutex_);
  // Cached by name, but reused only while the length matches too. A changed length renders again
  // and replaces the entry; voices already playing keep the old samples through their shared
  // pointer.
  auto it = cache_.find(clip.name);
  if (it != cache_.end() && it->second.first == clip.length) return it->second.second;
  // One sample per device frame: 0.25 s at 48000 Hz gives 12000. A negative length gives none, and
  // mix() skips a voice with no samples.
  auto samples = std::make_shared<std::vector<float>>(
      static_cast<std::size_t>(std::max(0.0, std::round(clip.length * rate_))), 0.0f);
  if (clip.synth) {
    for (std::size_t i = 0; i < samples->size(); ++i)
      (*samples)[i] = std::clamp(clip.synth(static_cast<double>(i) / rate_), -1.0f, 1.0f);
  }
  cache_[clip.name] = {clip.length, samples};
  return samples;
}

void VoiceMixer::prepare(const AudioClip& clip) { rendered(clip); }

// Call with mutex_ held, and drop the pointer before unlocking: a change to playing_ can move or
// remove the entry.
VoiceMixer::Playing* VoiceMixer::find(VoiceId id) {
  auto it = std::find_if(playing_.begin(), playing_.end(), [&](const Playing& p) { return p.id == id; });
  return it == playing_.end() ? nullptr : &*it;
}

void VoiceMixer::start(const Voice& voice, const AudioClip& clip) {
  Samples samples = rendered(clip);  // outside the mixing lock: rendering may take a while
  std::lock_guard lock(mutex_);
  const float volume = std::clamp(voice.volume, 0.0f, 1.0f);
  // The position turns from seconds into sample frames, so 0.5 s at 48000 Hz starts at 24000. Gain
  // starts equal to volume, so a new voice does not fade in.
  playing_.push_back({voice.id, std::move(samples), voice.position * rate_, volume, volume,
                      std::max(0.0f, voice.pitch), voice.loop});
}

void VoiceMixer::stop(VoiceId id) {
  std::lock_guard lock(mutex_);
  std::erase_if(playing_, [&](const Playing& p) { return p.id == id; });
}

void VoiceMixer::set_volume(VoiceId id, float volume) {
  std::lock_guard lock(mutex_);
  // Only the target changes here; mix() moves gain towards it a step per frame. An id no longer
  // playing is ignored.
  if (Playing* p = find(id)) p->volume = std::clamp(volume, 0.0f, 1.0f);
}

void VoiceMixer::set_pitch(VoiceId id, float pitch) {
  std::lock_guard lock(mutex_);
  if (Playing* p = find(id)) p->pitch = std::max(0.0f, pitch);
}

void VoiceMixer::set_loop(VoiceId id, bool loop) {
  std::lock_guard lock(mutex_);
  if (Playing* p = find(id)) p->loop = loop;
}

void VoiceMixer::set_paused(bool paused) {
  std::lock_guard lock(mutex_);
  paused_ = paused;
}

std::size_t VoiceMixer::voice_count() const {
  std::lock_guard lock(mutex_);
  return playing_.size();
}

void VoiceMixer::mix(float* out, int frames) {
  std::fill(out, out + 2 * frames, 0.0f);
  std::lock_guard lock(mutex_);
  // Returns after the buffer is zeroed but before positions move, so voices resume where they
  // paused.
  if (paused_) return;
  for (Playing& p : playing_) {
    const std::vector<float>& s = *p.samples;
    const double n = static_cast<double>(s.size());
    if (s.empty()) continue;
    for (int f = 0; f < frames; ++f) {
      if (p.position >= n) {
        if (!p.loop) break;
        // The remainder keeps the overshoot so a loop stays in time: with 100 samples, position
        // 101.5 wraps to 1.5.
        p.position = std::fmod(p.position, n);
      }
      const auto i = static_cast<std::size_t>(p.position);
      // The neighbour to blend with: at the last sample a loop uses the first one, which joins the
      // ends, and a one-shot repeats the last.
      const std::size_t j = i + 1 < s.size() ? i + 1 : (p.loop ? 0 : i);
      const float t = static_cast<float>(p.position - static_cast<double>(i));
      // Linear interpolation lets pitch step by fractions: position 2.25 takes three quarters of
      // sample 2 and one quarter of sample 3.
      const float v = (s[i] + (s[j] - s[i]) * t) * p.gain;
      out[2 * f] += v;
      out[2 * f + 1] += v;
      p.position += p.pitch;
      if (p.gain != p.volume) {
        p.gain = p.gain < p.volume ? std::min(p.volume, p.gain + kGainStepPerFrame)
                                   : std::max(p.volume, p.gain - kGainStepPerFrame);
      }
    }
  }
  // The Audio system ends a voice by its length; until then a finished one-shot is silent.
  for (int k = 0; k < 2 * frames; ++k) out[k] = std::clamp(out[k], -1.0f, 1.0f);
}

// --- The device ----------------------------------------------------------------------------

std::unique_ptr<MixerBackend> MixerBackend::open() {
  std::string failure;
  int rate = 0;
  {
    QuietStderr quiet;
    // Float samples, stereo; SDL converts to whatever the device takes. Only the rate may
    // differ from what we ask, and the clips are rendered at the rate we get.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      // The message is copied before the subsystem is shut down; a non-empty failure is also what
      // marks the attempt as failed below.
      failure = SDL_GetError();
    } else if (Mix_OpenAudioDevice(48000, AUDIO_F32SYS, 2, 1024, nullptr, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) != 0) {
      failure = Mix_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else {
      Uint16 format = 0;
      int channels = 0;
      Mix_QuerySpec(&rate, &format, &channels);
      if (format != AUDIO_F32SYS || channels != 2) {
        failure = "the device took another sample format";
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
      }
    }
  }
  if (!failure.empty()) {
    log::info("Audio: no sound device (" + failure + "); the game plays silently");
    return nullptr;
  }
  std::unique_ptr<MixerBackend> backend(new MixerBackend(rate));
  // Hooked last, since the audio thread may call feed() at once and needs a complete backend.
  Mix_HookMusic(&MixerBackend::feed, backend.get());
  const char* driver = SDL_GetCurrentAudioDriver();
  log::info("Audio: " + std::string(driver ? driver : "sound device") + " at " + std::to_string(rate) + " Hz");
  return backend;
}

MixerBackend::~MixerBackend() {
  // Unhooked first so that no callback reaches mixer_ while it is being destroyed.
  Mix_HookMusic(nullptr, nullptr);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerBackend::feed(void* self, unsigned char* stream, int bytes) {
  auto* backend = static_cast<MixerBackend*>(self);
  // A stereo float frame is 8 bytes, so a buffer of 8192 bytes asks for 1024 frames.
  backend->mixer_.mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace axle
