// The daily-reward calendar the main menu brings: a week of coin prizes that grow towards a
// chest on day 7, and its window over everything of the menu (the day cells in a row, the
// claim button, the countdown, the prize panel, the debug panel). The calendar's object
// outlives the menu, so the first menu's calendar is the one of the whole run. The prizes'
// pictures are painted in code.
#include "state/scenes.h"
#include "kit/ui_kit.h"
#include "platform/core/engine.h"
#include "platform/fx/fx.h"
#include "platform/settings/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/grid_layout.h"
#include "platform/ui/rect.h"
#include "platform/ui/scroll.h"
#include "state/DailyRewardUI.h"
#include "state/DailyRewards.h"
#include "state/Options.h"
#include "state/DailyRewardsInterface.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace state {

namespace ui = kit::ui;
using kit::MenuIcon;

namespace {

using axle::Button;
using axle::Color;
using axle::SceneObject;
using axle::TextAlign;
using ui::Box;
using ui::Style;

// The look of a day cell: the background of a day not yet open, and the warm one of a day
// that is open or claimed.
constexpr Color kDayShut = axle::rgb(0x2A3858);
constexpr Color kDayOpen = axle::rgb(0x23795A);

// --- Pictures ---------------------------------------------------------------------------
constexpr int kPictureSize = 96;
constexpr const char* kBadge = "daily/badge";  // a white disc, for the claimed tick
constexpr Color kGold = axle::rgb(0xFFD23F);
constexpr Color kGoldLight = axle::rgb(0xFFE98A);
constexpr Color kGoldDark = axle::rgb(0xC08A1E);
constexpr Color kGoldEdge = axle::rgb(0x8E6310);

// Edge softness: about one and a half pixels of the picture.
constexpr float kSoft = 1.5f / static_cast<float>(kPictureSize);

float coverage(float inside_by) { return std::clamp(inside_by / kSoft + 0.5f, 0.0f, 1.0f); }
float ellipse(float u, float v, float cx, float cy, float rx, float ry) {
  // Distance inside the ellipse, approximately in picture units.
  const float d = std::hypot((u - cx) / rx, (v - cy) / ry);
  return coverage((1.0f - d) * std::min(rx, ry));
}
float disc(float u, float v, float cx, float cy, float r) { return ellipse(u, v, cx, cy, r, r); }
float box(float u, float v, float x0, float y0, float x1, float y1) {
  return coverage(std::min({u - x0, x1 - u, v - y0, y1 - v}));
}

// Paints shapes back to front over a clear picture.
struct Canvas {
  Color out{0.0f, 0.0f, 0.0f, 0.0f};
  void paint(float a, const Color& c) {
    if (a <= 0.0f) return;
    const float alpha = a + out.a * (1.0f - a);
    const glm::vec3 rgb = (glm::vec3(c) * a + glm::vec3(out) * out.a * (1.0f - a)) / alpha;
    out = Color(rgb, alpha);
  }
};

// A coin face on: rim, face, a ring and a glint.
void coin_face(Canvas& p, float u, float v, float cx, float cy, float r) {
  p.paint(disc(u, v, cx, cy, r), kGoldEdge);
  p.paint(disc(u, v, cx, cy, r * 0.9f), kGoldDark);
  p.paint(disc(u, v, cx, cy, r * 0.78f), kGold);
  p.paint(disc(u, v, cx, cy, r * 0.56f) - disc(u, v, cx, cy, r * 0.46f), kGoldDark);
  p.paint(ellipse(u, v, cx - r * 0.35f, cy - r * 0.4f, r * 0.22f, r * 0.12f), kGoldLight);
}

// A stack of n coins seen from a little above, standing on (cx, base).
void coin_stack(Canvas& p, float u, float v, float cx, float base, float rx, int n) {
  const float ry = rx * 0.36f, h = rx * 0.3f;
  for (int i = 0; i < n; ++i) {
    const float top = base - h * static_cast<float>(i + 1);
    p.paint(std::max(box(u, v, cx - rx, top, cx + rx, top + h), ellipse(u, v, cx, top + h, rx, ry)), kGoldEdge);
    p.paint(box(u, v, cx - rx * 0.92f, top + h * 0.25f, cx + rx * 0.92f, top + h * 0.75f), kGoldDark);
    p.paint(ellipse(u, v, cx, top, rx, ry), kGold);
  }
  const float top = base - h * static_cast<float>(n);
  p.paint(ellipse(u, v, cx, top, rx * 0.6f, ry * 0.6f) - ellipse(u, v, cx, top, rx * 0.45f, ry * 0.45f), kGoldDark);
}

using Picture = std::function<void(Canvas&, float, float)>;

struct PictureRecipe {
  const char* name;
  Picture draw;
};

const std::vector<PictureRecipe>& pictures() {
  static const std::vector<PictureRecipe> kPictures = {
      {kBadge, [](Canvas& p, float u, float v) { p.paint(disc(u, v, 0.5f, 0.5f, 0.48f), axle::kWhite); }},
      {"daily/coin", [](Canvas& p, float u, float v) { coin_face(p, u, v, 0.5f, 0.5f, 0.4f); }},
      {"daily/coins",
       [](Canvas& p, float u, float v) {
         coin_face(p, u, v, 0.38f, 0.42f, 0.3f);
         coin_face(p, u, v, 0.62f, 0.6f, 0.3f);
       }},
      {"daily/stack", [](Canvas& p, float u, float v) { coin_stack(p, u, v, 0.5f, 0.82f, 0.34f, 4); }},
      {"daily/tower", [](Canvas& p, float u, float v) { coin_stack(p, u, v, 0.5f, 0.9f, 0.3f, 7); }},
      {"daily/towers",
       [](Canvas& p, float u, float v) {
         coin_stack(p, u, v, 0.32f, 0.9f, 0.22f, 8);
         coin_stack(p, u, v, 0.68f, 0.92f, 0.22f, 5);
         coin_face(p, u, v, 0.72f, 0.38f, 0.16f);
       }},
      {"daily/bag",
       [](Canvas& p, float u, float v) {
         const Color sack = axle::rgb(0x8A5A2B), sack_dark = axle::rgb(0x5E3B1A);
         p.paint(ellipse(u, v, 0.5f, 0.64f, 0.36f, 0.3f), sack_dark);
         p.paint(ellipse(u, v, 0.49f, 0.62f, 0.33f, 0.27f), sack);
         p.paint(ellipse(u, v, 0.5f, 0.26f, 0.2f, 0.1f), sack);
         p.paint(box(u, v, 0.34f, 0.32f, 0.66f, 0.38f), kGold);
         coin_face(p, u, v, 0.5f, 0.65f, 0.16f);
       }},
      {"daily/chest",
       [](Canvas& p, float u, float v) {
         const Color wood = axle::rgb(0x7A4A22), wood_dark = axle::rgb(0x4F2E12);
         // Coins heaped over the open chest, then the chest in front of them.
         coin_face(p, u, v, 0.36f, 0.32f, 0.14f);
         coin_face(p, u, v, 0.6f, 0.28f, 0.15f);
         coin_face(p, u, v, 0.48f, 0.38f, 0.14f);
         p.paint(box(u, v, 0.12f, 0.44f, 0.88f, 0.88f), wood_dark);
         p.paint(box(u, v, 0.15f, 0.47f, 0.85f, 0.85f), wood);
         p.paint(box(u, v, 0.12f, 0.44f, 0.88f, 0.52f), kGoldDark);
         p.paint(box(u, v, 0.24f, 0.44f, 0.3f, 0.88f), kGoldDark);
         p.paint(box(u, v, 0.7f, 0.44f, 0.76f, 0.88f), kGoldDark);
         p.paint(box(u, v, 0.43f, 0.56f, 0.57f, 0.72f), kGold);
         p.paint(box(u, v, 0.485f, 0.61f, 0.515f, 0.68f), wood_dark);
       }},
  };
  return kPictures;
}

// The rotating highlight behind a prize: soft rays, drawn at a few angles and shown in turn.
constexpr int kRayFrames = 6;
constexpr int kRays = 12;
std::string ray_frame(int i) { return "daily/rays" + std::to_string(i); }

void paint_pictures(axle::Engine& engine) {
  auto* fx = engine.get<axle::Fx>();
  if (!fx || fx->textures().contains(pictures().front().name)) return;
  for (const PictureRecipe& recipe : pictures()) {
    fx->textures().generate(recipe.name, kPictureSize, kPictureSize, [&](float u, float v) {
      Canvas p;
      recipe.draw(p, u, v);
      return p.out;
    });
  }
  // One frame turns the rays by an equal share of the angle between two of them.
  constexpr float kTwoPi = 6.2831853f;
  for (int i = 0; i < kRayFrames; ++i) {
    const float turn = kTwoPi / kRays * static_cast<float>(i) / kRayFrames;
    fx->textures().generate(ray_frame(i), kPictureSize, kPictureSize, [turn](float u, float v) {
      const float dx = u - 0.5f, dy = v - 0.5f;
      const float r = std::hypot(dx, dy) * 2.0f;
      const float ray = 0.5f + 0.5f * std::cos(static_cast<float>(kRays) * (std::atan2(dy, dx) + turn));
      const float alpha = std::pow(ray, 3.0f) * std::clamp(1.0f - r, 0.0f, 1.0f) * std::clamp(r * 3.0f, 0.0f, 1.0f);
      return Color(1.0f, 1.0f, 1.0f, alpha);
    });
  }
}

// Shows its image's sprites in turn on real time, so the rays turn while the game is paused;
// for a player who asked for less motion they hold still on the first.
class SpriteFrames : public axle::Behaviour {
 public:
  std::vector<std::string> frames;
  double frames_per_second = 12.0;

