// Keyboard and controller: focus navigation over what the pointer could reach, the activation
// key, and keys, controller buttons and sticks bound to on-screen buttons.
#include "ui_test_util.h"

namespace axle {
namespace {

using testing::ButtonLog;

// Feeds keys, controller buttons, a stick and pointer taps into the engine's input and checks
// which button gets the focus, is held or clicks. UiFocus lays out two rows of buttons and walks
// the focus over them; UiBindings ties inputs to the Gas button and reads the order of its events
// from a ButtonLog. A test that looks at the held state runs a frame between the down and the up,
// because the down takes effect on the button in a frame.
class UiFocus : public testing::UiFixture {
 protected:
  // Two rows of buttons: A B C on top (B not interactable), D E below; plus a covered one.
  UiFocus() {
    a = &button(root, "A", 100, 100);
    b = &button(root, "B", 300, 104);  // slightly lower, still the same row
    // The tops in this row are 100, 104 and 98. Sorting by y alone would put C before A, so the
    // small differences test that reading order groups nearly level buttons into one row.
    c = &button(root, "C", 500, 98);
    d = &button(root, "D", 100, 300);
    e = &button(root, "E", 300, 300);
    b->set_interactable(false);
  }
  std::vector<std::string> names(const std::vector<Selectable*>& list) const {
    std::vector<std::string> out;
    for (const Selectable* s : list) out.push_back(s->object().name());
    return out;
  }
  std::string focused() const { return ui.focus() ? ui.focus()->object().name() : "-"; }

