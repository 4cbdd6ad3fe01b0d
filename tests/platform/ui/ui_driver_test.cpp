// The driver's actions and errors, and a two-panel scene played through the real input path
// by pointer, by bound key and by the driver.
#include "platform/ui/ui_driver.h"
#include "platform/core/behaviour.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui_system.h"

#include <algorithm>
#include "ui_test_util.h"

namespace axle {
namespace {

// The press effect of a hold control: grows the button while it is held.
class PressGrow : public Behaviour {
 public:
  // Must be set before the first frame, because start() reads it once to hook the listeners; if it
  // is empty then, nothing is hooked and the button keeps its size.
  Ref<Button> button;
  void start() override {
    if (Button* b = button.get()) {
      // Bound to this behaviour instead of through a lambda, so the listener is skipped once the
      // behaviour's object is gone.
      b->on_press.add(*this, &PressGrow::grow);
      b->on_release.add(*this, &PressGrow::shrink);
    }
  }
  void grow() { button->transform().set_local_scale(Vec3(1.3f)); }
  void shrink() { button->transform().set_local_scale(Vec3(1.0f)); }
};

// Menu/First holds the Open button, which shows Menu/Second and hides Menu/First.
class UiScene : public testing::UiFixture {
 protected:
  UiScene() {
    SceneObject& menu = canvas("Menu");
    first = &panel(menu, "First");
    second = &panel(menu, "Second");
    // Hidden from the start, because Second is drawn after First and would cover Open, blocking
    // every press in these tests.
    second->set_active(false);
    open = &button(*first, "Open", 590, 335);
    open->object().add<Text>("Open").font_size = 32;
    // The click comes after the release event, so PressGrow has already put the scale back to 1.0
    // when this hides First.
    open->on_click.add([this] {
      first->set_active(false);
      second->set_active(true);
    });
    // Sits on Menu and not on First, so the object that carries the behaviour stays active when
    // the click hides First.
    menu.add<PressGrow>().button = open;
    engine.run_frames(1);  // the behaviour starts
  }
  // Measures the placed rect, which includes the local scale: 100 px wide at rest, 130 px at a
  // scale of 1.3.
  float width_of_open() const { return ui_placement(open->object()).screen().width(); }

