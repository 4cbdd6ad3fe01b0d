// The run rules (finish, mine, hurdle, lives, ramp checkpoints, turntables, respawn), the
// timer countdown (and the level lost when it runs out), the objective typer, the course
// props and the rewarded offers' rewards, in a real driving level.
#include "level_fixture.h"

#include "ads/MediationManager.h"
#include "level/courses.h"
#include "level/BrakeLight.h"
#include "level/ExplosionPartiales.h"
#include "level/FinishCelebration.h"
#include "level/RedPipeHurdles.h"
#include "level/Rotation.h"
#include "level/StopHurdle.h"
#include "level/TextTyper.h"
#include "level/TimerGameOverLogic.h"
#include "platform/ads_sdk/ad_network.h"
#include "platform/analytics_sdk/analytics.h"
#include "platform/audio/audio.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/device/vibration.h"
#include "platform/fx/animation.h"
#include "platform/fx/animator.h"
#include "platform/fx/particle_effect.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_driver.h"
#include "state/GameConstants.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace {

// The count is a running total for the engine, so the tests compare it with exact numbers: a
// second contact that did anything would show as 2 instead of 1.
std::uint64_t vibrations(axle::Engine& e) { return e.get<axle::Vibration>()->count(); }

// The handler is called directly, without driving the car there. The panel is checked on both
// sides of the two-second wait: at 1.9 s it is still closed, at 1.9 + 0.15 = 2.05 s it is open.
TEST_F(LevelTest, TheFinishFreezesTheVehicleAtOnceAndClearsTwoSecondsLaterOnlyOnce) {
  start(1, 0);
  run(1.1);
  axle::SceneObject& finish = *find("Levels/Career/Level01/Finish");
  rules().on_trigger_enter(finish);
  EXPECT_TRUE(body().is_kinematic());
  EXPECT_EQ(vibrations(engine), 1u);
  // The first contact takes the tag off the finish, and the repeated contact at the end of the
  // test relies on that: the handler goes by tag.
  EXPECT_EQ(finish.tag(), "Untagged");
  run(1.9);
  EXPECT_FALSE(active("GameplayHud/Complete"));
  run(0.15);
  EXPECT_TRUE(active("GameplayHud/Complete"));
  rules().on_trigger_enter(finish);  // the tag is gone: nothing more
  EXPECT_EQ(vibrations(engine), 1u);
}

// Held by the physics at once, as the rule says, but not frozen: the celebration rolls it on
// the way it was going, braking evenly, to a stop before the panel comes; confetti flies.
TEST_F(LevelTest, TheFinishRollsTheVehicleToAStopAlongItsWayBeforeThePanel) {
  start(1, 0);
  run(1.1);
  axle::SceneObject& finish = *find("Levels/Career/Level01/Finish");
  auto& party = *finish.get<level::FinishCelebration>();
  // Taken before the crossing, as a direction to measure along: the dot products below give how
  // far the car has rolled on this heading, whatever it does sideways or in height.
  const axle::Vec3 ahead = car().transform().forward();
  body().set_velocity(ahead * 15.0f);
  const axle::Vec3 from = car().transform().position();
  rules().on_trigger_enter(finish);
  EXPECT_TRUE(body().is_kinematic());
  EXPECT_TRUE(party.confetti->is_alive());
  run(0.5);
  // Half a second at an unbraked 15 m/s would be 7.5 m, so 3 m leaves room for the braking and
  // still tells a roll from a car frozen on the spot.
  const float early = glm::dot(car().transform().position() - from, ahead);
  EXPECT_GT(early, 3.0f);  // well on its way, not frozen where it crossed
  run(1.4);
  EXPECT_NEAR(party.RollDistance(15.0f), party.farthest, 1e-4f);  // fast: cut short this side of the bar
  const axle::Vec3 stop = car().transform().position();
  // The roll has to be over by 1.9 s, before the panel. The distance along the heading and the
  // straight-line distance must both equal RollDistance; a drift to the side would make the second
  // longer than the first.
  EXPECT_NEAR(glm::dot(stop - from, ahead), party.RollDistance(15.0f), 0.05f);
  EXPECT_NEAR(glm::length(stop - from), party.RollDistance(15.0f), 0.05f);  // straight on
  EXPECT_FALSE(active("GameplayHud/Complete"));
  run(0.15);
  EXPECT_TRUE(active("GameplayHud/Complete"));
  // Compared exactly, without a tolerance: between 1.9 s and 2.05 s the car may not move at all,
  // so the panel opens over a vehicle that stands.
  EXPECT_EQ(car().transform().position(), stop);
}

