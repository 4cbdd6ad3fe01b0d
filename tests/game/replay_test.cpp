// Replays: the file keeps a run exactly and refuses what is not one; a run played back ends
// where it was recorded, and one that does not says how it differs; watching pays nothing;
// a level's best is the quickest clear, kept on disk.
#include "level/Replays.h"
#include "level/RunRecorder.h"
#include "level_fixture.h"
#include "platform/vehicle/autopilot.h"
#include "state/GameConstants.h"
#include "state/SceneIndex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

using level::Replay;
using level::ReplayFrame;
using level::ReplayStep;

Replay sample() {
  Replay r;
  r.content_index = 1;
  r.level_index = 2;
  r.vehicle = 4;
  r.build = "axle test native";
  r.data = "0123456789abcdef-fedcba9876543210";
  r.fixed_phase = 0.01 / 3.0;
  // The virtual clock's frames, whole milliseconds, a pause, frames of any length.
  for (int i = 0; i < 70; ++i) r.frames.push_back({1.0 / 60.0, i < 3 ? 0.0f : 1.0f});
  for (double ms : {16.0, 17.0, 16.0, 250.0, 0.0}) r.frames.push_back({ms / 1000.0, 1.0f});
  r.frames.push_back({0.0123456789, 0.0f});
  r.frames.push_back({0.0123456789, 0.0f});
  // Held controls, the wheel turned either way, the device tilted, every scheme.
  for (int i = 0; i < 200; ++i) {
    ReplayStep s;
    s.held = static_cast<std::uint8_t>(i % 32);
    s.scheme = static_cast<std::uint8_t>((i / 10) % 3);
    s.wheel = (i % 7) * -1000 + 37;
    s.tilt = i > 100 ? 1920 : -5;
    r.steps.push_back(s);
    if (i % 50 == 0) r.steps.push_back(s);  // a repeat
  }
  r.checks = {{1.0f, 2.0f, 3.0f}, {-0.1f, 1e-7f, 1e7f}};
  r.track = {{{1.0f, 0.0f, 2.0f}, {0.7f, 0.0f, 0.7f, 0.0f}}};
  r.outcome = level::ReplayOutcome::Cleared;
  r.clear_steps = 123;
  r.end = {{0.1f, -0.07f, 127.8f}, {0.99f, 0.01f, -0.02f, 0.001f}};
  r.end_velocity = {0.0f, -1e-9f, 3.5f};
  return r;
}

bool same(const Replay& a, const Replay& b) {
  const auto bits = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
  if (a.checks.size() != b.checks.size() || a.track.size() != b.track.size()) return false;
  for (std::size_t i = 0; i < a.checks.size(); ++i)
    if (!bits(a.checks[i], b.checks[i])) return false;
  for (std::size_t i = 0; i < a.track.size(); ++i)
    if (!bits(a.track[i].position, b.track[i].position) || !bits(a.track[i].rotation, b.track[i].rotation)) return false;
  return a.content_index == b.content_index && a.level_index == b.level_index && a.vehicle == b.vehicle &&
         a.build == b.build && a.data == b.data && bits(a.fixed_phase, b.fixed_phase) && a.frames == b.frames &&
         a.steps == b.steps && a.outcome == b.outcome && a.clear_steps == b.clear_steps &&
         bits(a.end.position, b.end.position) && bits(a.end.rotation, b.end.rotation) &&
         bits(a.end_velocity, b.end_velocity);
}