  SceneObject* first = nullptr;
  SceneObject* second = nullptr;
  Button* open = nullptr;
};

TEST_F(UiScene, APointerOnTheButtonGrowsItAndItsClickOpensTheSecondPanel) {
  const Vec2 at = centre(open->object());
  EXPECT_EQ(at, Vec2(640, 360));
  input.pointer_down(at.x, at.y);
  engine.run_frames(1);
  EXPECT_FLOAT_EQ(open->transform().local_scale().x, 1.3f);
  EXPECT_FLOAT_EQ(width_of_open(), 130.0f) << "the drawn rect grows with it";
  // Pressing alone must not open anything: the click comes with the release.
  EXPECT_TRUE(first->active_self());
  input.pointer_up(at.x, at.y);
  engine.run_frames(1);
  EXPECT_FALSE(first->active_self());
  EXPECT_TRUE(second->active_self());
  EXPECT_FLOAT_EQ(open->transform().local_scale().x, 1.0f);
}

// No pointer is involved here; the binding alone has to give the same press on key down and the
// same release and click on key up.
TEST_F(UiScene, ABoundKeyDoesTheSame) {
  ui.bind_key("space", *open);
  input.key_down("space");
  engine.run_frames(1);
  EXPECT_FLOAT_EQ(open->transform().local_scale().x, 1.3f);
  EXPECT_TRUE(first->active_self());
  input.key_up("space");
  engine.run_frames(1);
  EXPECT_TRUE(second->active_self());
  EXPECT_FALSE(first->active_self());
  EXPECT_FLOAT_EQ(open->transform().local_scale().x, 1.0f);
}

// The test runs no frames of its own between the calls, so each driver call must have had its
// effect by the time it returns. An action returns nullopt on success and the reason as text on
// failure.
TEST_F(UiScene, TheDriverPressesReleasesAndClicksByPath) {
  EXPECT_EQ(UiDriver::press(engine, "Menu/First/Open"), std::nullopt);
  EXPECT_FLOAT_EQ(open->transform().local_scale().x, 1.3f);
  EXPECT_EQ(UiDriver::release(engine, "Menu/First/Open"), std::nullopt);
  EXPECT_EQ(UiDriver::is_active(engine, "Menu/Second").value, true);
  // Open's own active flag was never cleared; the answer is false because its parent First is
  // hidden.
  EXPECT_EQ(UiDriver::is_active(engine, "Menu/First/Open").value, false);
  // Text can still be read from an inactive object, here from the Text that shares the object with
  // the button.
  EXPECT_EQ(UiDriver::text_of(engine, "Menu/First/Open").value, "Open");
}

TEST_F(UiScene, TheDriverSaysWhyItCannotClick) {
  // A path that goes astray names the last object it reached and what that holds.
  EXPECT_EQ(UiDriver::click(engine, "Menu/Nope"), "no object at \"Menu/Nope\"; \"Menu\" holds: First, Second");
  // The lookup stops at Open. Its label is a component on the same object, not a child, so there
  // is nothing to list.
  EXPECT_EQ(UiDriver::click(engine, "Menu/First/Open/Deeper/Still"),
            "no object at \"Menu/First/Open/Deeper/Still\"; \"Menu/First/Open\" has no children");
  // The very first name fails, so there is no last object reached and the roots are listed
  // instead.
  EXPECT_EQ(UiDriver::click(engine, "Menus/First"), "no object at \"Menus/First\"; the scene's roots are: Menu");
  EXPECT_EQ(UiDriver::click(engine, "Menu/First"),
            "\"Menu/First\" has no control (button, input field or scrollbar)");

  open->set_interactable(false);
  EXPECT_EQ(UiDriver::click(engine, "Menu/First/Open"), "\"Menu/First/Open\" is not interactable");
  EXPECT_EQ(UiDriver::is_interactable(engine, "Menu/First/Open").value, false);
  // Restored so that the next refusal can come from the covering panel alone.
  open->set_interactable(true);

  second->set_active(true);  // drawn after First: it covers the button
  EXPECT_EQ(UiDriver::click(engine, "Menu/First/Open"),
            "\"Menu/First/Open\" is covered by \"Menu/Second\" at (640, 360)");
  EXPECT_TRUE(first->active_self()) << "nothing was clicked";

  first->set_active(false);
  // Second still covers the spot, yet the inactive state is what gets reported. The path itself
  // resolves, since lookup also goes through hidden objects.
  EXPECT_EQ(UiDriver::click(engine, "Menu/First/Open"), "\"Menu/First/Open\" is inactive");
  EXPECT_EQ(UiDriver::is_active(engine, "Menu/Gone").error, "no object at \"Menu/Gone\"; \"Menu\" holds: First, Second");
}

// The list a newcomer writes scripts from: only active controls, each on its branch, and why
// a click would not reach one.
TEST_F(UiScene, TheControlsListShowsEachActiveControlOnItsBranch) {
  // Menu and First appear as the branch leading to Open, without a control tag of their own;
  // Second is hidden and left out.
  EXPECT_EQ(UiDriver::controls(engine), "Menu\n  First\n    Open  [button]\n");
  open->set_interactable(false);
  EXPECT_EQ(UiDriver::controls(engine),
            "Menu\n  First\n    Open  [button]  (\"Menu/First/Open\" is not interactable)\n");
  first->set_active(false);
  // Menu is still active, but an active object without an active control below it is not worth a
  // line.
  EXPECT_EQ(UiDriver::controls(engine), "no active controls\n");
}

TEST_F(UiScene, TheDriverTypesIntoAFieldAndTapsKeys) {
  SceneObject& f = box(*first, "Name", 100, 100, 300, 50);
  f.add<Image>();
  auto& field = f.add<InputField>();
  std::string ended;
  field.on_end_edit.add([&](const std::string& t) { ended = t; });
  // The backspace is applied as it is typed: "Ann" becomes "An", and "na" then makes "Anna".
  EXPECT_EQ(UiDriver::type(engine, "Menu/First/Name", "Ann\bna"), std::nullopt);
  EXPECT_EQ(UiDriver::text_of(engine, "Menu/First/Name").value, "Anna");
  // Return ends the edit, and the listener receives the finished text.
  EXPECT_EQ(UiDriver::key_tap(engine, "return"), std::nullopt);
  EXPECT_EQ(ended, "Anna");
  EXPECT_EQ(UiDriver::type(engine, "Menu/First/Open", "x"), "\"Menu/First/Open\" is not an input field");

  ui.bind_controller_button("start", *open);
  // The "pad:" prefix makes the driver tap a controller button instead of a key; the bound Open
  // button then clicks and shows Second.
  EXPECT_EQ(UiDriver::key_tap(engine, "pad:start"), std::nullopt);
  EXPECT_TRUE(second->active_self());
}

// The layout check names each fault of a screen, one line each, and nothing else: a button
// off the screen, one in the safe-area inset, one under thumb size, one a card lies over, and a
// text cut in its box; a button behind a panel over the whole screen is not covered but away.
TEST(UiLayoutFaults, EachFaultOfTheScreenIsOneLine) {
  log::set_console(false);
  Engine engine;
  UiSystem& ui = UiSystem::install(engine);
  (void)ui;
  Input& input = *engine.get<Input>();
  input.set_screen_size({1280, 720});
  input.set_safe_insets({.left = 60});
  SceneObject& root = engine.create_object("Screen");
  root.add<Canvas>();
  const auto button = [&](SceneObject& parent, const std::string& name, float x, float y, float w, float h) {
    SceneObject& o = engine.create_object(name, &parent);
    o.add<UiRect>().place(Vec2(0.0f), Vec2(0.0f), Vec2(x, y), Vec2(w, h));
    o.add<Image>();
    o.add<Button>().on_click.add([] {});
    return &o;
  };
  button(root, "Fine", 200, 100, 200, 100);
  button(root, "OffScreen", 1100, 100, 200, 100);
  button(root, "InTheNotch", -40, 300, 200, 100);  // the canvas starts at the inset's edge: pushed back over it
  button(root, "Small", 500, 300, 60, 100);
  button(root, "UnderACard", 800, 300, 200, 100);
  SceneObject& card = engine.create_object("Card", &root);
  card.add<UiRect>().place(Vec2(0.0f), Vec2(0.0f), Vec2(850, 320), Vec2(100, 50));
  card.add<Image>();
  SceneObject& label = engine.create_object("Label", &root);
  label.add<UiRect>().place(Vec2(0.0f), Vec2(0.0f), Vec2(200, 500), Vec2(80, 40));
  label.add<Text>("too long for it");

  UiDriver::LayoutRules rules;
  rules.text_cut = [](const Text& t, const UiDrawItem&) -> std::optional<std::string> {
    if (t.text.size() > 4) return t.text.substr(0, 3) + "\u2026";
    return std::nullopt;
  };
  const std::vector<std::string> faults = UiDriver::layout_faults(engine, rules);
  const auto said = [&](const std::string& path, const std::string& what) {
    return std::count_if(faults.begin(), faults.end(), [&](const std::string& f) {
      return f.find("\"Screen/" + path + "\"") == 0 && f.find(what) != std::string::npos;
    });
  };
  EXPECT_EQ(faults.size(), 5u) << ::testing::PrintToString(faults);
  EXPECT_EQ(said("OffScreen", "runs off the screen"), 1);
  EXPECT_EQ(said("InTheNotch", "safe-area inset"), 1);
  EXPECT_EQ(said("Small", "60 units on its shorter side"), 1);
  EXPECT_EQ(said("UnderACard", "covered"), 1);
  EXPECT_EQ(said("Label", "does not fit its box"), 1);

  // Behind a panel over the whole screen, a button is away, not covered.
  SceneObject& panel = engine.create_object("Panel", &root);
  panel.add<UiRect>().fill_parent();
  panel.add<Image>();
  label.set_active(false);
  const std::vector<std::string> behind = UiDriver::layout_faults(engine, rules);
  EXPECT_EQ(std::count_if(behind.begin(), behind.end(), [](const std::string& f) { return f.find("covered") != std::string::npos; }),
            0)
      << ::testing::PrintToString(behind);
}

}  // namespace
}  // namespace axle
