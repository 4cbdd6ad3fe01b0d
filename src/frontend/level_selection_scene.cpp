// Scene 3: the level selection. One panel per mode (shown by the stored level-content index):
// career's five levels in a row, and night, rain and timer in horizontal scroll views of pages
// of two rows of five, numbered row by row, the view's edges fading out. Every level button
// shows its number in a locked look (children 0 and 1) and an opened look (child 2), in which a
// cleared level is green with a tick and the one to play next is ringed. Paths:
// "LevelSelection/Night/View/Content/Level3".
#include "kit/menu_icons.h"
#include "frontend/scenes.h"
#include "kit/ui_kit.h"
#include "frontend/LevelSelection.h"
#include "level/Replays.h"
#include "platform/core/engine.h"
#include "platform/fx/fx.h"
#include "platform/ui/button.h"
#include "platform/ui/rect.h"
#include "platform/ui/scroll.h"
#include "state/LevelModes.h"
#include "state/Progress.h"

#include <string>

namespace frontend {

namespace ui = kit::ui;
using kit::MenuIcon;
using kit::edge_fade;
using kit::level_ring;

namespace {

using axle::Button;
using axle::SceneObject;
using axle::TextAlign;
using ui::Box;

constexpr float kCell = 168.0f;
constexpr float kGap = 36.0f;
constexpr float kPitch = kCell + kGap;
constexpr int kColumns = 5;  // a page: two rows of five
constexpr int kRows = 2;
const Box kView{80, 202, 1120, 412};

// How each mode's panel lays out its levels, by "SelectedMode" number (timer, career, night,
// rain); the modes' names and level counts come from their table.
struct Panel {
  const char* title;
  bool pages;  // false: one row, no scrolling
};
constexpr Panel kPanels[LevelModes::kModeCount] = {
    {.title = "TIMER MODE", .pages = true},
    {.title = "CAREER", .pages = false},
    {.title = "NIGHT MODE", .pages = true},
    {.title = "RAIN MODE", .pages = true},
};

// Where level i of a paged panel sits in its content: pages side by side, each read row by
// row, left to right.
Box paged_box(int i) {
  const int per_page = kColumns * kRows;
  const int page = i / per_page, r = (i % per_page) / kColumns, c = i % kColumns;
  const float margin = (kView.w - (kColumns * kPitch - kGap)) * 0.5f;
  return {static_cast<float>(page) * kView.w + margin + static_cast<float>(c) * kPitch, static_cast<float>(r) * kPitch,
          kCell, kCell};
}

// Which opened look a level wears: cleared ones (below the mode's progress) are green with a
// tick, the next one to play (the progress itself) is ringed.
class LevelCellLook : public axle::Behaviour {
 public:
  const LevelModes::LevelMode* mode = nullptr;
  int index = 0;
  axle::Ref<SceneObject> cleared;
  axle::Ref<SceneObject> current;
  axle::Ref<SceneObject> tick;    // on a cleared level with no best time kept
  axle::Ref<axle::Text> best;     // the best clear's time, in place of the tick

