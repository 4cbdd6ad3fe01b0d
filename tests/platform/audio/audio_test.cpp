// Audio sources and the master volume, heard through the recording backend: overlapping
// one-shots, volumes as the device would get them, silence on stop, deactivation and
// destroy, and clips that end by their length.
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace axle {
namespace {

// Drives real audio sources inside an engine whose audio system hands its output to a recording
// backend, so the tests can check what a device would have been told. A test starts sounds through
// a source, moves time on with run_frames, then reads three views: the source's own state, the
// system's voices, and the backend's log of starts and live sounds. Time passes by whole frames of
// a sixtieth of a second, so clip lengths translate directly into frame counts. The log is global
// and is therefore cleared before each test.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::set_console(false);
    log::clear();
    // The lengths in seconds decide the frame counts used below: at 60 frames a second a click
    // lasts 6 frames, the engine 60 and the rain 30.
    audio.register_clip({"click", 0.1});
    audio.register_clip({"engine", 1.0});
    audio.register_clip({"rain", 0.5});
  }

  // The engine holds the object, so the returned reference is good only until that object or its
  // parent is destroyed.
  AudioSource& make_source(std::string clip, bool loop = false, SceneObject* parent = nullptr) {
    SceneObject& o = engine.create_object("Speaker", parent);
    return o.add<AudioSource>(std::move(clip), loop);
  }

  // Declaration order matters: members initialise from top to bottom, and the two references below
  // are obtained through this engine.
  Engine engine;
  Audio& audio = engine.emplace_system<Audio>();
  NullAudioBackend& rec = *audio.recorder();
};

TEST_F(AudioTest, OneShotsOverlapTheMainClipAndEachOther) {
  AudioSource& src = make_source("engine", true);
  src.play();
  src.play_one_shot("click");
  engine.run_frames(1);
  src.play_one_shot("click", 0.5f);

  // One frame is shorter than a click, so the first click is still live beside the loop and the
  // second click.
  ASSERT_EQ(rec.live().size(), 3u);
  EXPECT_EQ(rec.play_count("click"), 2u);
  EXPECT_EQ(src.voice_count(), 3u);
  EXPECT_TRUE(src.is_playing());  // the one-shots did not cut the engine loop
  EXPECT_TRUE(rec.plays()[0].loop);
  EXPECT_FALSE(rec.plays()[0].one_shot);
  EXPECT_TRUE(rec.plays()[1].one_shot);
  EXPECT_FALSE(rec.plays()[1].loop);
  EXPECT_FLOAT_EQ(rec.plays()[2].volume, 0.5f);
  // The frame run between the two clicks is what makes their start times differ; without it this
  // strict comparison would fail.
  EXPECT_GT(rec.plays()[2].started_real, rec.plays()[1].started_real);

  // The clicks are short; the loop outlives them.
  engine.run_frames(10);
  // The later click has now had 10 frames, about 0.17 s, against its length of 0.1 s.
  EXPECT_FALSE(rec.is_playing("click"));
  EXPECT_TRUE(rec.is_playing("engine"));
  EXPECT_EQ(src.voice_count(), 1u);
}

TEST_F(AudioTest, PlayRestartsTheMainClipWithoutStackingIt) {
  AudioSource& src = make_source("engine");
  src.play();
  engine.run_frames(30);
  src.play();
  EXPECT_EQ(rec.play_count("engine"), 2u);
  // Asserted rather than expected, because the next line indexes the first voice. No frame has run
  // since the restart, so its position is exactly zero.
  ASSERT_EQ(rec.live().size(), 1u);
  EXPECT_DOUBLE_EQ(audio.voices()[0].position, 0.0);
  engine.run_frames(45);  // 0.75 s after the restart: the first play would have ended by now
  EXPECT_TRUE(src.is_playing());
}

