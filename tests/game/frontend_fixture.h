// The whole game, entered at a front-end scene: either straight in (a game engine without the
// ad and analytics services, which live on the splash) or booted through the splash with them.
// Controls are pressed through the real input path by their paths.
#pragma once

#include "state/SceneIndex.h"
#include "game_fixture.h"
#include "platform/audio/audio.h"
#include "platform/prefs/preference_store.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_driver.h"
#include "state/GameConstants.h"
#include "state/Prefs.h"

#include <string>
#include <string_view>

class FrontendTest : public GameTest {
 protected:
  /// The first-launch dialogs (name entry, privacy consent) are out of the way unless a test
  /// asks for them back, and so is the daily reward: today's was claimed a moment ago.
  void SetUp() override {
    GameTest::SetUp();
    Prefs::SetInt("POLICY", 1);
    Prefs::SetInt("First_Time_Name", 1);
    daily_reward_claimed_just_now(engine);
  }
  void first_launch_dialogs() {
    Prefs::DeleteKey("POLICY");
    Prefs::DeleteKey("First_Time_Name");
  }
  /// Loads a scene at once (no splash, so no services) and runs the frame its behaviours
  /// start in.
  void enter(int scene) {
    engine.load_scene_now(scene);
    engine.run_frames(1);
  }
  /// Boots through the splash (the services come up) to the main menu's first frame.
  void boot_to_menu() {
    content::boot(engine);
    ASSERT_TRUE(run_until_scene(SceneIndex::MainMenu));
    engine.run_frames(1);
  }
  /// Queues a load and runs into the new scene's first frame.
  void go(int scene) {
    engine.scenes().load(scene);
    engine.run_frames(2);
  }

  axle::SceneObject& at(std::string_view path) {
    axle::SceneObject* o = engine.find(path);
    if (!o) ADD_FAILURE() << "no object at " << path;
    return o ? *o : *engine.roots().front();
  }
  bool shown(std::string_view path) { return at(path).active_self(); }
  bool usable(std::string_view path) {
    auto* b = at(path).get<axle::Button>();
    return b && b->interactable();
  }
  void click(std::string_view path) {
    const auto error = axle::UiDriver::click(engine, path);
    ASSERT_FALSE(error) << *error;
  }
  void key(std::string_view name) {
    const auto error = axle::UiDriver::key_tap(engine, name);
    ASSERT_FALSE(error) << *error;
  }
  std::string text(std::string_view path) {
    const auto reading = axle::UiDriver::text_of(engine, path);
    return reading ? *reading : "(" + reading.error + ")";
  }
  float volume() { return engine.get<axle::Audio>()->master_volume(); }
  axle::PreferenceStore& store() { return *engine.get<axle::PreferenceStore>(); }
  int pref(std::string_view key) { return Prefs::GetInt(key); }
};
