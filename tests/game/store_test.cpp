// The vehicle store: ownership and its visuals, stat bars, browsing to both ends, buying,
// Select and Back with their loading second, the cash dialog without an ad service, and the
// vehicle data with its checks.
#include "ads/MediationManager.h"
#include "content/game.h"
#include "kit/assets.h"
#include "kit/vehicles.h"
#include "frontend_fixture.h"
#include "platform/fx/renderers.h"
#include "platform/ui/graphics.h"
#include "state/PrefKeys.h"
#include "store/VehicleSelection.h"

#include <nlohmann/json.hpp>

#include <array>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// SetUp lets the frontend fixture prepare itself before the store scene is entered, so every test
// starts inside the store with VehicleSelection::Instance set.
class StoreTest : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    enter(SceneIndex::VehicleStore);
  }
  // Looked up on each call and not kept, because some tests enter the store again with go(). The
  // fixture's own store() is something else: it is asked about saved keys.
  VehicleSelection& store_() { return *VehicleSelection::Instance; }
  // Walks there by clicking, one vehicle at a time, as a player would. The index must be from 0 to
  // 14: beyond either end the button is disabled, currentCar stops moving and the loop would not
  // finish.
  void browse_to(int index) {
    while (store_().currentCar < index) click("VehicleStore/Next");
    while (store_().currentCar > index) click("VehicleStore/Previous");
  }
  float fill(const char* bar) {
    return at(std::string("VehicleStore/Stats/") + bar + "/Fill").get<axle::Image>()->fill_amount();
  }
};

struct Ownership {
  const char* name;
  int index;
  int price;
  int stored;  // under "Unlocked" + index; -1 for absent
  bool locked;
};
// GoogleTest finds this by argument type and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const Ownership& o, std::ostream* os) { *os << o.name; }

// StoreTest already brings the Test base, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class StoreOwnership : public StoreTest, public ::testing::WithParamInterface<Ownership> {};

TEST_P(StoreOwnership, APricedVehicleIsLockedUntilItsKeyHoldsItsOwnIndex) {
  const Ownership& o = GetParam();
  // Price and key are set before browsing, so the visuals are worked out from them on arrival. For
  // vehicle 0 browse_to clicks nothing, and the single frame below is all that runs before the
  // checks.
  store_().prices[static_cast<std::size_t>(o.index)] = o.price;
  if (o.stored >= 0) Prefs::SetInt(PrefKeys::Unlocked(o.index), o.stored);
  browse_to(o.index);
  engine.run_frames(1);
  EXPECT_EQ(store_().IsLocked(o.index), o.locked);
  // An owned vehicle's label holds one space and not an empty string; a locked one reads, for
  // example, "$ 5000".
  EXPECT_EQ(text("VehicleStore/PriceTag/Price"), o.locked ? "$ " + std::to_string(o.price) : " ");
  EXPECT_EQ(shown("VehicleStore/PriceTag"), o.locked);
  EXPECT_EQ(shown("VehicleStore/Buy"), o.locked);
  EXPECT_EQ(shown("VehicleStore/Lock"), o.locked);
  EXPECT_EQ(shown("VehicleStore/Select"), !o.locked);
}

