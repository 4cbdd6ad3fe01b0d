// A driving level in a headless engine with an in-memory store, started the way
// `axle --level MODE N` starts it, with the saved values a test wants in place first.
#pragma once

#include "content/game.h"
#include "level/CarHandler.h"
#include "level/GamePlay.h"
#include "level/UIHandler.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_driver.h"
#include "platform/vehicle/steering_input.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

class LevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    axle::log::set_console(false);
    axle::log::clear();
    content::install_game(engine, {});
  }
  void TearDown() override { axle::steering_switches() = {}; }

  /// Starts level `level` (0-based) of the mode (0 timer, 1 career, 2 night, 3 rain), after
  /// `saves` has written what it needs; "Obj" is set unless first_ever.
  void start(int mode, int level, const std::function<void()>& saves = {}, bool first_ever = false) {
    if (!first_ever) Prefs::SetInt(PrefKeys::Obj, 1);
    if (saves) saves();
    ASSERT_TRUE(content::boot_level(engine, mode, level));
    engine.run_frames(2);
  }
  void run(double seconds) { engine.run_for(seconds); }
  /// A player's tap on the control at path (a press and release over it, through the input
  /// path); the test fails when it cannot be tapped (absent, hidden, covered).
  void click(const std::string& path) {
    const auto failure = axle::UiDriver::click(engine, path);
    EXPECT_FALSE(failure) << path << ": " << failure.value_or("");
  }
  /// The control at path held down, or let go.
  void press(const std::string& path) { EXPECT_FALSE(axle::UiDriver::press(engine, path)) << path; }
  void release(const std::string& path) { EXPECT_FALSE(axle::UiDriver::release(engine, path)) << path; }
  axle::SceneObject* find(const std::string& path) const { return engine.find(path); }
  bool active(const std::string& path) const {
    const axle::SceneObject* o = find(path);
    return o && o->active_in_hierarchy();
  }
  std::string text(const std::string& path) const {
    const axle::SceneObject* o = find(path);
    const axle::Text* t = o ? o->get<axle::Text>() : nullptr;
    return t ? t->text : "(no text at " + path + ")";
  }
  axle::SceneObject& car() const { return *GamePlay::Instance->PlayerCar(); }
  axle::RigidBody& body() const { return *car().get<axle::RigidBody>(); }
  CarHandler& rules() const { return *car().get<CarHandler>(); }
  UIHandler& ui() const { return *UIHandler::manager; }
  /// A tagged object for contacts, made in the level.
  axle::SceneObject& tagged(const std::string& tag) {
    axle::SceneObject& o = engine.create_object("Probe" + tag);
    o.set_tag(tag);
    return o;
  }
  /// Runs frames until the active scene is index (a load at the end of a frame), at most 10.
  int scene_after_frames() {
    engine.run_frames(2);
    return engine.scenes().active_index();
  }

  axle::Engine engine;
};
