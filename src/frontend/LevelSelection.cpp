#include "frontend/LevelSelection.h"

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/wiring.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect.h"
#include "platform/ui/scroll.h"
#include "state/GameConstants.h"
#include "state/LevelModes.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"
#include "state/Progress.h"
#include "state/SceneIndex.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using axle::Ref;
using axle::SceneObject;

/// A level button's opened look: its locked looks (children 0 and 1) go, the open one (child
/// 2) comes, and it can be pressed.
void open_button(const Ref<SceneObject>& button) {
  SceneObject* b = button.get();
  if (!b) return;
  // child(2) needs three children; a button with fewer keeps its looks but still becomes
  // pressable.
  if (b->child_count() >= 3) {
    b->child(0).set_active(false);
    b->child(1).set_active(false);
    b->child(2).set_active(true);
  }
  if (auto* control = b->get<axle::Button>()) control->set_interactable(true);
}

void open_all(const std::vector<Ref<SceneObject>>& buttons) {
  for (const auto& b : buttons) open_button(b);
}

// Which scroll view shows each mode's levels, by "SelectedMode" number (timer, career, night,
// rain). Career does not scroll.
constexpr int kScrollEntry[LevelModes::kModeCount] = {2, -1, 0, 1};

// Where a list of pages (each as wide as its view) shows the page that holds button, as the
// horizontal scrollbar's value: 0 for the first page.
float page_value(const axle::ScrollView& view, const SceneObject& button) {
  const axle::UiRect* content = view.content.get();
  if (!content) return 0.0f;
  const axle::ScreenRect area = axle::ui_placement(view.object()).screen();
  const axle::ScreenRect list = axle::ui_placement(content->object()).screen();
  const axle::ScreenRect cell = axle::ui_placement(button).screen();
  const float room = list.width() - area.width();
  if (area.width() <= 0.0f || room <= 0.0f) return 0.0f;
  const float page = std::floor((cell.centre().x - list.min.x) / area.width());
  return std::clamp(page * area.width() / room, 0.0f, 1.0f);
}

}  // namespace

// selected_mode indexes the array unchecked, so it must lie between 0 and kModeCount - 1.
std::vector<Ref<SceneObject>>* LevelSelection::ButtonsOf(const LevelModes::LevelMode& mode) {
  std::vector<Ref<SceneObject>>* lists[LevelModes::kModeCount] = {&Levels, &careerLvls, &nightModeLevels,
                                                                  &rainModeLevels};
  return lists[mode.selected_mode];
}

void LevelSelection::awake() {
  axle::expect_wired(object(), "LevelSelection",
                     {{cash, "cash"}, {loadingPanel, "loadingPanel"}, {userName_Text, "userName_Text"}});
  Instance = this;
  engine().time().set_scale(1.0f);
  if (auto* audio = engine().get<axle::Audio>()) audio->set_master_volume(Prefs::GetFloat(PrefKeys::Sound));

  if (const LevelModes::LevelMode* mode = LevelModes::Current()) {
    const std::vector<Ref<SceneObject>>& buttons = *ButtonsOf(*mode);
    // Progress runs past the last level once the mode is cleared; the buttons stop there. A
    // negative one (a damaged save) reads as 0: the first level is always open.
    const int progress = Progress::Get(*mode);
    const int count = static_cast<int>(buttons.size());
    unlockLevel = progress >= count ? count - 1 : progress;
    for (int i = 0; i <= unlockLevel && i < count; ++i) open_button(buttons[static_cast<std::size_t>(i)]);
    const int scroll_entry = kScrollEntry[mode->selected_mode];
    if (scroll_entry >= 0 && scroll_entry < static_cast<int>(ScrollAllLevels.size()))
      SetScrolRect(ScrollAllLevels[static_cast<std::size_t>(scroll_entry)].get(), progress);
  }
  axle::log::info(std::to_string(unlockLevel) + "Lvl");
}

void LevelSelection::start() {
  if (Prefs::GetInt(PrefKeys::RewardedLevelPlay) == 1) OpenEveryLevel();
  if (axle::Text* t = userName_Text.get()) t->text = Prefs::GetString(PrefKeys::User_Name);

  for (const auto& panel : levelTypes) {
    if (SceneObject* p = panel.get()) p->set_active(false);
  }
  const int shown = Prefs::GetInt(PrefKeys::SelectedMode);
  if (shown >= 0 && shown < static_cast<int>(levelTypes.size())) {
    if (SceneObject* p = levelTypes[static_cast<std::size_t>(shown)].get()) p->set_active(true);
  }

  if (axle::Text* t = cash.get()) t->text = std::to_string(Prefs::GetInt(PrefKeys::TotalScore));
}

void LevelSelection::OpenEveryLevel() {
  for (const LevelModes::LevelMode& mode : LevelModes::kModes) open_all(*ButtonsOf(mode));
}

// The list opens on the page that holds the next level to play (the last level once the
// mode is cleared); on the first page it stays where it is.
void LevelSelection::SetScrolRect(axle::ScrollView* scrollBar, int CurrentLevel) {
  const LevelModes::LevelMode* mode = LevelModes::Current();
  if (!mode || kScrollEntry[mode->selected_mode] < 0 || !scrollBar) return;
  const std::vector<Ref<SceneObject>>& buttons = *ButtonsOf(*mode);
  if (buttons.empty()) return;
  const std::size_t next = static_cast<std::size_t>(std::clamp(CurrentLevel, 0, static_cast<int>(buttons.size()) - 1));
  const SceneObject* button = buttons[next].get();
  const float target = button ? page_value(*scrollBar, *button) : 0.0f;
  auto* tweens = engine().get<axle::Tweens>();
  if (!tweens || target <= 0.0f) return;
  tweens
      ->tween_float(0.0f, target, kScrollSeconds,
                    [view = Ref<axle::ScrollView>(scrollBar)](float value) {
                      if (axle::ScrollView* v = view.get()) {
                        if (axle::Scrollbar* bar = v->horizontal_scrollbar()) bar->set_value(value);
                      }
                    })
      .link(*this);
}

void LevelSelection::LoadLevel(int i) {
  if (SceneObject* p = loadingPanel.get()) p->set_active(true);
  GameConstants::Current_Level(i);
  engine().scenes().load(SceneIndex::Gameplay);
}

// Only records the index; LoadLevel also changes the scene.
void LevelSelection::OnClick(int Index) { GameConstants::Current_Level(Index); }

void LevelSelection::Back() { engine().scenes().load(SceneIndex::MainMenu); }

void LevelSelection::wait() {}
