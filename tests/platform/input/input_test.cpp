// The frame state of Input: which frame sees an event, edges against held state, names,
// sticks and tilt, and releases when the application loses the foreground.
#include "platform/input/input.h"
#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace axle {
namespace {

// Feeds raw events to Input and checks what each frame sees of them. Events wait until the next
// frame begins, which applies them in order and sets the pressed and released edges for that frame
// alone, while held state lasts until a release. This is why the tests feed first, run a frame and
// only then ask. The same rule covers pointers, keys, controller buttons, sticks and tilt, and the
// releases made when the application is paused.
class InputTest : public ::testing::Test {
 protected:
  InputTest() { log::set_console(false); }
  Engine engine;
  Input& input = engine.emplace_system<Input>();
};

// Groups the three answers so that one comparison checks them together; an edge that appears when
// it should not fails the test as surely as a missing one.
struct PointerFrame {
  bool pressed, released, held;
  friend bool operator==(const PointerFrame&, const PointerFrame&) = default;
};

PointerFrame primary(const Input& in) {
  return {in.pointer_pressed(), in.pointer_released(), in.pointer_held()};
}

TEST_F(InputTest, DownAndUpBeforeOneFrameCountAsPressAndReleaseInThatFrame) {
  input.pointer_down(10, 20);
  input.pointer_up(30, 40);
  EXPECT_EQ(primary(input), (PointerFrame{false, false, false})) << "nothing is seen before the frame";
  engine.run_frames(1);
  // The release came last, so the pointer is not held, yet the press is still reported. A tap
  // shorter than a frame would be lost if only the final state were compared.
  EXPECT_EQ(primary(input), (PointerFrame{true, true, false}));
  EXPECT_EQ(input.pointer_position(), Vec2(30, 40));
  ASSERT_EQ(input.events().size(), 2u);
  EXPECT_EQ(input.events()[0].kind, InputEvent::Kind::PointerDown);
  // Each event keeps its own position, so where the press began can still be read after
  // pointer_position() has moved on to the release.
  EXPECT_EQ(input.events()[0].position, Vec2(10, 20));
  engine.run_frames(1);
  EXPECT_EQ(primary(input), (PointerFrame{false, false, false})) << "edges last one frame";
  EXPECT_TRUE(input.events().empty());
}

TEST_F(InputTest, HeldPointerKeepsHeldWithoutEdgesUntilReleased) {
  input.pointer_down(5, 5);
  engine.run_frames(1);
  EXPECT_EQ(primary(input), (PointerFrame{true, false, true}));
  input.pointer_move(50, 60);
  engine.run_frames(1);
  EXPECT_EQ(primary(input), (PointerFrame{false, false, true}));
  EXPECT_EQ(input.pointer_position(), Vec2(50, 60));
  input.pointer_up(50, 60);
  engine.run_frames(1);
  EXPECT_EQ(primary(input), (PointerFrame{false, true, false}));
  // Without an argument the calls ask about the default pointer; other fingers are asked for by
  // id.
  EXPECT_FALSE(input.pointer_held(1)) << "another pointer id has its own state";
}

// Records what the key looked like in each frame, and feeds a press in the middle of frame 2.
class KeyWatcher : public Behaviour {
 public:
  std::vector<bool> pressed;
  int frame = 0;
  void update() override {
    Input& in = *engine().get<Input>();
    // Recorded before the key is fed, and the feed in frame 2 must not change what the rest of
    // that frame sees.
    pressed.push_back(in.key_pressed("space"));
    if (++frame == 2) in.key_down("space");
  }
};

TEST_F(InputTest, AnEventFedDuringAFrameIsSeenByExactlyTheNextFrame) {
  auto& watcher = engine.create_object("Watcher").add<KeyWatcher>();
  engine.run_frames(5);
  // The press fed in frame 2 shows as the third entry only. Frames 4 and 5 give false although the
  // key is still down, because pressed is an edge.
  EXPECT_EQ(watcher.pressed, (std::vector<bool>{false, false, true, false, false}));
  EXPECT_TRUE(input.key_held("space"));
}

TEST_F(InputTest, KeysHaveDownHeldAndUpEdgesByTheirOneName) {
  input.key_down("Enter");
  engine.run_frames(1);
  EXPECT_TRUE(input.key_pressed("return"));
  EXPECT_TRUE(input.key_held("RETURN"));
  // Neither of these gives a new press. The repeat is still listed as an event, for readers that
  // want it, while the stray down is dropped, leaving one event.
  input.key_down("return", true);  // the keyboard repeating
  input.key_down("return");        // a stray second down
  engine.run_frames(1);
  EXPECT_FALSE(input.key_pressed("return")) << "a key already down gives no new press";
  ASSERT_EQ(input.events().size(), 1u);
  EXPECT_TRUE(input.events()[0].repeat);
  input.key_up("return");
  // The first up has already released the key, so this one adds neither an edge nor an event.
  input.key_up("return");
  engine.run_frames(1);
  EXPECT_TRUE(input.key_released("return"));
  EXPECT_FALSE(input.key_held("return"));
  EXPECT_EQ(input.events().size(), 1u) << "an up for a key not down is dropped";
}

TEST(InputNames, AliasesOfKeysButtonsAndAxes) {
  EXPECT_EQ(Input::key_name("Left Shift"), "left_shift");
  EXPECT_EQ(Input::key_name("Escape"), "escape");
  EXPECT_EQ(Input::key_name("esc"), "escape");
  EXPECT_EQ(Input::key_name("F11"), "f11");
  // Spaces inside a name become underscores, but a space alone is the name of a key and must not
  // turn into one.
  EXPECT_EQ(Input::key_name(" "), "space");
  EXPECT_EQ(Input::button_name("dpleft"), "dpad_left");
  EXPECT_EQ(Input::button_name("START"), "start");
  EXPECT_EQ(Input::axis_name("lefttrigger"), "left_trigger");
}

TEST_F(InputTest, ControllerButtonsAreApartFromKeys) {
  // A key and a button can share a name such as this one, so their states are kept apart.
  input.button_down("a");
  engine.run_frames(1);
  EXPECT_TRUE(input.button_pressed("a"));
  EXPECT_FALSE(input.key_held("a"));
  input.button_up("a");
  engine.run_frames(1);
  EXPECT_TRUE(input.button_released("a"));
}

TEST_F(InputTest, SticksAndTriggersAreClampedAndTheStickStandsInForTilt) {
  input.set_axis("leftx", 1.7f);
  input.set_axis("left_y", -0.5f);
  // Triggers run from 0 to 1, so a negative value becomes 0, whereas a stick goes down to -1.
  input.set_axis("right_trigger", -0.4f);
  EXPECT_EQ(input.axis("left_x"), 0.0f) << "values arrive with the next frame";
  engine.run_frames(1);
  EXPECT_FLOAT_EQ(input.axis("left_x"), 1.0f);
  EXPECT_FLOAT_EQ(input.axis("right_trigger"), 0.0f);
  EXPECT_FALSE(input.has_tilt_sensor());
  EXPECT_EQ(input.tilt(), Vec3(1.0f, 0.5f, -1.0f)) << "stick up leans forward";

  input.set_tilt(Vec3(-0.3f, 0.1f, -0.9f));
  engine.run_frames(1);
  EXPECT_TRUE(input.has_tilt_sensor());
  // The stick has not moved from its last position, but once a real tilt has arrived the sensor's
  // value is used unchanged.
  EXPECT_EQ(input.tilt(), Vec3(-0.3f, 0.1f, -0.9f));
}

TEST_F(InputTest, LosingTheForegroundReleasesEverythingHeld) {
  input.key_down("w");
  input.button_down("a");
  input.pointer_down(1, 1);
  // The last argument is the pointer's id, so a second finger is down as well and must also be
  // released.
  input.pointer_down(2, 2, 3);
  engine.run_frames(1);
  engine.set_application_paused(true);
  // Input still takes its turn while the application is paused, and the releases arrive as
  // ordinary edges in this frame. Otherwise a key let go in the background would stay held.
  engine.run_frames(1);
  EXPECT_TRUE(input.key_released("w"));
  EXPECT_TRUE(input.button_released("a"));
  EXPECT_TRUE(input.pointer_released());
  EXPECT_TRUE(input.pointer_released(3));
  EXPECT_FALSE(input.key_held("w") || input.button_held("a") || input.pointer_held() ||
               input.pointer_held(3));
}

TEST_F(InputTest, EventsFedFromAnotherThreadAllArrive) {
  std::thread feeder([&] {
    for (int i = 0; i < 500; ++i) input.pointer_move(static_cast<float>(i), 0.0f);
    input.key_down("x");
  });
  // Joining first makes sure that everything has been fed before the frame, so the exact counts
  // below do not depend on timing.
  feeder.join();
  engine.run_frames(1);
  // Moves are not merged: 500 of them and one key make 501 events, and the position is that of the
  // last move.
  EXPECT_EQ(input.events().size(), 501u);
  EXPECT_EQ(input.pointer_position(), Vec2(499, 0));
  EXPECT_TRUE(input.key_pressed("x"));
}

}  // namespace
}  // namespace axle