// A hurdle is a collision, while mines, checkpoints and the finish are triggers. The fail panel is
// due one second after the hit, so it is looked for at 0.95 s and again at 1.05 s.
TEST_F(LevelTest, AHurdleTakesTheLifeAndFailsASecondLaterAndASecondHitDoesNothing) {
  start(1, 0);
  axle::SceneObject& hurdle = tagged("Hurdles");
  auto& tip = hurdle.add<axle::Animator>(axle::Motion::Tip, 1.0f, 80.0f);
  // Switched off first, so that finding it enabled after the contact shows that the hit itself set
  // the hurdle tipping.
  tip.set_enabled(false);
  rules().on_collision_enter(hurdle);
  EXPECT_EQ(CarHandler::lives, 0);
  EXPECT_TRUE(CarHandler::isShowingAd);
  EXPECT_TRUE(tip.enabled());
  EXPECT_EQ(vibrations(engine), 1u);
  rules().on_collision_enter(hurdle);
  EXPECT_EQ(vibrations(engine), 1u);
  run(0.95);
  EXPECT_FALSE(active("GameplayHud/Fail"));
  run(0.1);
  EXPECT_TRUE(active("GameplayHud/Fail/Offers"));
  EXPECT_FALSE(active("GameplayHud/Fail/NoVideo"));
  EXPECT_TRUE(body().is_kinematic());
}

// Checkpoints work in pairs: the first sets onRamp, the second clears it. The same hurdle is hit
// in between and afterwards, so the flag alone decides whether it costs the life.
TEST_F(LevelTest, RampCheckpointsMakeHurdlesHarmlessUntilTheNextOne) {
  start(1, 0);
  axle::SceneObject& hurdle = tagged("Hurdles");
  axle::SceneObject& first = tagged("RampCP");
  axle::SceneObject& second = tagged("RampCP");
  first.transform().set_position(axle::Vec3(3.0f, 1.0f, 20.0f));
  rules().on_trigger_enter(first);
  EXPECT_TRUE(rules().onRamp);
  EXPECT_FALSE(first.active_self());
  // The handler keeps the checkpoint's transform itself, although the object has just been
  // deactivated; a respawn later reads the place from it.
  EXPECT_EQ(rules().rampCp.get(), &first.transform());
  rules().on_collision_enter(hurdle);
  EXPECT_EQ(CarHandler::lives, 1);
  EXPECT_EQ(vibrations(engine), 0u);
  rules().on_trigger_enter(second);
  EXPECT_FALSE(rules().onRamp);
  rules().on_collision_enter(hurdle);
  EXPECT_EQ(CarHandler::lives, 0);
}

// Both waits start at the same moment and run independently: the hurdle's ends at 1 s, the mine's
// at 2 s. The first panel is seen at 1.05 s and closed, and the second at 2.05 s can then only be
// the mine's.
TEST_F(LevelTest, AMineFailsTwoSecondsLaterEvenAfterAHurdleTookTheLife) {
  start(1, 0);
  rules().on_collision_enter(tagged("Hurdles"));
  rules().on_trigger_enter(tagged("Mine"));
  run(1.05);
  EXPECT_TRUE(active("GameplayHud/Fail"));
  ui().OnResume();  // closes the panel; the mine's own fail is still to come
  EXPECT_FALSE(active("GameplayHud/Fail"));
  run(1.0);
  EXPECT_TRUE(active("GameplayHud/Fail"));
}