// A vehicle is locked when its index is not 0, its price is above 0 and its key does not hold its
// own index. Vehicle 7 at 8500 stays locked with 1 stored and is owned with 7 stored.
const Ownership kOwnership[] = {
    {"VehicleZeroIsOwnedWhateverItsPrice", 0, 5000, -1, false},
    {"AFreeVehicleIsNeverLocked", 5, 0, -1, false},
    {"APricedVehicleStartsLocked", 5, 5000, -1, true},
    {"AKeyHoldingAnotherIndexOwnsNothing", 5, 5000, 4, true},
    {"AKeyHoldingOneIsNotOwnershipOfSeven", 7, 8500, 1, true},
    {"AKeyHoldingItsIndexOwnsIt", 7, 8500, 7, false},
};
// The case names become part of the test names, so they must be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Vehicles, StoreOwnership, ::testing::ValuesIn(kOwnership),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, StatBarsGrowWithTheIndexAndStopFull) {
  struct Bars {
    int index;
    float balance, speed, accel;
  };
  // Each bar is (index + 1) times its step, 0.3, 0.25 or 0.2, and is cut off at 1. Index 2 gives
  // 0.9, 0.75 and 0.6; index 3 would give a balance of 1.2 and shows 1.0. Balance and speed first
  // fill at index 3, acceleration at index 4.
  for (const Bars b : {Bars{0, 0.3f, 0.25f, 0.2f}, Bars{2, 0.9f, 0.75f, 0.6f}, Bars{3, 1.0f, 1.0f, 0.8f},
                       Bars{5, 1.0f, 1.0f, 1.0f}, Bars{14, 1.0f, 1.0f, 1.0f}}) {
    SCOPED_TRACE(b.index);
    store_().Extras(b.index);
    EXPECT_NEAR(fill("Balance"), b.balance, 1e-6f);
    EXPECT_NEAR(fill("Speed"), b.speed, 1e-6f);
    EXPECT_NEAR(fill("Acceleration"), b.accel, 1e-6f);
  }
}

// The bars are the store's own by index, and the vehicles are made to agree with them: a
// shorter bar never stands for the better vehicle. Balance is the tyres' grip, speed the top
// speed, acceleration the engine's pull for the mass (each full bar: at least as good as the
// vehicle where that bar first fills).
TEST_F(StoreTest, AShorterStatBarNeverStandsForTheBetterVehicle) {
  const auto& vehicles = kit::store_vehicles();
  struct Stat {
    const char* bar;
    float (*of)(const kit::StoreVehicle&);
  };
  // The order here must match the order in which the fills are pushed below, since the same k
  // indexes both.
  const Stat stats[] = {{"Balance", [](const kit::StoreVehicle& v) { return v.grip; }},
                        {"Speed", [](const kit::StoreVehicle& v) { return v.top_speed_kmh; }},
                        {"Acceleration", [](const kit::StoreVehicle& v) { return v.engine_force / v.mass; }}};
  // All bars are read from the screen first, in one walk from vehicle 0 to the last, and compared
  // afterwards.
  std::vector<std::array<float, 3>> bars;
  for (int i = 0; i < static_cast<int>(vehicles.size()); ++i) {
    browse_to(i);
    bars.push_back({fill("Balance"), fill("Speed"), fill("Acceleration")});
  }
  // Every pair is looked at both ways round, but only a strictly shorter bar demands a strictly
  // smaller value. Vehicles 2 and 3 show a balance of 0.9 and 1.0, so their grips must differ the
  // same way; vehicles 3 and 14 are both full, so nothing is asked of them.
  for (std::size_t k = 0; k < 3; ++k)
    for (std::size_t i = 0; i < vehicles.size(); ++i)
      for (std::size_t j = 0; j < vehicles.size(); ++j)
        if (bars[i][k] < bars[j][k]) {
          EXPECT_LT(stats[k].of(vehicles[i]), stats[k].of(vehicles[j]))
              << stats[k].bar << ": " << vehicles[i].name << " and " << vehicles[j].name;
        }
}