TEST_F(AudioTest, MasterVolumeScalesWhatTheDeviceGets) {
  audio.set_master_volume(0.5f);
  AudioSource& src = make_source("rain", true);
  src.set_volume(0.8f);
  src.play();
  src.play_one_shot("click", 0.5f);
  // The loop gets source times master, 0.8 * 0.5 = 0.4. The one-shot multiplies in its own volume
  // as well: 0.5 * 0.8 * 0.5 = 0.2.
  EXPECT_FLOAT_EQ(rec.plays()[0].volume, 0.4f);
  EXPECT_FLOAT_EQ(rec.plays()[1].volume, 0.2f);

  struct Case {
    float master;
    float rain;
  };
  // Master values outside 0 to 1 are clamped: 3.0 acts as 1.0 and gives 0.8, -1.0 acts as 0. The
  // order counts, since the checks after the loop rely on 0.25 being the last value set.
  for (const Case c :
       {Case{0.0f, 0.0f}, Case{1.0f, 0.8f}, Case{3.0f, 0.8f}, Case{-1.0f, 0.0f}, Case{0.25f, 0.2f}}) {
    audio.set_master_volume(c.master);
    ASSERT_NE(rec.find_live("rain"), nullptr);
    EXPECT_FLOAT_EQ(rec.find_live("rain")->volume, c.rain) << "master " << c.master;
  }
  EXPECT_FLOAT_EQ(audio.master_volume(), 0.25f);
  // A muted master keeps voices playing, only silent; the source's own volume still applies.
  src.set_volume(0.4f);
  // 0.4 from the source times the 0.25 master left by the last case.
  EXPECT_FLOAT_EQ(rec.find_live("rain")->volume, 0.1f);
}

TEST_F(AudioTest, AGroupsVolumeScalesItsSourcesOnlyUnderTheMaster) {
  AudioSource& music = make_source("rain", true);
  music.set_group(1);
  AudioSource& effect = make_source("engine", true);
  music.play();
  effect.play();
  audio.set_group_volume(1, 0.5f);
  EXPECT_FLOAT_EQ(rec.find_live("rain")->volume, 0.5f);
  EXPECT_FLOAT_EQ(rec.find_live("engine")->volume, 1.0f);
  audio.set_master_volume(0.5f);
  // Group and master multiply: 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(rec.find_live("rain")->volume, 0.25f);
  // Out of range, NaN, or a group that does not exist: clamped, silent, ignored.
  audio.set_group_volume(1, 7.0f);
  EXPECT_FLOAT_EQ(audio.group_volume(1), 1.0f);
  audio.set_group_volume(1, std::nanf(""));
  EXPECT_FLOAT_EQ(rec.find_live("rain")->volume, 0.0f);
  // Valid groups run from 0 to kGroups - 1, so this index and -1 fall just outside on either side.
  // Setting them changes nothing, and reading such a group gives full volume.
  audio.set_group_volume(Audio::kGroups, 0.0f);
  audio.set_group_volume(-1, 0.0f);
  EXPECT_FLOAT_EQ(audio.group_volume(Audio::kGroups), 1.0f);
  EXPECT_FLOAT_EQ(rec.find_live("engine")->volume, 0.5f);
  // A source moved into a group is heard at its volume at once, one-shots too.
  effect.set_group(1);
  // Group 1 is still silent from the NaN above, so the move alone takes the playing engine from
  // 0.5 to 0.
  EXPECT_FLOAT_EQ(rec.find_live("engine")->volume, 0.0f);
}

TEST_F(AudioTest, ListenersHearEveryStartUntilTheyStopListening) {
  std::vector<std::string> heard;
  // The callback writes to a local vector by reference, so it must be removed before the test body
  // ends; the audio system outlives that vector.
  const std::size_t id = audio.listen_to_starts([&](std::string_view clip) { heard.emplace_back(clip); });
  AudioSource& src = make_source("engine", true);
  src.play();
  src.play_one_shot("click");
  src.play_one_shot("nothing");  // not registered: no start, nothing heard
  audio.stop_listening(id);
  src.play_one_shot("click");
  EXPECT_EQ(heard, (std::vector<std::string>{"engine", "click"}));
}