// A run ends one way: whichever of the finish and a loss comes first stands (the other's
// panel never opens over it), and a watched revive takes the loss back, so the finish counts
// again.
class LevelOutcome : public LevelTest {
 protected:
  // Needs the fail panel open. It waits up to 600 frames for a rewarded video, presses Revive,
  // lets the video run up to 900 frames until the reward is earned, and closes it. The loops
  // simply end when their frames run out, so a video that did not come is caught by the ASSERT on
  // the screen. A failed ASSERT leaves this helper, not the calling test.
  void revive() {
    auto ready = [] {
      // The manager or its ad may not exist yet in the first frames; either counts as not ready,
      // and the loop goes on.
      auto ad = MediationManager::instance ? MediationManager::instance->_rewardedAd() : nullptr;
      return ad && ad->can_show_ad();
    };
    for (int i = 0; i < 600 && !ready(); ++i) engine.run_frame(axle::kHeadlessFrame);
    ui().OnClickReviveButton();
    auto* network = engine.get<axle::ads::AdNetwork>();
    ASSERT_TRUE(network->screen().showing);
    for (int i = 0; i < 900 && !network->screen().reward_earned; ++i) engine.run_frame(axle::kHeadlessFrame);
    network->close_ad();
    // The panel is not expected to go in the very frame the video closes; a quarter of a second is
    // allowed for the reward to reach the game.
    run(0.25);
    ASSERT_FALSE(active("GameplayHud/Fail"));
  }
  // Looked up on each call, not kept, because a restart loads the level again. It is valid just in
  // the first career level; the timer test finds its own finish.
  axle::SceneObject& finish() { return *find("Levels/Career/Level01/Finish"); }
};

// The second contact comes 0.5 s after the first, and 3 s more are run. That outlasts the longest
// wait of 2 s, so a second outcome that wrongly counted would have opened its panel or paid its
// coins by the time of the checks.
TEST_F(LevelOutcome, WhatEndsTheRunFirstStands) {
  struct Case {
    const char* name;
    const char* first;   // "Mine", "Hurdles" or "Finish"
    const char* second;
    bool cleared;
  };
  const Case cases[] = {
      {.name = "a mine, then the finish", .first = "Mine", .second = "Finish", .cleared = false},
      {.name = "a hurdle, then the finish", .first = "Hurdles", .second = "Finish", .cleared = false},
      {.name = "the finish, then a mine", .first = "Finish", .second = "Mine", .cleared = true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one engine and its saved values, so coins and progress go back to zero
    // before each; the totals of 300 and 1 then belong to that case alone.
    Prefs::SetInt(PrefKeys::TotalScore, 0);
    Prefs::SetInt(PrefKeys::LevelsCareer, 0);
    start(1, 0);
    run(1.1);
    // The finish is the level's own object, while mines and hurdles are bare tagged probes. The
    // hurdle has to go through the collision handler, the other two through the trigger handler.
    auto touch = [&](const std::string& what) {
      if (what == "Finish") rules().on_trigger_enter(finish());
      else if (what == "Hurdles") rules().on_collision_enter(tagged(what));
      else rules().on_trigger_enter(tagged(what));
    };
    touch(c.first);
    run(0.5);
    touch(c.second);
    run(3.0);
    EXPECT_EQ(active("GameplayHud/Complete"), c.cleared);
    EXPECT_EQ(active("GameplayHud/Fail"), !c.cleared);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::TotalScore), c.cleared ? 300 : 0);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::LevelsCareer), c.cleared ? 1 : 0);
  }
}

// The finish is touched twice. The touch during the mine's wait must clear nothing and must also
// not use the finish up, or the touch after the revive would find nothing left to clear.
TEST_F(LevelOutcome, AReviveAfterAMineLetsTheFinishClear) {
  start(1, 0);
  run(1.1);
  rules().on_trigger_enter(tagged("Mine"));
  rules().on_trigger_enter(finish());
  run(2.1);
  ASSERT_TRUE(active("GameplayHud/Fail"));
  revive();
  EXPECT_FALSE(body().is_kinematic());
  rules().on_trigger_enter(finish());
  run(2.1);
  EXPECT_TRUE(active("GameplayHud/Complete"));
  EXPECT_EQ(Prefs::GetInt(PrefKeys::TotalScore), 300);
}

