// Pointers on buttons: what is on top gets the pointer, what a press and release make of it,
// and holds that end when their control stops being usable.
#include "ui_test_util.h"

#include <algorithm>

namespace axle {
namespace {

using testing::ButtonLog;

class UiPointer : public testing::UiFixture {
 protected:
  SceneObject& root = canvas("Canvas");
};

TEST_F(UiPointer, AClickIsAPressAndAReleaseOverTheSameButton) {
  Button& ok = button(root, "Ok", 100, 100);
  ButtonLog log;
  log.watch(ok);
  const Vec2 c = centre(ok.object());
  // The button covers (100, 100) to (200, 150), so its centre is (150, 125).
  input.pointer_down(c.x, c.y);
  engine.run_frames(1);
  EXPECT_TRUE(ok.pressed());
  EXPECT_EQ(ok.object().get<Image>()->tint(), ok.colors.pressed) << "the renderer sees the pressed look";
  input.pointer_up(c.x, c.y);
  engine.run_frames(1);
  EXPECT_EQ(log.events, (std::vector<std::string>{"press", "release", "click"}));
  // After the release the tint returns to normal, though the pointer was last over the button.
  EXPECT_EQ(ok.object().get<Image>()->tint(), ok.colors.normal);
}

// Both events fall between two frames, so looking only at the pointer's state once per frame would
// miss the press. Each event has to be handled in turn.
TEST_F(UiPointer, PressAndReleaseInOneFrameStillClick) {
  Button& ok = button(root, "Ok", 100, 100);
  ButtonLog log;
  log.watch(ok);
  const Vec2 c = centre(ok.object());
  input.pointer_down(c.x, c.y);
  input.pointer_up(c.x, c.y);
  engine.run_frames(1);
  EXPECT_EQ(log.clicks(), 1);
}

struct PathCase {
  const char* what;
  Vec2 down, up;  // relative to the button's centre
  std::vector<std::string> events;
};

// The button that took the press decides the outcome. A press elsewhere gives it nothing, even
// when the finger is lifted over it, and sliding off gives a release without a click. The half
// size is 50 x 25, so the offset (49, 24) is just inside the corner.
TEST_F(UiPointer, OnlyAPressOnTheButtonAndAReleaseOverItClick) {
  const std::vector<PathCase> cases = {
      {"press outside, release over it", {300, 0}, {0, 0}, {}},
      {"press on it, release outside", {0, 0}, {300, 0}, {"press", "release"}},
      {"press on it, release on its edge", {0, 0}, {49, 24}, {"press", "release", "click"}},
  };
  Button& ok = button(root, "Ok", 100, 100);
  ButtonLog log;
  log.watch(ok);
  const Vec2 c = centre(ok.object());
  for (const PathCase& pc : cases) {
    // The cases share one button and log, so each must start with an empty list.
    log.events.clear();
    input.pointer_down(c.x + pc.down.x, c.y + pc.down.y);
    engine.run_frames(1);
    input.pointer_move(c.x + pc.up.x, c.y + pc.up.y);
    engine.run_frames(1);
    input.pointer_up(c.x + pc.up.x, c.y + pc.up.y);
    engine.run_frames(1);
    EXPECT_EQ(log.events, pc.events) << pc.what;
  }
}

TEST_F(UiPointer, ANonInteractableButtonDoesNothingAndBlocksWhatIsUnderIt) {
  Button& under = button(root, "Under", 100, 100);
  // Same place as Under but a later sibling, so it is the one on top.
  Button& off = button(root, "Off", 100, 100);
  off.set_interactable(false);
  ButtonLog log_under, log_off;
  log_under.watch(under);
  log_off.watch(off);
  // The disabled look is there at once, before a frame has run.
  EXPECT_EQ(off.object().get<Image>()->tint(), off.colors.disabled);
  tap(centre(off.object()));
  EXPECT_TRUE(log_off.events.empty());
  // A disabled button still catches the pointer, so a tap on it does not fall through to whatever
  // it hides.
  EXPECT_TRUE(log_under.events.empty());

  off.set_interactable(true);
  tap(centre(off.object()));
  EXPECT_EQ(log_off.clicks(), 1);
}

TEST_F(UiPointer, TheTopmostOfOverlappingButtonsGetsTheClick) {
  Button& first = button(root, "First", 100, 100);
  Button& second = button(root, "Second", 150, 110);  // later sibling, drawn on top
  ButtonLog a, b;
  a.watch(first);
  b.watch(second);
  // First spans x 100 to 200 and Second 150 to 250, and they share y 110 to 150.
  tap(Vec2(175, 130));  // inside both
  EXPECT_EQ(a.clicks(), 0);
  EXPECT_EQ(b.clicks(), 1);
  tap(Vec2(110, 110));  // only the first
  EXPECT_EQ(a.clicks(), 1);
}

TEST_F(UiPointer, AHigherSortOrderCanvasIsHitFirstWhateverItsSceneOrder) {
  SceneObject& overlay = canvas("Overlay", 10);
  Button& game = button(root, "Game", 100, 100);
  Button& ad = button(overlay, "Close", 100, 100);
  ButtonLog log_game, log_ad;
  log_game.watch(game);
  log_ad.watch(ad);
  tap(centre(game.object()));
  EXPECT_EQ(log_ad.clicks(), 1);
  EXPECT_EQ(log_game.clicks(), 0);

  overlay.get<Canvas>()->sort_order = 0;  // equal orders: the later root is on top
  tap(centre(game.object()));
  EXPECT_EQ(log_ad.clicks(), 2);
  // Below the other canvas's order, so the overlay now lies underneath although its root comes
  // later. The order is read at each tap and nothing needs to be rebuilt.
  overlay.get<Canvas>()->sort_order = -1;
  tap(centre(game.object()));
  EXPECT_EQ(log_game.clicks(), 1);
}

TEST_F(UiPointer, ACanvasInsideAnotherCanBeDrawnAndHitAtItsOwnSortOrder) {
  SceneObject& overlay = canvas("Overlay", 10);
  Button& close = button(overlay, "Close", 100, 100);
  SceneObject& dialog = box(root, "Dialog", 80, 80, 300, 300);
  // Offset by the dialog's (80, 80), this lands on (100, 100), exactly over Close.
  Button& ok = button(dialog, "Ok", 20, 20);  // where the overlay's button is
  ButtonLog log_close, log_ok;
  log_close.watch(close);
  log_ok.watch(ok);
  const Vec2 at = centre(ok.object());
  tap(at);
  EXPECT_EQ(log_close.clicks(), 1) << "a part of its parent's tree, under the overlay";

  Canvas& own = dialog.add<Canvas>();
  // Higher than the overlay's 10, yet without override_sorting the value has no effect and the
  // dialog stays in its parent's place in the order.
  own.sort_order = 20;
  tap(at);
  EXPECT_EQ(log_close.clicks(), 2) << "a plain rect until it asks for its own order";
  own.override_sorting = true;
  tap(at);
  EXPECT_EQ(log_ok.clicks(), 1);
  EXPECT_EQ(centre(ok.object()), at) << "placed by its parent";
  const auto items = ui.draw_list();
  // Gives the position in the draw list, or the list's length if the object is not in it; the
  // count below makes sure that Ok really is there.
  const auto index = [&](const SceneObject& o) {
    return std::find_if(items.begin(), items.end(), [&](const UiDrawItem& i) { return i.object == &o; }) - items.begin();
  };
  // The list runs from back to front, so a larger index means drawn on top.
  EXPECT_LT(index(close.object()), index(ok.object()));
  // A canvas with its own order leaves its parent's part of the list; otherwise its contents would
  // be drawn twice.
  EXPECT_EQ(std::count_if(items.begin(), items.end(), [&](const UiDrawItem& i) { return i.object == &ok.object(); }), 1);

  own.sort_order = 5;  // below the overlay again, still out of its parent's tree
  tap(at);
  EXPECT_EQ(log_close.clicks(), 3);
  // Having its own sort order does not free the dialog from its object's active state: hiding it
  // removes its contents from the list.
  dialog.set_active(false);
  for (const UiDrawItem& i : ui.draw_list()) EXPECT_NE(i.object, &ok.object());
}

TEST_F(UiPointer, APanelBackgroundBlocksButLabelsLetThePointerThrough) {
  Button& behind = button(root, "Behind", 100, 100);
  ButtonLog log;
  log.watch(behind);
  SceneObject& label = box(root, "Label", 0, 0, 1280, 720);
  label.add<Text>("over everything");
  tap(centre(behind.object()));
  // The label covers the whole screen and lies on top, but a Text does not catch the pointer.
  EXPECT_EQ(log.clicks(), 1);

  SceneObject& p = panel(root, "Panel");
  tap(centre(behind.object()));
  EXPECT_EQ(log.clicks(), 1);
  EXPECT_EQ(ui.hit_test(centre(behind.object())).object, &p);
  // It is the panel's Image that blocks; with this off the panel is still drawn but no longer hit.
  p.get<Image>()->raycast_target = false;
  tap(centre(behind.object()));
  EXPECT_EQ(log.clicks(), 2);
}

TEST_F(UiPointer, AHitOnAButtonsChildIsAHitOnTheButton) {
  Button& ok = button(root, "Ok", 100, 100, 200, 80);
  SceneObject& icon = box(ok.object(), "Icon", 10, 10, 40, 40);
  icon.add<Image>();
  ButtonLog log;
  log.watch(ok);
  // The icon is hit first, at (130, 130), but has no control of its own, so the hit passes up to
  // the button it belongs to.
  tap(centre(icon));
  EXPECT_EQ(log.clicks(), 1);
}

TEST_F(UiPointer, AHeldButtonLetsGoWithoutAClickWhenItStopsBeingUsable) {
  Button& gas = button(root, "Gas", 100, 100);
  ButtonLog log;
  log.watch(gas);
  const Vec2 c = centre(gas.object());
  input.pointer_down(c.x, c.y);
  engine.run_frames(1);
  gas.object().set_active(false);  // a gear change hides the pedal under the finger
  engine.run_frames(1);
  EXPECT_EQ(log.events, (std::vector<std::string>{"press", "release"}));
  EXPECT_FALSE(gas.pressed());
  // Shown again before the finger lifts. The hold ended when the button was hidden and does not
  // resume, so no click can come of it.
  gas.object().set_active(true);
  input.pointer_up(c.x, c.y);
  engine.run_frames(1);
  EXPECT_EQ(log.events.size(), 2u) << "the finger's later release does nothing";

  log.events.clear();
  input.pointer_down(c.x, c.y);
  engine.run_frames(1);
  // Turning the button off has the same result as hiding it: a release on the next frame and no
  // click, with the finger still down.
  gas.set_interactable(false);
  engine.run_frames(1);
  EXPECT_EQ(log.events, (std::vector<std::string>{"press", "release"}));
}

TEST_F(UiPointer, TwoFingersHoldTwoButtons) {
  Button& gas = button(root, "Gas", 1000, 500);
  Button& left = button(root, "Left", 100, 500);
  ButtonLog log_gas, log_left;
  log_gas.watch(gas);
  log_left.watch(left);
  const Vec2 g = centre(gas.object());
  const Vec2 l = centre(left.object());
  // The last argument tells the fingers apart, and each keeps its own held button.
  input.pointer_down(g.x, g.y, 0);
  input.pointer_down(l.x, l.y, 1);
  engine.run_frames(1);
  EXPECT_TRUE(gas.pressed() && left.pressed());
  input.pointer_up(l.x, l.y, 1);
  engine.run_frames(1);
  // Lifting finger 1 must leave alone what finger 0 holds.
  EXPECT_TRUE(gas.pressed());
  EXPECT_EQ(log_left.events, (std::vector<std::string>{"press", "release", "click"}));
  input.pointer_up(g.x, g.y, 0);
  engine.run_frames(1);
  EXPECT_EQ(log_gas.events, (std::vector<std::string>{"press", "release", "click"}));
}

TEST_F(UiPointer, AThrowingListenerIsLoggedAndTheOthersStillRun) {
  Button& ok = button(root, "Ok", 100, 100);
  int after = 0;
  // Added first and so run first: if the exception escaped, the second listener would not be
  // reached and the frame would fail too.
  ok.on_click.add([] { throw std::runtime_error("broken handler"); });
  ok.on_click.add([&] { ++after; });
  tap(centre(ok.object()));
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(log::contains("UI event listener failed: broken handler"));
}

// A listener bound to a behaviour's operation is skipped once the behaviour's object is gone.
class Counter : public Component {
 public:
  // Static, so the test can still read it after the Counter and its object have been destroyed.
  static inline int count = 0;
  void bump() { ++count; }
};

TEST_F(UiPointer, AListenerBoundToADestroyedObjectIsSkipped) {
  Button& ok = button(root, "Ok", 100, 100);
  SceneObject& holder = engine.create_object("Holder");
  Counter& counter = holder.add<Counter>();
  // A static value outlives a test run in the same process, so it is set back before counting.
  Counter::count = 0;
  ok.on_click.add(counter, &Counter::bump);
  tap(centre(ok.object()));
  EXPECT_EQ(Counter::count, 1);
  engine.destroy(holder);
  engine.run_frames(1);
  tap(centre(ok.object()));
  // The button and its listener entry are still there; the second click must notice that the
  // target is gone and not call into it.
  EXPECT_EQ(Counter::count, 1);
}

}  // namespace
}  // namespace axle