TEST_F(AudioTest, PitchFollowsTheSourceAndSetsTheClipsPace) {
  AudioSource& src = make_source("engine");
  src.set_pitch(2.0f);
  src.play();
  EXPECT_FLOAT_EQ(rec.find_live("engine")->pitch, 2.0f);
  // At pitch 2, 29 frames cover about 0.97 s of the one-second clip, just short of its end.
  engine.run_frames(29);
  EXPECT_TRUE(src.is_playing());
  engine.run_frames(1);  // one second of clip at double speed is half a second
  EXPECT_FALSE(src.is_playing());

  src.play();
  src.set_pitch(0.5f);
  EXPECT_FLOAT_EQ(rec.find_live("engine")->pitch, 0.5f);
  // A negative pitch is clamped to zero; clips do not run backwards.
  src.set_pitch(-1.0f);
  EXPECT_FLOAT_EQ(src.pitch(), 0.0f);
}

TEST_F(AudioTest, ANonLoopingClipEndsWithItsLengthOnRealTime) {
  AudioSource& once = make_source("rain");
  AudioSource& looped = make_source("rain", true);
  engine.time().set_scale(0.0f);  // a paused game: sound keeps real time
  once.play();
  looped.play();
  engine.run_frames(29);
  EXPECT_TRUE(once.is_playing());
  engine.run_frames(1);
  EXPECT_FALSE(once.is_playing());
  EXPECT_FALSE(rec.live().empty());
  engine.run_frames(200);
  EXPECT_TRUE(looped.is_playing());
  // The one-shot play has ended, so the first voice is the loop. After 230 frames, about 3.8 s,
  // its position still lies inside the 0.5 s clip, which shows that it wraps instead of growing.
  EXPECT_LT(audio.voices()[0].position, 0.5);

  // Switching looping off while it plays lets the current pass be the last.
  looped.set_loop(false);
  // A full pass is 30 frames, so 31 are enough wherever in the clip the loop happened to be.
  engine.run_frames(31);
  EXPECT_FALSE(looped.is_playing());
  EXPECT_TRUE(rec.live().empty());
}

TEST_F(AudioTest, EveryWayOfSilencingASourceStopsMainClipAndOneShots) {
  struct Case {
    const char* name;
    // Each case gets the engine, the parent and the source, and uses whichever it needs to cause
    // the silence.
    std::function<void(Engine&, SceneObject& parent, AudioSource&)> silence;
  };
  const Case cases[] = {
      {"stop", [](Engine&, SceneObject&, AudioSource& s) { s.stop(); }},
      {"disable", [](Engine&, SceneObject&, AudioSource& s) { s.set_enabled(false); }},
      {"deactivate", [](Engine&, SceneObject&, AudioSource& s) { s.object().set_active(false); }},
      {"deactivate parent", [](Engine&, SceneObject& p, AudioSource&) { p.set_active(false); }},
      {"destroy",
       [](Engine& e, SceneObject&, AudioSource& s) {
         // Destruction is given a frame to take effect, and the source reference must not be used
         // after it. The other cases are checked at once, without a frame.
         e.destroy(s.object());
         e.run_frames(1);
       }},
  };
  for (const Case& c : cases) {
    SceneObject& parent = engine.create_object("Car");
    AudioSource& src = make_source("engine", true, &parent);
    src.play();
    // A one-second clip serves as the one-shot, so the single frame of the destroy case cannot end
    // it by itself.
    src.play_one_shot("engine");
    ASSERT_EQ(rec.live().size(), 2u) << c.name;
    c.silence(engine, parent, src);
    EXPECT_TRUE(rec.live().empty()) << c.name;
    EXPECT_TRUE(audio.voices().empty()) << c.name;
    // Clears away the parent and any source still under it, so the next case starts with no voices
    // or objects left from this one.
    engine.destroy(parent);
    engine.run_frames(1);
  }
}

