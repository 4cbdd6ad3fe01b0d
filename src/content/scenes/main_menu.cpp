// Scene 1: the main menu. The chosen vehicle turns on a podium behind the menu; over it, the
// main panel, the mode panel, the top bar with name, level and coins, the coin shop, the
// settings and the dialogs (name entry, privacy consent, exit, coins); the daily-reward
// calendar over them all but the first launch's name entry and consent. Every control has a
// stable path under "MainMenu" (the calendar's under "DailyRewards"). The music object lives
// here and is kept across loads by this set-up, so the menu music plays on, looped, through
// the menus and the garage; its own behaviour ends it in the driving level.
#include "content/scenes/scenes.h"
#include "content/ui_kit.h"
#include "content/vehicles.h"
#include "frontend/Main.h"
#include "frontend/PrivacyPolicy.h"
#include "frontend/dontDestroyOnLoad.h"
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

namespace content {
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
    // An object that has marked itself for removal can still receive this update, so the check
    // comes before play. A second Music object, built on a later visit to the menu, ends here
    // silently.
    if (!object().destroying()) {
      if (auto* source = object().get<axle::AudioSource>()) source->play();
    }
    // Switching itself off makes this a one-shot: without it, play would be called again on each
    // update for as long as the object lives.
    set_enabled(false);
  }
};

// Binds a method without arguments to a button. T is deduced from the target and from the method,
// so both must name the same class; handlers that need an argument or a null check use a lambda
// instead, as in mode_card.
template <class T>
void on_click(Button& b, T& target, void (T::*method)()) {
  b.on_click.add(target, method);
}

// The four level modes of the mode panel, in the order they unlock; their names, numbers and
// level counts come from the modes' table.
struct ModeCard {
  // Points into the shared table of modes and is not owned here; the word, number and level count
  // are read through it, so they cannot drift from the table.
  const LevelModes::LevelMode* mode;
  const char* title;
  const char* icon;
  void (Main::*operation)();
};
// The position in this array is the unlock order, not the "SelectedMode" number: CAREER is card 0
// here, while the level selection has its CAREER panel at index 1. Titles, icons and operations
// are paired with kUnlockOrder by hand, so a change to that order must be repeated here, and also
// where build_main_menu hands the cards to Main.
const ModeCard kModeCards[LevelModes::kModeCount] = {
    {LevelModes::kUnlockOrder[0], "CAREER", "\u2605", &Main::CareerMode},
    {LevelModes::kUnlockOrder[1], "NIGHT", "\u263E", &Main::NightMode},
    {LevelModes::kUnlockOrder[2], "RAIN", "\u2602", &Main::RainMode},
    {LevelModes::kUnlockOrder[3], "TIMER", "\u25F7", &Main::TimerMode},
};

// Borrowed pointers to the parts of one card that Main later switches; the scene owns the objects.
// They are null until mode_card fills them.
struct ModeRefs {
  SceneObject* button = nullptr;
  SceneObject* lock = nullptr;
  SceneObject* glow = nullptr;
};

// Builds one card and returns its switchable parts. The glow is a sibling of the button, made
// first so that it lies behind, and reaches 10 units past each edge. Cards stand 290 apart and are
// 260 wide, so two neighbouring glows still leave 10 units between them: the first ends at 340,
// the next starts at 350.
ModeRefs mode_card(SceneObject& panel, Main& main, const ModeCard& card, const Box& box) {
  ModeRefs refs;
  refs.glow = &ui::panel(panel, std::string(card.mode->word) + "Glow",
                         {box.x - 10, box.y - 10, box.w + 20, box.h + 20}, ui::kGlow, false)
                   .object();
  Button& b = ui::button(panel, std::string(card.mode->word), box, "", Style::Secondary);
  refs.button = &b.object();
  ui::label(b.object(), "Title", {0, 26, box.w, 50}, card.title, ui::kHeadingSize, ui::kText,
            TextAlign::Centre, true);
  ui::label(b.object(), "Levels", {0, 80, box.w, 34}, std::to_string(card.mode->level_count) + " LEVELS", ui::kBodySize, ui::kTextDim);
  ui::label(b.object(), "Icon", {0, 130, box.w, 100}, card.icon, 84.0f, ui::kAccent);
  // The padlock is a child of the button, so it moves and hides with the card. It is left showing
  // here; unlocking a mode means hiding it.
  refs.lock = &ui::padlock(b.object(), "Lock", {box.w - 58, 14, 40, 50});
  // The mode operation, then the stored level-content index of the same mode, so the static
  // mode and the saved one agree when the level selection opens.
  on_click(b, main, card.operation);
  // Copied into a local so that the handler holds a plain number and does not depend on the card
  // after this function returns.
  const int index = card.mode->selected_mode;
  // The handler keeps a Ref rather than a raw pointer: once Main is gone, get() gives null and the
  // press does nothing.
  b.on_click.add([ref = axle::Ref<Main>(main), index] {
    if (Main* m = ref.get()) m->SelectGameMode(index);
  });
  return refs;
}