TEST_F(StoreTest, BrowsingShowsOneVehicleAtATimeAndStopsAtBothEnds) {
  // False when a second vehicle is visible as well as when the wanted one is hidden, so true means
  // exactly one on the podium.
  auto only_shown = [&](int index) {
    for (int i = 0; i < 15; ++i) {
      if (shown("Showroom/Podium/Vehicle" + std::to_string(i)) != (i == index)) return false;
    }
    return true;
  };
  EXPECT_TRUE(only_shown(0));
  EXPECT_FALSE(usable("VehicleStore/Previous"));
  EXPECT_TRUE(usable("VehicleStore/Next"));
  click("VehicleStore/Next");
  EXPECT_TRUE(usable("VehicleStore/Previous"));
  EXPECT_TRUE(usable("VehicleStore/Next"));
  EXPECT_EQ(store_().SpecislCarIndex, 1);
  // Vehicle 1 fills (1 + 1) x 0.3 = 0.6, which shows that a click on Next refreshes the bars too.
  EXPECT_NEAR(fill("Balance"), 0.6f, 1e-6f);
  browse_to(14);
  EXPECT_TRUE(only_shown(14));
  EXPECT_FALSE(usable("VehicleStore/Next"));
  EXPECT_EQ(store_().B, 14);
  EXPECT_EQ(store_().SpecislCarIndex, 14);
  EXPECT_EQ(text("VehicleStore/VehicleName"), kit::store_vehicles()[14].name);
  key("right");  // a bound key cannot press a disabled button either
  EXPECT_EQ(store_().currentCar, 14);
  browse_to(0);
  EXPECT_TRUE(only_shown(0));
  EXPECT_FALSE(usable("VehicleStore/Previous"));
  EXPECT_EQ(store_().B, 0);
}

TEST_F(StoreTest, ExactlyThePriceBuysAndOneCoinShortOpensTheCashDialog) {
  browse_to(7);
  const int price = store_().prices[7];
  // One coin short is the closest a purchase can come to succeeding. It must change nothing: the
  // coins stay, no ownership key is written, and the dialog takes the showroom's place until Ok is
  // clicked.
  Prefs::SetInt(PrefKeys::TotalScore, price - 1);
  engine.run_frames(1);
  click("VehicleStore/Buy");
  EXPECT_TRUE(shown("VehicleStore/CashDialog"));
  EXPECT_FALSE(shown("Showroom"));
  EXPECT_EQ(pref(PrefKeys::TotalScore), price - 1);
  EXPECT_FALSE(store().has(PrefKeys::Unlocked(7)));
  click("VehicleStore/CashDialog/Card/Ok");
  EXPECT_FALSE(shown("VehicleStore/CashDialog"));
  EXPECT_TRUE(shown("Showroom"));

  // Exactly the price must be enough and leave 0, which fixes the comparison as "at least the
  // price" and not "more than the price".
  Prefs::SetInt(PrefKeys::TotalScore, price);
  click("VehicleStore/Buy");
  EXPECT_EQ(pref(PrefKeys::TotalScore), 0);
  // IsLocked compares the stored number with the index, so a plain 1 here would take the coins and
  // leave vehicle 7 locked.
  EXPECT_EQ(pref(PrefKeys::Unlocked(7)), 7) << "the index itself, not 1";
  EXPECT_TRUE(shown("VehicleStore/Select"));
  EXPECT_FALSE(shown("VehicleStore/Buy"));
  EXPECT_EQ(text("VehicleStore/Coins/Amount"), "0");
}

TEST_F(StoreTest, SelectWithoutBrowsingKeepsTheConfirmedIndexAndHandsItOn) {
  // Vehicle 4 has a price, so without this key it would open locked and Select would not be on
  // show.
  Prefs::SetInt(PrefKeys::Unlocked(4), 4);
  Prefs::SetInt(PrefKeys::SpecialCarSelected, 4);
  // SetUp entered the store before these keys were written; entering it again makes it open on
  // them.
  go(SceneIndex::VehicleStore);
  click("VehicleStore/Select");
  EXPECT_TRUE(shown("VehicleStore/Loading"));
  EXPECT_FALSE(shown("Showroom"));
  EXPECT_EQ(pref(PrefKeys::SpecialCarSelected), 4);
  EXPECT_EQ(GameConstants::SpecialCurrentCar, 4);
  // This flag tells Select apart from Back, which sets isHomePressed; each path must leave the
  // other's flag alone.
  EXPECT_TRUE(GameConstants::isSelectPressed);
  // Loading lasts a second: after 0.9 the store is still active, and after 0.9 + 0.15 = 1.05 the
  // main menu is.
  engine.run_for(0.9);
  EXPECT_EQ(engine.scenes().active_index(), SceneIndex::VehicleStore);
  engine.run_for(0.15);
  EXPECT_EQ(engine.scenes().active_index(), SceneIndex::MainMenu);
  EXPECT_FALSE(GameConstants::isHomePressed);
}