TEST_F(AudioTest, AnInactiveSourceDoesNotPlayAndPlayOnEnableReplays) {
  SceneObject& o = engine.create_object("Music");
  // Deactivated before the source is added, so that nothing can start until the test activates the
  // object.
  o.set_active(false);
  AudioSource& src = o.add<AudioSource>("rain", true);
  src.set_play_on_enable(true);
  src.play();
  src.play_one_shot("click");
  EXPECT_EQ(rec.plays().size(), 0u);

  o.set_active(true);
  EXPECT_TRUE(src.is_playing());
  o.set_active(false);
  EXPECT_FALSE(src.is_playing());
  o.set_active(true);
  // One start for each activation. The play call made while inactive was dropped, not saved up, or
  // the count would be three.
  EXPECT_EQ(rec.play_count("rain"), 2u);
}

TEST_F(AudioTest, AHeadlessRunKeepsTheRecentStartsAndCountsThemAll) {
  // A headless game that plays for hours writes down every click, tick and loop it starts.
  AudioSource& src = make_source("click");
  // Well past the backend's limit and not a multiple of it, so the kept list has to discard old
  // entries several times over.
  const std::size_t starts = NullAudioBackend::kKeptPlays * 3 + 5;
  for (std::size_t i = 0; i < starts; ++i) src.play_one_shot("click");
  src.play_one_shot("rain");
  EXPECT_EQ(rec.plays().size(), NullAudioBackend::kKeptPlays);
  EXPECT_EQ(rec.plays().back().clip, "rain");
  // The counts per clip are held apart from the trimmed list, so discarded starts still count;
  // clear resets them too.
  EXPECT_EQ(rec.play_count("click"), starts);
  EXPECT_EQ(rec.play_count("rain"), 1u);
  rec.clear();
  EXPECT_EQ(rec.play_count("click"), 0u);
}

TEST_F(AudioTest, AnUnknownClipIsReportedAndNothingPlays) {
  // The two calls use different unregistered names, so each log line can be traced to its own
  // path, play or play_one_shot.
  AudioSource& src = make_source("horn");
  src.play();
  src.play_one_shot("beep");
  EXPECT_FALSE(src.is_playing());
  EXPECT_TRUE(rec.plays().empty());
  EXPECT_TRUE(log::contains("Audio clip \"horn\" is not registered", true));
  EXPECT_TRUE(log::contains("Audio clip \"beep\" is not registered", true));
}

TEST_F(AudioTest, ApplicationPauseHoldsVoicesWhereTheyAre) {
  AudioSource& src = make_source("rain");
  src.play();
  engine.run_frames(10);
  engine.set_application_paused(true);
  EXPECT_TRUE(rec.paused());
  engine.run_frames(100);
  EXPECT_TRUE(src.is_playing());
  engine.set_application_paused(false);
  // 10 frames before the pause and 20 after make the 30 that rain lasts. Had the 100 paused frames
  // counted, the clip would have ended during the pause.
  engine.run_frames(20);
  EXPECT_FALSE(src.is_playing());
}

// Uses no fixture, because the fixture adds the audio system that has to be absent here; the log
// is therefore reset by hand.
TEST(AudioWithoutSystem, ASourceReportsTheMissingSystemOnce) {
  log::set_console(false);
  log::clear();
  Engine engine;
  AudioSource& src = engine.create_object("Lonely").add<AudioSource>("click");
  src.play();
  src.play();
  EXPECT_FALSE(src.is_playing());
  std::size_t reports = 0;
  // Adds one for each line containing the text, so a second report from the second play call would
  // make the total two.
  for (const auto& line : log::lines()) reports += line.text.find("no Audio system") != std::string::npos;
  EXPECT_EQ(reports, 1u);
}

}  // namespace
}  // namespace axle
