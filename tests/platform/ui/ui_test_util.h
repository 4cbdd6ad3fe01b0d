// A headless engine with the UI system, and small builders for canvases, panels and buttons
// placed in canvas units from the top-left corner.
#pragma once

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect.h"
#include "platform/ui/ui_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace axle::testing {

/// Counts a button's events, in order, as "press", "release" and "click".
struct ButtonLog {
  std::vector<std::string> events;
  // The handlers capture this log's address, so it must stay at that address for as long as the
  // button can still raise events.
  void watch(Button& b) {
    b.on_press.add([this] { events.push_back("press"); });
    b.on_release.add([this] { events.push_back("release"); });
    b.on_click.add([this] { events.push_back("click"); });
  }
  // Each comparison adds 1 or 0, so a log of press, release, click gives 1.
  int clicks() const {
    int n = 0;
    for (const auto& e : events) n += e == "click";
    return n;
  }
};

// Members initialise in declaration order, so the engine has to stay first: the UI system is
// installed into it, and only then is its Input looked up and dereferenced without a null check.
class UiFixture : public ::testing::Test {
 protected:
  UiFixture() { log::set_console(false); }

  Engine engine;
  UiSystem& ui = UiSystem::install(engine);
  Input& input = *engine.get<Input>();

  SceneObject& canvas(const std::string& name, int sort_order = 0) {
    SceneObject& o = engine.create_object(name);
    o.add<Canvas>().sort_order = sort_order;
    return o;
  }
  /// A full-screen panel with a raycast-blocking background.
  SceneObject& panel(SceneObject& parent, const std::string& name) {
    SceneObject& o = engine.create_object(name, &parent);
    o.add<UiRect>().fill_parent();
    o.add<Image>(Color(0.1f, 0.1f, 0.1f, 0.8f));
    return o;
  }
  /// An object with a rect at (x, y) of size (w, h), top-left anchored.
  SceneObject& box(SceneObject& parent, const std::string& name, float x, float y, float w, float h) {
    SceneObject& o = engine.create_object(name, &parent);
    o.add<UiRect>().place(Vec2(0.0f), Vec2(0.0f), Vec2(x, y), Vec2(w, h));
    return o;
  }
  // The returned reference is the component; its object has the rect from box() and an Image
  // beside it.
  Button& button(SceneObject& parent, const std::string& name, float x, float y, float w = 100,
                 float h = 50) {
    SceneObject& o = box(parent, name, x, y, w, h);
    o.add<Image>();
    return o.add<Button>();
  }
  // Goes through the resolved placement to screen coordinates, which is what tap() feeds to the
  // pointer, so tests need not convert canvas units themselves.
  Vec2 centre(const SceneObject& o) const { return ui_placement(o).screen().centre(); }

  // Down and up each get a frame of their own, so the press is processed before the release
  // arrives.
  void tap(const Vec2& p) {
    input.pointer_down(p.x, p.y);
    engine.run_frames(1);
    input.pointer_up(p.x, p.y);
    engine.run_frames(1);
  }
  // Sends key events only, one frame each; text goes in separately through type_text().
  void key_tap(const std::string& key) {
    input.key_down(key);
    engine.run_frames(1);
    input.key_up(key);
    engine.run_frames(1);
  }
};

// Compares both corners on each axis, limit included. With the default tolerance, one edge off by
// 0.02 fails, and so does a NaN, since it compares false.
inline ::testing::AssertionResult near_rect(const ScreenRect& actual, const ScreenRect& expected,
                                            float tolerance = 0.01f) {
  const Vec2 d0 = glm::abs(actual.min - expected.min);
  const Vec2 d1 = glm::abs(actual.max - expected.max);
  if (d0.x <= tolerance && d0.y <= tolerance && d1.x <= tolerance && d1.y <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << actual.min.x << ", " << actual.min.y << ")-(" << actual.max.x << ", " << actual.max.y
         << ") is not (" << expected.min.x << ", " << expected.min.y << ")-(" << expected.max.x << ", "
         << expected.max.y << ")";
}

}  // namespace axle::testing
