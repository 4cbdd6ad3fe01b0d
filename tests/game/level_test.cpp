// The driving level's loader, outcome, controls and start: the level and vehicle chosen, the
// vehicle held one real second, coins and progress of a clear and where Next leads, the two
// restarts, the camera cycle, the remembered steering scheme, the gear, pause and the
// dressing by mode; and what a damaged save does.
#include "level_fixture.h"

#include "game_fixture.h"

#include "kit/vehicles.h"
#include "level/drive_controls.h"
#include "level/CourseRoot.h"
#include "level/LevelInstantiate.h"
#include "platform/audio/audio.h"
#include "platform/ui/graphics.h"
#include "state/LevelModes.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/vehicle_controller.h"
#include "state/GameConstants.h"
#include "state/SceneIndex.h"

#include <glm/geometric.hpp>

#include <limits>

namespace {

using axle::log::contains;

TEST_F(LevelTest, TheChosenLevelIsActivatedAndTheVehiclePlacedOnItsSpawnAndHeldOneRealSecond) {
  const int built_before = level::CourseRoot::built;
  start(1, 4, [] { Prefs::SetInt(PrefKeys::SpecialCarSelected, 3); }, /*first_ever=*/true);
  // Only the played course is built, and only its root is active.
  EXPECT_EQ(level::CourseRoot::built - built_before, 1);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(active("Levels/Career/Level0" + std::to_string(i + 1)), i == 4) << i;
  EXPECT_FALSE(active("Levels/Timer/Level05"));
  int live = 0;
  for (const auto& t : GamePlay::Instance->SpecialCars) live += t->object().active_self() ? 1 : 0;
  EXPECT_EQ(live, 1);
  EXPECT_EQ(GameConstants::SpecialCurrentCar, 3);
  EXPECT_EQ(GamePlay::Instance->FollowCam()->target(), &car().transform());
  EXPECT_TRUE(contains("SpecialCar"));
  const axle::Vec3 spawn = find("Levels/Career/Level05/SpawnPoint")->transform().position();
  EXPECT_LT(glm::length(car().transform().position() - spawn), 0.01f);

  // The objective panel holds the game; the vehicle is free after one real second anyway.
  EXPECT_TRUE(active("GameplayHud/Objective"));
  EXPECT_TRUE(body().is_kinematic());
  run(0.9);
  EXPECT_TRUE(body().is_kinematic());
  run(0.2);
  EXPECT_FALSE(body().is_kinematic());
  EXPECT_EQ(engine.time().scale(), 0.0f);

  // The lighting copy: career leaves its lamps off.
  auto* lights = find("GameManager")->get<LevelInstantiate>();
  ASSERT_TRUE(lights->careerPointLights);
  EXPECT_FALSE(lights->careerPointLights->child(0).active_self());
}

// What one mode switches on when its level starts. The mode is the index used by start() and by
// the array of lamp holders in the test, so the order there must stay timer, career, night, rain.
struct Dressing {
  int mode;
  bool sun, moon, front_lights, rain, timer_panel;
  const char* sky;
  bool wet = false;  // the tyres grip less
};
class LevelDressing : public LevelTest, public ::testing::WithParamInterface<Dressing> {};

TEST_P(LevelDressing, EachModeDressesItsLevel) {
  const Dressing d = GetParam();
  start(d.mode, 0);
  EXPECT_EQ(active("Sun"), d.sun);
  EXPECT_EQ(active("Moon"), d.moon);
  EXPECT_EQ(active(car().name() + "/FrontLights"), d.front_lights);
  EXPECT_EQ(active("Main Camera/Rain"), d.rain);
  EXPECT_EQ(active("GameplayHud/Timer"), d.timer_panel);
  EXPECT_EQ(ui().material->main_texture, d.sky);
  EXPECT_EQ(engine.get<axle::Audio>()->is_playing("rain"), d.rain);
  EXPECT_EQ(car().get<axle::VehicleController>()->tuning().grip < kit::store_vehicles()[0].grip, d.wet);
  auto* lights = find("GameManager")->get<LevelInstantiate>();
  const axle::Ref<axle::SceneObject> holders[] = {lights->timerPointLights, lights->careerPointLights,
                                                  lights->nightPointLights, lights->rainPointsLights};
  ASSERT_TRUE(holders[d.mode]);
  EXPECT_EQ(holders[d.mode]->child(0).active_self(), !d.sun);
}
INSTANTIATE_TEST_SUITE_P(Modes, LevelDressing,
                         ::testing::Values(Dressing{.mode = 0, .sun = true, .moon = false, .front_lights = false, .rain = false, .timer_panel = true, .sky = "sky/day"},
                                           Dressing{.mode = 1, .sun = true, .moon = false, .front_lights = false, .rain = false, .timer_panel = false, .sky = "sky/day"},
                                           Dressing{.mode = 2, .sun = false, .moon = true, .front_lights = true, .rain = false, .timer_panel = false, .sky = "sky/night"},
                                           Dressing{.mode = 3, .sun = false, .moon = true, .front_lights = true, .rain = true, .timer_panel = false, .sky = "sky/storm", .wet = true}));

// A clear's starting state (mode, level, stored progress, rewarded try) and what must follow.
// Levels count from 0 while progress counts cleared levels, so a progress equal to the level means
// that level is the next one to clear.
struct Clear {
  const char* name;
  int mode, level, progress;
  bool rewarded_try;
  int coins, progress_after, level_after, next_scene;
  const char* unlocked;  // the next mode's key, written by the clear itself (then Next), or null
};
class LevelClear : public LevelTest, public ::testing::WithParamInterface<Clear> {};

TEST_P(LevelClear, OnCompletePaysAdvancesAndOnNextLeads) {
  const Clear c = GetParam();
  const auto* mode = LevelModes::BySelectedMode(c.mode);
  start(c.mode, c.level, [&] {
    Prefs::SetInt(mode->progress_key, c.progress);
    Prefs::SetInt(PrefKeys::RewardedLevelPlay, c.rewarded_try ? 1 : 0);
  });
  const auto expect_unlocks = [&](const char* when) {
    for (const auto& m : LevelModes::kModes) {
      if (m.unlocks_key.empty()) continue;
      const bool written = c.unlocked && m.unlocks_key == c.unlocked;
      EXPECT_EQ(Prefs::GetInt(m.unlocks_key), written ? 1 : 0) << m.unlocks_key << " " << when;
    }
  };
  ui().OnComplete();
  EXPECT_EQ(Prefs::GetInt(PrefKeys::TotalScore), c.coins);
  EXPECT_EQ(Prefs::GetInt(mode->progress_key), c.progress_after);
  EXPECT_EQ(GameConstants::Current_Level(), c.level_after);
  EXPECT_EQ(Prefs::GetInt(PrefKeys::RewardedLevelPlay), 0);
  EXPECT_TRUE(active("GameplayHud/Complete"));
  EXPECT_EQ(find("GameplayHud/Complete/Card/Score")->get<axle::Text>()->text, "300");
  EXPECT_EQ(engine.time().scale(), c.rewarded_try ? 1.0f : 0.0f);
  // Passing a mode's last level opens the next mode with the clear, so Home from the complete
  // panel, or the game ending there, keeps it.
  expect_unlocks("after the clear");
  click("GameplayHud/Complete/Card/Next");
  EXPECT_EQ(scene_after_frames(), c.next_scene);
  expect_unlocks("after Next");
}
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelClear,
    ::testing::Values(
        Clear{"LastCareerLevelUnlocksNight", 1, 4, 4, false, 300, 5, 5, SceneIndex::MainMenu, "NightInteractible"},
        Clear{"ReplayRaisesProgressByOne", 1, 1, 3, false, 300, 4, 2, SceneIndex::Gameplay, nullptr},
        Clear{"AboveTheProgressPaysOnly", 2, 3, 1, false, 300, 1, 3, SceneIndex::Gameplay, nullptr},
        Clear{"RewardedTryPaysNothing", 3, 6, 2, true, 0, 2, 6, SceneIndex::MainMenu, nullptr},
        Clear{"LastTimerLevelUnlocksNothing", 0, 39, 39, false, 300, 40, 40, SceneIndex::MainMenu, nullptr},
        Clear{"LastNightLevelUnlocksRain", 2, 9, 9, false, 300, 10, 10, SceneIndex::MainMenu, "RainInteractible"},
        Clear{"LastRainLevelUnlocksTimer", 3, 19, 19, false, 300, 20, 20, SceneIndex::MainMenu, "TimerInteractible"},
        Clear{"AReplayRaisingProgressToTheCountUnlocksNothing", 1, 0, 4, false, 300, 5, 1, SceneIndex::Gameplay, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Off the road the grass goes on as far as the eye goes, and so does the ground: a vehicle that
// wanders far from the course stays on it rather than sinking through it.
TEST_F(LevelTest, TheGrassHoldsTheVehicleFarFromTheCourse) {
  start(1, 3);
  run(1.2);  // the vehicle is let go
  // Two points on opposite sides of the course, each a metre up, so the vehicle has to land on
  // something.
  for (const axle::Vec3 at : {axle::Vec3(150.0f, 1.0f, 50.0f), axle::Vec3(-400.0f, 1.0f, -300.0f)}) {
    car().transform().set_position(at);
    // Clears the motion left from the pass before, so the vehicle drops where it was put.
    body().set_velocity(axle::Vec3(0.0f));
    run(3.0);
    // Three seconds of free fall would take it tens of metres down, so staying above -0.5 means
    // that the ground held it.
    EXPECT_GT(car().transform().position().y, -0.5f) << at.x << ", " << at.z;
  }
}

TEST_F(LevelTest, TheClearEventReportsTheProgressBeforeTheClear) {
  // The clear raises night progress from 0 to 1, so the 0 at the end of the logged name shows that
  // the value was taken before the raise.
  start(2, 0, [] { Prefs::SetInt(PrefKeys::LevelsNight, 0); });
  ui().OnComplete();
  EXPECT_TRUE(contains("LevelCLearDummyNight0"));
}

// A restart from the complete panel replays the level just cleared, whether or not the
// clear moved "Current Level" on (it used to step back a level, to -1 from the first).
struct Restart {
  const char* name;
  // The level counts from 0, and progress is the career progress stored before the clear. Together
  // with the flag below they decide whether the clear moves Current Level on.
  int level, progress;
  bool rewarded_try;
};
class CompleteRestart : public LevelTest, public ::testing::WithParamInterface<Restart> {};

TEST_P(CompleteRestart, ReplaysTheLevelJustPlayed) {
  const Restart r = GetParam();
  start(1, r.level, [&] {
    Prefs::SetInt(PrefKeys::LevelsCareer, r.progress);
    Prefs::SetInt(PrefKeys::RewardedLevelPlay, r.rewarded_try ? 1 : 0);
  });
  ui().OnComplete();
  click("GameplayHud/Complete/Card/Restart");
  EXPECT_EQ(scene_after_frames(), SceneIndex::Gameplay);
  EXPECT_EQ(GameConstants::Current_Level(), r.level);
  EXPECT_TRUE(active("Levels/Career/Level0" + std::to_string(r.level + 1)));
}
INSTANTIATE_TEST_SUITE_P(Cases, CompleteRestart,
                         ::testing::Values(Restart{"AfterAnAdvancingClear", 2, 2, false},
                                           Restart{"AfterARewardedTryOfTheFirstLevel", 0, 0, true},
                                           Restart{"AfterAClearAboveTheProgress", 3, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelTest, RestartReplaysTheSameLevelAndClearsTheAdFlag) {
  start(1, 2);
  CarHandler::isShowingAd = true;
  click("GameplayHud/Pause");
  click("GameplayHud/PausePanel/Card/Restart");
  EXPECT_FALSE(CarHandler::isShowingAd);
  EXPECT_EQ(scene_after_frames(), SceneIndex::Gameplay);
  EXPECT_EQ(GameConstants::Current_Level(), 2);
}

// A damaged or edited save: out-of-range values are kept inside their arrays for this run,
// with one error line, and the save itself is left as it is.
struct Damaged {
  const char* name;
  // The stored values go into the save, and the played and driven ones are the indices the run
  // must use instead.
  int mode, stored_level, played_level, stored_car, driven_car;
  const char* error;
};
class DamagedSave : public LevelTest, public ::testing::WithParamInterface<Damaged> {};

TEST_P(DamagedSave, IsClampedForTheRunAndLeftAsItIs) {
  const Damaged d = GetParam();
  Prefs::SetInt(PrefKeys::Obj, 1);
  Prefs::SetInt(PrefKeys::SpecialCarSelected, d.stored_car);
  ASSERT_TRUE(content::boot_level(engine, d.mode, 0));
  // The level is damaged after the boot with level 0, and the scene is then loaded again so that
  // it starts from the damaged value.
  GameConstants::Current_Level(d.stored_level);
  engine.scenes().load(SceneIndex::Gameplay);
  engine.run_frames(3);
  EXPECT_EQ(GameConstants::SpecialCurrentCar, d.driven_car);
  // The save still holds the damaged numbers although the run uses others, so clamping must not
  // write back.
  EXPECT_EQ(Prefs::GetInt(PrefKeys::SpecialCarSelected), d.stored_car);
  EXPECT_EQ(GameConstants::Current_Level(), d.stored_level);
  // The display counts from 1: a stored 99 is played as index 4 and shown as "5".
  EXPECT_EQ(find("GameplayHud/Level/Number")->get<axle::Text>()->text, std::to_string(d.played_level + 1));
  EXPECT_TRUE(contains(d.error, true));
  ui().OnComplete();  // pays the award of a level that exists
  EXPECT_EQ(Prefs::GetInt(PrefKeys::TotalScore), 300);
}
// Values past the end go to the last entry and negative ones to the first: level 99 of career
// becomes 4, level -3 becomes 0, vehicle 40 becomes 14 and vehicle -2 becomes 0. Each case damages
// one value and leaves the other valid, so the error line can be tied to it.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSave,
    ::testing::Values(Damaged{"LevelPastTheMode", 1, 99, 4, 0, 0, "Current Level 99 is not a level of this mode"},
                      Damaged{"NegativeLevel", 2, -3, 0, 0, 0, "Current Level -3 is not a level of this mode"},
                      Damaged{"VehiclePastTheStore", 1, 1, 1, 40, 14, "SpecialCarSelected 40 is not a vehicle"},
                      Damaged{"NegativeVehicle", 3, 0, 0, -2, 0, "SpecialCarSelected -2 is not a vehicle"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelTest, ASelectedModeOfNoLevelSetShowsNoLevelButTheVehicleAndHomeStillWork) {
  start(1, 0);
  Prefs::SetInt(PrefKeys::SelectedMode, 7);
  engine.scenes().load(SceneIndex::Gameplay);
  engine.run_frames(3);
  for (const auto& t : GamePlay::Instance->careerLvls) EXPECT_FALSE(t->object().active_self());
  EXPECT_FALSE(find("GameManager")->get<LevelInstantiate>()->careerPointLights);
  EXPECT_TRUE(car().active_self());
  EXPECT_EQ(GamePlay::Instance->FollowCam()->target(), &car().transform());
  click("GameplayHud/Pause");
  click("GameplayHud/PausePanel/Card/Home");
  EXPECT_EQ(scene_after_frames(), SceneIndex::MainMenu);
}

TEST_F(LevelTest, TheCameraCyclesThroughItsThreeSettingsAndNeverBackToTheStart) {
  start(1, 0);
  axle::FollowCamera& cam = *GamePlay::Instance->FollowCam();
  EXPECT_FLOAT_EQ(cam.distance(), 1.48f);
  EXPECT_FLOAT_EQ(cam.height(), 4.93f);
  const float expected[][2] = {{3, 15}, {4, 10}, {3, 8}, {3, 15}};
  for (const auto& e : expected) {
    click("GameplayHud/Camera");
    EXPECT_FLOAT_EQ(cam.distance(), e[0]);
    EXPECT_FLOAT_EQ(cam.height(), e[1]);
  }
}

TEST_F(LevelTest, TheSteeringSchemeIsRememberedIntoTheNextLevel) {
  start(1, 0);
  EXPECT_EQ(axle::steering_scheme(axle::steering_switches()), axle::SteeringScheme::Buttons);
  click("GameplayHud/Steering");
  EXPECT_EQ(Prefs::GetInt(PrefKeys::ControlSwitch), 1);
  EXPECT_EQ(GameConstants::controls, 1);
  engine.scenes().load(SceneIndex::Gameplay);
  engine.run_frames(3);
  EXPECT_EQ(axle::steering_scheme(axle::steering_switches()), axle::SteeringScheme::Wheel);
  EXPECT_TRUE(active("DriveControls/Wheel/Grip"));
  EXPECT_FALSE(active("DriveControls/Steering/Left"));
  click("GameplayHud/Steering");
  EXPECT_EQ(Prefs::GetInt(PrefKeys::ControlSwitch), 0);
  EXPECT_EQ(axle::steering_scheme(axle::steering_switches()), axle::SteeringScheme::Buttons);
}

TEST_F(LevelTest, TheGearSwapsPedalsKnobsMarksLightsAndTheBeep) {
  start(1, 0);
  const auto drive_side = [&](bool on) {
    EXPECT_EQ(active("DriveControls/Pedals/Drive"), on);
    EXPECT_EQ(active("DriveControls/Pedals/Gear/DNob"), on);
    EXPECT_EQ(active("DriveControls/Pedals/Gear/DriveMark"), on);
    EXPECT_EQ(active("DriveControls/Pedals/Reverse"), !on);
    EXPECT_EQ(active("DriveControls/Pedals/Gear/RNob"), !on);
    EXPECT_EQ(active("DriveControls/Pedals/Gear/ReverseMark"), !on);
    EXPECT_EQ(rules().carReverseLightL->active_self(), !on);
    EXPECT_EQ(rules().carReverseLightR->active_self(), !on);
    EXPECT_EQ(engine.get<axle::Audio>()->is_playing("reverse_beep"), !on);
  };
  drive_side(true);
  click("DriveControls/Pedals/Gear");
  EXPECT_EQ(GameConstants::DriveOrReverse, 1);
  EXPECT_TRUE(find("DriveControls")->get<level::DriveControls>()->holds().reverse);
  drive_side(false);
  click("DriveControls/Pedals/Gear");
  EXPECT_EQ(GameConstants::DriveOrReverse, 0);
  drive_side(true);
}

// Each held control grows while the thumb is on it and goes back to its resting size: the
// drive pedal 1.35 and 1.2, the reverse pedal 1.7 and 1.3, the steering buttons 1.3 and 1.
TEST_F(LevelTest, PressEffectsSetTheirScales) {
  start(1, 0);
  struct Case {
    const char* control;
    float held, resting;
  };
  const Case cases[] = {{"DriveControls/Pedals/Drive", 1.35f, 1.2f},
                        {"DriveControls/Steering/Right", 1.3f, 1.0f},
                        {"DriveControls/Steering/Left", 1.3f, 1.0f},
                        {"DriveControls/Pedals/Reverse", 1.7f, 1.3f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    if (std::string_view(c.control).ends_with("Reverse")) click("DriveControls/Pedals/Gear");
    const axle::SceneObject& o = *find(c.control);
    EXPECT_EQ(o.transform().local_scale(), axle::Vec3(c.resting));
    press(c.control);
    EXPECT_EQ(o.transform().local_scale(), axle::Vec3(c.held));
    release(c.control);
    EXPECT_EQ(o.transform().local_scale(), axle::Vec3(c.resting));
  }
}

TEST_F(LevelTest, PauseStopsTimeAndMutesAndResumeRestoresBoth) {
  start(3, 0, [] { Prefs::SetFloat(PrefKeys::Sound, 1.0f); });
  auto& audio = *engine.get<axle::Audio>();
  EXPECT_TRUE(audio.is_playing("rain"));
  click("GameplayHud/Pause");
  EXPECT_TRUE(active("GameplayHud/PausePanel"));
  EXPECT_EQ(engine.time().scale(), 0.0f);
  EXPECT_EQ(audio.master_volume(), 0.0f);
  EXPECT_FALSE(audio.is_playing("rain"));
  click("GameplayHud/PausePanel/Card/Resume");
  EXPECT_FALSE(active("GameplayHud/PausePanel"));
  EXPECT_EQ(engine.time().scale(), 1.0f);
  EXPECT_EQ(audio.master_volume(), 1.0f);
  EXPECT_TRUE(audio.is_playing("rain"));
}

// A mode's progress at the ends of the int range (a damaged or edited save): a raise at the
// limit leaves it there rather than wrapping round to a negative number, and a negative one
// reads as 0 (the first level open), with one error line, and is left in the store as it is
// until a clear raises it.
constexpr int kIntMax = std::numeric_limits<int>::max();
struct ProgressEnd {
  const char* name;
  int mode, level, stored;
  bool dummy_reward;  // the fail panel's dummy reward in place of a clear
  int progress_after, level_after;
  const char* error;
};
void PrintTo(const ProgressEnd& p, std::ostream* os) { *os << p.name; }
class ProgressAtTheEnds : public LevelTest, public ::testing::WithParamInterface<ProgressEnd> {};

TEST_P(ProgressAtTheEnds, StopsAtTheLimitAndReadsNegativeAsZero) {
  const ProgressEnd p = GetParam();
  const auto* mode = LevelModes::BySelectedMode(p.mode);
  start(p.mode, p.level, [&] { Prefs::SetInt(mode->progress_key, p.stored); });
  if (p.dummy_reward) {
    ui().dummyReward();
  } else {
    ui().OnComplete();
    EXPECT_EQ(Prefs::GetInt(PrefKeys::TotalScore), 300);
  }
  EXPECT_EQ(Prefs::GetInt(mode->progress_key), p.progress_after);
  EXPECT_EQ(GameConstants::Current_Level(), p.level_after);
  if (p.error) {
    EXPECT_EQ(errors_containing(p.error), 1);
  }
}
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressAtTheEnds,
    ::testing::Values(ProgressEnd{"AClearAtTheLimit", 1, 0, kIntMax, false, kIntMax, 1, nullptr},
                      ProgressEnd{"TheDummyRewardAtTheLimit", 0, 3, kIntMax, true, kIntMax, 3, nullptr},
                      ProgressEnd{"AClearOfTheFirstLevelFromANegativeProgress", 1, 0, -7, false, 1, 1,
                                  "LevelsCareer -7 is not a level of this mode"},
                      ProgressEnd{"AClearOfALaterLevelFromANegativeProgress", 2, 2, -1, false, -1, 2,
                                  "LevelsNight -1 is not a level of this mode"},
                      ProgressEnd{"TheDummyRewardFromANegativeProgress", 0, 0,
                                  std::numeric_limits<int>::min(), true, 1, 0,
                                  "Levels -2147483648 is not a level of this mode"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelTest, HomeLeadsToTheMenuAndEndsARewardedTry) {
  start(1, 0, [] { Prefs::SetInt(PrefKeys::RewardedLevelPlay, 1); });
  click("GameplayHud/Pause");
  click("GameplayHud/PausePanel/Card/Home");
  EXPECT_TRUE(GameConstants::isHomePressed);
  EXPECT_EQ(Prefs::GetInt(PrefKeys::RewardedLevelPlay), 0);
  EXPECT_EQ(scene_after_frames(), SceneIndex::MainMenu);
}

}  // namespace
