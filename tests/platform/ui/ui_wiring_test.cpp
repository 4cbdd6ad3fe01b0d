// A button that nothing listens to and nobody reads is a wiring mistake of its scene, found
// once the scene has loaded and started (behaviours bind their controls in start too).
#include "platform/core/behaviour.h"
#include "platform/core/wiring.h"
#include "ui_test_util.h"

namespace axle {
namespace {

// Binds its button when it starts, as some controllers do.
class BindsInStart : public Behaviour {
 public:
  Ref<Button> button;
  void start() override {
    if (Button* b = button.get()) b->on_click.add([] {});
  }
};

class UiWiring : public testing::UiFixture {
 protected:
  // A scene of one canvas whose Play button is bound (in start) and whose Hold button is read
  // while held; with unbound, a Spare button that nothing binds.
  void load(bool unbound) {
    engine.scenes().register_scene(1, "Menu", [this, unbound](Engine&) {
      SceneObject& menu = canvas("Menu");
      Button& play = button(menu, "Play", 100, 100);
      menu.add<BindsInStart>().button = play;
      button(menu, "Hold", 300, 100).read_while_held = true;
      if (unbound) button(menu, "Spare", 500, 100);
    });
    engine.load_scene_now(1);
    engine.run_frames(2);
  }
};

TEST_F(UiWiring, ASceneWhoseButtonsAreAllBoundOrReadLoadsQuietly) {
  load(false);
  EXPECT_FALSE(log::contains("Wiring mistake", true));
}

TEST_F(UiWiring, AButtonBoundToNothingStopsADebugBuildAndIsOneErrorInARelease) {
  EXPECT_DEATH(load(true), "Wiring mistake: \"Menu/Spare\" is a button bound to nothing");
  set_wiring_mistakes_stop(false);
  load(true);
  EXPECT_TRUE(log::contains("Wiring mistake: \"Menu/Spare\" is a button bound to nothing"));
  set_wiring_mistakes_stop(true);
}

}  // namespace
}  // namespace axle
