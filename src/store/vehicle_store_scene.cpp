// Scene 2: the vehicle store. The fifteen store vehicles on a lit, turning podium (only the
// shown one active, at first the one last confirmed), and over them the balance, the browse
// arrows, the stat bars, the price tag with its padlock, Buy or Select, the cash dialog with
// its video offer, the no-video panel and the loading screen. Paths under "VehicleStore"; the
// 3D view is "Showroom".
#include "store/scenes.h"
#include "kit/ui_kit.h"
#include "kit/vehicles.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/fx/particle_effect.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"
#include "store/VehicleSelection.h"

#include <string>
#include <vector>

namespace store {

namespace ui = kit::ui;
using kit::MenuIcon;
using kit::Showroom;
using kit::StoreVehicle;
using kit::build_showroom;
using kit::podium_vehicles;
using kit::store_vehicles;

namespace {

using axle::Button;
using axle::SceneObject;
using axle::TextAlign;

// The shown vehicle's name, from the vehicle data, under the title.
class VehicleNameLabel : public axle::Behaviour {
 public:
  axle::Ref<axle::Text> text;
  std::vector<std::string> names;

 protected:
  // Reads the store through Instance, which its awake sets; until then nothing is written. An
  // index outside the names leaves the old text standing.
  void update() override {
    VehicleSelection* store = VehicleSelection::Instance.get();
    axle::Text* t = text.get();
    if (!store || !t) return;
    const int i = store->currentCar;
    if (i >= 0 && i < static_cast<int>(names.size())) t->text = names[static_cast<std::size_t>(i)];
  }
};

// Settings for a one-off puff: no looping and no steady rate, just the burst, 30 particles for
// browsing and 80 for a purchase.
axle::ParticleSettings sparkle(int burst, const axle::Color& color, std::uint32_t seed) {
  axle::ParticleSettings s;
  s.looping = false;
  s.rate = 0.0f;
  s.burst = burst;
  s.duration = 0.8f;
  s.lifetime = {0.5f, 1.0f};
  s.speed = {2.0f, 5.0f};
  s.size = {0.15f, 0.3f};
  s.end_size = 0.2f;
  s.color = color;
  s.end_color = {color.r, color.g, color.b, 0.0f};
  s.gravity = {0.0f, -4.0f, 0.0f};
  s.shape = axle::EmitShape::Cone;
  s.cone_angle = 60.0f;
  s.radius = 1.5f;
  // Both sparkles hang under the showroom, which is switched off and on around dialogs. They wait
  // for the store to call play, so that the view coming back doesn't set them off.
  s.play_on_enable = false;
  s.seed = seed;
  return s;
}

}  // namespace

// Makes the showroom first, since the controller needs its root, then the canvas with the
// controller, and fills the controller's references as each widget is made. Whatever
// VehicleSelection::awake lists has to be assigned here. Only the starting state is set; the
// controller switches things from then on.
void build_vehicle_store(axle::Engine& engine) {
  const auto& vehicles = store_vehicles();

  Showroom room = build_showroom(engine, "Showroom", {0.0f, 2.4f, -11.0f}, {0.0f, 0.5f, 0.0f});

  SceneObject& root = ui::canvas(engine, "VehicleStore");
  auto& store = root.add<VehicleSelection>();
  // The view opens on the vehicle last confirmed, so Select without browsing keeps the one on
  // show (a stored index outside the list opens on the first).
  const int confirmed = Prefs::GetInt(PrefKeys::SpecialCarSelected);
  store.currentCar = confirmed >= 0 && confirmed < static_cast<int>(vehicles.size()) ? confirmed : 0;
  // PlayClick looks for the source on the controller's own object, so it has to sit on this root.
  root.add<axle::AudioSource>();  // the click sound's source
  store.Bikes3D = *room.root;

  std::vector<std::string> names;
  const std::vector<SceneObject*> cars = podium_vehicles(room, vehicles);
  // Bikes, prices and names grow together, so one index serves all three. The saved choice and the
  // unlock keys use it too, so inserting a vehicle mid-list would shift what players own: with
  // vehicle 3 owned, a new entry at 2 makes that key open the former vehicle 2.
  for (int i = 0; i < static_cast<int>(vehicles.size()); ++i) {
    const StoreVehicle& v = vehicles[static_cast<std::size_t>(i)];
    SceneObject& car = *cars[static_cast<std::size_t>(i)];
    // Next and Pre hide just the vehicle at currentCar, so a second active one would stay on the
    // podium.
    car.set_active(i == store.currentCar);  // the store expects only the shown one active
    store.Bikes.emplace_back(car.transform());
    store.prices.push_back(v.price);
    names.push_back(v.name);
  }
  SceneObject& spawn = engine.create_object("SpawnSparkle", room.root);
  spawn.transform().set_position({0.0f, 0.5f, 0.0f});
  store.CarSpwnParticle = spawn.add<axle::ParticleEffect>(sparkle(30, ui::kText, 3));
  SceneObject& bought = engine.create_object("BuySparkle", room.root);
  bought.transform().set_position({0.0f, 0.5f, 0.0f});
  store.CarBuyParticle = bought.add<axle::ParticleEffect>(sparkle(80, ui::kCoin, 7));

  // --- Top bar -------------------------------------------------------------------------------
  Button& back = ui::button(root, "Back", {24, 16, 200, ui::kTouch}, "BACK", ui::Style::Secondary, MenuIcon::Back);
  back.on_click.add(store, &VehicleSelection::Back);
  ui::bind_escape(engine, back);
  ui::label(root, "Title", {400, 14, 480, 76}, "VEHICLES", ui::kTitleSize, ui::kText, TextAlign::Centre,
            true);
  store.TotalEarning = ui::coin_balance(root, "Coins", {1016, 32, 240, 64});
  auto& name_label = root.add<VehicleNameLabel>();
  name_label.text = ui::label(root, "VehicleName", {390, 90, 500, 52}, "", ui::kHeadingSize, ui::kAccent,
                              TextAlign::Centre, true);
  name_label.names = names;

  // --- Browsing ------------------------------------------------------------------------------
  Button& previous = ui::button(root, "Previous", {32, 270, 116, 116}, "", ui::Style::Secondary, MenuIcon::Back);
  previous.on_click.add(store, &VehicleSelection::Pre);
  Button& next = ui::button(root, "Next", {1132, 270, 116, 116}, "", ui::Style::Secondary, MenuIcon::Next);
  next.on_click.add(store, &VehicleSelection::Next);
  store.left = previous;
  store.right = next;
  if (auto* ui_system = engine.get<axle::UiSystem>()) {
    ui_system->bind_key("left", previous);
    ui_system->bind_key("right", next);
  }
  store.imgLock = ui::padlock(root, "Lock", ui::centred(64, 64, 640, 184), ui::kText);

  // --- Stats ---------------------------------------------------------------------------------
  axle::Image& stats = ui::card(root, "Stats", {24, 504, 500, 192}, {0.0f, 0.0f, 0.0f, 0.45f}, false);
  // These name the objects; the words on screen come from stat_titles.
  const char* stat_names[3] = {"Balance", "Speed", "Acceleration"};
  const char* stat_titles[3] = {"BALANCE", "SPEED", "ACCELERATION"};
  axle::Image* fills[3] = {};
  for (int i = 0; i < 3; ++i) {
    // Rows start at 18, 74 and 130, and the last caption ends at 174, inside the 192-high card.
    // The bar sits 11 lower because (44 - 22) / 2 centres it on the caption.
    const float y = 18.0f + 56.0f * static_cast<float>(i);
    ui::label(stats.object(), std::string(stat_names[i]) + "Caption", {22, y, 250, 44}, stat_titles[i],
              ui::kSmallSize, ui::kTextDim, TextAlign::Left, true);
    fills[i] = &ui::bar(stats.object(), stat_names[i], {280, y + 11, 196, 22});
  }
  // The order of stat_names decides which bar is which, so the two have to change together.
  store.blncFill = *fills[0];
  store.speedFill = *fills[1];
  store.accelFill = *fills[2];

  // --- Price, buy and select -----------------------------------------------------------------
  axle::Image& tag = ui::card(root, "PriceTag", {816, 488, 440, 72}, {0.0f, 0.0f, 0.0f, 0.45f}, false);
  ui::coin(tag.object(), "Coin", {16, 12, 48, 48});
  store.price =
      ui::label(tag.object(), "Price", {80, 0, 340, 72}, " ", 40.0f, ui::kCoin, TextAlign::Left, true);
  // The whole tag serves as the price image, so hiding it for an owned vehicle takes the coin and
  // the amount along.
  store.priceImg = tag.object();
  Button& buy = ui::button(root, "Buy", {816, 576, 440, 120}, "BUY", ui::Style::Primary, MenuIcon::Coins, 44.0f);
  buy.on_click.add(store, &VehicleSelection::Unlock);
  store.buy = buy.object();
  // Placed exactly over Buy, so moving one means moving the other.
  Button& select =
      ui::button(root, "Select", {816, 576, 440, 120}, "SELECT", ui::Style::Primary, MenuIcon::Check, 44.0f);
  select.on_click.add(store, &VehicleSelection::Select);
  store.select = select.object();
  ui::together({&tag.object(), &buy.object(), &select.object()});

  // --- Cash dialog ---------------------------------------------------------------------------
  ui::Dialog cash = ui::dialog(root, "CashDialog", 680, 460, "NOT ENOUGH COINS");
  cash.root->set_active(false);
  store.cashDialog = *cash.root;
  // The 100 here and on the video button is plain text; the payout is
  // VehicleSelection::kVideoReward, so a change to one needs the others changed too.
  ui::label(*cash.card, "Text", {40, 100, 600, 80}, "Watch a short video to get 100 coins.", ui::kBodySize,
            ui::kTextDim);
  Button& video = ui::button(*cash.card, "Video", {60, 200, 560, ui::kTouch}, "WATCH VIDEO  +100",
                             ui::Style::Reward, MenuIcon::Video);
  // The first handler closes this dialog and the second asks for the ad. RestoreView does nothing
  // while the dialog is active, so it has to be closed by the time an ad ended early reports back.
  video.on_click.add(store, &VehicleSelection::show_RewardedVideo);
  video.on_click.add(store, &VehicleSelection::RequestCashVideo);
  Button& ok = ui::button(*cash.card, "Ok", {230, 324, 220, ui::kTouch}, "OK", ui::Style::Secondary);
  ok.on_click.add(store, &VehicleSelection::Ok);
  ui::bind_escape(engine, ok);

  // --- No video right now --------------------------------------------------------------------
  ui::Dialog no_ads = ui::dialog(root, "NoAdsPanel", 640, 340, "NO VIDEO RIGHT NOW");
  no_ads.root->set_active(false);
  // The store holds this panel by its Image, so the dialog's root object has to carry one.
  store.noAdsPanel = no_ads.root->get<axle::Image>();
  ui::label(*no_ads.card, "Text", {40, 104, 560, 60}, "Please try again in a moment.", ui::kBodySize,
            ui::kTextDim);
  Button& no_ads_ok = ui::button(*no_ads.card, "Ok", {210, 206, 220, ui::kTouch}, "OK", ui::Style::Primary);
  // The 3D view is still hidden when this panel opens, and noAdsCancel shows it again.
  no_ads_ok.on_click.add(store, &VehicleSelection::noAdsCancel);
  ui::bind_escape(engine, no_ads_ok);

  // --- Loading -------------------------------------------------------------------------------
  SceneObject& loading = ui::backdrop(root, "Loading", ui::kBackdrop).object();
  ui::label(loading, "Text", {0, 320, 1280, 80}, "LOADING\u2026", ui::kTitleSize, ui::kText,
            TextAlign::Centre, true);
  // Has to start inactive: RestoreView takes an active loading screen to mean the player is
  // leaving and would not bring the vehicles back.
  loading.set_active(false);
  store.loading = loading.get<axle::Image>();

  // Listed by priority, the dialogs' buttons before those of the store behind them. In the cash
  // dialog Enter therefore means OK, not the video.
  root.add<ui::EnterDefaults>().buttons = {no_ads_ok, ok, select, buy};
}

}  // namespace store