  // This initialiser runs before the constructor's body although it stands below it, so the canvas
  // exists when the buttons are created under it.
  SceneObject& root = canvas("Canvas");
  Button *a, *b, *c, *d, *e;
};

TEST_F(UiFocus, TabReachesEveryInteractableButtonInReadingOrder) {
  EXPECT_EQ(names(ui.focusable()), (std::vector<std::string>{"A", "C", "D", "E"}));
  std::vector<std::string> visited;
  // Four controls can be reached, so the fifth tab shows the wrap from E back to A.
  for (int i = 0; i < 5; ++i) {
    key_tap("tab");
    visited.push_back(focused());
  }
  EXPECT_EQ(visited, (std::vector<std::string>{"A", "C", "D", "E", "A"}));
  EXPECT_TRUE(a->focused());
  EXPECT_EQ(a->object().get<Image>()->tint(), a->colors.focused);

  // Shift stays down while tab is tapped. The focus is on A, the first control, so one step back
  // has to wrap to the last.
  input.key_down("left_shift");
  key_tap("tab");
  EXPECT_EQ(focused(), "E") << "Shift+Tab goes back, wrapping";
}

TEST_F(UiFocus, ReturnPressesTheFocusedButtonAndClicksOnRelease) {
  ButtonLog log;
  log.watch(*c);
  key_tap("tab");
  // Two tabs reach C because B, which is not interactable, is passed over.
  key_tap("tab");
  ASSERT_EQ(focused(), "C");
  input.key_down("return");
  engine.run_frames(1);
  EXPECT_EQ(log.events, (std::vector<std::string>{"press"}));
  EXPECT_TRUE(c->pressed());
  input.key_up("return");
  engine.run_frames(1);
  // The release is reported before the click; code that listens to both can rely on that order.
  EXPECT_EQ(log.events, (std::vector<std::string>{"press", "release", "click"}));

  input.button_down("a");  // the controller's confirm button does the same
  engine.run_frames(1);
  input.button_up("a");
  engine.run_frames(1);
  EXPECT_EQ(log.clicks(), 2);
}

TEST_F(UiFocus, ArrowsAndTheDpadMoveToTheNearestButtonInTheirDirection) {
  key_tap("down");
  ASSERT_EQ(focused(), "A") << "the first navigation key focuses the first control";
  // The focus starts on A. Right skips B and lands on C; down from C takes E at x 300, which is
  // nearer than D at x 100. Nothing lies left of A, so the last step expects a wrap to E, the last
  // control in reading order.
  const std::pair<const char*, const char*> steps[] = {
      {"right", "C"}, {"pad:dpad_down", "E"}, {"left", "D"}, {"up", "A"}, {"pad:dpad_left", "E"},
  };
  for (const auto& [key, want] : steps) {
    const std::string k = key;
    // The prefix marks a controller button in this table; input.button_down takes the bare name,
    // so the four characters are cut off.
    if (k.rfind("pad:", 0) == 0) {
      input.button_down(k.substr(4));
      engine.run_frames(1);
      input.button_up(k.substr(4));
      engine.run_frames(1);
    } else {
      key_tap(k);
    }
    EXPECT_EQ(focused(), want) << "after " << key;
  }
}

TEST_F(UiFocus, OnlyTheTopPanelsButtonsCanBeReached) {
  SceneObject& dialog = panel(root, "Dialog");
  Button& yes = button(dialog, "Yes", 500, 400);
  Button& no = button(dialog, "No", 700, 400);
  // The dialog lies over the two rows, so A, C, D and E drop out of the list although they are
  // still active and interactable.
  EXPECT_EQ(names(ui.focusable()), (std::vector<std::string>{"Yes", "No"}));
  key_tap("tab");
  key_tap("tab");
  EXPECT_EQ(focused(), "No");

  // The dialog closes: a navigating player's focus moves to the panel now on top.
  dialog.set_active(false);
  // The focus is moved during a frame, not inside set_active.
  engine.run_frames(1);
  EXPECT_EQ(focused(), "A");
  EXPECT_FALSE(no.focused());
  (void)yes;
}

TEST_F(UiFocus, APointerPressDropsTheFocus) {
  key_tap("tab");
  ASSERT_EQ(focused(), "A");
  tap(centre(e->object()));
  // The tapped button E does not take the focus either; it is simply cleared.
  EXPECT_EQ(focused(), "-");
  engine.run_frames(2);
  EXPECT_EQ(focused(), "-") << "a pointer player is not given a focus back";
}

// --- Bindings --------------------------------------------------------------------------------

class UiBindings : public testing::UiFixture {
 protected:
  // The members are built in this order: the canvas, the button under it, then the log, which the
  // constructor's body attaches.
  SceneObject& root = canvas("Canvas");
  Button& gas = button(root, "Gas", 1000, 500);
  ButtonLog log;
  UiBindings() { log.watch(gas); }
};

TEST_F(UiBindings, AKeyHoldsAndClicksItsButton) {
  // Bound as "W" and pressed as "w": the case of a key name must not matter.
  ui.bind_key("W", gas);
  input.key_down("w");
  engine.run_frames(1);
  EXPECT_TRUE(gas.pressed());
  engine.run_frames(10);
  EXPECT_EQ(log.events, (std::vector<std::string>{"press"})) << "held for as long as the key is";
  input.key_up("w");
  engine.run_frames(1);
  EXPECT_EQ(log.events, (std::vector<std::string>{"press", "release", "click"}));

  ui.bind_controller_button("right_shoulder", gas);
  // The name is bound with an underscore and sent without one, and both must mean the same button.
  // Down and up arrive before a single frame, and that quick press still has to give a click.
  input.button_down("rightshoulder");
  input.button_up("rightshoulder");
  engine.run_frames(1);
  EXPECT_EQ(log.clicks(), 2);
}

TEST_F(UiBindings, ABindingSkipsInactiveCoveredAndDestroyedButtons) {
  ui.bind_key("space", gas);
  gas.object().set_active(false);
  key_tap("space");
  EXPECT_TRUE(log.events.empty()) << "inactive";

  gas.object().set_active(true);
  SceneObject& pause = panel(root, "Pause");
  Button& resume = button(pause, "Resume", 500, 300);
  ButtonLog resume_log;
  resume_log.watch(resume);
  // The key now has two bindings. Being bound first gives Gas no priority; the press goes to the
  // button that can be reached.
  ui.bind_key("space", resume);
  key_tap("space");
  EXPECT_TRUE(log.events.empty()) << "covered by the pause panel";
  EXPECT_EQ(resume_log.clicks(), 1) << "the panel's own button bound to the same key";

  engine.destroy(pause);
  engine.run_frames(1);
  key_tap("space");
  // Gas had no events until now, so a count of 1 shows that the binding to the destroyed button no
  // longer takes the key.
  EXPECT_EQ(log.clicks(), 1);
}

TEST_F(UiBindings, AButtonMadeUnusableWhileItsKeyIsHeldIsReleasedWithoutAClick) {
  ui.bind_key("w", gas);
  input.key_down("w");
  engine.run_frames(1);
  gas.set_interactable(false);
  engine.run_frames(1);
  EXPECT_EQ(log.events, (std::vector<std::string>{"press", "release"}));
  gas.set_interactable(true);
  // The hold ended when the button became unusable. Making it interactable again before the key
  // comes up must not revive it, so the log stays at two events.
  input.key_up("w");
  engine.run_frames(1);
  EXPECT_EQ(log.events.size(), 2u);
}

TEST_F(UiBindings, AStickPressesOneOfTwoButtonsPastTheThreshold) {
  Button& left = button(root, "Left", 100, 500);
  Button& right = button(root, "Right", 250, 500);
  ButtonLog l, r;
  l.watch(left);
  r.watch(right);
  // The first button belongs to the negative side of the axis and the second to the positive side.
  ui.bind_axis("left_x", 0.5f, &left, &right);
  // With a threshold of 0.5, -0.3 holds nothing, -0.8 presses Left and -0.6 keeps it held without
  // a second press. The jump to 0.9 releases Left and presses Right in the same frame, and 0 lets
  // Right go.
  const std::pair<float, std::pair<bool, bool>> frames[] = {
      {-0.3f, {false, false}}, {-0.8f, {true, false}}, {-0.6f, {true, false}},
      {0.9f, {false, true}},   {0.0f, {false, false}},
  };
  for (const auto& [value, held] : frames) {
    input.set_axis("left_x", value);
    engine.run_frames(1);
    EXPECT_EQ(left.pressed(), held.first) << value;
    EXPECT_EQ(right.pressed(), held.second) << value;
  }
  EXPECT_EQ(l.events, (std::vector<std::string>{"press", "release", "click"}));
  EXPECT_EQ(r.events, (std::vector<std::string>{"press", "release", "click"}));
}

TEST_F(UiBindings, AKeyThatPressedABindingDoesNotNavigate) {
  Button& other = button(root, "Other", 100, 100);
  ui.bind_key("right", gas);
  key_tap("right");
  EXPECT_EQ(log.clicks(), 1);
  EXPECT_EQ(ui.focus(), nullptr);
  // With Gas hidden the binding has nothing to press, so the same arrow falls through to
  // navigation and focuses the first control.
  gas.object().set_active(false);
  key_tap("right");
  EXPECT_EQ(ui.focus(), &other) << "with its button hidden the arrow navigates again";
}

// A held arrow key repeats while the car drives; the repeats belong to the button it holds and
// must not walk a focus ring over the driving display.
TEST_F(UiBindings, TheRepeatsOfAHeldBoundKeyDoNotNavigate) {
  // Gives the arrow somewhere to go; without a second button a wandering focus would be harder to
  // notice.
  button(root, "Other", 1000, 100);
  ui.bind_key("up", gas);
  input.key_down("up");
  engine.run_frames(1);
  for (int i = 0; i < 5; ++i) {
    input.key_down("up", /*repeat=*/true);
    engine.run_frames(1);
  }
  EXPECT_EQ(ui.focus(), nullptr);
  EXPECT_TRUE(gas.pressed());
  input.key_up("up");
  engine.run_frames(1);
  EXPECT_EQ(log.events, (std::vector<std::string>{"press", "release", "click"}));
}

TEST_F(UiBindings, KeyAndPointerHoldingOneButtonPressAndReleaseItOnce) {
  ui.bind_key("w", gas);
  const Vec2 c = centre(gas.object());
  input.key_down("w");
  input.pointer_down(c.x, c.y);
  engine.run_frames(1);
  input.key_up("w");
  engine.run_frames(1);
  EXPECT_TRUE(gas.pressed()) << "the finger still holds it";
  input.pointer_up(c.x, c.y);
  engine.run_frames(1);
  // The two holders share one press and one release, but each gives its own click: the key's comes
  // while the finger is still down, so a click stands before the release.
  EXPECT_EQ(log.events, (std::vector<std::string>{"press", "click", "release", "click"}));
}

}  // namespace
}  // namespace axle