// With no video to show, a press of Revive says so and gives nothing: the vehicle stays
// frozen, the run stays lost (the finish clears nothing), no coins, no revive event.
TEST_F(LevelOutcome, AReviveWithNoVideoToShowLeavesTheRunLost) {
  // The fill rate drops to zero before the level starts, so that no video is ready by the time
  // Revive is pressed.
  auto& network = *engine.get<axle::ads::AdNetwork>();
  axle::ads::AdNetworkConfig no_fill = network.config();
  no_fill.fill_rate = 0.0;
  network.set_config(no_fill);
  start(1, 0);
  run(1.1);
  rules().on_trigger_enter(tagged("Mine"));
  run(3.0);
  ASSERT_TRUE(active("GameplayHud/Fail/Offers"));
  // A real tap through the input path, so the button must be visible and uncovered too, which a
  // direct call of the handler would not show.
  click("GameplayHud/Fail/Offers/Card/Revive");
  EXPECT_TRUE(active("GameplayHud/Fail/NoVideo"));
  run(3.0);
  EXPECT_TRUE(body().is_kinematic());
  rules().on_trigger_enter(finish());
  run(2.1);
  EXPECT_FALSE(active("GameplayHud/Complete"));
  EXPECT_TRUE(active("GameplayHud/Fail"));
  EXPECT_EQ(Prefs::GetInt(PrefKeys::TotalScore), 0);
  EXPECT_FALSE(engine.get<axle::analytics::Analytics>()->has_event("QVT_Revive_Click"));
}

// Restart is tapped on the panel and loads the level within two frames. The lost state must go
// with the old run: if it outlived the reload, the finish would be ignored as it is after a mine.
TEST_F(LevelOutcome, ALossEndsWithItsRunAndTheRestartedRunClearsAtTheFinish) {
  start(1, 0);
  run(1.1);
  rules().on_trigger_enter(tagged("Mine"));
  run(2.1);
  ASSERT_TRUE(active("GameplayHud/Fail"));
  ASSERT_FALSE(axle::UiDriver::click(engine, "GameplayHud/Fail/Offers/Card/Restart"));
  engine.run_frames(2);
  run(1.1);
  ASSERT_FALSE(active("GameplayHud/Fail"));
  rules().on_trigger_enter(finish());
  run(2.1);
  EXPECT_TRUE(active("GameplayHud/Complete"));
  EXPECT_EQ(Prefs::GetInt(PrefKeys::TotalScore), 300);
}

// The first timer course's limit, in seconds.
int first_timer_limit() { return level::course_of(0, 0)->time_limit; }

// The rain stops with the loss and has to be started again by the revive; nothing else in the
// level would bring it back after the panel.
TEST_F(LevelOutcome, AReviveInTheRainBringsTheRainSoundBack) {
  start(3, 0);
  auto& audio = *engine.get<axle::Audio>();
  ASSERT_TRUE(audio.is_playing("rain"));
  rules().on_trigger_enter(tagged("Mine"));
  run(2.1);
  ASSERT_TRUE(active("GameplayHud/Fail"));
  EXPECT_FALSE(audio.is_playing("rain"));
  revive();
  EXPECT_TRUE(audio.is_playing("rain"));
}

// Here the clock, not a contact, lost the run. The revive must undo that loss as well, or the
// finish would clear nothing.
TEST_F(LevelOutcome, AReviveWhenTheClockRanOutLetsTheFinishClear) {
  start(0, 0);
  run(first_timer_limit() + 0.5);
  ASSERT_TRUE(active("GameplayHud/Fail"));
  revive();
  EXPECT_FALSE(body().is_kinematic());
  rules().on_trigger_enter(*find("Levels/Timer/Level01/Finish"));
  run(2.1);
  EXPECT_TRUE(active("GameplayHud/Complete"));
  EXPECT_EQ(Prefs::GetInt(PrefKeys::TotalScore), 300);
}

