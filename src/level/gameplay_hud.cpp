// The driving scene's display: the level number, the timer, the camera, steering-scheme and
// pause switches at the top, the speed between the thumbs, the objective banner, the drive
// controls bound to the display's operations, and its panels (objective, pause, complete,
// fail). The fail panel's three content groups: 0 the offers (revive, skip, restart, home,
// a reminder of the goal), 1 the notice that no video can be shown right now (its OK calls
// noAds), 2 the reminder of the level's goal (its Back calls noAds). Revive and skip open
// group 1 when no ad is ready to show. No control calls dummyReward: it would raise the
// timer progress and open the vehicle store from any mode's fail panel.
#include "ads/MediationManager.h"
#include "level/drive_controls.h"
#include "kit/hud_icons.h"
#include "level/gameplay_scene.h"
#include "kit/ui_kit.h"
#include "level/BrakeLight.h"
#include "level/FinishCelebration.h"
#include "level/GamePlay.h"
#include "level/RunOutcome.h"
#include "level/TextTyper.h"
#include "level/Replays.h"
#include "level/SoundCaptions.h"
#include "level/UIHandler.h"
#include "platform/ads_sdk/ad_network.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect.h"
#include "platform/ui/ui_system.h"
#include "platform/vehicle/vehicle_controller.h"
#include "state/Keymap.h"
#include "state/Vorn_CoinsManager.h"

#include <cmath>
#include <string>

namespace level {

namespace ui = kit::ui;
using kit::HudIcon;
using kit::hud_sprite;

namespace {

using axle::Button;
using axle::Color;
using axle::SceneObject;
using axle::TextAlign;
using ui::Box;

// The objective's strip under the top row, and its text box inside it (two lines, with room
// to spare: the whole text and the typed part over it must be drawn at the same size, so the
// whole one must never need to shrink). The strip is the control that puts it away, so it is
// a thumb high.
constexpr Box kBannerBox{24, 122, 1232, 96};
constexpr Box kBannerText{20, 16, 1140, 64};
constexpr float kBannerFont = 28.0f;

// The speed of the driven vehicle, in whole km/h.
class SpeedDisplay : public axle::Behaviour {
 public:
  axle::Ref<axle::Text> value;

 protected:
  void update() override {
    SceneObject* car = GamePlay::DrivenCar();
    const auto* controller = car ? car->get<axle::VehicleController>() : nullptr;
    if (axle::Text* t = value.get(); t && controller)
      t->text = std::to_string(static_cast<int>(std::lround(std::abs(controller->speed_kmh()))));
  }
};

// The objective banner goes by itself a while after its text is typed out.
class BannerTimeout : public axle::Behaviour {
 public:
  axle::Ref<axle::Text> text;
  axle::Ref<TextTyper> typer;
  double linger = 4.0;  // game seconds after the last letter

 protected:
  void update() override {
    const axle::Text* t = text.get();
    if (!t) return;
    if (t->text != last_) {
      last_ = t->text;
      still_ = 0.0;
      return;
    }
    if (last_.empty()) return;
    still_ += engine().time().delta();
    if (still_ >= linger)
      if (TextTyper* ty = typer.get()) ty->DisableBtn();
  }

 private:
  std::string last_;
  double still_ = 0.0;
};

// The fail panel says what ended the run each time it opens (a mine, a barrier, a gate, a
// crusher, the clock).
class FailReason : public axle::Behaviour {
 public:
  axle::Ref<axle::Text> cause;

 protected:
  void on_enable() override {
    if (axle::Text* t = cause.get()) t->text = RunOutcome::Cause();
  }
};

// The complete panel's balance is brought up to date each time the panel opens, the clear's
// coins included.
class BalanceOnShow : public axle::Behaviour {
 protected:
  void on_enable() override {
    if (Vorn_CoinsManager* wallet = Vorn_CoinsManager::Instance.get()) wallet->UpdateTextCoins();
  }
};

// While a replay plays: a "REPLAY" mark with its stop at the top, the player's own controls
// (which the replay does not read) out of the way; once it has played, the replay panel says
// where it ended.
class ReplayView : public axle::Behaviour {
 public:
  axle::Ref<SceneObject> badge, panel;
  axle::Ref<axle::Text> panel_text;
  std::vector<axle::Ref<SceneObject>> hidden;  // the player's controls