constexpr const char* kWatch = "\u25B6 WATCH VIDEO";

// A card of the coin shop: a rewarded offer or an item, pressed as a whole.
Button& offer_card(SceneObject& page, const std::string& name, const Box& box, const std::string& title,
                   const std::string& caption, const std::string& action, bool coins) {
  // The button's own caption is empty because the children below carry the text. No handler is
  // added here; the caller binds one to the returned button, so a press anywhere on the card
  // counts.
  Button& b = ui::button(page, name, box, "", Style::Secondary);
  // The coins flag picks between two layouts. With it, an 84-unit coin centred at height 86 fills
  // 44 to 128 and the title starts at 140, just below; without it, the title moves up to 70 and
  // the caption to 140.
  if (coins) ui::coin(b.object(), "Coin", ui::centred(84, 84, box.w * 0.5f, 86));
  ui::label(b.object(), "Title", {10, coins ? 140.0f : 70.0f, box.w - 20, 60}, title,
            coins ? 44.0f : ui::kHeadingSize, coins ? ui::kCoin : ui::kText, TextAlign::Centre, true);
  ui::label(b.object(), "Caption", {14, coins ? 200.0f : 140.0f, box.w - 28, 70}, caption, ui::kSmallSize,
            ui::kTextDim);
  // Placed from the bottom edge, so it follows the card's height: on a card 380 high it runs from
  // 310 to 366 and leaves the same 14 units below as at its sides.
  axle::Image& strip = ui::panel(b.object(), "Action", {14, box.h - 70, box.w - 28, 56}, ui::kGood, false);
  ui::label(strip.object(), "Label", {0, 0, box.w - 28, 56}, action, ui::kBodySize, ui::kText,
            TextAlign::Centre, true);
  return b;
}

}  // namespace

