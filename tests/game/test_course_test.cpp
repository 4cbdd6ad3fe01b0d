// The test course, played as a level with the game's own rules (axle --test-course): the
// autopilot drives all of it through the on-screen controls in every steering scheme and
// repeats itself to the last bit; a key, a controller and a finger on a control are one path;
// the steering schemes, the gear, the pressed looks, the turntable and the drive script
// commands.
#include "content/game.h"
#include "level/RunOutcome.h"
#include "level/courses.h"
#include "level/drive_controls.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/fx/camera.h"
#include "platform/fx/fx.h"
#include "platform/input/input.h"
#include "platform/physics/rigid_body.h"
#include "platform/script/script.h"
#include "platform/ui/button.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect.h"
#include "platform/ui/ui_driver.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/follow_camera.h"
#include "state/LevelModes.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"
#include "state/SceneIndex.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace {

using axle::Vec3;

constexpr const char* kGas = "DriveControls/Pedals/Drive";

// The level the test course stands in for.
int career() { return LevelModes::ByGameMode(GameConstants::GameMode::CareerMode)->selected_mode; }

// A fresh game on the test course, in an engine of its own, as axle --test-course starts it:
// the first career level played with the course's file, its objective read, the vehicle let
// go (a level holds it for its first second) and the steering in the scheme asked for.
struct Course {
  // The order matters. The course file must be in place before boot_level, which starts the level
  // from it, and 1.1 seconds carry the level past the second in which it holds the vehicle. The
  // switches are set last, so the controls must follow a change made while the level is running.
  explicit Course(axle::SteeringSwitches switches = {}) {
    content::install_game(engine, {});
    Prefs::SetInt(PrefKeys::Obj, 1);
    level::use_course_file(career(), 0, level::test_course_file(), nullptr);
    content::boot_level(engine, career(), 0);
    engine.run_for(1.1);
    axle::steering_switches() = switches;
  }
  // The replacement of the level's file is kept outside the engine, so it has to be undone here or
  // a later boot of that level would still get the course.
  ~Course() { level::forget_course_file(career(), 0); }
  axle::SceneObject& car() const { return *engine.find_with_tag("Player").front(); }
  axle::VehicleController& controller() const { return *car().get<axle::VehicleController>(); }
  axle::Autopilot& pilot() const { return *car().get<axle::Autopilot>(); }
  level::DriveInput& drive() const { return *car().get<level::DriveInput>(); }
  level::DriveControls& controls() const { return *engine.find("DriveControls")->get<level::DriveControls>(); }
  axle::Input& input() const { return *engine.get<axle::Input>(); }
  // The result is dereferenced unchecked, so the path must name an existing control. The cast is
  // there because UiDriver takes a non-const engine.
  axle::Vec2 centre(const std::string& path) const { return *axle::UiDriver::centre_of(const_cast<axle::Engine&>(engine), path); }
  Vec3 position() const { return car().transform().position(); }
  // Heading in degrees: 0 looks along +z and 90 along +x. It runs from -180 to 180 and jumps at
  // the seam, so differences between two headings may need folding with std::remainder.
  float yaw() const {
    const Vec3 f = car().transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }

  axle::Engine engine;
};

struct RunEnd {
  Vec3 position;
  axle::Quat rotation;
  Vec3 velocity;
};
RunEnd end_of(const Course& c) {
  return {c.position(), c.car().transform().rotation(), c.car().get<axle::RigidBody>()->velocity()};
}
// Compares bytes and not values, which is stricter than ==: 0.0f and -0.0f count as different. It
// goes field by field, so padding in the struct could not matter.
bool same_bits(const RunEnd& a, const RunEnd& b) {
  return std::memcmp(&a.position, &b.position, sizeof(Vec3)) == 0 &&
         std::memcmp(&a.rotation, &b.rotation, sizeof(axle::Quat)) == 0 &&
         std::memcmp(&a.velocity, &b.velocity, sizeof(Vec3)) == 0;
}

class TestCourseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    axle::log::set_console(false);
    axle::log::clear();
  }
  // The switches are global and outlive each Course, so a scheme chosen by one test would
  // otherwise carry over into the next.
  void TearDown() override { axle::steering_switches() = {}; }
};

// --- The scene -----------------------------------------------------------------------------------

using TestCourseScene = TestCourseTest;

