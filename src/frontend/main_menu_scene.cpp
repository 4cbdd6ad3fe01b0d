// Scene 1: the main menu. The chosen vehicle turns on a podium behind the menu; over it, the
// main panel, the mode panel, the top bar with name, level and coins, the coin shop, the
// settings and the dialogs (name entry, privacy consent, exit, coins); the daily-reward
// calendar over them all but the first launch's name entry and consent. Every control has a
// stable path under "MainMenu" (the calendar's under "DailyRewards"). The music object lives
// here and is kept across loads by this set-up, so the menu music plays on, looped, through
// the menus and the garage; its own behaviour ends it in the driving level.
#include "frontend/scenes.h"
#include "state/Options.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"
#include "state/scenes.h"
#include "kit/menu_icons.h"
#include "kit/ui_kit.h"
#include "kit/vehicles.h"
#include "frontend/Main.h"
#include "frontend/PrivacyPolicy.h"
#include "frontend/dontDestroyOnLoad.h"
#include "frontend/settings_panel.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/synth.h"
#include "platform/core/engine.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect.h"
#include "state/LevelModes.h"
#include "state/DailyRewards.h"
#include "state/DailyRewardsInterface.h"
#include "state/Vorn_CoinsManager.h"

#include <string>

namespace frontend {

namespace ui = kit::ui;
using kit::MenuIcon;
using kit::Showroom;
using kit::build_showroom;
using kit::podium_vehicles;
using kit::store_vehicles;

namespace {

using axle::Button;
using axle::SceneObject;
using axle::Text;
using axle::TextAlign;
using ui::Box;
using ui::Style;

// Starts the music object's loop once its scene has started: by the first update every start
// has run, so a second music object has already removed itself and never sounds, not even
// for a frame. The loop is heard at the master volume (the source itself is at full volume).
class MenuMusic final : public axle::Behaviour {
 protected:
  void update() override {
    if (!object().destroying()) {
      if (auto* source = object().get<axle::AudioSource>()) source->play();
    }
    set_enabled(false);
  }
};

template <class T>
void on_click(Button& b, T& target, void (T::*method)()) {
  b.on_click.add(target, method);
}

// The four level modes of the mode panel, in the order they unlock; their names, numbers and
// level counts come from the modes' table.
struct ModeCard {
  const LevelModes::LevelMode* mode;
  const char* title;
  MenuIcon icon;
  void (Main::*operation)();
};
const ModeCard kModeCards[LevelModes::kModeCount] = {
    {LevelModes::kUnlockOrder[0], "CAREER", MenuIcon::Flag, &Main::CareerMode},
    {LevelModes::kUnlockOrder[1], "NIGHT", MenuIcon::Moon, &Main::NightMode},
    {LevelModes::kUnlockOrder[2], "RAIN", MenuIcon::Rain, &Main::RainMode},
    {LevelModes::kUnlockOrder[3], "TIMER", MenuIcon::Timer, &Main::TimerMode},
};

struct ModeRefs {
  SceneObject* button = nullptr;
  SceneObject* lock = nullptr;
  SceneObject* glow = nullptr;
};

ModeRefs mode_card(SceneObject& panel, Main& main, const ModeCard& card, const Box& box) {
  ModeRefs refs;
  refs.glow = &ui::card(panel, std::string(card.mode->word) + "Glow",
                        {box.x - 12, box.y - 12, box.w + 24, box.h + 24}, ui::kGlow, false)
                   .object();
  Button& b = ui::button(panel, std::string(card.mode->word), box, "", Style::Secondary);
  refs.button = &b.object();
  ui::icon(b.object(), "Icon", ui::centred(112, 112, box.w * 0.5f, 92), card.icon, ui::kAccent);
  ui::label(b.object(), "Title", {0, 158, box.w, 48}, card.title, ui::kHeadingSize, ui::kText, TextAlign::Centre,
            true);
  ui::label(b.object(), "Levels", {0, 208, box.w, 36}, std::to_string(card.mode->level_count) + " LEVELS",
            ui::kSmallSize, ui::kTextDim);
  refs.lock = &ui::padlock(b.object(), "Lock", {box.w - 66, 16, 48, 48}, ui::kText);
  // The mode operation, then the stored level-content index of the same mode, so the static
  // mode and the saved one agree when the level selection opens.
  on_click(b, main, card.operation);
  const int index = card.mode->selected_mode;
  b.on_click.add([ref = axle::Ref<Main>(main), index] {
    if (Main* m = ref.get()) m->SelectGameMode(index);
  });
  return refs;
}

constexpr const char* kWatch = "WATCH";

// A card of the coin shop: a rewarded offer or an item, pressed as a whole. Its art is a pile
// of coins (more coins for a bigger pack) or an icon.
struct OfferArt {
  int coins = 0;  // coins in the pile; 0: the icon instead
  MenuIcon icon = MenuIcon::Coins;
  const char* badge = nullptr;  // a ribbon across the top corner
};
Button& offer_card(SceneObject& page, const std::string& name, const Box& box, const std::string& title,
                   const std::string& caption, const std::string& action, const OfferArt& art) {
  Button& b = ui::button(page, name, box, "", Style::Secondary);
  const float art_y = 30, art_h = 130;
  if (art.coins > 0) {
    // Rows of coins, the lower row wider: a pile that grows with the pack.
    const float d = 58;
    int left = art.coins;
    for (int row = 0; left > 0; ++row) {
      const int in_row = std::min(left, row == 0 ? 3 : 2);
      for (int k = 0; k < in_row; ++k) {
        const float cx = box.w * 0.5f + (static_cast<float>(k) - (in_row - 1) * 0.5f) * d * 0.8f;
        ui::coin(b.object(), "Coin" + std::to_string(art.coins - left + k),
                 ui::centred(d, d, cx, art_y + art_h - d * 0.5f - static_cast<float>(row) * d * 0.55f));
      }
      left -= in_row;
    }
  } else {
    ui::icon(b.object(), "Icon", ui::centred(art_h, art_h, box.w * 0.5f, art_y + art_h * 0.5f), art.icon,
             ui::kAccent);
  }
  if (art.badge) {
    axle::Image& ribbon = ui::card(b.object(), "Badge", {box.w - 150, 12, 138, 40}, ui::kDanger, false);
    ui::label(ribbon.object(), "Label", {0, 0, 138, 40}, art.badge, ui::kSmallSize, ui::kText, TextAlign::Centre,
              true);
  }
  ui::label(b.object(), "Title", {10, art_y + art_h + 8, box.w - 20, 56}, title, art.coins > 0 ? 48.0f : ui::kHeadingSize,
            art.coins > 0 ? ui::kCoin : ui::kText, TextAlign::Centre, true)
      .wrap = false;
  ui::label(b.object(), "Caption", {18, art_y + art_h + 64, box.w - 36, 110}, caption, ui::kSmallSize, ui::kTextDim);
  axle::Image& strip = ui::card(b.object(), "Action", {16, box.h - 88, box.w - 32, 70}, ui::kGood, false);
  ui::icon(strip.object(), "Icon", {16, 17, 36, 36}, action == kWatch ? MenuIcon::Video : MenuIcon::Play, ui::kText);
  ui::label(strip.object(), "Label", {52, 0, box.w - 32 - 60, 70}, action, ui::kButtonSize, ui::kText,
            TextAlign::Centre, true);
  return b;
}

}  // namespace

void build_main_menu(axle::Engine& engine) {
  const auto& vehicles = store_vehicles();

  // --- The showcase: every store vehicle on the podium, only the chosen one shown ---------
  Showroom room = build_showroom(engine, "Showcase", {0.0f, 2.3f, -11.5f}, {0.0f, 0.7f, 0.0f});

  SceneObject& menu = ui::canvas(engine, "MainMenu");
  Main& main = menu.add<Main>();
  Vorn_CoinsManager& wallet = menu.add<Vorn_CoinsManager>();

  for (SceneObject* car : podium_vehicles(room, vehicles)) main.showSpecialCars.emplace_back(*car);

  // --- Main panel ------------------------------------------------------------------------
  SceneObject& main_panel = ui::layer(menu, "MainPanel");
  main.mainMenuPanel = main_panel;

  SceneObject& logo = ui::group(main_panel, "Logo", {390, 96, 500, 128});
  ui::label(logo, "Title", {0, 0, 500, 92}, "AXLE", 80.0f, ui::kAccent, TextAlign::Centre, true);
  ui::label(logo, "Tagline", {0, 88, 500, 36}, "OBSTACLE  DRIVING", ui::kSmallSize, ui::kTextDim,
            TextAlign::Centre, true);
  logo.add<ui::RectOffset>();
  main.gameLogo = logo;
  // Until the player has accepted the privacy notice the logo waits above the screen; the
  // accept button drops it home with a bounce.
  if (PrivacyPolicy::GetPolicyValue() == 0) logo.transform().set_local_position({0.0f, -260.0f, 0.0f});

  // Two columns of thumb-sized buttons at the sides, the showcase between them, Play under it.
  constexpr float kSide = 30.0f;
  const float col_w = 320, btn_h = ui::kTouch, gap = btn_h + 16, top = 236, left = 24, right = 1280 - 24 - col_w;
  Button& shop =
      ui::button(main_panel, "Shop", {left, top, col_w, btn_h}, "COIN SHOP", Style::Secondary, MenuIcon::Coins, kSide);
  main.storeButton = shop.object();
  on_click(shop, main, &Main::StoreBtnClicked);
  Button& daily = ui::button(main_panel, "DailyReward", {left, top + gap, col_w, btn_h}, "DAILY REWARD",
                             Style::Secondary, MenuIcon::Gift, kSide);
  on_click(daily, wallet, &Vorn_CoinsManager::OpenDailyRewardPanel);
  Button& vehicles_btn = ui::button(main_panel, "Vehicles", {left, top + 2 * gap, col_w, btn_h}, "VEHICLES",
                                    Style::Secondary, MenuIcon::Car, kSide);
  on_click(vehicles_btn, main, &Main::SelectModePlay);
  const Main::CoinOffer& free_coins = Main::OfferOf(&Main::GetReward250Fun);
  Button& free = ui::button(main_panel, "FreeCoins", {left, top + 3 * gap, col_w, btn_h},
                            "+" + std::to_string(free_coins.coins) + " FREE", Style::Reward, MenuIcon::Video, kSide);
  on_click(free, main, free_coins.offer);

  Button& settings = ui::button(main_panel, "Settings", {right, top, col_w, btn_h}, "SETTINGS", Style::Secondary,
                                MenuIcon::Gear, kSide);
  on_click(settings, main, &Main::SettingBtn);
  Button& rate =
      ui::button(main_panel, "RateUs", {right, top + gap, col_w, btn_h}, "RATE US", Style::Secondary, MenuIcon::Star, kSide);
  on_click(rate, main, &Main::OnRateUs);
  Button& more = ui::button(main_panel, "More", {right, top + 2 * gap, col_w, btn_h}, "MORE GAMES",
                            Style::Secondary, MenuIcon::More, kSide);
  on_click(more, main, &Main::More);
  Button& exit =
      ui::button(main_panel, "Exit", {right, top + 3 * gap, col_w, btn_h}, "EXIT", Style::Danger, MenuIcon::Exit, kSide);
  on_click(exit, main, &Main::Exit);
  ui::bind_escape(engine, exit);

  ui::together({&shop.object(), &daily.object(), &vehicles_btn.object(), &free.object()});
  ui::together({&settings.object(), &rate.object(), &more.object(), &exit.object()});

  Button& play =
      ui::button(main_panel, "Play", {470, 598, 340, 104}, "PLAY", Style::Primary, MenuIcon::Play, 48.0f);
  on_click(play, main, &Main::Play);

  // --- Mode panel ------------------------------------------------------------------------
  SceneObject& modes = ui::backdrop(menu, "ModePanel", ui::kBackdrop).object();
  modes.set_active(false);
  main.gameModePanl = modes;
  ui::label(modes, "Title", {0, 100, 1280, 70}, "CHOOSE A MODE", ui::kTitleSize, ui::kText, TextAlign::Centre,
            true);
  ModeRefs cards[4];
  for (int i = 0; i < 4; ++i)
    cards[i] = mode_card(modes, main, kModeCards[i], {70.0f + 290.0f * static_cast<float>(i), 192, 260, 268});
  main.careerModeInteractible = *cards[0].button;
  main.careerModeImage = *cards[0].lock;
  main.careerModeGlow = *cards[0].glow;
  main.nightModeInteractible = *cards[1].button;
  main.nightModeImage = *cards[1].lock;
  main.nightModeGlow = *cards[1].glow;
  main.rainModeInteractible = *cards[2].button;
  main.rainModeImage = *cards[2].lock;
  main.rainModeGlow = *cards[2].glow;
  main.timerModeInteractibe = *cards[3].button;
  main.timerModeImage = *cards[3].lock;
  main.timerModeGlow = *cards[3].glow;

  const float row = 506;
  Button& back = ui::button(modes, "Back", {60, row, 200, ui::kTouch}, "BACK", Style::Secondary, MenuIcon::Back);
  main.backBtnInteractible = back.object();
  on_click(back, main, &Main::Back);
  ui::bind_escape(engine, back);
  Button& merge =
      ui::button(modes, "Vehicles", {280, row, 280, ui::kTouch}, "VEHICLES", Style::Secondary, MenuIcon::Car);
  on_click(merge, main, &Main::Merge);
  main.garageModeGlow = ui::card(modes, "GarageGlow", {568, row - 12, 324, ui::kTouch + 24}, ui::kGlow, false).object();
  Button& garage =
      ui::button(modes, "Garage", {580, row, 300, ui::kTouch}, "GARAGE", Style::Secondary, MenuIcon::Garage);
  main.garageAreaInteractible = garage.object();
  on_click(garage, main, &Main::MergeBtn);
  SceneObject& garage_lock = ui::padlock(garage.object(), "Lock", {244, 10, 44, 44}, ui::kText);
  garage_lock.set_active(false);
  main.garageModeImage = garage_lock;
  axle::Image& badge = ui::card(garage.object(), "Attention", ui::centred(84, 38, 262, 0), ui::kDanger, false);
  ui::label(badge.object(), "Label", {0, 0, 84, 38}, "NEW", ui::kSmallSize, ui::kText, TextAlign::Centre, true);
  axle::TweenAnimationSettings pulse;
  pulse.id = "attention";
  pulse.kind = axle::TweenAnimationKind::Scale;
  pulse.end_scale = 1.2f;
  pulse.duration = 0.6;
  pulse.loops = -1;
  pulse.loop_type = axle::LoopType::Yoyo;
  pulse.ease = axle::Ease::InOutSine;
  badge.object().add<axle::TweenAnimation>(pulse);
  badge.object().set_active(false);
  main.garageModeAnimation = badge.object();
  Button& try_any =
      ui::button(modes, "TryAnyLevel", {900, row, 320, ui::kTouch}, "ALL LEVELS", Style::Reward, MenuIcon::Video);
  on_click(try_any, main, &Main::TryAnyLevel);
  SceneObject& try_hint = ui::label(modes, "TryAnyLevelHint", {900, row + 104, 320, 36}, "any level, one video",
                                    ui::kSmallSize, ui::kTextDim).object();
  ui::together({&back.object(), &merge.object(), main.garageModeGlow.get(), &garage.object(),
                &try_any.object(), &try_hint});
  ui::together({cards[0].button, cards[0].glow, cards[1].button, cards[1].glow, cards[2].button, cards[2].glow,
                cards[3].button, cards[3].glow});

  // --- Top bar: name, level, coins (over both panels) --------------------------------------
  SceneObject& bar = ui::group(menu, "TopBar", {0, 0, 1280, 88});
  main.coinsPanel = bar;
  axle::Image& player = ui::card(bar, "Player", {24, 16, 420, 64}, ui::kChip, false);
  ui::icon(player.object(), "Icon", {14, 12, 40, 40}, MenuIcon::Person, ui::kTextDim);
  Text& name = ui::label(player.object(), "Name", {64, 0, 340, 64}, "", ui::kBodySize, ui::kText, TextAlign::Left, true);
  name.wrap = false;
  wallet.name_Text = name;
  axle::Image& level = ui::card(bar, "Level", {460, 16, 240, 64}, ui::kChip, false);
  ui::label(level.object(), "Caption", {18, 0, 120, 64}, "LEVEL", ui::kSmallSize, ui::kTextDim, TextAlign::Left,
            true);
  wallet.levlstext.emplace_back(
      ui::label(level.object(), "Value", {120, 0, 102, 64}, "0", 36.0f, ui::kText, TextAlign::Right, true));
  wallet.coinPrice.emplace_back(ui::coin_balance(bar, "Coins", {1016, 16, 240, 64}));
  ui::together({&player.object(), &level.object()});

  // --- Coin shop ---------------------------------------------------------------------------
  SceneObject& shop_panel = ui::backdrop(menu, "Shop", ui::kBackdrop).object();
  shop_panel.set_active(false);
  main.storeModePanel = shop_panel;
  main.storeBgPanel = shop_panel;
  Button& shop_back =
      ui::button(shop_panel, "Back", {24, 16, 200, ui::kTouch}, "BACK", Style::Secondary, MenuIcon::Back);
  on_click(shop_back, main, &Main::StoreBackBtn);
  ui::bind_escape(engine, shop_back);
  ui::label(shop_panel, "Title", {400, 24, 480, 80}, "COIN SHOP", ui::kTitleSize, ui::kText, TextAlign::Centre,
            true);
  wallet.coinPrice.emplace_back(ui::coin_balance(shop_panel, "Coins", {1016, 32, 240, 64}));

  SceneObject& tabs = ui::group(shop_panel, "Tabs", {0, 128, 1280, ui::kTouch});
  const char* tab_names[3] = {"Coins", "Items", "Free"};
  const char* tab_titles[3] = {"COINS", "ITEMS", "FREE"};
  void (Main::*tab_ops[3])() = {&Main::PressedCoinsClr, &Main::PressedItemsClr, &Main::PressedWWClr};
  SceneObject* pages[3] = {};
  for (int i = 0; i < 3; ++i) {
    const float x = 235.0f + 275.0f * static_cast<float>(i);
    Button& tab = ui::button(tabs, tab_names[i], {x, 0, 260, ui::kTouch}, tab_titles[i], Style::Tab);
    on_click(tab, main, tab_ops[i]);
    // A page is its tab's highlight and what the tab shows: the chosen tab lies under an amber
    // face with dark letters, the others stay slate.
    pages[i] = &ui::layer(shop_panel, std::string(tab_names[i]) + "Page");
    axle::Image& chosen = ui::card(*pages[i], "Chosen", {x, 128, 260, ui::kTouch}, ui::kAccent, false);
    ui::label(chosen.object(), "Label", {0, 0, 260, ui::kTouch}, tab_titles[i], ui::kButtonSize, ui::kInk,
              TextAlign::Centre, true);
    pages[i]->set_active(i == 0);
  }
  main.pressedCoinsClr = *pages[0];
  main.pressedItmesClr = *pages[1];
  main.pressedWWClr = *pages[2];

  // The shop's packs: every coin offer but the free coins, each card named by its coins.
  for (int i = 0; i < 4; ++i) {
    const Main::CoinOffer& pack = Main::kCoinOffers[i + 1];
    const OfferArt art{.coins = i + 1, .badge = i == 3 ? "BEST" : nullptr};
    const std::string coins = std::to_string(pack.coins);
    Button& b = offer_card(*pages[0], "Offer" + coins, {95.0f + 280.0f * static_cast<float>(i), 250, 250, 440}, coins,
                           "coins for one video", kWatch, art);
    on_click(b, main, pack.offer);
  }
  Button& all_levels = offer_card(*pages[1], "AllLevels", {230, 250, 390, 440}, "ALL LEVELS",
                                  "Every level of every mode, until you leave the level selection.", kWatch,
                                  {.icon = MenuIcon::Trophy});
  on_click(all_levels, main, &Main::TryAnyLevel);
  Button& store = offer_card(*pages[1], "VehicleStore", {660, 250, 390, 440}, "VEHICLES",
                             std::to_string(vehicles.size()) + " vehicles to buy with your coins.", "OPEN",
                             {.icon = MenuIcon::Car});
  on_click(store, main, &Main::SelectModePlay);
  Button& free_card = offer_card(*pages[2], "FreeCoins", {230, 250, 390, 440}, std::to_string(free_coins.coins),
                                 "free coins for one video", kWatch, {.coins = 1});
  on_click(free_card, main, free_coins.offer);
  Button& daily_card = offer_card(*pages[2], "DailyReward", {660, 250, 390, 440}, "DAILY REWARD",
                                  "Come back every day: the prizes grow.", "OPEN", {.icon = MenuIcon::Gift});
  on_click(daily_card, wallet, &Vorn_CoinsManager::OpenDailyRewardPanel);

  // --- Settings ----------------------------------------------------------------------------
  PrivacyPolicy& privacy = menu.add<PrivacyPolicy>();
  Button& set_close = build_settings_panel(engine, menu, main, privacy);

  // --- Daily reward ------------------------------------------------------------------------
  // The calendar of the run is the first menu's: a later menu's copy removes itself, so the
  // daily button opens the one that lives on.
  DailyRewardsInterface& calendar_window = state::build_daily_rewards(engine);
  const DailyRewards* live = DailyRewards::_instance.get();
  const DailyRewardsInterface* window = live ? live->object().get<DailyRewardsInterface>() : &calendar_window;
  wallet.openDailyRewardPanel = window->canvas;

  // --- Coins received ----------------------------------------------------------------------
  ui::Dialog received = ui::dialog(menu, "CoinsReceived", 560, 380, "COINS ADDED!");
  received.root->set_active(false);
  main.shopShowCoinPanel = *received.root;
  ui::label(*received.card, "Text", {40, 110, 480, 40}, "Your new balance:", ui::kBodySize, ui::kTextDim);
  wallet.coinPrice.emplace_back(ui::coin_balance(*received.card, "Coins", {150, 164, 260, 64}));
  Button& received_ok =
      ui::button(*received.card, "Ok", {170, 258, 220, ui::kTouch}, "OK", Style::Primary, MenuIcon::Check);
  on_click(received_ok, main, &Main::ShopCoinsPanelCloseOkBtn);
  ui::bind_escape(engine, received_ok);

  // --- Not enough coins (the wallet's refusal; its card pops in with the "out" tween) -------
  ui::Dialog short_dialog = ui::dialog(menu, "NotEnoughCoins", 640, 380, "NOT ENOUGH COINS");
  short_dialog.root->set_active(false);
  ui::label(*short_dialog.card, "Text", {40, 110, 560, 100}, "Watch a video in the coin shop to earn more.",
            ui::kBodySize, ui::kTextDim);
  Button& short_ok = ui::button(*short_dialog.card, "Ok", {210, 258, 220, ui::kTouch}, "OK", Style::Primary);
  ui::hide_on_click(short_ok, {short_dialog.root});
  ui::bind_escape(engine, short_ok);
  wallet.panelAnimation = ui::pop_in(*short_dialog.card, Vorn_CoinsManager::kPanelAnimationId);
  wallet.showEnoughCoinsPanel = *short_dialog.root;

  // --- Privacy consent (under the name entry: the name comes first on a fresh install) ------
  // Both are over the daily reward: the day's prize waits until they are done.
  ui::Dialog consent = ui::dialog(menu, "PrivacyPanel", 900, 600, "YOUR PRIVACY");
  ui::draw_at_order(*consent.root, ui::kFirstLaunchOrder);
  consent.root->set_active(false);
  privacy.policyPanel = *consent.root;
  privacy.gameLogo = logo;
  ui::label(
      *consent.card, "Text", {50, 112, 800, 170},
      "Axle keeps your progress on this device and sends anonymous gameplay events to improve the game. "
      "Please read our privacy policy and accept it to play.",
      ui::kBodySize, ui::kTextDim);
  Button& read = ui::button(*consent.card, "ReadPolicy", {50, 300, 800, ui::kTouch}, "READ THE PRIVACY POLICY",
                            Style::Secondary, MenuIcon::Shield);
  on_click(read, privacy, &PrivacyPolicy::PrivacyPolicyRedirection);
  Button& later = ui::button(*consent.card, "Later", {50, 440, 370, ui::kTouch}, "LATER", Style::Secondary);
  on_click(later, privacy, &PrivacyPolicy::Later);
  ui::bind_escape(engine, later);
  Button& accept =
      ui::button(*consent.card, "Accept", {480, 440, 370, ui::kTouch}, "ACCEPT", Style::Primary, MenuIcon::Check);
  on_click(accept, privacy, &PrivacyPolicy::Accept);

  // --- Name entry --------------------------------------------------------------------------
  ui::Dialog entry = ui::dialog(menu, "NameEntry", 720, 440, "WHAT'S YOUR NAME?");
  ui::draw_at_order(*entry.root, ui::kFirstLaunchOrder);
  entry.root->set_active(false);
  wallet.closeInputFeildText = *entry.root;
  axle::Image& field_face = ui::card(*entry.card, "Input", {50, 124, 620, ui::kTouch}, ui::kBackdrop);
  auto& field = field_face.object().add<axle::InputField>();
  // Sixteen characters fit the name boxes of every screen, even in the widest script.
  field.character_limit = 16;
  Text& typed =
      ui::label(field_face.object(), "Text", {24, 0, 572, ui::kTouch}, "", 34.0f, ui::kText, TextAlign::Left, true);
  typed.wrap = false;
  Text& hint = ui::label(field_face.object(), "Placeholder", {24, 0, 572, ui::kTouch}, "Tap here and type your name",
                         ui::kBodySize, ui::kTextDim, TextAlign::Left);
  hint.wrap = false;
  field.text_component = typed;
  field.placeholder = hint;
  wallet.displayText = field;
  wallet.DisplayText = typed;
  Button& confirm =
      ui::button(*entry.card, "Confirm", {200, 290, 320, ui::kTouch}, "CONFIRM", Style::Primary, MenuIcon::Check);
  wallet.confermButton = confirm;
  on_click(confirm, wallet, &Vorn_CoinsManager::CloseInputField);
  Button& entry_close =
      ui::button(*entry.card, "Close", {720 - 112, 16, ui::kTouch, ui::kTouch}, "", Style::Secondary, MenuIcon::Close);
  on_click(entry_close, wallet, &Vorn_CoinsManager::CloseInputField);

  // --- Exit confirmation ---------------------------------------------------------------------
  ui::Dialog quit = ui::dialog(menu, "ExitPanel", 620, 320, "QUIT THE GAME?");
  quit.root->set_active(false);
  main.ExitPanel = *quit.root;
  Button& no = ui::button(*quit.card, "No", {60, 170, 230, ui::kTouch}, "NO", Style::Secondary);
  on_click(no, main, &Main::NoExitPanel);
  ui::bind_escape(engine, no);
  Button& yes = ui::button(*quit.card, "Yes", {330, 170, 230, ui::kTouch}, "YES", Style::Danger, MenuIcon::Exit);
  on_click(yes, main, &Main::YesExitPanl);

  // --- Loading -------------------------------------------------------------------------------
  SceneObject& loading = ui::backdrop(menu, "ModeLoading", ui::kBackdrop).object();
  ui::label(loading, "Text", {0, 320, 1280, 80}, "LOADING\u2026", ui::kTitleSize, ui::kText,
            TextAlign::Centre, true);
  loading.set_active(false);
  main.modeLoadingPanel = loading;

  // Enter: the top dialog's way on, else the furthest open mode, else Play.
  auto& enter = menu.add<ui::EnterDefaults>();
  enter.buttons = {confirm, accept, yes, short_ok, received_ok, set_close};
  for (int i = 3; i >= 0; --i) enter.buttons.emplace_back(cards[i].button->get<Button>());
  enter.buttons.emplace_back(play);

  SceneObject& music = engine.create_object("Music");
  music.set_tag(dontDestroyOnLoad::kTag);
  music.add<dontDestroyOnLoad>();
  music.add<axle::AudioSource>(std::string(axle::clips::kMenuMusic), true).set_group(Options::kMusicGroup);
  music.add<MenuMusic>();
  music.dont_destroy_on_load();
}

}  // namespace frontend