// Builds the scene in one pass. Main and the wallet are added first because nearly all later
// widgets are bound to them or stored in their fields. Siblings made later lie over earlier ones,
// so the order of the sections is also the stacking order, apart from the two first-launch
// dialogs, which get an explicit draw order. Panels and dialogs are created in full and then
// hidden, so opening one is just a matter of activating it.
void build_main_menu(axle::Engine& engine) {
  const auto& vehicles = store_vehicles();

  // --- The showcase: every store vehicle on the podium, only the chosen one shown ---------
  Showroom room = build_showroom(engine, "Showcase", {0.0f, 3.2f, -11.0f}, {0.0f, 1.1f, 0.0f});

  SceneObject& menu = ui::canvas(engine, "MainMenu");
  Main& main = menu.add<Main>();
  Vorn_CoinsManager& wallet = menu.add<Vorn_CoinsManager>();

  // The loop index ties three things together: the entry in the store's list, the object name
  // (Vehicle0, Vehicle1 and so on) and the position in showSpecialCars. Skipping a vehicle here
  // would shift all the later ones against the store's list.
  for (int i = 0; i < static_cast<int>(vehicles.size()); ++i) {
    SceneObject& car = build_vehicle_model(*room.podium, vehicles[static_cast<std::size_t>(i)],
                                           "Vehicle" + std::to_string(i));
    car.transform().set_position({0.0f, 0.2f, 0.0f});
    // One factor for all three axes, chosen per vehicle, so models of different sizes suit the
    // same podium without being distorted.
    car.transform().set_local_scale(axle::Vec3(podium_scale(vehicles[static_cast<std::size_t>(i)])));
    // All of them start hidden, and this function does not pick the chosen one; it just hands the
    // list to Main.
    car.set_active(false);
    main.showSpecialCars.emplace_back(car);
  }

  // --- Main panel ------------------------------------------------------------------------
  SceneObject& main_panel = ui::layer(menu, "MainPanel");
  main.mainMenuPanel = main_panel;

  // Centred on the 1280-wide screen: (1280 - 500) / 2 = 390. The box ends at height 222, so the
  // shift of -260 used before consent puts its lower edge at -38, fully out of view.
  SceneObject& logo = ui::group(main_panel, "Logo", {390, 92, 500, 130});
  ui::label(logo, "Title", {0, 0, 500, 96}, "AXLE", 88.0f, ui::kAccent, TextAlign::Centre, true);
  ui::label(logo, "Tagline", {0, 92, 500, 34}, "OBSTACLE  DRIVING", ui::kBodySize, ui::kTextDim,
            TextAlign::Centre, true);
  logo.add<ui::RectOffset>();
  main.gameLogo = logo;
  // Until the player has accepted the privacy notice the logo waits above the screen; the
  // accept button drops it home with a bounce.
  if (PrivacyPolicy::GetPolicyValue() == 0) logo.transform().set_local_position({0.0f, -260.0f, 0.0f});

  // The gap is the distance from one button's top to the next, not the space between them: rows
  // start at 250, 338, 426 and 514 with 16 units free in between. The last row ends at 586, just
  // above Play at 600, so a fifth row would not fit.
  const float col_w = 280, btn_h = 72, gap = 88, top = 250;
  Button& shop = ui::button(main_panel, "Shop", {40, top, col_w, btn_h}, "COIN SHOP", Style::Secondary);
  main.storeButton = shop.object();
  on_click(shop, main, &Main::StoreBtnClicked);
  Button& daily =
      ui::button(main_panel, "DailyReward", {40, top + gap, col_w, btn_h}, "DAILY REWARD", Style::Secondary);
  // Just the method is bound here; the window it opens is stored in the wallet further down, once
  // the calendar has been built. That works because the handler runs on a press, after the set-up.
  on_click(daily, wallet, &Vorn_CoinsManager::OpenDailyRewardPanel);
  Button& vehicles_btn =
      ui::button(main_panel, "Vehicles", {40, top + 2 * gap, col_w, btn_h}, "VEHICLES", Style::Secondary);
  on_click(vehicles_btn, main, &Main::SelectModePlay);
  Button& free = ui::button(main_panel, "FreeCoins", {40, top + 3 * gap, col_w, btn_h}, "\u25B6 +250 FREE",
                            Style::Reward);
  on_click(free, main, &Main::GetReward250Fun);

  Button& settings =
      ui::button(main_panel, "Settings", {960, top, col_w, btn_h}, "SETTINGS", Style::Secondary);
  on_click(settings, main, &Main::SettingBtn);
  Button& rate =
      ui::button(main_panel, "RateUs", {960, top + gap, col_w, btn_h}, "RATE US", Style::Secondary);
  on_click(rate, main, &Main::OnRateUs);
  Button& more =
      ui::button(main_panel, "More", {960, top + 2 * gap, col_w, btn_h}, "MORE GAMES", Style::Secondary);
  on_click(more, main, &Main::More);
  Button& exit = ui::button(main_panel, "Exit", {960, top + 3 * gap, col_w, btn_h}, "EXIT", Style::Danger);
  on_click(exit, main, &Main::Exit);
  // Escape is tied to the button that leaves a panel or dialog, here and in the sections below, so
  // the key and the button share one path. The name entry binds none of its buttons to it.
  ui::bind_escape(engine, exit);

  Button& play = ui::button(main_panel, "Play", {480, 600, 320, 96}, "PLAY \u25B6", Style::Primary, 40.0f);
  on_click(play, main, &Main::Play);

  // --- Mode panel ------------------------------------------------------------------------
  SceneObject& modes = ui::backdrop(menu, "ModePanel", ui::kBackdrop).object();
  modes.set_active(false);
  main.gameModePanl = modes;
  ui::label(modes, "Title", {0, 100, 1280, 60}, "CHOOSE A MODE", ui::kTitleSize, ui::kText, TextAlign::Centre,
            true);
  // Filled in the order of kModeCards, with left edges at 70, 360, 650 and 940.
  ModeRefs cards[4];
  for (int i = 0; i < 4; ++i)
    cards[i] = mode_card(modes, main, kModeCards[i], {70.0f + 290.0f * static_cast<float>(i), 190, 260, 260});
  // From here on the cards are matched to Main's fields by position: 0 career, 1 night, 2 rain, 3
  // timer. Reordering kModeCards without changing these lines would make one mode's unlock act on
  // another mode's card.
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

  const float row = 520;
  Button& back = ui::button(modes, "Back", {70, row, 200, 80}, "\u25C0 BACK", Style::Secondary);
  main.backBtnInteractible = back.object();
  on_click(back, main, &Main::Back);
  ui::bind_escape(engine, back);
  Button& merge = ui::button(modes, "Vehicles", {300, row, 300, 80}, "VEHICLES", Style::Secondary);
  // The handler names do not follow the captions: VEHICLES runs Merge, while GARAGE below runs
  // MergeBtn. Check the caption as well as the name before rewiring either.
  on_click(merge, main, &Main::Merge);
  // Made before the garage button so that it lies behind it, with the same 10-unit rim as the mode
  // cards: 620 to 940 around a button from 630 to 930.
  main.garageModeGlow = ui::panel(modes, "GarageGlow", {620, row - 10, 320, 100}, ui::kGlow, false).object();
  Button& garage = ui::button(modes, "Garage", {630, row, 300, 80}, "GARAGE", Style::Secondary);
  main.garageAreaInteractible = garage.object();
  on_click(garage, main, &Main::MergeBtn);
  SceneObject& garage_lock = ui::padlock(garage.object(), "Lock", {248, 12, 40, 52});
  // Unlike the padlocks of the mode cards, this one starts hidden.
  garage_lock.set_active(false);
  main.garageModeImage = garage_lock;
  // Centred on the point (262, 0) of the button, so the badge straddles its top edge, from 15
  // units above to 15 below, near the right corner.
  axle::Image& badge =
      ui::panel(garage.object(), "Attention", ui::centred(74, 30, 262, 0), ui::kDanger, false);
  ui::label(badge.object(), "Label", {0, 0, 74, 30}, "NEW", ui::kSmallSize, ui::kText, TextAlign::Centre,
            true);
  // The badge grows to 1.2 times its size in 0.6 seconds and, being a yoyo, shrinks back in
  // another 0.6, so a full pulse takes 1.2 seconds. The loop count of -1 keeps it going.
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
  // Main receives the badge object, not the tween, so showing or hiding the badge takes the pulse
  // with it.
  main.garageModeAnimation = badge.object();
  Button& try_any = ui::button(modes, "TryAnyLevel", {960, row, 250, 80}, "\u25B6 ALL LEVELS", Style::Reward);
  on_click(try_any, main, &Main::TryAnyLevel);
  ui::label(modes, "TryAnyLevelHint", {960, row + 86, 250, 30}, "any level, one video", ui::kSmallSize,
            ui::kTextDim);

  // --- Top bar: name, level, coins (over both panels) --------------------------------------
  SceneObject& bar = ui::group(menu, "TopBar", {0, 0, 1280, 80});
  // This field holds the whole bar, not just the coins: hiding it also hides the name and the
  // level.
  main.coinsPanel = bar;
  axle::Image& player = ui::panel(bar, "Player", {20, 14, 470, 52}, {0.0f, 0.0f, 0.0f, 0.35f}, false);
  Text& name =
      ui::label(player.object(), "Name", {18, 0, 434, 52}, "", 26.0f, ui::kText, TextAlign::Left, true);
  name.wrap = false;
  wallet.name_Text = name;
  axle::Image& level = ui::panel(bar, "Level", {520, 14, 230, 52}, {0.0f, 0.0f, 0.0f, 0.35f}, false);
  ui::label(level.object(), "Caption", {14, 0, 110, 52}, "LEVEL", ui::kSmallSize, ui::kTextDim,
            TextAlign::Left, true);
  wallet.levlstext.emplace_back(
      ui::label(level.object(), "Value", {110, 0, 106, 52}, "0", 28.0f, ui::kText, TextAlign::Right, true));
  // One of three balances added to this list; the coin shop and the coins-received dialog add
  // theirs below. A new place that shows the balance has to be added here too, or the wallet will
  // not know of it.
  wallet.coinPrice.emplace_back(ui::coin_balance(bar, "Coins", {1020, 14, 240, 52}));

  // --- Coin shop ---------------------------------------------------------------------------
  SceneObject& shop_panel = ui::backdrop(menu, "Shop", ui::kBackdrop).object();
  shop_panel.set_active(false);
  // Both fields refer to the same object, so switching one on and the other off leaves just the
  // later of the two calls in effect.
  main.storeModePanel = shop_panel;
  main.storeBgPanel = shop_panel;
  Button& shop_back = ui::button(shop_panel, "Back", {30, 20, 170, 60}, "\u25C0 BACK", Style::Secondary);
  on_click(shop_back, main, &Main::StoreBackBtn);
  ui::bind_escape(engine, shop_back);
  ui::label(shop_panel, "Title", {440, 20, 400, 60}, "COIN SHOP", ui::kTitleSize, ui::kText,
            TextAlign::Centre, true);
  wallet.coinPrice.emplace_back(ui::coin_balance(shop_panel, "Coins", {1010, 20, 240, 60}));

  SceneObject& tabs = ui::group(shop_panel, "Tabs", {0, 110, 1280, 64});
  // Three parallel arrays read with one index: name, caption and operation of a tab must stay at
  // the same position, and the pages passed to Main below follow that order too.
  const char* tab_names[3] = {"Coins", "Items", "Free"};
  const char* tab_titles[3] = {"COINS", "ITEMS", "FREE"};
  void (Main::*tab_ops[3])() = {&Main::PressedCoinsClr, &Main::PressedItemsClr, &Main::PressedWWClr};
  SceneObject* pages[3] = {};
  for (int i = 0; i < 3; ++i) {
    const float x = 235.0f + 275.0f * static_cast<float>(i);
    Button& tab = ui::button(tabs, tab_names[i], {x, 0, 260, 64}, tab_titles[i], Style::Tab);
    on_click(tab, main, tab_ops[i]);
    // A page is its tab's highlight: the underline and what the tab shows.
    pages[i] = &ui::layer(shop_panel, std::string(tab_names[i]) + "Page");
    // The underline belongs to the page, not to the tab, so it appears and vanishes with it. A
    // page is a layer over the panel, hence the tab's x again and the height 110 + 64 = 174, the
    // lower edge of the tab row.
    ui::panel(*pages[i], "Underline", {x, 174, 260, 6}, ui::kAccent, false);
    // Coins is the page shown at first; the other two wait hidden.
    pages[i]->set_active(i == 0);
  }
  main.pressedCoinsClr = *pages[0];
  main.pressedItmesClr = *pages[1];
  main.pressedWWClr = *pages[2];

  struct Offer {
    const char* name;
    // Used for the card's title alone. The amount paid out is decided by the operation beside it,
    // so the two must be changed together.
    int coins;
    void (Main::*op)();
  };
  // The 250 offer has an operation of its own, GetShopReward250Fun; the free-coins button of the
  // main panel and the card on the Free page share GetReward250Fun instead.
  const Offer offers[4] = {{"Offer250", 250, &Main::GetShopReward250Fun},
                           {"Offer700", 700, &Main::GetReward700Fun},
                           {"Offer1200", 1200, &Main::GetReward1200Fun},
                           {"Offer1800", 1800, &Main::GetReward1800Fun}};
  for (int i = 0; i < 4; ++i) {
    Button& b = offer_card(*pages[0], offers[i].name, {95.0f + 280.0f * static_cast<float>(i), 214, 250, 380},
                           std::to_string(offers[i].coins), "coins for one video", kWatch, true);
    on_click(b, main, offers[i].op);
  }
  Button& all_levels =
      offer_card(*pages[1], "AllLevels", {230, 214, 390, 380}, "ALL LEVELS",
                 "Every level of every mode opens until you leave the level selection.", kWatch, false);
  on_click(all_levels, main, &Main::TryAnyLevel);
  // The number in the caption is fixed text and is not taken from the store's list, so it needs an
  // edit when vehicles are added or removed.
  Button& store = offer_card(*pages[1], "VehicleStore", {660, 214, 390, 380}, "VEHICLES",
                             "Fifteen vehicles to buy with your coins.", "OPEN", false);
  on_click(store, main, &Main::SelectModePlay);
  Button& free_card = offer_card(*pages[2], "FreeCoins", {230, 214, 390, 380}, "250",
                                 "free coins for one video", kWatch, true);
  on_click(free_card, main, &Main::GetReward250Fun);
  Button& daily_card = offer_card(*pages[2], "DailyReward", {660, 214, 390, 380}, "DAILY REWARD",
                                  "Come back every day: the prizes grow.", "OPEN", false);
  on_click(daily_card, wallet, &Vorn_CoinsManager::OpenDailyRewardPanel);

  // --- Settings ----------------------------------------------------------------------------
  ui::Dialog set = ui::dialog(menu, "Settings", 640, 420, "SETTINGS");
  set.root->set_active(false);
  // The dialog's root is stored in both fields, so whatever is done through one of them shows in
  // the other.
  main.settingPanel = *set.root;
  main.crossSettingPanelBtn = *set.root;
  ui::label(*set.card, "SoundCaption", {40, 120, 180, 70}, "SOUND", ui::kHeadingSize, ui::kText,
            TextAlign::Left, true);
  // A frame 6 units wider than the button on each side, made before it so that just the rim shows.
  // The one for OFF is built alike but starts hidden, so the dialog begins with ON marked.
  SceneObject& on_selected =
      ui::panel(*set.card, "SoundOnSelected", {244, 114, 172, 82}, ui::kAccent, false).object();
  Button& sound_on = ui::button(*set.card, "SoundOn", {250, 120, 160, 70}, "ON", Style::Secondary);
  SceneObject& off_selected =
      ui::panel(*set.card, "SoundOffSelected", {424, 114, 172, 82}, ui::kAccent, false).object();
  off_selected.set_active(false);
  Button& sound_off = ui::button(*set.card, "SoundOff", {430, 120, 160, 70}, "OFF", Style::Secondary);
  // Each sound button has two handlers, one for the sound and one for the pressed look; binding
  // just one would let the marked button and the actual setting drift apart.
  on_click(sound_on, main, &Main::SoundOn);
  on_click(sound_on, main, &Main::PressedSoundOnBtn);
  on_click(sound_off, main, &Main::SoundOff);
  on_click(sound_off, main, &Main::PressedSoundOffBtn);
  main.pressedSoundOnBtn = on_selected;
  main.pressedSoundOffBtn = off_selected;
  // The switch's two faces: what shows while sound is off, and while it is on.
  main.OnImage =
      ui::label(*set.card, "StatusOff", {40, 206, 560, 34}, "Sound is off", ui::kBodySize, ui::kTextDim)
          .object();
  // Occupies the same box as the other status line, so the two are readable only when one of them
  // is hidden.
  main.OffImage =
      ui::label(*set.card, "StatusOn", {40, 206, 560, 34}, "Sound is on", ui::kBodySize, ui::kTextDim)
          .object();
  // Added here because the settings link needs it first. The consent dialog below completes the
  // same component with its panel and the logo, so it must not be added a second time.
  PrivacyPolicy& privacy = menu.add<PrivacyPolicy>();
  Button& policy_link =
      ui::button(*set.card, "PrivacyPolicy", {40, 300, 560, 70}, "PRIVACY POLICY", Style::Secondary);
  on_click(policy_link, privacy, &PrivacyPolicy::PrivacyPolicyRedirection);
  // 76 units from the card's right edge less its own width of 56 leaves a margin of 20, equal to
  // the one above it. The name entry places its X in the same way.
  Button& set_close = ui::button(*set.card, "Close", {640 - 76, 20, 56, 56}, "X", Style::Secondary);
  on_click(set_close, main, &Main::CrossBtn);
  ui::bind_escape(engine, set_close);

  // --- Daily reward ------------------------------------------------------------------------
  // The calendar of the run is the first menu's: a later menu's copy removes itself, so the
  // daily button opens the one that lives on.
  DailyRewardsInterface& calendar_window = build_daily_rewards(engine);
  const DailyRewards* live = DailyRewards::_instance.get();
  // With no live calendar registered, the one just built is used. Otherwise the window is looked
  // up on the live object, which relies on DailyRewards and its interface sitting on the same
  // object.
  const DailyRewardsInterface* window = live ? live->object().get<DailyRewardsInterface>() : &calendar_window;
  wallet.openDailyRewardPanel = window->canvas;

  // --- Coins received ----------------------------------------------------------------------
  ui::Dialog received = ui::dialog(menu, "CoinsReceived", 560, 320, "COINS ADDED!");
  received.root->set_active(false);
  main.shopShowCoinPanel = *received.root;
  ui::label(*received.card, "Text", {40, 96, 480, 40}, "Your new balance:", ui::kBodySize, ui::kTextDim);
  wallet.coinPrice.emplace_back(ui::coin_balance(*received.card, "Coins", {160, 146, 240, 56}));
  Button& received_ok = ui::button(*received.card, "Ok", {180, 226, 200, 70}, "OK", Style::Primary);
  on_click(received_ok, main, &Main::ShopCoinsPanelCloseOkBtn);
  ui::bind_escape(engine, received_ok);

  // --- Not enough coins (the wallet's refusal; its card pops in with the "out" tween) -------
  ui::Dialog short_dialog = ui::dialog(menu, "NotEnoughCoins", 600, 320, "NOT ENOUGH COINS");
  short_dialog.root->set_active(false);
  ui::label(*short_dialog.card, "Text", {40, 96, 520, 80}, "Watch a video in the coin shop to earn more.",
            ui::kBodySize, ui::kTextDim);
  Button& short_ok = ui::button(*short_dialog.card, "Ok", {200, 226, 200, 70}, "OK", Style::Primary);
  // This dialog closes itself by hiding its root; neither Main nor the wallet takes part in that.
  ui::hide_on_click(short_ok, {short_dialog.root});
  ui::bind_escape(engine, short_ok);
  // The tween sits on the card, so the dimmed surroundings do not scale with it. Its id comes from
  // the wallet's own constant, which keeps both sides on the same name.
  wallet.panelAnimation = ui::pop_in(*short_dialog.card, Vorn_CoinsManager::kPanelAnimationId);
  wallet.showEnoughCoinsPanel = *short_dialog.root;

  // --- Privacy consent (under the name entry: the name comes first on a fresh install) ------
  // Both are over the daily reward: the day's prize waits until they are done.
  ui::Dialog consent = ui::dialog(menu, "PrivacyPanel", 760, 460, "YOUR PRIVACY");
  // The name entry gets this same order, so its place on top of the consent comes from being built
  // after it; swapping the two sections would swap them on screen.
  ui::draw_at_order(*consent.root, ui::kFirstLaunchOrder);
  consent.root->set_active(false);
  privacy.policyPanel = *consent.root;
  privacy.gameLogo = logo;
  ui::label(
      *consent.card, "Text", {50, 100, 660, 150},
      "Axle keeps your progress on this device and sends anonymous gameplay events to improve the game. "
      "Please read our privacy policy and accept it to play.",
      ui::kBodySize, ui::kTextDim);
  Button& read = ui::button(*consent.card, "ReadPolicy", {50, 270, 660, 64}, "READ THE PRIVACY POLICY",
                            Style::Secondary, 24.0f);
  on_click(read, privacy, &PrivacyPolicy::PrivacyPolicyRedirection);
  Button& later = ui::button(*consent.card, "Later", {50, 360, 300, 72}, "LATER", Style::Secondary);
  on_click(later, privacy, &PrivacyPolicy::Later);
  ui::bind_escape(engine, later);
  Button& accept = ui::button(*consent.card, "Accept", {410, 360, 300, 72}, "ACCEPT", Style::Primary);
  on_click(accept, privacy, &PrivacyPolicy::Accept);

  // --- Name entry --------------------------------------------------------------------------
  ui::Dialog entry = ui::dialog(menu, "NameEntry", 680, 380, "WHAT'S YOUR NAME?");
  ui::draw_at_order(*entry.root, ui::kFirstLaunchOrder);
  entry.root->set_active(false);
  wallet.closeInputFeildText = *entry.root;
  axle::Image& field_face = ui::panel(*entry.card, "Input", {50, 110, 580, 76}, ui::kBackdrop);
  auto& field = field_face.object().add<axle::InputField>();
  // Sixteen characters fit the name boxes of every screen, even in the widest script.
  field.character_limit = 16;
  Text& typed =
      ui::label(field_face.object(), "Text", {20, 0, 540, 76}, "", 30.0f, ui::kText, TextAlign::Left, true);
  typed.wrap = false;
  Text& hint = ui::label(field_face.object(), "Placeholder", {20, 0, 540, 76}, "Tap here and type your name",
                         26.0f, ui::kTextDim, TextAlign::Left);
  hint.wrap = false;
  field.text_component = typed;
  field.placeholder = hint;
  // Two wallet fields differ only in the case of their first letter: displayText is the input
  // field, DisplayText the text component that shows what was typed. The types differ, but the
  // names are easily confused.
  wallet.displayText = field;
  wallet.DisplayText = typed;
  Button& confirm = ui::button(*entry.card, "Confirm", {190, 230, 300, 80}, "CONFIRM", Style::Primary);
  wallet.confermButton = confirm;
  on_click(confirm, wallet, &Vorn_CoinsManager::CloseInputField);
  Button& entry_close = ui::button(*entry.card, "Close", {680 - 76, 20, 56, 56}, "X", Style::Secondary);
  // The X and CONFIRM run the same operation, so the call itself does not tell the wallet which of
  // them was pressed.
  on_click(entry_close, wallet, &Vorn_CoinsManager::CloseInputField);

  // --- Exit confirmation ---------------------------------------------------------------------
  ui::Dialog quit = ui::dialog(menu, "ExitPanel", 600, 300, "QUIT THE GAME?");
  quit.root->set_active(false);
  main.ExitPanel = *quit.root;
  Button& no = ui::button(*quit.card, "No", {60, 180, 220, 80}, "NO", Style::Secondary);
  on_click(no, main, &Main::NoExitPanel);
  ui::bind_escape(engine, no);
  Button& yes = ui::button(*quit.card, "Yes", {320, 180, 220, 80}, "YES", Style::Danger);
  on_click(yes, main, &Main::YesExitPanl);

  // --- Loading -------------------------------------------------------------------------------
  SceneObject& loading = ui::backdrop(menu, "ModeLoading", ui::kBackdrop).object();
  ui::label(loading, "Text", {0, 320, 1280, 80}, "LOADING\u2026", ui::kTitleSize, ui::kText,
            TextAlign::Centre, true);
  loading.set_active(false);
  main.modeLoadingPanel = loading;

  // Enter: the top dialog's way on, else the furthest open mode, else Play.
  auto& enter = menu.add<ui::EnterDefaults>();
  // The order is the priority: dialogs come before the mode cards, and those before Play, because
  // buttons of a lower layer may still be active beneath a dialog.
  enter.buttons = {confirm, accept, yes, short_ok, received_ok, set_close};
  // Runs backwards through the unlock order. With career and night open, the timer and rain cards
  // are passed over and Enter starts night.
  for (int i = 3; i >= 0; --i) enter.buttons.emplace_back(cards[i].button->get<Button>());
  enter.buttons.emplace_back(play);

  // Created through the engine and not under the menu canvas, so that it does not go away with the
  // menu when another scene loads.
  SceneObject& music = engine.create_object("Music");
  music.set_tag(dontDestroyOnLoad::kTag);
  music.add<dontDestroyOnLoad>();
  music.add<axle::AudioSource>(std::string(axle::clips::kMenuMusic), true);
  // Nothing in this function starts the sound; this behaviour does so on its first update, after
  // the duplicate check has had its chance to run.
  music.add<MenuMusic>();
  music.dont_destroy_on_load();
}

}  // namespace content
