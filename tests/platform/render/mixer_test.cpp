// The sound mixer of the window build: voices play at their pitch and volume, loops wrap,
// one-shots fall silent at their end, pause holds every voice in place, and the device opens
// or, when there is none, says so and leaves the game to play silently.
#include "platform/render/sdl_mixer_backend.h"

#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace axle {
namespace {

constexpr int kRate = 1000;

// A rising ramp: the sample at t seconds is t / 10, so a read position shows in the output.
AudioClip ramp(double length = 5.0) { return {"ramp", length, [](double t) { return static_cast<float>(t / 10.0); }}; }

Voice voice(VoiceId id, float pitch = 1.0f, float volume = 1.0f, bool loop = false) {
  Voice v;
  v.id = id;
  v.clip = "ramp";
  v.pitch = pitch;
  v.volume = volume;
  v.loop = loop;
  return v;
}

std::vector<float> mix(VoiceMixer& m, int frames) {
  std::vector<float> out(static_cast<std::size_t>(2 * frames));
  m.mix(out.data(), frames);
  return out;
}

TEST(RenderMixer, AVoiceReadsItsClipAtItsPitchAndVolume) {
  struct Case {
    float pitch;
    float volume;
  };
  for (const Case c : {Case{1.0f, 1.0f}, Case{2.0f, 1.0f}, Case{0.5f, 1.0f}, Case{1.5f, 0.25f}}) {
    VoiceMixer m(kRate);
    m.start(voice(1, c.pitch, c.volume), ramp());
    const std::vector<float> out = mix(m, 200);
    for (int f : {0, 50, 199}) {
      const float expected = c.volume * c.pitch * static_cast<float>(f) / kRate / 10.0f;
      EXPECT_NEAR(out[static_cast<std::size_t>(2 * f)], expected, 1e-4f) << "pitch " << c.pitch << " frame " << f;
      EXPECT_EQ(out[static_cast<std::size_t>(2 * f)], out[static_cast<std::size_t>(2 * f + 1)]);  // both ears
    }
  }
}

TEST(RenderMixer, PitchAndVolumeChangesApplyWhilePlayingWithoutAJump) {
  VoiceMixer m(kRate);
  m.start(voice(1, 1.0f, 0.0f, true), AudioClip{"tone", 1.0, [](double) { return 1.0f; }});
  m.set_volume(1, 1.0f);
  const std::vector<float> out = mix(m, 400);
  // Eased in over a few milliseconds, then full.
  EXPECT_LT(out[2], 0.05f);
  EXPECT_GT(out[2 * 120], 0.3f);
  EXPECT_LT(out[2 * 120], 0.7f);
  EXPECT_FLOAT_EQ(out[2 * 399], 1.0f);

  VoiceMixer p(kRate);
  p.start(voice(1), ramp());
  mix(p, 100);  // at 0.1 s
  p.set_pitch(1, 3.0f);
  const std::vector<float> faster = mix(p, 10);
  EXPECT_NEAR(faster[2 * 9], (100.0f + 27.0f) / kRate / 10.0f, 1e-4f);
}

TEST(RenderMixer, LoopsWrapAndOneShotsEndInSilence) {
  VoiceMixer loop(kRate);
  loop.start(voice(1, 1.0f, 1.0f, true), ramp(0.1));  // 100 samples
  const std::vector<float> a = mix(loop, 250);
  EXPECT_NEAR(a[2 * 120], 20.0f / kRate / 10.0f, 1e-4f);
  EXPECT_NEAR(a[2 * 249], 49.0f / kRate / 10.0f, 1e-4f);

  VoiceMixer once(kRate);
  once.start(voice(1), ramp(0.1));
  const std::vector<float> b = mix(once, 250);
  EXPECT_GT(b[2 * 99], 0.0f);
  EXPECT_EQ(b[2 * 100], 0.0f);
  EXPECT_EQ(b[2 * 249], 0.0f);
  // Switching a playing one-shot to loop keeps it going.
  VoiceMixer turned(kRate);
  turned.start(voice(1), ramp(0.1));
  mix(turned, 50);
  turned.set_loop(1, true);
  EXPECT_GT(mix(turned, 100)[2 * 99], 0.0f);
}

TEST(RenderMixer, VoicesAddUpClampAndStopAlone) {
  VoiceMixer m(kRate);
  const AudioClip loud{"loud", 1.0, [](double) { return 0.7f; }};
  m.start(voice(1, 1.0f, 1.0f, true), loud);
  m.start(voice(2, 1.0f, 0.5f, true), loud);
  EXPECT_FLOAT_EQ(mix(m, 1)[0], 1.0f);  // 1.05, clamped to full scale
  m.stop(1);
  EXPECT_NEAR(mix(m, 1)[0], 0.35f, 1e-5f);
  EXPECT_EQ(m.voice_count(), 1u);
  // A clip without a synthesiser is silence of its length, not an error.
  m.start(voice(3, 1.0f, 1.0f, true), AudioClip{"mute", 0.5, {}});
  EXPECT_NEAR(mix(m, 1)[0], 0.35f, 1e-5f);
}

TEST(RenderMixer, PauseIsSilenceThatKeepsEveryVoiceInPlace) {
  VoiceMixer m(kRate);
  m.start(voice(1), ramp());
  mix(m, 100);
  m.set_paused(true);
  const std::vector<float> quiet = mix(m, 100);
  EXPECT_EQ(quiet[0], 0.0f);
  EXPECT_EQ(quiet[2 * 99], 0.0f);
  m.set_paused(false);
  EXPECT_NEAR(mix(m, 1)[0], 100.0f / kRate / 10.0f, 1e-4f);
}

TEST(RenderMixer, TheDeviceOpensOrTheGamePlaysSilentlyWithOneLine) {
  log::set_console(false);
  log::clear();
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_EQ(MixerBackend::open(), nullptr);
  EXPECT_TRUE(log::contains("Audio: no sound device", true));
  // SDL's dummy driver stands in for a sound card: the stream opens at some rate.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto backend = MixerBackend::open();
  ASSERT_NE(backend, nullptr);
  EXPECT_GT(backend->mixer().rate(), 0);
  backend->start(voice(1), ramp());
  EXPECT_EQ(backend->mixer().voice_count(), 1u);
  backend.reset();
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace axle
