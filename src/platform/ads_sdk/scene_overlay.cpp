// The overlay as plain scene objects. It survives scene loads (the game may change scene
// under a full-screen ad) and holds its objects by Ref, so a torn-down scene is no danger.
#include "platform/ads_sdk/ad_overlay.h"
#include "platform/core/engine.h"

namespace axle::ads {
namespace {

class SceneOverlay final : public AdOverlay {
 public:
  explicit SceneOverlay(Engine& engine) : engine_(engine) {}
  ~SceneOverlay() override { close(); }

  void open(const OverlayModel& model, std::function<void()> on_close, std::function<void()> on_click) override {
    close();
    SceneObject& root = engine_.create_object("RewardedAdOverlay");
    root.dont_destroy_on_load();
    SceneObject& panel = engine_.create_object("Panel", &root);
    auto& face = panel.add<AdOverlayPanel>();
    face.on_close = std::move(on_close);
    face.on_click = std::move(on_click);
    bar_ = engine_.create_object("Countdown", &panel);
    engine_.create_object("Close", &panel);
    root_ = root;
    panel_ = face;
    update(model);
  }

  void update(const OverlayModel& model) override {
    if (AdOverlayPanel* face = panel_.get()) face->model = model;
    if (SceneObject* bar = bar_.get()) bar->transform().set_local_scale(Vec3(model.fraction_left, 1.0f, 1.0f));
  }

  void close() override {
    if (SceneObject* root = root_.get()) engine_.destroy(*root);
    root_.reset();
    panel_.reset();
    bar_.reset();
  }

 private:
  Engine& engine_;
  Ref<SceneObject> root_;
  Ref<AdOverlayPanel> panel_;
  Ref<SceneObject> bar_;
};

}  // namespace

std::unique_ptr<AdOverlay> make_scene_overlay(Engine& engine) { return std::make_unique<SceneOverlay>(engine); }

}  // namespace axle::ads