TEST_F(TestCourseScene, IsALevelWithOneDrivenVehicleFollowedByTheCameraAndAnIdleAutopilot) {
  Course c;
  EXPECT_EQ(c.engine.scenes().active_index(), SceneIndex::Gameplay);
  ASSERT_EQ(c.engine.find_with_tag("Player").size(), 1u);
  ASSERT_EQ(c.engine.find_with_tag("TurnTable").size(), 1u);
  ASSERT_EQ(c.engine.find_with_tag("Finish").size(), 1u);

  axle::Camera* camera = c.engine.get<axle::Fx>()->main_camera();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->object().tag(), "MainCamera");
  ASSERT_NE(camera->object().get<axle::FollowCamera>(), nullptr);
  EXPECT_EQ(camera->object().get<axle::FollowCamera>()->target(), &c.car().transform());

  // The route runs through the finish gate and ends beyond it.
  const auto& route = c.pilot().route();
  ASSERT_FALSE(route.empty());
  // With a waypoint beyond the gate, the autopilot is still driving towards something as it passes
  // through and does not stop short of it.
  EXPECT_GT(route.back().position.x, c.engine.find_with_tag("Finish")[0]->transform().position().x);

  // Left alone the car stays where it is: the autopilot waits to be asked.
  EXPECT_FALSE(c.controller().body()->is_kinematic());
  // The body was checked to be non-kinematic first; a car still held by the level would stand
  // still for that reason and prove nothing.
  c.engine.run_for(2.0);
  EXPECT_FALSE(c.pilot().driving);
  EXPECT_LT(glm::length(c.position()), 0.1f);
  EXPECT_TRUE(*axle::UiDriver::is_active(c.engine, "DriveControls/Steering/Left"));
  EXPECT_FALSE(*axle::UiDriver::is_active(c.engine, "DriveControls/Wheel"));
}

// --- The autopilot ---------------------------------------------------------------------------------

using TestCourseAutopilot = TestCourseTest;

// The first switch stands for the wheel and the second for tilt; with both off the steering
// buttons are used.
struct SchemeCase {
  const char* name;
  axle::SteeringSwitches switches;
};

