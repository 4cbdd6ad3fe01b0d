// The overlay as UI objects. It survives scene loads (the game may change scene under a
// full-screen ad) and holds its objects by Ref, so a torn-down scene is no danger to it.
#include "platform/ads_sdk/ad_overlay.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect.h"

#include <cmath>

namespace axle::ads {
namespace {

constexpr Color kBackdrop{0.05f, 0.05f, 0.08f, 0.96f};
constexpr Color kLight{0.95f, 0.95f, 0.95f, 1.0f};
constexpr Color kBar{1.0f, 0.78f, 0.1f, 1.0f};

std::string time_left_text(const OverlayModel& model) {
  if (model.reward_earned) return "Reward earned";
  return "Reward in " + std::to_string(static_cast<int>(std::ceil(model.seconds_left - 1e-6))) + " s";
}

class SceneOverlay final : public AdOverlay {
 public:
  explicit SceneOverlay(Engine& engine) : engine_(engine) {}
  ~SceneOverlay() override { close(); }

  void open(const OverlayModel& model, std::function<void()> on_close,
            std::function<void()> on_click) override {
    close();
    SceneObject& root = engine_.create_object("RewardedAdOverlay");
    root.dont_destroy_on_load();
    root.add<Canvas>().sort_order = kCanvasOrder;

    // The ad fills the screen and catches every tap that is not on its close control.
    SceneObject& panel = engine_.create_object("Panel", &root);
    panel.add<UiRect>().fill_parent();
    panel.add<Image>(kBackdrop);
    panel.add<Button>().on_click.add([fn = std::move(on_click)] {
      if (fn) fn();
    });

    SceneObject& title = engine_.create_object("Title", &panel);
    title.add<UiRect>().place({0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 60.0f}, {800.0f, 80.0f});
    auto& title_text = title.add<Text>(model.title);
    title_text.font_size = 56.0f;
    title_text.color = kLight;

    SceneObject& left = engine_.create_object("TimeLeft", &panel);
    left.add<UiRect>().place({0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -90.0f}, {600.0f, 40.0f});
    auto& left_text = left.add<Text>();
    left_text.font_size = 30.0f;
    left_text.color = kLight;

    SceneObject& bar = engine_.create_object("Countdown", &panel);
    bar.add<UiRect>().place({0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -40.0f}, {1000.0f, 16.0f});
    auto& bar_image = bar.add<Image>(kBar);
    bar_image.fill_direction = FillDirection::LeftToRight;
    bar_image.raycast_target = false;

    SceneObject& close_object = engine_.create_object("Close", &panel);
    close_object.add<UiRect>().place({1.0f, 0.0f}, {1.0f, 0.0f}, {-24.0f, 24.0f}, {72.0f, 72.0f});
    close_object.add<Image>(kLight);
    close_object.add<Button>().on_click.add([fn = std::move(on_close)] {
      if (fn) fn();
    });
    SceneObject& cross = engine_.create_object("Label", &close_object);
    cross.add<UiRect>().fill_parent();
    auto& cross_text = cross.add<Text>("X");
    cross_text.font_size = 40.0f;

    root_ = root;
    time_left_ = left_text;
    bar_ = bar_image;
    update(model);
  }

  void update(const OverlayModel& model) override {
    if (Text* t = time_left_.get()) t->text = time_left_text(model);
    if (Image* bar = bar_.get()) bar->set_fill_amount(model.fraction_left);
  }

  void close() override {
    if (SceneObject* root = root_.get()) engine_.destroy(*root);
    root_.reset();
    time_left_.reset();
    bar_.reset();
  }

 private:
  Engine& engine_;
  Ref<SceneObject> root_;
  Ref<Text> time_left_;
  Ref<Image> bar_;
};

}  // namespace

std::unique_ptr<AdOverlay> make_scene_overlay(Engine& engine) {
  return std::make_unique<SceneOverlay>(engine);
}

}  // namespace axle::ads