 protected:
  void update() override {
    auto* image = object().get<axle::Image>();
    if (!image || frames.empty()) return;
    if (Options::ReducedMotion()) {
      image->sprite = frames.front();
      return;
    }
    elapsed_ += engine().time().real_delta();
    const auto i = static_cast<std::size_t>(elapsed_ * frames_per_second) % frames.size();
    image->sprite = frames[i];
  }

 private:
  double elapsed_ = 0.0;
};

// The rays on an image, turning from their first frame.
void turn_rays(axle::Image& image) {
  auto& turning = image.object().add<SpriteFrames>();
  for (int i = 0; i < kRayFrames; ++i) turning.frames.push_back(ray_frame(i));
  image.sprite = turning.frames.front();
}

// One day cell, 126 x 226: the day, the highlight and the prize's picture, the amount with
// its label, and for a claimed day a tick over the picture and a padlock in the corner.
void build_day_cell(SceneObject& root) {
  constexpr float w = 126, h = 226;
  root.add<axle::UiRect>().place({0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {w, h});
  auto& background = root.add<axle::Image>(kDayShut);
  background.raycast_target = false;
  DailyRewardUI& cell = root.add<DailyRewardUI>();
  cell.showRewardName = true;
  cell.imageRewardBackground = background;
  cell.colorClaim = kDayOpen;

  cell.textDay = ui::label(root, "Day", {0, 12, w, 34}, "Day", ui::kBodySize, ui::kText, TextAlign::Centre, true);
  axle::Image& rays = ui::panel(root, "Highlight", {8, 54, 110, 110}, ui::kGlow, false);
  turn_rays(rays);
  cell.rotatorAnimation = rays.object();
  axle::Image& picture = ui::panel(root, "Picture", {17, 63, 92, 92}, axle::kWhite, false);
  picture.preserve_aspect = true;
  cell.imageReward = picture;
  // One line, as on every day: the week's largest prize ("1000 coins") is drawn a little smaller.
  axle::Text& amount = ui::label(root, "Amount", {4, 162, w - 8, 60}, "", 26.0f, ui::kCoin, TextAlign::Top, true);
  amount.wrap = false;
  amount.shrink_to = 0.6f;
  cell.textReward = amount;

  axle::Image& tick = ui::panel(root, "Claimed", ui::centred(64, 64, w * 0.5f, 109), ui::kGood, false);
  tick.sprite = kBadge;
  ui::label(tick.object(), "Mark", {0, 0, 64, 64}, "\u2713", 44.0f, ui::kText, TextAlign::Centre, true);
  tick.object().set_active(false);
  cell.stempImage = tick.object();
  SceneObject& lock = ui::padlock(root, "Lock", {w - 26, 10, 18, 24}, ui::kText);
  lock.set_active(false);
  cell.lockStemp = lock;
}

}  // namespace

// --- The week ---------------------------------------------------------------------------
// Amounts climb day by day; day 7 pays as much as the three days before it.
const std::vector<Reward>& daily_prizes() {
  static const std::vector<Reward> kWeek = {
      {"coins", 100, "daily/coin"},   {"coins", 150, "daily/coins"},  {"coins", 200, "daily/stack"},
      {"coins", 300, "daily/tower"},  {"coins", 400, "daily/towers"}, {"coins", 500, "daily/bag"},
      {"coins", 1000, "daily/chest"},
  };
  return kWeek;
}

DailyRewardsInterface& build_daily_rewards(axle::Engine& engine) {
  paint_pictures(engine);
  // Over the whole menu (its dialogs included) but under the first launch's name entry and
  // consent, so a new player meets the prize once those are done; under a rewarded ad.
  SceneObject& root = ui::canvas(engine, "DailyRewards", ui::kDailyRewardOrder);
  DailyRewards& calendar = root.add<DailyRewards>();
  DailyRewardsInterface& window = root.add<DailyRewardsInterface>();
  calendar.rewards = daily_prizes();
  // Nothing to claim is no reason to stand between the player and the menu, and once the
  // prize is seen the way back to the game is one tap; the menu's button opens the week.
  calendar.keepOpen = false;
  if (const auto* settings = engine.get<axle::Settings>()) window.isDebug = settings->get_bool("daily_rewards.debug");

  ui::Dialog d = ui::dialog(root, "Window", 1040, 560, "DAILY REWARD");
  window.canvas = *d.root;
  SceneObject& card = *d.card;
  ui::label(card, "Hint", {120, 84, 800, 36}, "Come back every day: the prizes grow.", ui::kSmallSize, ui::kTextDim);
  Button& close_window =
      ui::button(card, "CloseWindow", {1040 - 112, 16, ui::kTouch, ui::kTouch}, "", Style::Secondary, MenuIcon::Close);
  window.buttonCloseWindow = close_window;
  ui::bind_escape(engine, close_window);

  // The week in a row; the grid sits in a scroll view should the cycle ever outgrow it.
  SceneObject& days = ui::group(card, "Days", {40, 130, 960, 226});
  auto& scroll = days.add<axle::ScrollView>();
  scroll.horizontal = false;
  SceneObject& grid_object = ui::group(days, "Grid", {0, 0, 960, 226});
  auto& grid = grid_object.add<axle::GridLayout>();
  grid.cell_size = {126, 226};
  grid.spacing = {13, 13};
  grid.constraint = axle::GridConstraint::FixedColumnCount;
  grid.constraint_count = 7;
  grid.fit_content = true;
  scroll.content = grid_object.get<axle::UiRect>();
  window.scrollRect = scroll;
  window.dailyRewardsGroup = grid;
  window.dayCellTemplate = {"Day", build_day_cell};

  window.textTimeDue =
      ui::label(card, "Status", {40, 372, 960, 44}, "", ui::kHeadingSize * 0.8f, ui::kText, TextAlign::Centre, true);
  Button& claim = ui::button(card, "Claim", {370, 434, 300, ui::kTouch}, "CLAIM", Style::Primary, 36.0f);
  window.buttonClaim = claim;
  Button& close = ui::button(card, "Close", {370, 434, 300, ui::kTouch}, "CLOSE", Style::Secondary, 32.0f);
  window.buttonClose = close;

  // The developer's panel: moves the calendar's own clock, forgets the claims, reloads.
  SceneObject& debug = ui::group(card, "Debug", {24, 432, 320, 100});
  debug.set_active(false);
  window.panelDebug = debug;
  window.buttonAdvanceDay = ui::button(debug, "AdvanceDay", {0, 0, 154, 46}, "+1 DAY", Style::Secondary, 20.0f);
  window.buttonAdvanceHour = ui::button(debug, "AdvanceHour", {164, 0, 154, 46}, "+1 HOUR", Style::Secondary, 20.0f);
  window.buttonReset = ui::button(debug, "Reset", {0, 54, 154, 46}, "RESET", Style::Danger, 20.0f);
  window.buttonReloadScene = ui::button(debug, "Reload", {164, 54, 154, 46}, "RELOAD", Style::Secondary, 20.0f);

  // What the claim won, over the week.
  ui::Dialog prize = ui::dialog(*d.root, "Reward", 560, 440, "YOUR PRIZE");
  prize.root->set_active(false);
  window.panelReward = *prize.root;
  axle::Image& shine = ui::panel(*prize.card, "Highlight", ui::centred(220, 220, 280, 190), ui::kGlow, false);
  turn_rays(shine);
  axle::Image& picture = ui::panel(*prize.card, "Picture", ui::centred(150, 150, 280, 190), axle::kWhite, false);
  picture.preserve_aspect = true;
  window.imageReward = picture;
  window.textReward =
      ui::label(*prize.card, "Text", {30, 290, 500, 50}, "", ui::kHeadingSize, ui::kCoin, TextAlign::Centre, true);
  Button& ok = ui::button(*prize.card, "Ok", {150, 336, 260, ui::kTouch}, "GREAT!", Style::Primary);
  window.buttonCloseReward = ok;
  ui::bind_escape(engine, ok);

  // Enter takes the way on: the prize's button, else claim, else close.
  auto& enter = root.add<ui::EnterDefaults>();
  enter.buttons = {ok, claim, close};
  return window;
}

}  // namespace state