// Each scheme gets a fresh engine and drives until the run is won, while every frame checks the
// input, the lean, the turntable and the distance from the road. The facts gathered on the way are
// judged after the loop.
TEST_F(TestCourseAutopilot, DrivesTheWholeCourseThroughTheControlsInEverySteeringScheme) {
  const SchemeCase cases[] = {{"buttons", {false, false}}, {"wheel", {true, false}}, {"tilt", {false, true}}};
  for (const SchemeCase& sc : cases) {
    SCOPED_TRACE(sc.name);
    axle::log::clear();
    Course c(sc.switches);
    c.pilot().driving = true;
    const level::DriveControls& controls = c.controls();

    bool gas_held = false, steered = false, rode_table = false;
    float highest = 0.0f, lowest_upright = 1.0f, table_turn = 0.0f, table_yaw = 0.0f;
    int frames = 0;
    // The limit of 35 seconds, 2100 frames, only keeps a stuck car from looping for ever. A good
    // run must be done within 30 seconds, 1800 frames, as checked below.
    while (!RunOutcome::Won() && frames < 60 * 35) {
      c.engine.run_frames(1);
      ++frames;
      // What reaches the car is what the controls hold, never the autopilot's own numbers:
      // whole pedals, and the steer that the controls work out.
      const axle::VehicleInput& in = c.controller().input();
      ASSERT_TRUE(in.throttle == 0.0f || in.throttle == 1.0f) << in.throttle;
      ASSERT_TRUE(in.brake == 0.0f || in.brake == 1.0f) << in.brake;
      ASSERT_EQ(in.steer, c.drive().input().steer);
      const level::DriveHolds h = controls.holds();
      gas_held = gas_held || h.gas;
      // Steering counts only when the scheme's own control moved clearly: a button held, the wheel
      // past 20 degrees, or the device leant past 5 degrees, which is beyond the 3-degree dead
      // zone of tilt.
      switch (axle::steering_scheme(sc.switches)) {
        case axle::SteeringScheme::Buttons: steered = steered || h.left || h.right; break;
        case axle::SteeringScheme::Wheel: steered = steered || std::abs(h.wheel_degrees) > 20.0f; break;
        case axle::SteeringScheme::Tilt:
          steered = steered || std::abs(level::DriveInput::roll_degrees(c.input().tilt())) > 5.0f;
          break;
      }

      const Vec3 p = c.position();
      highest = std::max(highest, p.y);
      // The dot product with straight up is the cosine of the lean: 1 is upright, and the 0.9
      // asked for below allows about 25 degrees.
      lowest_upright = std::min(lowest_upright, glm::dot(c.car().transform().up(), Vec3(0.0f, 1.0f, 0.0f)));
      // The table carries the car by becoming its parent, so the parent's tag tells whether the
      // car is riding.
      const bool on_table = c.car().parent() && c.car().parent()->compare_tag("TurnTable");
      // The heading at the start of the ride is taken once, in the first frame on the table. This
      // has to come before rode_table is updated below, or it would never be taken.
      if (on_table && !rode_table) table_yaw = c.yaw();
      if (on_table) table_turn = std::max(table_turn, std::abs(c.yaw() - table_yaw));
      rode_table = rode_table || on_table;
      // Never more than a lane off the road.
      if (p.z < 55.0f) {
        ASSERT_LT(std::abs(p.x), 2.0f) << "at z " << p.z;
      }
      // The course has a first stretch along z, near x = 0, and a last one along x, near z = 85.
      // The part between them, from z = 55 until x passes 35, has no bound here.
      if (p.x > 35.0f) {
        ASSERT_LT(std::abs(p.z - 85.0f), 2.5f) << "at x " << p.x;
      }
    }
    ASSERT_TRUE(RunOutcome::Won());
    EXPECT_LT(frames, 60 * 30);
    // The log was cleared at the start of this case, so the line must come from this run and not
    // from the scheme before.
    EXPECT_TRUE(axle::log::contains("test_course.json: finish reached at", true));
    EXPECT_TRUE(gas_held);
    EXPECT_TRUE(steered);
    EXPECT_GT(highest, 1.0f);  // over the ramp
    EXPECT_GT(lowest_upright, 0.9f);
    EXPECT_TRUE(rode_table);
    EXPECT_GT(table_turn, 5.0f);  // the table turned the car while it rode it
    // The table must have given the car back, or the car would go on turning with it after driving
    // off.
    EXPECT_EQ(c.car().parent(), nullptr);

    // Switched off, the autopilot lets go of every control.
    c.engine.run_for(1.0);
    c.pilot().driving = false;
    // A tenth of a second is six frames, time for the releases to pass through the controls to the
    // vehicle.
    c.engine.run_for(0.1);
    const level::DriveHolds h = controls.holds();
    EXPECT_FALSE(h.gas || h.brake || h.left || h.right);
    EXPECT_EQ(c.controller().input().brake, 0.0f);
  }
}

TEST_F(TestCourseAutopilot, TwoRunsOfTheCourseEndInTheSameStateToTheLastBit) {
  // Every call builds its own Course and destroys it on return, so the runs share no engine and
  // start alike.
  const auto run = [](double seconds) {
    Course c;
    c.pilot().driving = true;
    c.engine.run_for(seconds);
    // Winning is asked only of runs of 20 seconds or more; the 12-second run is meant to end on
    // the way.
    EXPECT_TRUE(seconds < 20.0 || RunOutcome::Won());
    return end_of(c);
  };
  const RunEnd a = run(24.0);
  const RunEnd b = run(24.0);
  EXPECT_TRUE(same_bits(a, b));
  // The comparison can tell runs apart: stopped short on the way, the car is elsewhere.
  EXPECT_FALSE(same_bits(a, run(12.0)));
}

// --- The controls ------------------------------------------------------------------------------------

using TestCourseControls = TestCourseTest;

