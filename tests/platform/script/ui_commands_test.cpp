// The control commands of scripts, on a two-panel scene: a click opens the second panel, a
// press grows the button, a bound key does the same, and a failure says what was in the way.
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/script/script.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect.h"
#include "platform/ui/ui_system.h"

#include <gtest/gtest.h>

namespace axle {
namespace {

// Runs control commands against a small real UI instead of calling the button's handlers directly.
// Setup builds a menu with two panels, the second hidden, and a button whose press and release
// change its scale and whose click swaps the panels. Scripts find controls by their path from the
// root, and the tests then read the objects through the pointers that setup stored. State carries
// over between the runs within one test, so the order of those runs matters.
class ScriptUi : public ::testing::Test {
 protected:
  void SetUp() override {
    log::set_console(false);
    UiSystem& ui = UiSystem::install(engine);
    SceneObject& menu = engine.create_object("Menu");
    menu.add<Canvas>();
    first = &panel(menu, "First");
    second = &panel(menu, "Second");
    // Both panels fill the menu, so the second one would cover the button if it were active from
    // the start.
    second->set_active(false);

    SceneObject& open_object = engine.create_object("Open", first);
    open_object.add<UiRect>().place(Vec2(0.0f), Vec2(0.0f), Vec2(590, 335), Vec2(100, 50));
    open_object.add<Image>();
    open_object.add<Text>("Open");
    open = &open_object.add<Button>();
    // The handlers capture the fixture and read the pointer when they fire, by which time it is
    // set.
    open->on_press.add([this] { open->transform().set_local_scale(Vec3(1.3f)); });
    open->on_release.add([this] { open->transform().set_local_scale(Vec3(1.0f)); });
    open->on_click.add([this] {
      first->set_active(false);
      second->set_active(true);
    });
    ui.bind_key("space", *open);

    SceneObject& name = engine.create_object("Name", second);
    name.add<UiRect>().place(Vec2(0.0f), Vec2(0.0f), Vec2(100, 100), Vec2(300, 50));
    name.add<Image>();
    name.add<InputField>();

    add_base_commands(runner);
    add_ui_commands(runner);
    engine.run_frames(1);
  }
  SceneObject& panel(SceneObject& parent, const std::string& name) {
    SceneObject& o = engine.create_object(name, &parent);
    o.add<UiRect>().fill_parent();
    o.add<Image>();
    return o;
  }
  ScriptRunner::Result run(const std::string& text) { return runner.run_text(engine, text, "ui.axs"); }

  Engine engine;
  ScriptRunner runner;
  SceneObject* first = nullptr;
  SceneObject* second = nullptr;
  Button* open = nullptr;
};

// After the press the first panel is still active, so the click comes with the release.
TEST_F(ScriptUi, AClickOpensTheSecondPanel) {
  const auto r = run(R"(expect active Menu/Second false
expect text Menu/First/Open Open
expect interactable Menu/First/Open true
press Menu/First/Open
expect active Menu/First true
release Menu/First/Open
expect active Menu/First false
expect active Menu/Second true
type Menu/Second/Name "Zoë 山田"
expect text Menu/Second/Name "Zoë 山田"
)");
  EXPECT_TRUE(r.ok) << r.message;
  // The scale is back to 1 although the click also hid the panel that holds the button.
  EXPECT_FLOAT_EQ(open->transform().local_scale().x, 1.0f);
}

TEST_F(ScriptUi, APressGrowsTheButtonAndABoundKeyTravelsTheSamePath) {
  ASSERT_TRUE(run("press Menu/First/Open").ok);
  EXPECT_FLOAT_EQ(open->transform().local_scale().x, 1.3f);
  // The point 0, 0 is away from the button, so the press ends without swapping the panels.
  ASSERT_TRUE(run("pointer up 0 0").ok);  // let go elsewhere: no click
  EXPECT_TRUE(first->active_self());

  // The bound key must show the same growth on key down and the same click on key up as the
  // pointer does.
  ASSERT_TRUE(run("key down space").ok);
  EXPECT_FLOAT_EQ(open->transform().local_scale().x, 1.3f);
  const auto r = run("key up space\nexpect active Menu/Second true");
  EXPECT_TRUE(r.ok) << r.message;
}

TEST_F(ScriptUi, FailuresSayWhatWasFound) {
  struct Case {
    const char* script;
    const char* found;
  };
  // None of these scripts changes the scene, so each case meets the first panel active and the
  // second hidden.
  const Case cases[] = {
      {"click Menu/Nope", "no object at \"Menu/Nope\""},
      {"expect active Menu/First false", "found true"},
      {"expect text Menu/First/Open Close", "found \"Open\""},
      {"expect active Menu/First maybe", "expected: expect active PATH true|false"},
      {"pointer down left 3", "expected: pointer down X Y"},
  };
  for (const Case& c : cases) {
    const auto r = run(c.script);
    EXPECT_FALSE(r.ok) << c.script;
    EXPECT_NE(r.message.find(c.found), std::string::npos) << r.message;
  }
  second->set_active(true);  // now it covers the button
  // The button is still active and its path is still found, so the failure is about what lies over
  // it.
  const auto covered = run("click Menu/First/Open");
  EXPECT_NE(covered.message.find("covered by \"Menu/Second\""), std::string::npos) << covered.message;
}

}  // namespace
}  // namespace axle
