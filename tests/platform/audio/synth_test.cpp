// The synthesised clips: each is registered under its documented name and length, sounds
// (not silence, never beyond full scale), one-shots start and end at rest, loops meet their
// own start without a jump, and the recording backend of headless runs times them right.
#include "platform/audio/synth.h"

#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace axle {
namespace {

struct Expected {
  std::string_view name;
  double length;
  bool loop;
};

const Expected kClips[] = {
    {clips::kEngine, 0.5, true},       {clips::kRain, 2.0, true},     {clips::kReverseBeep, 1.0, true},
    {clips::kMenuMusic, 8.0, true},    {clips::kClick, 0.06, false},  {clips::kLetterTick, 0.025, false},
    {clips::kBuy, 0.7, false},         {clips::kMerge, 0.9, false},   {clips::kGarageOpen, 1.0, false},
    {clips::kExplosion, 1.6, false},   {clips::kCountdownBeep, 0.18, false}, {clips::kFinish, 1.2, false},
    {clips::kCrash, 0.7, false},
};

std::vector<float> samples_of(const AudioClip& clip) {
  std::vector<float> s(static_cast<std::size_t>(std::llround(clip.length * kSynthRate)));
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = clip.synth(static_cast<double>(i) / kSynthRate);
  return s;
}

const AudioClip& find(const std::vector<AudioClip>& all, std::string_view name) {
  auto it = std::find_if(all.begin(), all.end(), [&](const AudioClip& c) { return c.name == name; });
  EXPECT_NE(it, all.end()) << name;
  return *it;
}

TEST(RenderSynth, EveryClipHasItsNameAndLengthAndSoundsWithinFullScale) {
  const std::vector<AudioClip> all = game_clips();
  ASSERT_EQ(all.size(), std::size(kClips));
  for (const Expected& e : kClips) {
    const AudioClip& clip = find(all, e.name);
    EXPECT_DOUBLE_EQ(clip.length, e.length) << e.name;
    ASSERT_TRUE(clip.synth) << e.name;
    const std::vector<float> s = samples_of(clip);
    double energy = 0.0;
    float peak = 0.0f;
    for (float v : s) {
      energy += static_cast<double>(v) * v;
      peak = std::max(peak, std::abs(v));
    }
    EXPECT_LE(peak, 1.0f) << e.name;
    EXPECT_GT(std::sqrt(energy / static_cast<double>(s.size())), 0.02) << e.name << " is all but silent";
  }
}

TEST(RenderSynth, OneShotsStartAndEndAtRestAndLoopsHaveNoSeam) {
  const std::vector<AudioClip> all = game_clips();
  for (const Expected& e : kClips) {
    const std::vector<float> s = samples_of(find(all, e.name));
    ASSERT_GT(s.size(), 10u);
    if (!e.loop) {
      EXPECT_LT(std::abs(s.front()), 0.02f) << e.name << " starts with a click";
      EXPECT_LT(std::abs(s.back()), 0.02f) << e.name << " ends with a click";
      continue;
    }
    // Going round, the step from the last sample to the first is no bigger than the steps
    // the clip takes anyway.
    float largest_step = 0.0f;
    for (std::size_t i = 1; i < s.size(); ++i) largest_step = std::max(largest_step, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s.front() - s.back()), largest_step) << e.name << " jumps where it loops";
    // And the synth read past the end carries on from the start.
    const AudioClip& clip = find(all, e.name);
    EXPECT_NEAR(clip.synth(e.length + 0.25), clip.synth(0.25), 1e-4f) << e.name;
  }
}

TEST(RenderSynth, TheSameClipSoundsTheSameEveryTime) {
  const std::vector<float> a = samples_of(find(game_clips(), clips::kExplosion));
  const std::vector<float> b = samples_of(find(game_clips(), clips::kExplosion));
  EXPECT_EQ(a, b);
}

TEST(RenderSynth, HeadlessRunsKnowTheLengthsOfTheRegisteredClips) {
  log::set_console(false);
  Engine engine;
  Audio& audio = engine.emplace_system<Audio>();
  register_game_clips(audio);
  SceneObject& speaker = engine.create_object("Speaker");
  AudioSource& source = speaker.add<AudioSource>(std::string(clips::kBuy));
  AudioSource& music = speaker.add<AudioSource>(std::string(clips::kMenuMusic), true);
  source.play();
  music.play();
  engine.run_for(0.65);
  EXPECT_TRUE(audio.is_playing(clips::kBuy));
  engine.run_for(0.1);
  EXPECT_FALSE(audio.is_playing(clips::kBuy));  // 0.7 s and done
  engine.run_for(9.0);
  EXPECT_TRUE(audio.is_playing(clips::kMenuMusic));  // round again
  EXPECT_EQ(audio.recorder()->play_count(clips::kBuy), 1u);
}

}  // namespace
}  // namespace axle