TEST_F(TestCourseControls, AFingerAKeyAndAControllerOnTheGasGiveTheSameRun) {
  // One way of working the gas: down starts holding it and up lets go. All of them must reach the
  // same on-screen control.
  struct Press {
    const char* name;
    std::function<void(Course&)> down, up;
  };
  const Press presses[] = {
      {"pointer", [](Course& c) { const auto p = c.centre(kGas); c.input().pointer_down(p.x, p.y); },
       [](Course& c) { const auto p = c.centre(kGas); c.input().pointer_up(p.x, p.y); }},
      {"up arrow", [](Course& c) { c.input().key_down("up"); }, [](Course& c) { c.input().key_up("up"); }},
      {"w", [](Course& c) { c.input().key_down("w"); }, [](Course& c) { c.input().key_up("w"); }},
      {"pad a", [](Course& c) { c.input().button_down("a"); }, [](Course& c) { c.input().button_up("a"); }},
      {"right trigger", [](Course& c) { c.input().set_axis("right_trigger", 1.0f); },
       [](Course& c) { c.input().set_axis("right_trigger", 0.0f); }},
  };
  // The frame counts are the same for every device: 30 waiting, 150 holding, 60 rolling on. A
  // press one frame earlier or later would already change the end state, which is compared bit for
  // bit.
  const auto drive = [](const Press& press) {
    Course c;
    c.engine.run_frames(30);
    press.down(c);
    c.engine.run_frames(150);
    EXPECT_TRUE(c.controls().holds().gas) << press.name;
    press.up(c);
    c.engine.run_frames(60);
    EXPECT_FALSE(c.controls().holds().gas) << press.name;
    EXPECT_GT(c.position().z, 10.0f) << press.name;
    return end_of(c);
  };
  const RunEnd by_finger = drive(presses[0]);
  // The pointer is driven a second time here and compared with its own first run, so a run that
  // does not repeat itself shows up apart from a difference between devices.
  for (const Press& p : presses) EXPECT_TRUE(same_bits(drive(p), by_finger)) << p.name;
}

TEST_F(TestCourseControls, SteeringComesFromTheControlsOfTheSchemeTheSwitchesChoose) {
  // Buttons, by key and by the stick: the steer ramps to full lock while held.
  {
    Course c;
    c.input().key_down("left");
    c.engine.run_for(0.5);
    EXPECT_TRUE(c.controls().holds().left);
    // Exact equality holds because half a second is enough for the ramp to arrive at full lock,
    // and it stops there.
    EXPECT_EQ(c.drive().input().steer, -1.0f);
    c.input().key_up("left");
    c.engine.run_for(0.5);
    EXPECT_EQ(c.drive().input().steer, 0.0f);
    // The stick works like a button: pushed to 0.8 it holds the right control, and the steer still
    // ramps to a full 1 and not to 0.8.
    c.input().set_axis("left_x", 0.8f);
    c.engine.run_for(0.5);
    EXPECT_TRUE(c.controls().holds().right);
    EXPECT_EQ(c.drive().input().steer, 1.0f);
  }
  // The wheel, dragged a quarter turn round by a finger: half lock; let go, it springs back.
  {
    Course c({true, false});
    c.engine.run_frames(1);
    EXPECT_FALSE(*axle::UiDriver::is_active(c.engine, "DriveControls/Steering"));
    const level::SteeringWheel& wheel = *c.controls().wheel;
    // Angles on the rim are measured from the top, so 0 is the top and 90 the side.
    const axle::Vec2 top = wheel.rim_point(0.0f), side = wheel.rim_point(90.0f), mid = wheel.rim_point(45.0f);
    c.input().pointer_down(top.x, top.y);
    c.engine.run_frames(1);
    // The finger goes round by way of 45 degrees, with a frame run at each stop, so the wheel sees
    // a drag along the rim and not a jump.
    c.input().pointer_move(mid.x, mid.y);
    c.engine.run_frames(1);
    c.input().pointer_move(side.x, side.y);
    c.engine.run_frames(3);
    EXPECT_TRUE(wheel.grabbed());
    EXPECT_NEAR(wheel.degrees(), 90.0f, 0.01f);
    EXPECT_NEAR(c.drive().input().steer, 0.5f, 1e-4f);
    c.input().pointer_up(side.x, side.y);
    c.engine.run_for(0.25);
    // Springing back must end at exactly 0 within a quarter of a second, or the car would keep a
    // slight steer with nobody touching the wheel.
    EXPECT_EQ(wheel.degrees(), 0.0f);
    EXPECT_EQ(c.drive().input().steer, 0.0f);
    // The arrow keys reach it through its nudge buttons.
    c.input().key_down("right");
    c.engine.run_for(0.25);
    EXPECT_GT(wheel.degrees(), 60.0f);
    EXPECT_GT(c.drive().input().steer, 0.3f);
  }
  // Tilt: the device leant 15 degrees to the right, past the dead zone.
  {
    Course c({false, true});
    c.engine.run_frames(1);
    EXPECT_FALSE(*axle::UiDriver::is_active(c.engine, "DriveControls/Steering"));
    EXPECT_FALSE(*axle::UiDriver::is_active(c.engine, "DriveControls/Wheel"));
    EXPECT_TRUE(*axle::UiDriver::is_active(c.engine, "DriveControls/TiltHint"));
    const float a = glm::radians(15.0f);
    // Without a lean the vector would be (0, 0, -1); at 15 degrees it is about (0.26, 0, -0.97),
    // still of length one.
    c.input().set_tilt(Vec3(std::sin(a), 0.0f, -std::cos(a)));
    c.engine.run_frames(3);
    // The 3-degree dead zone is taken off both the lean and the 30 degrees of full lock, so
    // steering grows from 0 at the edge of the zone. Here that is 12 / 27, about 0.44.
    EXPECT_NEAR(c.drive().input().steer, (15.0f - 3.0f) / (30.0f - 3.0f), 1e-4f);
  }
}

