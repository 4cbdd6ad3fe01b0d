// What ends a run is seen to end it and named: a mine throws the car up with most of its speed
// gone, a barrier, a gate's arm or a crusher knocks it back; the camera shakes; the engine
// stalls until the fail panel, which says what it was. The run rules' delays (2 s for a mine,
// 1 s for a hurdle) stand.
#include "level_fixture.h"

#include "level/ExplosionPartiales.h"
#include "level/RunOutcome.h"
#include "platform/physics/collider.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/vehicle_controller.h"

#include <glm/geometric.hpp>

namespace {

using axle::Vec3;

constexpr const char* kCause = "GameplayHud/Fail/Offers/Card/Cause";

TEST_F(LevelTest, EachDangerIsSeenToEndTheRunAndTheFailPanelNamesIt) {
  struct Case {
    const char* what;
    int mode, level;
    const char* danger;
    bool mine;
    const char* says;
  };
  const Case cases[] = {
      {"a mine", 1, 4, "Levels/Career/Level05/Mine1", true, "You drove onto a mine"},
      {"a barrier", 1, 2, "Levels/Career/Level03/Hurdle1", false, "You hit the barrier"},
      {"a gate's arm", 1, 2, "Levels/Career/Level03/Gate2/Gate1/Arm", false, "You hit the gate"},
      {"a crusher", 3, 0, "Levels/Rain/Level01/Pipe1/Crusher", false, "You hit the crusher"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(c.mode, c.level);
    run(1.1);  // the car is let go
    axle::SceneObject* danger = find(c.danger);
    ASSERT_NE(danger, nullptr);
    // At 54 km/h, with the gas held.
    press("DriveControls/Pedals/Drive");
    const Vec3 before(0.0f, 0.0f, 15.0f);
    body().set_velocity(before);
    engine.run_frames(1);
    const Vec3 came = body().velocity();
    if (c.mine)
      rules().on_trigger_enter(*danger);
    else
      rules().on_collision_enter(*danger);
    const Vec3 after = body().velocity();
    const float flat_after = glm::length(Vec3(after.x, 0.0f, after.z));
    if (c.mine) {
      EXPECT_GT(after.y, 5.0f);                            // thrown up
      EXPECT_LT(flat_after, 0.3f * glm::length(came));     // with most of its speed gone
    } else {
      EXPECT_LT(glm::dot(after, came), 0.0f);              // knocked back
      EXPECT_NE(find("Impact"), nullptr);                  // with sparks where it hit
    }
    EXPECT_GT(GamePlay::Instance->FollowCam()->shake_now(), 0.2f);
    EXPECT_EQ(RunOutcome::Cause(), c.says);
    // The engine has stalled: the gas held does nothing, the brakes hold.
    run(0.5);
    const auto& input = car().get<axle::VehicleController>()->input();
    EXPECT_EQ(input.throttle, 0.0f);
    EXPECT_EQ(input.brake, 1.0f);
    // The panel opens when the run rules say (2 s after a mine, 1 s after a hurdle), naming it.
    const double delay = c.mine ? CarHandler::kFailDelay : CarHandler::kLivesDelay;
    run(delay - 0.55);
    EXPECT_FALSE(active("GameplayHud/Fail"));
    run(0.1);
    EXPECT_TRUE(active("GameplayHud/Fail/Offers"));
    EXPECT_EQ(text(kCause), c.says);
    release("DriveControls/Pedals/Drive");
  }
}

TEST_F(LevelTest, AThrownCarComesDownOnItsWheelsBeforeThePanel) {
  start(1, 4);
  run(1.1);
  body().set_velocity(Vec3(0.0f, 0.0f, 20.0f));
  engine.run_frames(1);
  axle::SceneObject& mine = *find("Levels/Career/Level05/Mine1");
  rules().on_trigger_enter(mine);
  // It comes down on the same mine, which went off once and is spent: no second blast.
  run(0.1);
  EXPECT_FALSE(mine.get<axle::BoxCollider>()->enabled());
  run(1.8);
  EXPECT_GT(glm::dot(car().transform().up(), Vec3(0.0f, 1.0f, 0.0f)), 0.9f);
  EXPECT_TRUE(car().get<axle::VehicleController>()->grounded());
}

}  // namespace

namespace {

// Less motion: a mine's blast throws the car as before and its fireball shows, but the camera
// holds still and the blast has no flash.
TEST_F(LevelTest, WithLessMotionTheCameraHoldsStillAndABlastDoesNotFlash) {
  for (const bool less : {false, true}) {
    SCOPED_TRACE(less ? "less motion" : "as made");
    start(1, 4, [less] { Prefs::SetInt(PrefKeys::ReducedMotion, less ? 1 : 0); });
    run(1.1);
    axle::SceneObject* mine = find("Levels/Career/Level05/Mine1");
    ASSERT_NE(mine, nullptr);
    body().set_velocity(Vec3(0.0f, 0.0f, 15.0f));
    engine.run_frames(1);
    rules().on_trigger_enter(*mine);
    mine->get<ExplosionPartiales>()->on_trigger_enter(car());
    engine.run_frames(1);
    EXPECT_GT(body().velocity().y, 5.0f);  // thrown up all the same
    EXPECT_NE(find("Levels/Career/Level05/Mine1/Explosion/Ball/Core"), nullptr);
    EXPECT_EQ(find("Levels/Career/Level05/Mine1/Explosion/Ball/Flash") != nullptr, !less);
    const float shake = GamePlay::Instance->FollowCam()->shake_now();
    if (less) EXPECT_EQ(shake, 0.0f);
    else EXPECT_GT(shake, 0.2f);
  }
}

}  // namespace