 protected:
  void start() override {
    const int progress = Progress::Peek(*mode);
    if (SceneObject* o = cleared.get()) o->set_active(index < progress);
    if (SceneObject* o = current.get()) o->set_active(index == progress);
    level::Replays* replays = level::Replays::of(engine());
    const std::optional<double> time = replays ? replays->best_seconds(mode->selected_mode, index) : std::nullopt;
    if (axle::Text* t = best.get()) {
      t->text = time ? level::BestTimeText(*time) : "";
      t->object().set_active(time.has_value());
    }
    if (SceneObject* o = tick.get()) o->set_active(!time);
  }
};

// A level button: locked face with its number (child 0), padlock (child 1), opened face with
// its number (child 2). Locked until the controller opens it.
Button& level_button(SceneObject& parent, LevelSelection& controller, const LevelModes::LevelMode& mode, int index,
                     const Box& box) {
  SceneObject& o = ui::group(parent, "Level" + std::to_string(index + 1), box);
  auto& b = o.add<Button>();
  b.set_interactable(false);
  const std::string number = std::to_string(index + 1);
  axle::Image& locked = ui::card(o, "Locked", {0, 0, box.w, box.h}, ui::kLocked);
  ui::label(locked.object(), "Number", {0, 18, box.w, 64}, number, 48.0f, ui::kTextDim, TextAlign::Centre, true);
  ui::padlock(o, "Lock", ui::centred(48, 48, box.w * 0.5f, box.h - 52), ui::kTextDim);
  axle::Image& open = ui::card(o, "Open", {0, 0, box.w, box.h}, ui::kAccent);
  ui::label(open.object(), "Number", {0, 0, box.w, box.h}, number, 68.0f, ui::kInk, TextAlign::Centre, true);
  axle::Image& done = ui::card(open.object(), "Cleared", {0, 0, box.w, box.h}, ui::kGood, false);
  ui::label(done.object(), "Number", {0, 14, box.w, 80}, number, 60.0f, ui::kText, TextAlign::Centre, true);
  axle::Image& tick = ui::icon(done.object(), "Tick", ui::centred(44, 44, box.w * 0.5f, box.h - 40), MenuIcon::Check, ui::kText);
  done.object().set_active(false);
  // The best clear's time sits where the tick would; a level cleared but with no best kept
  // (before replays were kept, or its course changed since) shows the tick.
  axle::Text& best = ui::label(open.object(), "Best", {0, box.h - 52, box.w, 40}, "", 30.0f, ui::kText, TextAlign::Centre, true);
  best.object().set_active(false);
  axle::Image& ring = ui::card(open.object(), "Current", {-10, -10, box.w + 20, box.h + 20}, ui::kText, false);
  ring.sprite = level_ring(o.engine());
  ring.slice = ui::kCorner + 10;
  ui::icon(ring.object(), "Play", ui::centred(36, 36, box.w * 0.5f + 10, box.h - 20), MenuIcon::Play, ui::kInk);
  ring.object().set_active(false);
  open.object().set_active(false);
  auto& look = o.add<LevelCellLook>();
  look.mode = &mode;
  look.index = index;
  look.cleared = done.object();
  look.current = ring.object();
  look.tick = tick.object();
  look.best = best;
  b.target_graphic = open;
  b.grey_when_disabled = false;  // the locked look says it already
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

  Button& back = ui::button(root, "Back", {24, 16, 200, ui::kTouch}, "BACK", ui::Style::Secondary, MenuIcon::Back);
  back.on_click.add(controller, &LevelSelection::Back);
  ui::bind_escape(engine, back);
  axle::Image& player = ui::card(root, "Player", {244, 32, 420, 64}, ui::kChip, false);
  ui::icon(player.object(), "Icon", {14, 12, 40, 40}, MenuIcon::Person, ui::kTextDim);
  axle::Text& name =
      ui::label(player.object(), "Name", {64, 0, 340, 64}, "", ui::kBodySize, ui::kText, TextAlign::Left, true);
  name.wrap = false;
  controller.userName_Text = name;
  controller.cash = ui::coin_balance(root, "Coins", {1016, 32, 240, 64});
  ui::together({&back.object(), &player.object()});

  std::vector<axle::Ref<SceneObject>>* lists[4] = {&controller.Levels, &controller.careerLvls,
                                                   &controller.nightModeLevels, &controller.rainModeLevels};
  axle::ScrollView* views[4] = {};
  std::vector<axle::Ref<Button>> newest_first;
  for (int m = 0; m < LevelModes::kModeCount; ++m) {
    const Panel& p = kPanels[m];
    const int levels = LevelModes::kModes[m].level_count;
    SceneObject& panel = ui::layer(root, std::string(LevelModes::kModes[m].word));
    controller.levelTypes.emplace_back(panel);
    ui::label(panel, "Title", {240, 100, 800, 70}, p.title, ui::kTitleSize, ui::kText, TextAlign::Centre, true);
    ui::label(panel, "Hint", {240, 160, 800, 40}, "Pick a level", ui::kSmallSize, ui::kTextDim);

    const LevelModes::LevelMode& mode = LevelModes::kModes[m];
    std::vector<Button*> buttons;
    if (!p.pages) {
      const float width = static_cast<float>(levels) * kPitch - kGap;
      SceneObject& row = ui::group(panel, "Levels", {(ui::kWidth - width) * 0.5f, 300, width, kCell});
      for (int i = 0; i < levels; ++i)
        buttons.push_back(
            &level_button(row, controller, mode, i, {static_cast<float>(i) * kPitch, 0, kCell, kCell}));
    } else {
      const int pages = (levels + kColumns * kRows - 1) / (kColumns * kRows);
      SceneObject& view = ui::group(panel, "View", kView);
      auto& scroll = view.add<axle::ScrollView>();
      scroll.vertical = false;
      const float content_h = kRows * kPitch - kGap;
      SceneObject& content = ui::group(view, "Content", {0, (kView.h - content_h) * 0.5f,
                                                         static_cast<float>(pages) * kView.w, content_h});
      scroll.content = content.get<axle::UiRect>();
      for (int i = 0; i < levels; ++i) buttons.push_back(&level_button(content, controller, mode, i, paged_box(i)));
      // The view's edges fade into the backdrop, so a level half scrolled out goes softly.
      for (const bool left : {true, false}) {
        axle::Image& fade = ui::panel(panel, left ? "FadeLeft" : "FadeRight",
                                      {left ? kView.x : kView.right() - 64.0f, kView.y, 64, kView.h}, ui::kBackdrop,
                                      false);
        fade.sprite = edge_fade(engine, left);
      }
      // A finger-sized bar drawn as a thin line with a grip.
      axle::Image& track = ui::panel(panel, "Scrollbar", {80, 618, 1120, ui::kTouch}, ui::kClear);
      axle::Image& line = ui::card(track.object(), "Line", {0, 43, 1120, 10}, {1.0f, 1.0f, 1.0f, 0.12f}, false);
      line.slice = 5;
      auto& bar = track.object().add<axle::Scrollbar>();
      SceneObject& handle = ui::layer(track.object(), "Handle");
      axle::Image& grip = ui::card(handle, "Grip", {0, 36, 0, 24}, ui::kAccent, false);
      grip.slice = 12;
      grip.object().get<axle::UiRect>()->anchor_max = {1.0f, 0.0f};  // as wide as the handle
      bar.handle = handle.get<axle::UiRect>();
      // One page has nothing to scroll to: the bar is there for the controller, unseen.
      if (pages == 1) {
        line.color.a = 0.0f;
        grip.color.a = 0.0f;
      }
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

}  // namespace frontend