// Only unpaused time counts towards the mine's two seconds: 1.0 + 0.9 = 1.9 s keeps the panel
// closed and 2.1 s opens it, while the 5 s of pause add nothing.
TEST_F(LevelTest, PausingDuringAnOutcomeWaitLengthensIt) {
  start(1, 0);
  rules().on_trigger_enter(tagged("Mine"));
  run(1.0);
  ui().OnPause();
  run(5.0);
  ui().OnResume();
  run(0.9);
  EXPECT_FALSE(active("GameplayHud/Fail"));
  run(0.2);
  EXPECT_TRUE(active("GameplayHud/Fail"));
}

// While on the table the car is its child, so the table's turning carries it along; leaving must
// detach it, or it would go on turning with the table.
TEST_F(LevelTest, TurnTablesCarryTheVehicleWhileInsideAndTheOtherKindPlaysItsParent) {
  start(1, 4);
  axle::SceneObject& table = *find("Levels/Career/Level05/TurnTable4");
  auto* spin = table.get<axle::Animator>();
  EXPECT_FALSE(spin->enabled());
  rules().on_trigger_enter(table);
  EXPECT_EQ(car().transform().parent(), &table.transform());
  EXPECT_TRUE(spin->enabled());
  rules().on_trigger_exit(table);
  EXPECT_EQ(car().transform().parent(), nullptr);

  // The other kind, tagged TurnTable2, is an approach whose parent holds the animation. Touching
  // it plays the parent's clip and leaves the car without a parent.
  axle::SceneObject& parent = engine.create_object("Bridge");
  auto& swing = parent.add<axle::Animation>();
  axle::SceneObject& approach = engine.create_object("Approach", &parent);
  approach.set_tag("TurnTable2");
  swing.add_clip([] {
    axle::AnimationClip c;
    c.name = "swing";
    c.at_euler(0.0f, axle::Vec3(0.0f)).at_euler(1.0f, axle::Vec3(0.0f, 90.0f, 0.0f));
    return c;
  }());
  rules().on_trigger_enter(approach);
  EXPECT_TRUE(swing.is_playing());
  EXPECT_EQ(car().transform().parent(), nullptr);
}

// The routine holds the car while isShowingAd is set, then lets the physics have it again at the
// checkpoint. The flag is static, so the test must clear it itself for the routine to go on.
TEST_F(LevelTest, RespawnWaitsForTheAdThenPutsTheVehicleBackOnTheCheckpoint) {
  start(1, 0);
  run(1.1);
  axle::SceneObject& cp = tagged("RampCP");
  cp.transform().set_position(axle::Vec3(2.0f, 0.0f, 30.0f));
  rules().on_trigger_enter(cp);
  // Read after the checkpoint contact, since this is the rotation the respawn is expected to
  // restore.
  const axle::Vec3 turned = rules().carRott;
  CarHandler::isShowingAd = true;
  body().set_kinematic(true);
  rules().start_routine(rules().RespawnCar());
  run(0.5);
  EXPECT_TRUE(body().is_kinematic());
  CarHandler::isShowingAd = false;
  run(0.1);
  EXPECT_FALSE(body().is_kinematic());
  // The body is already free when this is measured and may settle a little, hence a tolerance and
  // no exact comparison.
  EXPECT_LT(glm::length(car().transform().position() - axle::Vec3(2.0f, 0.0f, 30.0f)), 0.3f);
  EXPECT_LT(glm::length(car().transform().local_euler_angles() - turned), 1.0f);
}

// The pedal's component and the lamps meet in the car's handler: pressing and letting go on the
// pedal switches the two lamp objects that CarHandler holds.
TEST_F(LevelTest, TheBrakeLightsShineOnlyWhileTheBrakeIsHeld) {
  start(1, 0);
  auto* brake = find("DriveControls/Pedals/Brake")->get<BrakeLight>();
  brake->Booltrue();
  EXPECT_TRUE(rules().carBrakeLightL->active_self());
  EXPECT_TRUE(rules().carBrakeLightR->active_self());
  brake->Boolfalse();
  EXPECT_FALSE(rules().carBrakeLightL->active_self());
  EXPECT_FALSE(rules().carBrakeLightR->active_self());
}

