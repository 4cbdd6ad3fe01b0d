// The overlay as UI objects. It survives scene loads (the game may change scene under a
// full-screen ad) and holds its objects by Ref, so a torn-down scene is no danger to it.
#include "platform/ads_sdk/ad_overlay.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/palette.h"
#include "platform/ui/rect.h"

#include <cmath>

namespace axle::ads {
namespace {

// In the game's palette: the game dimmed behind a panel holding the video, its bold title,
// the time left and the countdown on a track.
constexpr Color kBackdrop{palette::kNight.x, palette::kNight.y, palette::kNight.z, 0.88f};
constexpr Color kVideo{0.05f, 0.07f, 0.12f, 1.0f};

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
    // The game behind the ad shows as it was when the ad came.
    panel.add<Image>(kBackdrop).freezes_world = true;
    panel.add<Button>().on_click.add([fn = std::move(on_click)] {
      if (fn) fn();
    });

    const auto place = [&](SceneObject& parent, const char* name, Vec2 anchor, Vec2 at, Vec2 size) -> SceneObject& {
      SceneObject& o = engine_.create_object(name, &parent);
      o.add<UiRect>().place(anchor, anchor, at, size);
      return o;
    };
    const auto text = [&](SceneObject& o, const std::string& s, float size, const Color& color) -> Text& {
      auto& t = o.add<Text>(s);
      t.font = "bold";
      t.font_size = size;
      t.color = color;
      t.wrap = false;
      return t;
    };
    const Vec2 middle(0.5f, 0.5f);
    place(panel, "Card", middle, {0.0f, 10.0f}, {780.0f, 520.0f}).add<Image>(palette::kPanel).raycast_target = false;
    SceneObject& video = place(panel, "Video", middle, {0.0f, -10.0f}, {700.0f, 290.0f});
    video.add<Image>(kVideo).raycast_target = false;
    text(place(video, "Play", middle, {8.0f, 0.0f}, {200.0f, 200.0f}), "\u25B6", 150.0f, palette::kTextMuted);

    text(place(panel, "Title", middle, {0.0f, -210.0f}, {700.0f, 70.0f}), model.title, 48.0f, palette::kText);
    Text& left_text = text(place(panel, "TimeLeft", middle, {0.0f, 175.0f}, {700.0f, 44.0f}), "", 32.0f,
                           palette::kText);
    place(panel, "Track", middle, {0.0f, 225.0f}, {700.0f, 22.0f}).add<Image>(palette::kNight).raycast_target = false;
    auto& bar_image = place(panel, "Countdown", middle, {0.0f, 225.0f}, {700.0f, 22.0f}).add<Image>(palette::kAmber);
    bar_image.fill_direction = FillDirection::LeftToRight;
    bar_image.raycast_target = false;

    // A thumb-sized close control in the corner.
    SceneObject& close_object = place(panel, "Close", {1.0f, 0.0f}, {-72.0f, 72.0f}, {96.0f, 96.0f});
    close_object.add<Image>(palette::kPanel);
    close_object.add<Button>().on_click.add([fn = std::move(on_close)] {
      if (fn) fn();
    });
    SceneObject& cross = engine_.create_object("Label", &close_object);
    cross.add<UiRect>().fill_parent();
    text(cross, "\u2715", 48.0f, palette::kText);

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