// The store opens on the vehicle last confirmed, so what Select confirms is always the one on
// show, browsed to or not.
TEST_F(StoreTest, TheViewOpensOnTheConfirmedVehicleAndSelectConfirmsTheOneOnShow) {
  // Each case stores a confirmed index, enters the store, perhaps clicks once, and then selects.
  // The index 40 matches no vehicle, so the store falls back to 0, and one click on Next makes the
  // selected vehicle 1.
  struct Case {
    const char* name;
    int confirmed;        // stored before the visit
    const char* browse;   // "", "VehicleStore/Next" or "VehicleStore/Previous"
    int shown_at_start;
    bool previous_usable, next_usable;
    int selected;
  };
  const Case cases[] = {
      {.name = "a middle vehicle, kept", .confirmed = 4, .browse = "", .shown_at_start = 4,
       .previous_usable = true, .next_usable = true, .selected = 4},
      {.name = "one back from it", .confirmed = 4, .browse = "VehicleStore/Previous", .shown_at_start = 4,
       .previous_usable = true, .next_usable = true, .selected = 3},
      {.name = "one on from it", .confirmed = 4, .browse = "VehicleStore/Next", .shown_at_start = 4,
       .previous_usable = true, .next_usable = true, .selected = 5},
      {.name = "the last vehicle", .confirmed = 14, .browse = "VehicleStore/Previous", .shown_at_start = 14,
       .previous_usable = true, .next_usable = false, .selected = 13},
      {.name = "an index outside the list", .confirmed = 40, .browse = "VehicleStore/Next", .shown_at_start = 0,
       .previous_usable = false, .next_usable = true, .selected = 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Everything is unlocked so that Select is available wherever the click leads; vehicle 0 needs
    // no key.
    for (int i = 1; i < 15; ++i) Prefs::SetInt(PrefKeys::Unlocked(i), i);
    // Written again for each case, because Select in the case before has overwritten it.
    Prefs::SetInt(PrefKeys::SpecialCarSelected, c.confirmed);
    go(SceneIndex::VehicleStore);
    EXPECT_EQ(store_().currentCar, c.shown_at_start);
    for (int i = 0; i < 15; ++i)
      EXPECT_EQ(shown("Showroom/Podium/Vehicle" + std::to_string(i)), i == c.shown_at_start) << i;
    EXPECT_EQ(usable("VehicleStore/Previous"), c.previous_usable);
    EXPECT_EQ(usable("VehicleStore/Next"), c.next_usable);
    // An empty string means no browsing, so its first character, the terminating zero, skips the
    // click.
    if (*c.browse) click(c.browse);
    click("VehicleStore/Select");
    EXPECT_EQ(pref(PrefKeys::SpecialCarSelected), c.selected);
    EXPECT_EQ(GameConstants::SpecialCurrentCar, c.selected);
    // Lets the loading second run out, so the next case does not enter the store with a scene
    // change still pending.
    engine.run_for(1.1);
  }
}

TEST_F(StoreTest, BackLeavesAfterASecondOfLoadingWithoutConfirming) {
  Prefs::SetInt(PrefKeys::SpecialCarSelected, 4);
  go(SceneIndex::VehicleStore);
  click("VehicleStore/Next");
  // Escape stands for Back here. Next has moved the view from 4 to 5, yet the stored choice must
  // still be 4 at the end, because only Select writes it.
  key("escape");
  EXPECT_TRUE(shown("VehicleStore/Loading"));
  EXPECT_FALSE(shown("Showroom"));
  EXPECT_TRUE(GameConstants::isHomePressed);
  engine.run_for(1.05);
  EXPECT_EQ(engine.scenes().active_index(), SceneIndex::MainMenu);
  EXPECT_EQ(pref(PrefKeys::SpecialCarSelected), 4);
  EXPECT_FALSE(GameConstants::isSelectPressed);
}

TEST_F(StoreTest, WithoutAnAdServiceTheVideoOfferSaysSoAndTheVehicleComesBack) {
  // The test only makes sense without an ad service, so it stops here if one is there.
  ASSERT_FALSE(MediationManager::instance);
  // Vehicle 3 costs more than the empty purse holds, so Buy leads to the cash dialog and its video
  // offer.
  browse_to(3);
  engine.run_frames(1);
  click("VehicleStore/Buy");
  click("VehicleStore/CashDialog/Card/Video");
  // The value is set although no video plays, so it is no proof of a reward; the coins are checked
  // at the end and are still 0.
  EXPECT_EQ(GameConstants::rewardValue, 1);
  EXPECT_FALSE(shown("VehicleStore/CashDialog"));
  EXPECT_TRUE(shown("VehicleStore/NoAdsPanel"));
  EXPECT_FALSE(shown("Showroom"));
  // With the panel open, Escape closes the panel and does not leave the store as it does in the
  // Back test.
  key("escape");
  EXPECT_FALSE(shown("VehicleStore/NoAdsPanel"));
  EXPECT_TRUE(shown("Showroom"));
  EXPECT_EQ(pref(PrefKeys::TotalScore), 0);
}

TEST_F(StoreTest, TheRewardsPayAndBringTheVehicleBack) {
  store_().show_RewardedVideo();
  EXPECT_FALSE(shown("VehicleStore/CashDialog"));
  // Hidden by hand, as the cash dialog would leave it, so that the check below shows the reward
  // itself bringing it back.
  at("Showroom").set_active(false);
  store_().GiveRewardLevel();
  EXPECT_EQ(pref(PrefKeys::TotalScore), 100);
  EXPECT_EQ(text("VehicleStore/Coins/Amount"), "100");
  EXPECT_TRUE(shown("Showroom"));
  at("Showroom").set_active(false);
  store_().DummyReward();
  // The second reward adds 500 to the 100 already there; neither replaces the total.
  EXPECT_EQ(pref(PrefKeys::TotalScore), 600);
  EXPECT_TRUE(shown("Showroom"));
}

TEST_F(StoreTest, SpecialCarShowsTheConfirmedVehicleAndLeavesTheBrowsedOneDescribed) {
  // Written while the store is already open on vehicle 0, so Next leads to 1 and not to 10.
  Prefs::SetInt(PrefKeys::SpecialCarSelected, 9);
  click("VehicleStore/Next");
  store_().SpecialCar();
  EXPECT_TRUE(shown("Showroom/Podium/Vehicle9"));
  EXPECT_FALSE(shown("Showroom/Podium/Vehicle1"));
  EXPECT_EQ(store_().currentCar, 1);
  EXPECT_EQ(pref(PrefKeys::InAppSpecialCar), 1);
}

// --- The vehicle data -------------------------------------------------------------------------

TEST(StoreVehicles, TheShippedVehiclesClimbFromWithinReachToALongTermGoal) {
  const auto& v = kit::store_vehicles();
  ASSERT_EQ(v.size(), 15u);
  EXPECT_EQ(v[0].price, 0);
  EXPECT_LE(v[1].price, 3 * 300) << "the first purchase after a few career levels";
  for (std::size_t i = 1; i < v.size(); ++i) EXPECT_GT(v[i].price, v[i - 1].price) << i;
  // The modes have 5 + 10 + 20 + 40 = 75 levels at 300 coins each, so the dearest vehicle must
  // cost more than 22500.
  EXPECT_GT(v.back().price, 75 * 300) << "more than every level of every mode pays once";
}

TEST(StoreVehicles, EveryModelStandsOnItsWheelsWithinItsSize) {
  axle::Engine engine;
  axle::SceneObject& root = engine.create_object("Root");
  for (const auto& v : kit::store_vehicles()) {
    SCOPED_TRACE(v.name);
    auto* mesh = kit::build_vehicle_model(root, v, v.name).get<axle::MeshRenderer>();
    ASSERT_NE(mesh, nullptr);
    const axle::Bounds& b = mesh->mesh()->bounds;
    EXPECT_GT(mesh->mesh()->triangle_count(), 100u);
    // The lowest point of the mesh must be at height 0, or the vehicle would float above the
    // ground or sink into it.
    EXPECT_NEAR(b.min.y, 0.0f, 1e-4f);
    // Width and length may exceed the stated size by a tenth: a width of 1.70 allows up to 1.87.
    EXPECT_LE(b.size().x, v.size.x * 1.1f);
    EXPECT_LE(b.size().z, v.size.z * 1.1f);
    EXPECT_LE(b.max.y, v.size.y + 0.25f);  // a light bar may sit on the roof
  }
}

// Changes the first match only. A text that is not found is recorded as a failure, because the
// case would otherwise run on unchanged, valid data.
std::string replace(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The raw text is needed, not parsed JSON, because the cases below edit it by exact spelling,
// spaces included.
std::string shipped_text() {
  std::ifstream in(kit::assets_dir() / "vehicles.json");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(StoreVehicles, ABadFileNamesItselfAndTheField) {
  const std::string good = shipped_text();
  nlohmann::json short_list = nlohmann::json::parse(good);
  // Index 14 is the last of the 15 vehicles; taking it away leaves a valid list that is one too
  // short.
  short_list["store_vehicles"].erase(14);
  const std::string fourteen = short_list.dump();
  struct Bad {
    std::string text;
    const char* message;
  };
  // Each case breaks one thing in otherwise good text, and the message must give the path to that
  // field. The index in the path follows from replace taking the first match: the first pickup in
  // the file is vehicle 2. Messages are matched in part, so the end of "must be from 0" is left
  // open.
  const Bad bad[] = {
      {"not json", "vehicles.json is not valid JSON: parse error at line 1, column 2"},
      {"{\"store_vehicles\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
       "vehicles.json is nested deeper than 64 levels"},
      {"{}", "vehicles.json: store_vehicles: missing"},
      {replace(good, "\"price\": 900", "\"price\": \"900\""),
       "vehicles.json: store_vehicles[1].price: must be a whole number"},
      {replace(good, "\"price\": 1500", "\"price\": -5"),
       "vehicles.json: store_vehicles[2].price: must be from 0"},
      {replace(good, "\"body\": \"#E94F37\"", "\"body\": \"red\""),
       "vehicles.json: store_vehicles[0].colors.body: must be a colour"},
      {replace(good, "\"shape\": \"pickup\"", "\"shape\": \"boat\""),
       "vehicles.json: store_vehicles[2].shape: unknown shape \"boat\""},
      {replace(good, "\"size\": [1.70, 1.40, 3.70]", "\"size\": [1.70, 1.40]"),
       "vehicles.json: store_vehicles[0].size: must be"},
      {replace(good, "\"mass\": 950, ", ""), "vehicles.json: store_vehicles[0].mass: missing"},
      {fourteen, "vehicles.json: store_vehicles: must hold 15 vehicles, found 14"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.message);
    try {
      kit::parse_store_vehicles(b.text, "vehicles.json");
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(b.message), std::string::npos) << e.what();
    }
  }
  // The unedited text must parse, which shows that the errors above came from the edits.
  EXPECT_EQ(kit::parse_store_vehicles(good, "vehicles.json").size(), 15u);
}

}  // namespace
