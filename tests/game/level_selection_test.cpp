// The level selection: which buttons a mode's progress opens (clamped), where its panel
// scrolls, the try-any-level pass, the panel the stored mode shows, and starting a level.
#include "frontend/LevelSelection.h"
#include "frontend_fixture.h"
#include "platform/ui/rect.h"
#include "platform/ui/scroll.h"
#include "state/PrefKeys.h"

#include <vector>

namespace {

using Mode = GameConstants::GameMode;

// Ties a game mode to its panel. The content index is what open_for stores under SelectedMode, so
// it has to match the panel order Timer, Career, Night, Rain. The levels path carries no trailing
// slash, as button() appends "/Level" and a number.
struct ModePanel {
  Mode mode;
  int content_index;
  const char* levels;  // path of the buttons' parent
  const char* bar;     // the panel's scrollbar, or none
  int count;
  std::string_view progress_key;
};

const ModePanel kTimer{
    Mode::TimerMode, 0, "LevelSelection/Timer/View/Content", "LevelSelection/Timer/Scrollbar", 40,
    PrefKeys::Levels};
// With no scrollbar here, the progress test stops before its scroll checks, and bar_value must not
// be called for this mode.
const ModePanel kCareer{Mode::CareerMode, 1, "LevelSelection/Career/Levels",
                        nullptr,          5, PrefKeys::LevelsCareer};
const ModePanel kNight{
    Mode::NightMode,      2, "LevelSelection/Night/View/Content", "LevelSelection/Night/Scrollbar", 10,
    PrefKeys::LevelsNight};
const ModePanel kRain{
    Mode::RainMode,      3, "LevelSelection/Rain/View/Content", "LevelSelection/Rain/Scrollbar", 20,
    PrefKeys::LevelsRain};

class LevelSelectionTest : public FrontendTest {
 protected:
  // Sets the mode twice, in the static and in the saved index, because the panel shown follows the
  // saved one. Progress and passes have to be written before this call, since the scene is entered
  // here.
  void open_for(const ModePanel& m) {
    GameConstants::SelectedMode = m.mode;
    Prefs::SetInt(PrefKeys::SelectedMode, m.content_index);
    enter(SceneIndex::LevelSelection);
  }
  // The index counts from 0 and the object names from 1, so index 7 gives ".../Level8".
  std::string button(const ModePanel& m, int index) {
    return std::string(m.levels) + "/Level" + std::to_string(index + 1);
  }
  /// Opened: its locked looks gone, the open one shown, and it can be pressed.
  bool opened(const ModePanel& m, int index) {
    // Children 0 and 1 belong to the locked look and child 2 to the open one.
    axle::SceneObject& b = at(button(m, index));
    const bool open_look = !b.child(0).active_self() && !b.child(1).active_self() && b.child(2).active_self();
    const bool locked_look =
        b.child(0).active_self() && b.child(1).active_self() && !b.child(2).active_self();
    // A half-switched button matches neither look and would pass as merely locked in the return
    // value, so it is reported here.
    EXPECT_TRUE(open_look || locked_look) << button(m, index) << " has a mixed look";
    EXPECT_EQ(usable(button(m, index)), open_look) << button(m, index);
    return open_look;
  }
  // Counts open buttons and checks that they form a prefix. If 0, 1 and 3 were open, n would still
  // be 2 when i reaches 3, and the comparison would fail. The loop runs on past the first locked
  // button, so the looks of the rest are checked too.
  int open_count(const ModePanel& m) {
    int n = 0;
    for (int i = 0; i < m.count; ++i) {
      if (opened(m, i)) {
        EXPECT_EQ(n, i) << "opened buttons run from the first one without gaps";
        ++n;
      }
    }
    return n;
  }
  // Needs a mode whose bar is not null.
  float bar_value(const ModePanel& m) { return at(m.bar).get<axle::Scrollbar>()->value(); }
};

struct Progress {
  const char* name;
  const ModePanel* mode;
  int progress;
  int open;
  float scroll;  // where the scrollbar ends up (0: it does not move)
  const char* log;
  const char* error = nullptr;  // the one error line a damaged progress gets
};

// GoogleTest finds this by argument type and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const Progress& p, std::ostream* os) { *os << p.name; }

class LevelSelectionProgress : public LevelSelectionTest, public ::testing::WithParamInterface<Progress> {};

TEST_P(LevelSelectionProgress, OpensButtonsUpToTheProgressAndScrollsTowardsIt) {
  const Progress& p = GetParam();
  Prefs::SetInt(p.mode->progress_key, p.progress);
  open_for(*p.mode);
  EXPECT_EQ(open_count(*p.mode), p.open);
  EXPECT_EQ(Prefs::GetInt(p.mode->progress_key), p.progress)
      << "the scene reads progress and never writes it";
  EXPECT_TRUE(axle::log::contains(p.log));
  if (p.error) {
    EXPECT_EQ(errors_containing(p.error), 1);
  }
  if (!p.mode->bar) return;

  EXPECT_LE(bar_value(*p.mode), 0.05f * p.scroll) << "it starts from 0 (one frame in)";
  engine.run_for(0.5);  // on its way, over one second of game time
  const float halfway = bar_value(*p.mode);
  engine.run_for(0.6);
  EXPECT_FLOAT_EQ(bar_value(*p.mode), p.scroll);
  if (p.scroll > 0.0f) {
    EXPECT_GT(halfway, 0.0f);
    EXPECT_LT(halfway, p.scroll);
  }
}

// The list opens on the page (ten levels) that holds the next level to play.
const Progress kProgress[] = {
    {"TimerFreshInstall", &kTimer, 0, 1, 0.0f, "0Lvl"},
    {"TimerFiveStaysOnThePageOfLevelSix", &kTimer, 5, 6, 0.0f, "5Lvl"},
    {"TimerSeventeenShowsTheSecondOfFourPages", &kTimer, 17, 18, 1.0f / 3.0f, "17Lvl"},
    {"TimerAllClearedShowsTheLastPage", &kTimer, 40, 40, 1.0f, "39Lvl"},
    {"CareerFour", &kCareer, 4, 5, 0.0f, "4Lvl"},
    {"CareerAllCleared", &kCareer, 5, 5, 0.0f, "4Lvl"},
    {"CareerBeyondTheCount", &kCareer, 7, 5, 0.0f, "4Lvl"},
    {"NightTwelveIsOnePage", &kNight, 12, 10, 0.0f, "9Lvl"},
    {"NightFour", &kNight, 4, 5, 0.0f, "4Lvl"},
    {"RainFour", &kRain, 4, 5, 0.0f, "4Lvl"},
    {"RainThirteenShowsLevelFourteensPage", &kRain, 13, 14, 1.0f, "13Lvl"},
    // A damaged save: the first level stays open rather than the whole mode locked.
    {"NegativeProgressReadsAsZero", &kRain, -1, 1, 0.0f, "0Lvl", "LevelsRain -1 is not a level of this mode"},
};
INSTANTIATE_TEST_SUITE_P(Modes, LevelSelectionProgress, ::testing::ValuesIn(kProgress),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelSelectionTest, TheTryAnyLevelPassOpensEveryLevelOfEveryModeHiddenPanelsToo) {
  // No progress is stored, so without this flag a mode would open just its first level, as in the
  // TimerFreshInstall case.
  Prefs::SetInt(PrefKeys::RewardedLevelPlay, 1);
  open_for(kCareer);
  for (const ModePanel* m : {&kTimer, &kCareer, &kNight, &kRain})
    EXPECT_EQ(open_count(*m), m->count) << m->levels;
  EXPECT_FALSE(shown("LevelSelection/Timer"));
}

TEST_F(LevelSelectionTest, ThePanelShownIsTheOneOfTheStoredModeIndex) {
  const char* panels[4] = {"Timer", "Career", "Night", "Rain"};
  // The values 4 and -1 match no panel, so for them all four must be hidden.
  for (int stored : {0, 1, 2, 3, 4, -1}) {
    SCOPED_TRACE(stored);
    // The static mode stays at career through the loop, which shows that the stored index alone
    // picks the panel.
    GameConstants::SelectedMode = Mode::CareerMode;
    Prefs::SetInt(PrefKeys::SelectedMode, stored);
    go(SceneIndex::LevelSelection);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(shown(std::string("LevelSelection/") + panels[i]), i == stored) << panels[i];
  }
}

TEST_F(LevelSelectionTest, ItRunsTimeAtTheStoredVolumeAndShowsTheNameAndBalance) {
  // Time is stopped beforehand, so the scale of 1 found later has to come from opening the scene.
  engine.time().set_scale(0.0f);
  Prefs::SetFloat(PrefKeys::Sound, 0.0f);
  Prefs::SetString(PrefKeys::User_Name, "Дмитрий");
  Prefs::SetInt(PrefKeys::TotalScore, 2400);
  open_for(kCareer);
  EXPECT_EQ(engine.time().scale(), 1.0f);
  EXPECT_FLOAT_EQ(volume(), 0.0f);
  EXPECT_EQ(text("LevelSelection/Player/Name"), "Дмитрий");
  EXPECT_EQ(text("LevelSelection/Coins/Amount"), "2400");
  // Both looks carry the level number, whichever of them is showing, so unlocking a button needs
  // no new text.
  EXPECT_EQ(text("LevelSelection/Career/Levels/Level3/Locked/Number"), "3");
  EXPECT_EQ(text("LevelSelection/Career/Levels/Level3/Open/Number"), "3");
}

TEST_F(LevelSelectionTest, ALevelButtonStoresItsIndexAndOpensTheDrivingLevel) {
  // Progress 9 opens all ten night levels, so the button clicked further down can be pressed.
  Prefs::SetInt(PrefKeys::LevelsNight, 9);
  open_for(kNight);
  LevelSelection* controller = at("LevelSelection").get<LevelSelection>();
  // The direct call shows the loading panel and stores the index at once, while the scene itself
  // changes on the next frame. That is why the first two checks come before any frame is run.
  controller->LoadLevel(7);
  EXPECT_TRUE(shown("LevelSelection/Loading"));
  EXPECT_EQ(pref(PrefKeys::CurrentLevel), 7);
  engine.run_frames(1);
  EXPECT_EQ(engine.scenes().active_index(), SceneIndex::Gameplay);

  go(SceneIndex::LevelSelection);
  // Level3 is index 2, which must replace the 7 left by the direct call.
  click("LevelSelection/Night/View/Content/Level3");
  EXPECT_EQ(engine.scenes().active_index(), SceneIndex::Gameplay);
  EXPECT_EQ(pref(PrefKeys::CurrentLevel), 2);
}

// Every paged mode reads row by row: a row of five, the next five under it, then the next
// page to the right; levels below the progress are cleared, the progress is the one to play,
// the rest are locked, and each look is its own.
TEST_F(LevelSelectionTest, LevelsReadRowByRowAndShowClearedNextAndLocked) {
  Prefs::SetInt(PrefKeys::LevelsRain, 12);
  open_for(kRain);
  engine.run_frames(1);
  // Screen y grows downwards, so a button lies under another when its top edge (min.y) is greater
  // than the other's bottom edge (max.y).
  const auto box = [&](int index) { return axle::ui_placement(at(button(kRain, index))).screen(); };
  for (int page = 0; page < 2; ++page) {
    // The second page starts at index 10: 11 to 14 must share its row, and 15 to 19 are each
    // compared with the button five before. The messages add one to give the level's visible
    // number.
    const int first = page * 10;
    for (int i = first + 1; i < first + 5; ++i) {
      EXPECT_NEAR(box(i).min.y, box(first).min.y, 0.5f) << i + 1 << " is on the first row";
      EXPECT_GT(box(i).min.x, box(i - 1).max.x) << i + 1 << " is right of " << i;
    }
    for (int i = first + 5; i < first + 10; ++i) {
      EXPECT_NEAR(box(i).min.x, box(i - 5).min.x, 0.5f) << i + 1 << " is under " << i - 4;
      EXPECT_GT(box(i).min.y, box(i - 5).max.y) << i + 1 << " is under " << i - 4;
    }
  }
  EXPECT_GT(box(10).min.x, box(4).max.x) << "the second page lies to the right of the first";
  struct Look {
    int index;
    bool cleared, next, open;
  };
  // Progress 12 makes indices 0 and 11 cleared, 12 the next one to play and 13 locked, so the
  // cases sit on both sides of each change of look.
  for (const Look l : {Look{0, true, false, true}, Look{11, true, false, true}, Look{12, false, true, true},
                       Look{13, false, false, false}}) {
    SCOPED_TRACE(l.index + 1);
    const std::string b = button(kRain, l.index);
    EXPECT_EQ(opened(kRain, l.index), l.open);
    EXPECT_EQ(shown(b + "/Open/Cleared"), l.open && l.cleared);
    EXPECT_EQ(shown(b + "/Open/Current"), l.open && l.next);
    EXPECT_EQ(shown(b + "/Locked"), !l.open);
  }
}

TEST_F(LevelSelectionTest, ALockedButtonDoesNothingAndBackReturnsToTheMenu) {
  open_for(kCareer);
  // A click returns an empty optional when it goes through, so a value here means that it was
  // refused.
  EXPECT_TRUE(
      axle::UiDriver::click(engine, "LevelSelection/Career/Levels/Level2"));  // refused: not interactable
  engine.run_frames(2);
  EXPECT_EQ(engine.scenes().active_index(), SceneIndex::LevelSelection);
  // The key must be absent rather than 0, because 0 is a real index, the first level.
  EXPECT_FALSE(store().has(PrefKeys::CurrentLevel));
  key("escape");
  EXPECT_EQ(engine.scenes().active_index(), SceneIndex::MainMenu);
}

}  // namespace