TEST_F(TestCourseControls, TheGearReversesTheGasAndAHeldControlLooksPressed) {
  Course c;
  axle::Button& gas = *c.controls().gas;
  // Taken before the press, so the pressed size can be compared with it and the release must
  // restore it exactly.
  const float resting = gas.object().transform().local_scale().x;
  // UiDriver hands back a problem if there is one, so false means the press went through.
  ASSERT_FALSE(axle::UiDriver::press(c.engine, kGas));
  EXPECT_EQ(gas.look(), axle::SelectableLook::Pressed);
  EXPECT_GT(gas.object().transform().local_scale().x, resting);
  ASSERT_FALSE(axle::UiDriver::release(c.engine, kGas));
  EXPECT_EQ(gas.look(), axle::SelectableLook::Normal);
  EXPECT_EQ(gas.object().transform().local_scale().x, resting);

  ASSERT_FALSE(axle::UiDriver::key_tap(c.engine, "r"));
  EXPECT_TRUE(c.controls().reverse());
  EXPECT_TRUE(*axle::UiDriver::is_active(c.engine, "DriveControls/Pedals/Gear/RNob"));
  EXPECT_FALSE(*axle::UiDriver::is_active(c.engine, "DriveControls/Pedals/Gear/DNob"));
  // The same key that drives forward now drives back: the gear changes what the gas does, not
  // which control is held.
  c.input().key_down("up");
  c.engine.run_for(1.5);
  EXPECT_LT(c.controller().speed_kmh(), -5.0f);
  EXPECT_LT(c.position().z, -0.5f);
  c.input().key_up("up");
  // The key changed the gear before and a click changes it back, so both work the same lever.
  ASSERT_FALSE(axle::UiDriver::click(c.engine, "DriveControls/Pedals/Gear"));
  EXPECT_FALSE(c.controls().reverse());
  EXPECT_TRUE(*axle::UiDriver::is_active(c.engine, "DriveControls/Pedals/Gear/DNob"));
}

// --- The turntable -----------------------------------------------------------------------------------

using TestCourseTurntable = TestCourseTest;

TEST_F(TestCourseTurntable, CarriesAStandingCarRoundAndLetsItGoWhenItDrivesOff) {
  Course c;
  axle::SceneObject& table = *c.engine.find_with_tag("TurnTable").front();
  const Vec3 centre = table.transform().position();
  // The car is set 3 metres from the centre, slightly above the surface, and faces along the
  // circle, so its path off the table later is a straight drive ahead.
  c.car().transform().set_position_and_rotation(centre + Vec3(0.0f, 0.1f, -3.0f), axle::quat_from_euler(Vec3(0.0f, 90.0f, 0.0f)));
  c.input().key_down("space");  // stand on the brake
  c.engine.run_for(0.5);
  ASSERT_EQ(c.car().parent(), &table);
  // The position is kept in the table's own space, where a car that rides without sliding does not
  // move however far the table turns.
  const Vec3 on_table = table.transform().inverse_transform_point(c.position());
  const float table_start = table.transform().euler_angles().y, car_start = c.yaw();

  c.engine.run_for(4.0);  // 80 degrees at 20 a second
  // The remainder folds the difference into -180 to 180, so a turn from 300 to 20 degrees gives 80
  // and not -280.
  const float turned = std::remainder(table.transform().euler_angles().y - table_start, 360.0f);
  EXPECT_NEAR(std::abs(turned), 80.0f, 1.0f);
  EXPECT_NEAR(std::abs(std::remainder(c.yaw() - car_start, 360.0f)), 80.0f, 2.0f);
  EXPECT_LT(glm::length(table.transform().inverse_transform_point(c.position()) - on_table), 0.1f);

  // The brake is let go before the gas is pressed, so the two pedals do not work against each
  // other as the car drives off.
  c.input().key_up("space");
  c.input().key_down("up");
  c.engine.run_for(3.0);
  EXPECT_EQ(c.car().parent(), nullptr);
  EXPECT_GT(glm::length(c.position() - centre), 10.0f);
}

