// What a screen reader is told of the focused control: a button by what it shows, said after
// its name or its row's caption when that alone would not say what it is, an icon alone by its
// name in words, a field by what it asks for; and the engine's words follow the focus.
#include "kit/focus_words.h"

#include "kit/ui_kit.h"
#include "platform/core/engine.h"
#include "platform/ui/assistive_text.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui_system.h"

#include <gtest/gtest.h>

namespace {

namespace ui = kit::ui;

TEST(FocusWords, EachControlIsNamedAsAPlayerWouldSayIt) {
  axle::Engine engine;
  axle::UiSystem::install(engine);
  kit::install_focus_words(engine);
  axle::SceneObject& canvas = ui::canvas(engine, "Menu");

  axle::Button& play = ui::button(canvas, "Play", {0, 0, 200, 96}, "PLAY");
  axle::Button& ghost = ui::button(canvas, "Ghost", {0, 100, 200, 96}, "ON", ui::Style::Secondary);
  axle::Button& close = ui::button(canvas, "CloseWindow", {0, 200, 96, 96}, "", ui::Style::Secondary, kit::MenuIcon::Close);
  axle::SceneObject& row = ui::group(canvas, "TextSize", {300, 0, 600, 96});
  ui::label(row, "Caption", {0, 0, 300, 96}, "TEXT SIZE");
  axle::Button& step = ui::button(row, "Value", {300, 0, 300, 96}, "LARGE", ui::Style::Secondary);
  axle::SceneObject& field_object = ui::group(canvas, "Input", {300, 200, 600, 96});
  axle::Text& asks = ui::label(field_object, "Placeholder", {0, 0, 600, 96}, "Type your name");
  auto& field = field_object.add<axle::InputField>();
  field.placeholder = asks;

  const struct {
    const axle::Selectable* control;
    const char* label;
    const char* role;
  } cases[] = {
      {&play, "PLAY", "button"},
      {&ghost, "Ghost: ON", "button"},
      {&close, "Close window", "button"},
      {&step, "TEXT SIZE: LARGE", "button"},
      {&field, "Type your name", "text field"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kit::spoken_label(*c.control), c.label);
    EXPECT_EQ(kit::spoken_role(*c.control), c.role);
  }
  field.set_text("Sam");
  EXPECT_EQ(kit::spoken_label(field), "Type your name: Sam");

  // The engine's words follow the focus, frame by frame, and say nothing without it.
  engine.run_frames(1);
  auto& words = *engine.get<axle::AssistiveText>();
  EXPECT_EQ(words.spoken(), "");
  auto& ui_system = *engine.get<axle::UiSystem>();
  ui_system.set_focus(&ghost);
  engine.run_frames(1);
  EXPECT_EQ(words.spoken(), "Ghost: ON, button");
  const auto version = words.version();
  engine.run_frames(3);
  EXPECT_EQ(words.version(), version) << "nothing changed, so the page need not be told again";
  ui_system.set_focus(nullptr);
  engine.run_frames(1);
  EXPECT_EQ(words.spoken(), "");
}

}  // namespace