TEST(TimerFormat, MinutesAndSecondsWithoutLeadingZeros) {
  // Whole hours are dropped: 3725 s is 1 h 2 min 5 s and reads "2 : 5", and 3600 s reads "0 : 0".
  // Seconds are not padded, so 65 gives "1 : 5".
  const std::pair<int, const char*> cases[] = {{90, "1 : 30"}, {65, "1 : 5"}, {9, "0 : 9"}, {3600, "0 : 0"}, {3725, "2 : 5"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(TimerGameOverLogic::Format(seconds), text) << seconds;
}

TEST_F(LevelTest, TheTimerCountsTheCoursesLimitDownAndAtZeroTheLevelIsLost) {
  start(0, 0);
  const int limit = first_timer_limit();
  const std::string time = "GameplayHud/Timer/Time";
  EXPECT_EQ(text(time), TimerGameOverLogic::Format(limit));
  run(1.0);
  EXPECT_EQ(text(time), TimerGameOverLogic::Format(limit - 1));
  // With the second already run this makes limit - 1 seconds, so one is left. The 1.05 s that
  // follow go just past zero, where the panel opens without the wait a mine or hurdle has.
  run(limit - 2.0);
  EXPECT_EQ(text(time), "0 : 1");
  EXPECT_FALSE(active("GameplayHud/Fail"));
  run(1.05);
  EXPECT_EQ(text(time), "GameOver!");
  EXPECT_TRUE(active("GameplayHud/Fail"));
  // The run is lost: the vehicle stops, and the finish no longer clears anything.
  EXPECT_TRUE(body().is_kinematic());
  axle::SceneObject& finish = *find("Levels/Timer/Level01/Finish");
  rules().on_trigger_enter(finish);
  run(2.5);
  EXPECT_FALSE(active("GameplayHud/Complete"));
  EXPECT_EQ(Prefs::GetInt(PrefKeys::TotalScore), 0);
  EXPECT_EQ(Prefs::GetInt(PrefKeys::Levels), 0);
  // A revive lets the vehicle go again, as after any failed run.
  ui().OnClickReviveButton();
  // The press alone does not close the panel; in revive() it is gone once the video has been
  // watched and closed.
  EXPECT_TRUE(active("GameplayHud/Fail"));
}

// The finish is crossed with one second left and clears two seconds later, so the clock would
// reach zero halfway through the wait. The crossing has to stop that from counting as a loss.
TEST_F(LevelTest, AFinishInTimeClearsEvenIfTheClockRunsOutDuringTheWait) {
  start(0, 0);
  run(first_timer_limit() - 1.0);
  rules().on_trigger_enter(*find("Levels/Timer/Level01/Finish"));
  run(2.2);
  EXPECT_TRUE(active("GameplayHud/Complete"));
  EXPECT_FALSE(active("GameplayHud/Fail"));
  EXPECT_EQ(Prefs::GetInt(PrefKeys::TotalScore), 300);
}

TEST_F(LevelTest, TheTimerStandsStillWhilePausedAndDoesNotRunInOtherModes) {
  start(0, 0);
  run(5.0);
  ui().OnPause();
  run(10.0);
  ui().OnResume();
  EXPECT_EQ(text("GameplayHud/Timer/Time"), TimerGameOverLogic::Format(first_timer_limit() - 5));
}

TEST_F(LevelTest, NoTimerRunsOutsideTimerMode) {
  start(1, 0);
  EXPECT_FALSE(active("GameplayHud/Timer"));
  EXPECT_FALSE(find("GameplayHud/Timer/Time")->get<axle::Text>()->enabled());
  // Hiding the display is not enough: a tick still scheduled could lose a career run, so the
  // invocation itself must be absent.
  EXPECT_FALSE(find("GameManager")->get<TimerGameOverLogic>()->is_invoking(TimerGameOverLogic::kTickName));
}

// With first_ever set, "Obj" stays unwritten and the objective panel opens, which holds the typing
// back until OK().
TEST_F(LevelTest, TheObjectiveIsTypedLetterByLetterWithATickEachAfterThePanels) {
  start(1, 0, {}, /*first_ever=*/true);
  const std::string objective = "Hold the pedal on the right to drive. Reach the chequered finish at the end of the road.";
  auto& audio = *engine.get<axle::Audio>();
  auto ticks = [&] { return audio.recorder()->play_count("letter_tick"); };
  // Held by the objective panel: the strip shows the whole objective, but nothing is typed.
  run(1.0);
  EXPECT_TRUE(active("GameplayHud/ObjectiveBanner"));
  EXPECT_EQ(text("GameplayHud/ObjectiveBanner/Goal"), objective);
  EXPECT_FALSE(active("GameplayHud/ObjectiveBanner/Box"));
  EXPECT_EQ(text("GameplayHud/ObjectiveBanner/Box/Text"), "");
  ui().OK();
  run(0.25);
  EXPECT_TRUE(active("GameplayHud/ObjectiveBanner/Box"));
  const std::string part = text("GameplayHud/ObjectiveBanner/Box/Text");
  EXPECT_FALSE(part.empty());
  EXPECT_LT(part.size(), objective.size());
  // A search allowed to match at position 0 alone: the typed part must be the beginning of the
  // objective.
  EXPECT_EQ(objective.rfind(part, 0), 0u);
  // At 0.05 s a letter the 88 characters take at most 4.4 s. The tick count equals the full
  // length, so spaces tick too.
  run(0.05 * static_cast<double>(objective.size()));
  EXPECT_EQ(text("GameplayHud/ObjectiveBanner/Box/Text"), objective);
  EXPECT_EQ(ticks(), objective.size());
}

TEST_F(LevelTest, CoursePropsReactToTheVehicleOnly) {
  start(1, 2);  // the gate
  axle::SceneObject& player = car();
  axle::SceneObject& other = tagged("Untagged");
  // Each entry of the car adds a quarter turn to the gate, and 1.2 s lets one finish before the
  // next. The untagged probe comes first, while the angle is still zero and a wrong reaction would
  // show.
  auto* gates = find("Levels/Career/Level03/GateTrigger2")->get<StopHurdle>();
  axle::Transform& g1 = gates->Gate1->transform();
  gates->on_trigger_enter(other);
  run(1.2);
  EXPECT_NEAR(g1.local_euler_angles().z, 0.0f, 0.01f);
  gates->on_trigger_enter(player);
  run(1.2);
  gates->on_trigger_enter(player);
  run(1.2);
  // Two quarter turns: half a turn in all.
  EXPECT_NEAR(glm::degrees(glm::angle(g1.local_rotation())), 180.0f, 0.5f);

  axle::SceneObject& anchor = engine.create_object("Anchor");
  auto& boom = anchor.add<ExplosionPartiales>();
  boom.explosionMaterials = {"Bang", [](axle::SceneObject&) {}};
  boom.explosionPosition = anchor.transform();
  boom.on_trigger_enter(other);
  boom.on_trigger_enter(player);
  boom.on_trigger_enter(player);
  // Three entries but two children: each of the car's makes one explosion under the anchor, the
  // probe's makes none.
  EXPECT_EQ(anchor.child_count(), 2u);

  axle::SceneObject& red = engine.create_object("Red");
  axle::SceneObject& green = engine.create_object("Green");
  auto& pipe = engine.create_object("Pipe").add<RedPipeHurdles>();
  pipe.RedPipeLineHurdles = red;
  pipe.GreenPipeLineHurdles = green;
  // This prop also answers to an object tagged Hurdles: red shows while the bar is inside, green
  // once it has left.
  axle::SceneObject& bar = tagged("Hurdles");
  pipe.on_trigger_enter(player);
  EXPECT_TRUE(green.active_self());
  pipe.on_trigger_enter(bar);
  EXPECT_TRUE(red.active_self());
  EXPECT_FALSE(green.active_self());
  pipe.on_trigger_exit(bar);
  EXPECT_FALSE(red.active_self());
  EXPECT_TRUE(green.active_self());

  // A prop turns by its amount every frame, paused or not.
  auto& spin = engine.create_object("Spinner").add<Rotation>();
  spin.y = 2.0f;
  ui().OnPause();
  engine.run_frames(10);
  // The amount is per frame, not per second: 10 frames of 2 degrees give 20, even though the game
  // is paused.
  EXPECT_NEAR(spin.transform().local_euler_angles().y, 20.0f, 0.01f);
}

}  // namespace