// --- The drive commands ------------------------------------------------------------------------------

using TestCourseCommands = TestCourseTest;

// A null text means that the script must succeed; otherwise it must fail with a message containing
// that text.
TEST_F(TestCourseCommands, FailuresSayWhereTheCarIsAndHowFastItGoes) {
  struct Case {
    const char* script;
    const char* says;
  };
  // The car starts at the origin and stands still, which decides the near and speed cases. In the
  // waiting case the 1 is a limit in seconds, far too short for the course, so the message tells
  // which waypoint the autopilot was heading for.
  const Case cases[] = {
      {"expect near 50 0 0 1", "the player is at (0.00, "},
      {"expect near 0 0 0 1", nullptr},
      {"expect speed above 10", "doing 0.0 km/h"},
      {"expect speed below 10", nullptr},
      {"expect finished", "the autopilot is off"},
      {"autopilot on\nwait until finished 1", "the autopilot is at waypoint 1 of"},
      {"autopilot sideways", "expected: autopilot on|off"},
      {"hold DriveControls/Pedals/Clutch 1", "no object at"},
      {"hold DriveControls/Pedals/Drive 1\nexpect speed above 15", nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.script);
    // Each script gets a new course, because scripts switch the autopilot on or move the car.
    Course c;
    axle::ScriptRunner runner;
    // The driving commands belong to the game and not to the runner, so they must be added before
    // a script uses them.
    content::add_script_commands(runner);
    const auto result = runner.run_text(c.engine, k.script);
    if (!k.says) {
      EXPECT_TRUE(result.ok) << result.message;
    } else {
      EXPECT_FALSE(result.ok);
      EXPECT_NE(result.message.find(k.says), std::string::npos) << result.message;
    }
  }
}

TEST_F(TestCourseCommands, AWaitForTheAutopilotEndsWhenTheGameQuits) {
  struct QuitSoon final : axle::System {
    int frames = 30;
    void on_devices(axle::Engine& engine) override {
      // Quits on the 30th call and only then; after that the counter is below zero and does not
      // match again.
      if (--frames == 0) engine.quit();
    }
  };
  Course c;
  const std::uint64_t started = c.engine.time().frame();
  // Added once the course has booted, so the frames run during the boot do not use up the 30.
  c.engine.emplace_system<QuitSoon>();
  axle::ScriptRunner runner;
  content::add_script_commands(runner);
  EXPECT_TRUE(runner.run_text(c.engine, "autopilot on\nwait until finished 60").ok);
  // The script would wait up to 60 seconds, 3600 frames. Ending in fewer than 60 frames, with a
  // result of ok, shows that quitting ends the wait and is not reported as a timeout.
  EXPECT_LT(c.engine.time().frame() - started, 60u);
}

TEST_F(TestCourseCommands, HoldKeepsTheControlDownForExactlyItsSeconds) {
  Course c;
  std::uint64_t pressed = 0, released = 0;
  // The gas button's own events record the frames, so the time is measured at the control and not
  // from the script's side.
  c.controls().gas->on_press.add([&] { pressed = c.engine.time().frame(); });
  c.controls().gas->on_release.add([&] { released = c.engine.time().frame(); });
  axle::ScriptRunner runner;
  content::add_script_commands(runner);
  ASSERT_TRUE(runner.run_text(c.engine, "hold DriveControls/Pedals/Drive 0.5").ok);
  // Half a second at 60 frames a second is 30 frames. The numbers are unsigned, so a release that
  // never came would wrap round to a huge value and fail too.
  EXPECT_EQ(released - pressed, 30u);
  EXPECT_FALSE(c.controls().holds().gas);
}

}  // namespace
