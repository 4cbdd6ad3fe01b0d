// Scene 3: the level selection. One panel per mode (shown by the stored level-content index):
// career's five levels in a row, and night, rain and timer in horizontal scroll views with
// their scrollbars. Every level button shows its number in a locked look (children 0 and 1)
// and an opened look (child 2). Paths: "LevelSelection/Night/View/Content/Level3".
#include "content/scenes/scenes.h"
#include "content/ui_kit.h"
#include "frontend/LevelSelection.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/rect.h"
#include "platform/ui/scroll.h"
#include "state/LevelModes.h"

#include <string>

namespace content {
namespace {

using axle::Button;
using axle::SceneObject;
using axle::TextAlign;
using ui::Box;

constexpr float kCell = 160.0f;
constexpr float kGap = 30.0f;
constexpr float kPad = 20.0f;
constexpr float kPitch = kCell + kGap;

// How each mode's panel lays out its levels, by "SelectedMode" number (timer, career, night,
// rain); the modes' names and level counts come from their table.
struct Panel {
  const char* title;
  int rows;  // 0: no scrolling
};
constexpr Panel kPanels[LevelModes::kModeCount] = {
    {.title = "TIMER MODE", .rows = 2},
    {.title = "CAREER", .rows = 0},
    {.title = "NIGHT MODE", .rows = 1},
    {.title = "RAIN MODE", .rows = 2},
};

// A level button: locked face with its number (child 0), padlock (child 1), opened face with
// its number (child 2). Locked until the controller opens it.
Button& level_button(SceneObject& parent, LevelSelection& controller, int index, const Box& box) {
  SceneObject& o = ui::group(parent, "Level" + std::to_string(index + 1), box);
  auto& b = o.add<Button>();
  b.set_interactable(false);
  const std::string number = std::to_string(index + 1);
  axle::Image& locked = ui::panel(o, "Locked", {0, 0, box.w, box.h}, ui::kLocked);
  ui::label(locked.object(), "Number", {0, 14, box.w, 60}, number, 44.0f, ui::kTextDim, TextAlign::Centre,
            true);
  ui::padlock(o, "Lock", ui::centred(44, 54, box.w * 0.5f, box.h - 46));
  axle::Image& open = ui::panel(o, "Open", {0, 0, box.w, box.h}, ui::kAccent);
  ui::label(open.object(), "Number", {0, 0, box.w, box.h}, number, 64.0f, ui::kInk, TextAlign::Centre, true);
  open.object().set_active(false);
  b.target_graphic = open;
  b.colors.disabled = {1.0f, 1.0f, 1.0f, 1.0f};  // the locked look says it already
  b.on_click.add([ref = axle::Ref<LevelSelection>(controller), index] {
    if (LevelSelection* c = ref.get()) c->LoadLevel(index);
  });
  return b;
}

}  // namespace

void build_level_selection(axle::Engine& engine) {
  SceneObject& root = ui::canvas(engine, "LevelSelection");
  ui::backdrop(root, "Background", ui::kBackdrop);
  auto& controller = root.add<LevelSelection>();

  Button& back = ui::button(root, "Back", {30, 20, 170, 60}, "\u25C0 BACK", ui::Style::Secondary);
  back.on_click.add(controller, &LevelSelection::Back);
  ui::bind_escape(engine, back);
  axle::Image& player = ui::panel(root, "Player", {230, 20, 470, 60}, {0.0f, 0.0f, 0.0f, 0.35f}, false);
  axle::Text& name =
      ui::label(player.object(), "Name", {18, 0, 434, 60}, "", 26.0f, ui::kText, TextAlign::Left, true);
  name.wrap = false;
  controller.userName_Text = name;
  controller.cash = ui::coin_balance(root, "Coins", {1010, 20, 240, 60});

  std::vector<axle::Ref<SceneObject>>* lists[4] = {&controller.Levels, &controller.careerLvls,
                                                   &controller.nightModeLevels, &controller.rainModeLevels};
  axle::ScrollView* views[4] = {};
  std::vector<axle::Ref<Button>> newest_first;
  for (int m = 0; m < LevelModes::kModeCount; ++m) {
    const Panel& p = kPanels[m];
    const int levels = LevelModes::kModes[m].level_count;
    SceneObject& panel = ui::layer(root, std::string(LevelModes::kModes[m].word));
    controller.levelTypes.emplace_back(panel);
    ui::label(panel, "Title", {0, 110, 1280, 60}, p.title, ui::kTitleSize, ui::kText, TextAlign::Centre,
              true);
    ui::label(panel, "Hint", {0, 168, 1280, 34}, "Pick a level", ui::kBodySize, ui::kTextDim);

    std::vector<Button*> buttons;
    if (p.rows == 0) {
      const float width = static_cast<float>(levels) * kPitch - kGap;
      SceneObject& row = ui::group(panel, "Levels", {(ui::kWidth - width) * 0.5f, 300, width, kCell});
      for (int i = 0; i < levels; ++i)
        buttons.push_back(
            &level_button(row, controller, i, {static_cast<float>(i) * kPitch, 0, kCell, kCell}));
    } else {
      const int cols = (levels + p.rows - 1) / p.rows;
      const Box view_box{80, 220, 1120, 390};
      SceneObject& view = ui::group(panel, "View", view_box);
      auto& scroll = view.add<axle::ScrollView>();
      scroll.vertical = false;
      const float content_w = static_cast<float>(cols) * kPitch - kGap + 2 * kPad;
      const float content_h = static_cast<float>(p.rows) * kPitch - kGap + 2 * kPad;
      SceneObject& content =
          ui::group(view, "Content", {0, (view_box.h - content_h) * 0.5f, content_w, content_h});
      scroll.content = content.get<axle::UiRect>();
      for (int i = 0; i < levels; ++i) {
        // Column by column, top row first, so the numbers read left to right in pairs.
        const int c = p.rows == 1 ? i : i / p.rows, r = p.rows == 1 ? 0 : i % p.rows;
        buttons.push_back(&level_button(
            content, controller, i,
            {kPad + static_cast<float>(c) * kPitch, kPad + static_cast<float>(r) * kPitch, kCell, kCell}));
      }
      // A finger-sized bar drawn as a thin line with a grip.
      axle::Image& track = ui::panel(panel, "Scrollbar", {80, 614, 1120, 48}, ui::kClear);
      ui::panel(track.object(), "Line", {0, 19, 1120, 10}, {1.0f, 1.0f, 1.0f, 0.12f}, false);
      auto& bar = track.object().add<axle::Scrollbar>();
      SceneObject& handle = ui::layer(track.object(), "Handle");
      axle::Image& grip = ui::panel(handle, "Grip", {0, 12, 0, 24}, ui::kAccent, false);
      grip.object().get<axle::UiRect>()->anchor_max = {1.0f, 0.0f};  // as wide as the handle
      bar.handle = handle.get<axle::UiRect>();
      bar.target_graphic = grip;
      scroll.set_horizontal_scrollbar(&bar);
      views[m] = &scroll;
    }
    for (Button* b : buttons) lists[m]->emplace_back(b->object());
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) newest_first.emplace_back(*it);
  }
  // The controller's scroll views: 0 night, 1 rain, 2 timer.
  controller.ScrollAllLevels = {views[2], views[3], views[0]};

  SceneObject& loading = ui::backdrop(root, "Loading", ui::kBackdrop).object();
  ui::label(loading, "Text", {0, 320, 1280, 80}, "LOADING\u2026", ui::kTitleSize, ui::kText,
            TextAlign::Centre, true);
  loading.set_active(false);
  controller.loadingPanel = loading;

  // Enter starts the furthest open level in view.
  root.add<ui::EnterDefaults>().buttons = newest_first;
}

}  // namespace content