 protected:
  void start() override {
    const Replays* replays = Replays::of(engine());
    const bool watching = replays && replays->watching();
    if (SceneObject* b = badge.get()) b->set_active(watching);
    for (const auto& o : hidden)
      if (o && watching) o->set_active(false);
  }
  void update() override {
    const Replays* replays = Replays::of(engine());
    if (shown_ || !replays || !replays->watching() || !replays->result()) return;
    shown_ = true;
    if (axle::Text* t = panel_text.get()) t->text = replays->result()->message;
    if (SceneObject* b = badge.get()) b->set_active(false);
    if (SceneObject* p = panel.get()) p->set_active(true);
    engine().time().set_scale(0.0f);
  }

 private:
  bool shown_ = false;
};

bool ad_ready() {
  MediationManager* ads = MediationManager::instance.get();
  if (!ads) return false;
  const auto ad = ads->_rewardedAd();
  return ad && ad->can_show_ad();
}

// A round or square glass switch with an icon, for the top of the screen.
Button& hud_button(SceneObject& parent, const std::string& name, const Box& box, HudIcon icon) {
  axle::Engine& engine = parent.engine();
  SceneObject& o = ui::group(parent, name, box);
  o.add<axle::Image>(axle::kWhite, hud_sprite(engine, HudIcon::RoundPad));
  auto& b = o.add<Button>();
  SceneObject& i = ui::group(o, "Icon", {box.w * 0.24f, box.h * 0.24f, box.w * 0.52f, box.h * 0.52f});
  auto& img = i.add<axle::Image>(axle::kWhite, hud_sprite(engine, icon));
  img.raycast_target = false;
  img.preserve_aspect = true;
  return b;
}

// A chip of dark glass with a light rim; nine-sliced, so a long chip keeps the rim and the
// rounded ends of a square one rather than stretching them.
axle::Image& glass(SceneObject& parent, const std::string& name, const Box& box) {
  axle::Image& img = ui::panel(parent, name, box, axle::kWhite, false);
  img.sprite = hud_sprite(parent.engine(), HudIcon::Pad);
  img.slice = std::min(box.w, box.h) * 0.25f;
  return img;
}

template <class F>
void on_click(Button& b, UIHandler& ui, F f) {
  b.on_click.add([ref = axle::Ref<UIHandler>(ui), f] {
    if (UIHandler* u = ref.get()) f(*u);
  });
}

void bind_press(Button& b, UIHandler& ui, void (UIHandler::*press)(SceneObject&), void (UIHandler::*release)(SceneObject&)) {
  axle::Ref<UIHandler> ref(ui);
  axle::Ref<SceneObject> self(b.object());
  b.on_press.add([ref, self, press] {
    if (UIHandler* u = ref.get(); u && self) (u->*press)(*self);
  });
  b.on_release.add([ref, self, release] {
    if (UIHandler* u = ref.get(); u && self) (u->*release)(*self);
  });
}

void top_bar(SceneObject& root, UIHandler& ui, GameplayHud& hud) {
  axle::Engine& engine = root.engine();
  Button& pause = hud_button(root, "Pause", {24, 18, 96, 96}, HudIcon::Pause);
  on_click(pause, ui, [](UIHandler& u) { u.OnPause(); });
  ui::bind_escape(engine, pause);

  axle::Image& level = glass(root, "Level", {134, 26, 190, 80});
  ui::label(level.object(), "Caption", {16, 0, 90, 80}, "LEVEL", 28.0f, ui::kTextDim, TextAlign::Left, true);
  ui.lvlNum = ui::label(level.object(), "Number", {100, 0, 76, 80}, "1", 44.0f, ui::kText, TextAlign::Centre, true);

  axle::Image& timer = glass(root, "Timer", {540, 26, 200, 80});
  // Inside the rim; the countdown's last word ("GameOver!") shrinks to fit rather than spill.
  axle::Text& time = ui::label(timer.object(), "Time", {14, 0, 172, 80}, "", 40.0f, ui::kText, TextAlign::Centre, true);
  time.wrap = false;
  time.shrink_to = 0.6f;
  time.set_enabled(false);  // the countdown shows it in timer mode
  hud.timer_text = time;
  timer.object().set_active(false);
  ui.timerPanel = timer.object();

  Button& steering = hud_button(root, "Steering", {1048, 18, 96, 96}, HudIcon::Steering);
  on_click(steering, ui, [](UIHandler& u) {
    u.ControlsSwitching();
    u.SwitchSound();
  });
  Button& camera = hud_button(root, "Camera", {1160, 18, 96, 96}, HudIcon::Camera);
  on_click(camera, ui, [](UIHandler& u) {
    u.camSwitching();
    u.SwitchSound();
  });
  if (auto* ui_system = engine.get<axle::UiSystem>()) {
    using Keymap::Action;
    const std::pair<Action, Button*> bound[] = {{Action::Pause, &pause}, {Action::Steering, &steering},
                                                {Action::Camera, &camera}};
    for (const auto& [action, button] : bound) {
      for (const std::string& k : Keymap::Keys(action)) ui_system->bind_key(k, *button);
      if (const std::string pad = Keymap::Pad(action); !pad.empty()) ui_system->bind_controller_button(pad, *button);
    }
  }

  // Beside the timer: how far ahead of the best run's ghost, or behind it.
  axle::Image& gap = glass(root, "Gap", {760, 26, 200, 80});
  hud.gap_text = ui::label(gap.object(), "Value", {0, 0, 200, 80}, "", 40.0f, ui::kText, TextAlign::Centre, true);
  gap.object().set_active(false);
  hud.gap_panel = gap.object();

  // Beside the level: the speed.
  axle::Image& speed = glass(root, "Speed", {338, 26, 180, 80});
  auto& shown = speed.object().add<SpeedDisplay>();
  // Three digits and the unit, each clear of the chip's rim.
  shown.value = ui::label(speed.object(), "Value", {12, 0, 88, 80}, "0", 44.0f, ui::kText, TextAlign::Right, true);
  ui::label(speed.object(), "Unit", {106, 0, 60, 80}, "km/h", 28.0f, ui::kTextDim, TextAlign::Left);
  ui::together({&pause.object(), &level.object(), &speed.object()});
  ui::together({&steering.object(), &camera.object()});
}

// What the player's options add to the display: the captions of sounds across the middle,
// under the objective banner and above the car, clear of the thumbs' controls in every
// layout; and under the timer the mark that a timer level runs with more time.
void assists(SceneObject& root, UIHandler& ui) {
  axle::Image& chip = glass(root, "Caption", {290, 290, 700, 72});
  auto& captions = root.add<SoundCaptions>();
  captions.chip = chip.object();
  captions.text = ui::label(chip.object(), "Text", {16, 0, 668, 72}, "", ui::kBodySize, ui::kText, TextAlign::Centre, true);
  chip.object().set_active(false);

  axle::Image& more = glass(root, "MoreTime", {550, 112, 180, 44});
  ui::label(more.object(), "Text", {8, 0, 164, 44}, "MORE TIME", ui::kSmallSize, ui::kAccent, TextAlign::Centre, true);
  more.object().set_active(false);
  ui.moreTimeMark = more.object();
}

// At the finish: the balance under the top row, and the clear's coins flying up into it.
void finish_coins(SceneObject& root) {
  SceneObject& layer = ui::group(root, "FinishCoins", {0, 0, ui::kWidth, ui::kHeight});
  auto& flight = layer.add<CoinFlight>();
  constexpr Box kChip{490, 168, 300, 80};  // under the timer and its more-time mark
  axle::Text& amount = ui::coin_balance(layer, "Balance", kChip);
  flight.amount = amount;
  flight.chip = *amount.object().parent();
  flight.to = {kChip.x + 8.0f + (kChip.h - 12.0f) * 0.5f, kChip.y + kChip.h * 0.5f};
  flight.chip->set_active(false);
  for (int i = 0; i < 10; ++i) {
    axle::Image& coin = ui::coin(layer, "Coin" + std::to_string(i), {0, 0, flight.coin_size, flight.coin_size});
    coin.raycast_target = false;
    coin.object().set_active(false);
    flight.coins.emplace_back(coin.object());
  }
}

void objective_banner(SceneObject& root, GameplayHud& hud) {
  // A thin strip under the top row, over the sky, as wide as the screen: the objective in full
  // from the level's first frame, its letters lighting up as the typer reaches them (the typed
  // text over a dim copy of the whole). Two lines: every course's objective fits them (a
  // render test measures each). A tap anywhere on it puts it away.
  axle::Image& banner = ui::card(root, "ObjectiveBanner", kBannerBox, Color(0.05f, 0.07f, 0.12f, 0.6f), false);
  SceneObject& b = banner.object();
  // Across, it stretches with the screen, its margins kept; up and down it keeps its place
  // among the display's boxes as the kit spreads them.
  if (auto* rect = b.get<axle::UiRect>()) {
    rect->anchor_min.x = 0.0f;
    rect->anchor_max.x = 1.0f;
    rect->pivot.x = 0.5f;
    rect->anchored_position.x = 0.0f;
    rect->size_delta.x = kBannerBox.w - ui::kWidth;
  }
  const Box text_box = kBannerText;
  const Color dim(1.0f, 1.0f, 1.0f, 0.5f);
  axle::Text& goal = ui::label(b, "Goal", text_box, "", kBannerFont, dim, TextAlign::TopLeft, true);
  SceneObject& box = ui::layer(b, "Box");
  axle::Text& text = ui::label(box, "Text", text_box, "", kBannerFont, ui::kText, TextAlign::TopLeft, true);
  axle::Text& x = ui::label(b, "X", {kBannerBox.w - 60.0f, 0, 48, kBannerBox.h}, "\u2715", kBannerFont, dim, TextAlign::Centre, true);
  if (auto* rect = x.object().get<axle::UiRect>()) rect->place({1.0f, 0.5f}, {1.0f, 0.5f}, {-12.0f, 0.0f}, {48.0f, kBannerBox.h});
  box.set_active(false);
  auto& typer = b.add<TextTyper>();
  typer.SetTextPannel(b);
  typer.txt = text;
  typer.Panel = box;
  Button& close = b.add<Button>();
  close.on_click.add(typer, &TextTyper::DisableBtn);
  auto& timeout = b.add<BannerTimeout>();
  timeout.text = text;
  timeout.typer = typer;
  b.set_active(false);  // until its course gives it a text
  hud.objective_banner = b;
  hud.objective_text = text;
  hud.objective_goal = goal;
}

void controls(axle::Engine& engine, UIHandler& ui, GameplayHud& hud) {
  DriveControls& c = build_drive_controls(engine);
  hud.controls = &c;
  ui.controls = c;
  bind_press(*c.gas, ui, &UIHandler::IncreaseDriveScale, &UIHandler::DecreaseDriveScale);
  bind_press(*c.reverse_gas, ui, &UIHandler::IncreaseReverseScale, &UIHandler::DecreaseReverseScale);
  bind_press(*c.left, ui, &UIHandler::IncreaseLeftScale, &UIHandler::DecreaseLeftScale);
  bind_press(*c.right, ui, &UIHandler::IncreaseRightScale, &UIHandler::DecreaseRightScale);
  on_click(*c.gear, ui, [](UIHandler& u) {
    u.DriveOrReverse();
    u.SwitchSound();
  });
  auto& brake = c.brake->object().add<BrakeLight>();
  c.brake->on_press.add(brake, &BrakeLight::Booltrue);
  c.brake->on_release.add(brake, &BrakeLight::Boolfalse);
}

Button& panel_button(SceneObject& card, const std::string& name, const Box& box, const std::string& text, ui::Style style,
                     UIHandler& ui, void (UIHandler::*op)()) {
  Button& b = ui::button(card, name, box, text, style);
  on_click(b, ui, [op](UIHandler& u) { (u.*op)(); });
  return b;
}

void panels(SceneObject& root, UIHandler& ui, GameplayHud& hud, std::vector<axle::Ref<Button>>& defaults) {
  using S = ui::Style;
  // The first level ever: how to drive, with the game held until OK.
  // Each line has room for a second, where the player's larger text needs it.
  ui::Dialog objective = ui::dialog(root, "Objective", 760, 560, "HOW TO DRIVE");
  const char* lines[] = {"Hold the pedal on the right to drive, the round one to brake.",
                         "Steer with the arrows on the left, or switch to the wheel at the top.",
                         "The small switch changes between drive (D) and reverse (R).",
                         "Reach the chequered finish. Mines and barriers end the run."};
  for (int i = 0; i < 4; ++i)
    ui::label(*objective.card, "Line" + std::to_string(i + 1), {40, 92 + 82.0f * static_cast<float>(i), 680, 78}, lines[i],
              28.0f, ui::kText, TextAlign::Left);
  defaults.emplace_back(panel_button(*objective.card, "OK", {250, 436, 260, ui::kTouch}, "OK", S::Primary, ui, &UIHandler::OK));
  objective.root->set_active(false);
  ui.Objective = objective.root;

  ui::Dialog pause = ui::dialog(root, "PausePanel", 560, 576, "PAUSED");
  Button& resume = panel_button(*pause.card, "Resume", {130, 100, 300, ui::kTouch}, "RESUME", S::Primary, ui, &UIHandler::OnResume);
  ui::bind_escape(root.engine(), resume);
  defaults.emplace_back(resume);
  panel_button(*pause.card, "Restart", {130, 208, 300, ui::kTouch}, "RESTART", S::Secondary, ui, &UIHandler::Restart);
  panel_button(*pause.card, "WatchReplay", {130, 316, 300, ui::kTouch}, "Watch replay", S::Secondary, ui, &UIHandler::WatchReplay);
  panel_button(*pause.card, "Home", {130, 424, 300, ui::kTouch}, "HOME", S::Secondary, ui, &UIHandler::OnHome);
  pause.root->set_active(false);
  ui.Pause = pause.root;

  ui::Dialog complete = ui::dialog(root, "Complete", 720, 580, "LEVEL CLEARED");
  SceneObject& card = *complete.card;
  ui::label(card, "LevelCaption", {40, 92, 200, 56}, "LEVEL", 32.0f, ui::kTextDim, TextAlign::Left, true);
  ui.levelsCounterText = ui::label(card, "LevelNumber", {160, 92, 120, 56}, "", 44.0f, ui::kText, TextAlign::Left, true);
  ui::coin(card, "Coin", {400, 98, 44, 44});
  ui.score = ui::label(card, "Score", {456, 88, 220, 64}, "0", 44.0f, ui::kCoin, TextAlign::Left, true);
  axle::Text& balance = ui::coin_balance(card, "Balance", {220, 162, 280, 56});
  defaults.emplace_back(panel_button(card, "Next", {200, 236, 320, ui::kTouch}, "NEXT \u25B6", S::Primary, ui, &UIHandler::OnNext));
  panel_button(card, "Double", {200, 348, 320, ui::kTouch}, "\u25B6 DOUBLE COINS", S::Reward, ui, &UIHandler::DoubleReward);
  panel_button(card, "Restart", {40, 460, 190, ui::kTouch}, "RESTART", S::Secondary, ui, &UIHandler::CompletePanelRestart);
  panel_button(card, "WatchReplay", {242, 460, 236, ui::kTouch}, "Watch replay", S::Secondary, ui, &UIHandler::WatchReplay);
  panel_button(card, "Home", {490, 460, 190, ui::kTouch}, "HOME", S::Secondary, ui, &UIHandler::OnHome);
  complete.root->add<BalanceOnShow>();
  complete.root->set_active(false);
  ui.Complete = complete.root;

  // The wallet refreshes the balance after the double reward.
  auto& wallet = root.engine().create_object("Wallet").add<Vorn_CoinsManager>();
  wallet.coinPrice.emplace_back(balance);

  SceneObject& fail = ui::layer(root, "Fail");
  ui::Dialog offers = ui::dialog(fail, "Offers", 720, 500, "LEVEL FAILED");
  // With no video to show, the press says so rather than go unanswered. Whether one is ready is
  // asked before the request: once an ad is on screen none is ready any more.
  // Under the title, what ended the run.
  fail.add<FailReason>().cause = ui::label(*offers.card, "Cause", {40, 88, 640, 44}, "", ui::kBodySize, ui::kAccent,
                                           TextAlign::Centre, true);
  Button& revive = ui::button(*offers.card, "Revive", {40, 144, 310, ui::kTouch}, "\u25B6 REVIVE", S::Reward);
  Button& skip = ui::button(*offers.card, "Skip", {370, 144, 310, ui::kTouch}, "\u25B6 SKIP LEVEL", S::Reward);
  Button& restart = panel_button(*offers.card, "Restart", {40, 256, 310, ui::kTouch}, "RESTART", S::Primary, ui, &UIHandler::Restart);
  defaults.emplace_back(restart);
  panel_button(*offers.card, "Home", {370, 256, 310, ui::kTouch}, "HOME", S::Secondary, ui, &UIHandler::OnHome);
  Button& goal = ui::button(*offers.card, "Goal", {200, 368, 320, ui::kTouch}, "THE GOAL", S::Secondary);
  ui.SkipBtn = skip.object();

  ui::Dialog no_video = ui::dialog(fail, "NoVideo", 640, 380, "NO VIDEO RIGHT NOW");
  ui::label(*no_video.card, "Text", {40, 100, 560, 120}, "There is no video to watch at the moment. Try again in a little while.",
            28.0f, ui::kText, TextAlign::Centre);
  defaults.emplace_back(panel_button(*no_video.card, "OK", {190, 260, 260, ui::kTouch}, "OK", S::Primary, ui, &UIHandler::noAds));

  ui::Dialog hint = ui::dialog(fail, "Hint", 680, 400, "THE GOAL");
  hud.hint_text = ui::label(*hint.card, "Text", {40, 100, 600, 150}, "", 30.0f, ui::kText, TextAlign::Centre);
  defaults.emplace_back(panel_button(*hint.card, "Back", {210, 280, 260, ui::kTouch}, "BACK", S::Primary, ui, &UIHandler::noAds));

  for (Button* b : {&revive, &skip})
    on_click(*b, ui, [](UIHandler& u) {
      if (!ad_ready()) u.ShowFailGroup(1);
    });
  on_click(revive, ui, [](UIHandler& u) { u.OnClickReviveButton(); });
  on_click(skip, ui, [](UIHandler& u) { u.OnSkipLevel(); });
  on_click(goal, ui, [](UIHandler& u) { u.ShowFailGroup(2); });
  no_video.root->set_active(false);
  hint.root->set_active(false);
  fail.set_active(false);
  ui.Fail = fail;
}

void replay_view(SceneObject& root, UIHandler& ui, std::vector<axle::Ref<Button>>& defaults) {
  using S = ui::Style;
  auto& view = root.add<ReplayView>();
  axle::Image& badge = glass(root, "ReplayBadge", {760, 26, 250, 80});
  ui::label(badge.object(), "Caption", {20, 0, 150, 80}, "REPLAY", 34.0f, ui::kCoin, TextAlign::Left, true);
  Button& stop = hud_button(badge.object(), "Stop", {176, 8, 64, 64}, HudIcon::Pause);
  stop.on_click.add([ref = axle::Ref<UIHandler>(ui)] {
    if (UIHandler* u = ref.get(); u)
      if (Replays* r = Replays::of(u->engine())) r->stop();
  });
  badge.object().set_active(false);
  view.badge = badge.object();

  ui::Dialog panel = ui::dialog(root, "ReplayPanel", 720, 470, "REPLAY");
  view.panel_text = ui::label(*panel.card, "Text", {40, 96, 640, 150}, "", 28.0f, ui::kText, TextAlign::Centre);
  defaults.emplace_back(panel_button(*panel.card, "Again", {40, 270, 300, 84}, "WATCH AGAIN", S::Primary, ui, &UIHandler::WatchAgain));
  panel_button(*panel.card, "Play", {380, 270, 300, 84}, "PLAY LEVEL", S::Secondary, ui, &UIHandler::PlayReplayedLevel);
  panel_button(*panel.card, "Home", {210, 370, 300, 80}, "HOME", S::Secondary, ui, &UIHandler::OnHome);
  panel.root->set_active(false);
  view.panel = panel.root;
  for (const char* name : {"Pause", "Steering"})
    if (SceneObject* o = root.find(name)) view.hidden.emplace_back(*o);
  if (SceneObject* controls = root.engine().find("DriveControls")) view.hidden.emplace_back(*controls);
}

}  // namespace

GameplayHud build_gameplay_hud(axle::Engine& engine) {
  GameplayHud hud;
  // The controls under the display, the display's panels over both.
  SceneObject& root = ui::canvas(engine, "GameplayHud", 2);
  auto& ui = root.add<UIHandler>();
  hud.ui = &ui;
  controls(engine, ui, hud);
  top_bar(root, ui, hud);
  objective_banner(root, hud);
  assists(root, ui);
  finish_coins(root);
  std::vector<axle::Ref<Button>> defaults;
  panels(root, ui, hud, defaults);
  replay_view(root, ui, defaults);
  root.add<ui::EnterDefaults>().buttons = defaults;
  return hud;
}

}  // namespace level