TEST(ReplayFile, KeepsEveryFrameStepAndEndToTheBit) {
  const Replay r = sample();
  const std::string bytes = r.encode();
  std::string error;
  const auto back = Replay::decode(bytes, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_TRUE(same(r, *back));
  // Frames of the virtual clock and held controls repeat: they cost next to nothing.
  EXPECT_LT(bytes.size(), 2000u);
}

TEST(ReplayFile, RefusesWhatIsNoReplayAndEveryCutOfOne) {
  std::string error;
  EXPECT_FALSE(Replay::decode("", &error));
  EXPECT_NE(error.find("not a replay"), std::string::npos) << error;
  EXPECT_FALSE(Replay::decode("AXLE-REPLAY 9\n{}\n", &error));
  EXPECT_NE(error.find("format"), std::string::npos) << error;
  EXPECT_FALSE(Replay::decode("AXLE-REPLAY 1\n{\"format\":1}\n", &error));
  EXPECT_NE(error.find("level_set"), std::string::npos) << error;
  const std::string bytes = sample().encode();
  // A file cut short anywhere is refused with a reason, never read as a shorter run.
  for (std::size_t n = 0; n < bytes.size(); n += 7) {
    error.clear();
    EXPECT_FALSE(Replay::decode(bytes.substr(0, n), &error)) << "cut at " << n;
    EXPECT_FALSE(error.empty());
  }
  // Bytes past the end are no part of it either.
  EXPECT_FALSE(Replay::decode(bytes + "x", &error));
}

class ReplayPlayback : public LevelTest {
 protected:
  level::Replays& replays() { return *level::Replays::of(engine); }
  /// Career level 1 driven to its complete panel by the autopilot; the run it recorded.
  Replay drive_a_clear() {
    start(1, 0);
    car().get<axle::Autopilot>()->driving = true;
    for (int i = 0; i < 60 * 60 && !active("GameplayHud/Complete"); ++i) engine.run_frame(1.0 / 60.0);
    EXPECT_TRUE(active("GameplayHud/Complete"));
    engine.run_frames(2);
    EXPECT_TRUE(replays().last());
    return replays().last() ? *replays().last() : Replay{};
  }
  const level::Replays::Result& play(const Replay& r) {
    std::string why;
    EXPECT_TRUE(replays().play(r, &why)) << why;
    engine.scenes().load(SceneIndex::Gameplay);
    for (int i = 0; i < 60 * 60 && !replays().result(); ++i) engine.run_frame(1.0 / 60.0);
    static const level::Replays::Result none{};
    return replays().result() ? *replays().result() : none;
  }
};

TEST_F(ReplayPlayback, EndsExactlyAsRecordedAndPaysNothingWhileWatched) {
  const Replay run = drive_a_clear();
  ASSERT_EQ(run.outcome, level::ReplayOutcome::Cleared);
  EXPECT_EQ(Prefs::GetInt(PrefKeys::TotalScore), 300);
  EXPECT_EQ(GameConstants::Current_Level(), 1);  // the clear moved it on
  const auto& result = play(run);
  EXPECT_TRUE(result.exact) << result.message;
  EXPECT_NE(result.message.find("cleared in"), std::string::npos) << result.message;
  EXPECT_TRUE(active("GameplayHud/ReplayPanel"));
  // Watched, the clear paid and advanced nothing, and the level stayed the one played.
  EXPECT_EQ(Prefs::GetInt(PrefKeys::TotalScore), 300);
  EXPECT_EQ(Prefs::GetInt(PrefKeys::LevelsCareer), 1);
  EXPECT_EQ(GameConstants::Current_Level(), 1);
  // Played for real from the replay's panel: the level replayed, not the next one.
  click("GameplayHud/ReplayPanel/Card/Play");
  engine.run_frames(2);
  EXPECT_FALSE(replays().watching());
  EXPECT_EQ(text("GameplayHud/Level/Number"), "1");
}

TEST_F(ReplayPlayback, SaysHowARunThatDivergesDiffers) {
  Replay run = drive_a_clear();
  ASSERT_GT(run.steps.size(), 200u);
  // Let go of the pedal for a second early on: the car falls behind its recorded self.
  for (std::size_t i = 100; i < 150; ++i) run.steps[i].held &= static_cast<std::uint8_t>(~ReplayStep::kGas);
  const auto& result = play(run);
  EXPECT_FALSE(result.exact);
  EXPECT_NE(result.message.find("from where the recording had it"), std::string::npos) << result.message;
}

TEST_F(ReplayPlayback, RefusesARunOfOtherData) {
  Replay run = drive_a_clear();
  run.data = "0000000000000000-0000000000000000";
  std::string why;
  EXPECT_FALSE(replays().play(run, &why));
  EXPECT_NE(why.find("other game data"), std::string::npos) << why;
}

TEST(ReplayBest, IsTheQuickestClearKeptOnDisk) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "axle-replay-best-test";
  std::filesystem::remove_all(dir);
  {
    axle::Engine engine;
    level::Replays replays(engine, dir);
    Replay run = sample();
    run.data = level::data_digest(run.content_index, run.level_index);
    run.clear_steps = 900;
    EXPECT_TRUE(replays.keep(run));
    run.clear_steps = 1000;
    EXPECT_FALSE(replays.keep(run));  // slower: the best stays
    run.outcome = level::ReplayOutcome::Failed;
    run.clear_steps = 10;
    EXPECT_FALSE(replays.keep(run));  // no clear
    EXPECT_DOUBLE_EQ(*replays.best_seconds(1, 2), 18.0);
    run.outcome = level::ReplayOutcome::Cleared;
    run.clear_steps = 800;
    EXPECT_TRUE(replays.keep(run));
    EXPECT_TRUE(std::filesystem::exists(replays.last_file()));
  }
  axle::Engine engine;
  level::Replays again(engine, dir);
  EXPECT_DOUBLE_EQ(again.best_seconds(1, 2).value_or(0.0), 16.0);
  EXPECT_FALSE(again.best_seconds(1, 3));
  std::filesystem::remove_all(dir);
}

}  // namespace