namespace {

// A player reaches any level of a long mode by dragging its list: the driver's scroll does the
// same through the pointer, there and back, and then a click reaches the level.
TEST_F(LevelSelectionTest, EveryLevelOfALongModeCanBeScrolledIntoReachAndPressed) {
  // Progress 39 opens all forty timer levels, so a refusal below can't come from a locked button.
  Prefs::SetInt(PrefKeys::Levels, 39);
  open_for(kTimer);
  engine.run_frames(90);  // the panel's own scroll towards the progress is done
  // The order jumps from the last level to the first and then about the middle, so the list is
  // dragged in both directions and from different starting points.
  for (int index : {39, 0, 24, 10, 31}) {
    SCOPED_TRACE(index + 1);
    EXPECT_EQ(axle::UiDriver::scroll_to(engine, button(kTimer, index)), std::nullopt);
    EXPECT_EQ(axle::UiDriver::check_reachable(engine, button(kTimer, index)), std::nullopt);
    EXPECT_FALSE(store().has(PrefKeys::CurrentLevel)) << "scrolling pressed nothing";
  }
  EXPECT_EQ(axle::UiDriver::scroll_to(engine, "LevelSelection/Back"), std::nullopt);  // in no list: only checked
  // Level 31 was the last one scrolled to, and checking Back moved no list, so the button is still
  // within reach.
  EXPECT_EQ(axle::UiDriver::click(engine, button(kTimer, 31)), std::nullopt);
  engine.run_frames(2);
  EXPECT_EQ(Prefs::GetInt(PrefKeys::CurrentLevel), 31);
}

}  // namespace
