// The player's options and keymap: each read and written through one place, damaged values
// read as their nearest step, keys that move in exchange, and the options' effects on the
// drive controls and on a recorded run.
#include "game_fixture.h"
#include "level_fixture.h"
#include "level/Replay.h"
#include "level/drive_controls.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/device/vibration.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/rect.h"
#include "state/Keymap.h"
#include "state/Options.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"

#include <cmath>
#include <set>

namespace {

using Options::Id;
using OptionsTest = GameTest;

TEST_F(OptionsTest, EachOptionHasItsOwnKeyAndAStepForEveryStoredValue) {
  std::set<std::string_view> keys;
  for (const Options::Option& o : Options::All()) {
    // The second member of the pair from insert is false when the key is already in the set, so
    // two options sharing a key fail here.
    EXPECT_TRUE(keys.insert(o.key).second) << o.key;
    // Addresses are compared, not contents: Of has to hand back the very entry that All walks
    // over, not an equal copy.
    EXPECT_EQ(&Options::Of(o.id), &o);
  }
  struct Case {
    Id id;
    bool is_float;
    float stored;
    int step;
    std::string text;
  };
  // Stored values that no step would write are included on purpose. Whole numbers outside the
  // range go to the end they overshot (7 reads as 1, -3 as 0), 0.44 goes down to the tenth below
  // it, step 4, and 9.0 stops at step 10. NaN is near no step at all and has to read as full
  // volume.
  const Case cases[] = {
      {Id::Captions, false, 1, 1, "ON"},           {Id::Captions, false, 7, 1, "ON"},  // damaged: the last step
      {Id::Steering, false, -3, 0, "BUTTONS"},     {Id::Steering, false, 2, 2, "TILT"},
      {Id::TextSize, false, 1, 1, "LARGE"},        {Id::MusicVolume, true, 0.44f, 4, "40 %"},
      {Id::MusicVolume, true, 9.0f, 10, "100 %"},  {Id::EngineVolume, true, std::nanf(""), 10, "100 %"},
      {Id::GameSpeed, false, 2, 2, "60 %"},
  };
  for (const Case& c : cases) {
    const std::string_view key = Options::Of(c.id).key;
    // The value is written straight through Prefs, in the type the option is kept in, because
    // SetStep would clamp it and the damaged cases would never reach Step.
    c.is_float ? Prefs::SetFloat(key, c.stored) : Prefs::SetInt(key, static_cast<int>(c.stored));
    EXPECT_EQ(Options::Step(c.id), c.step) << key << " " << c.stored;
    EXPECT_EQ(Options::StepText(c.id), c.text) << key;
  }
}

TEST_F(OptionsTest, AbsentKeysReadTheGamesDefaults) {
  EXPECT_EQ(Options::StepText(Id::Vibration), "ON");
  EXPECT_FLOAT_EQ(Options::MusicVolume(), 1.0f);
  EXPECT_FLOAT_EQ(Options::SteeringSensitivity(), 1.0f);
  EXPECT_FLOAT_EQ(Options::TextScale(), 1.0f);
  EXPECT_FLOAT_EQ(Options::MoreTimeFactor(), 1.0f);
  EXPECT_FLOAT_EQ(Options::GameSpeed(), 1.0f);
  EXPECT_FALSE(Options::AutoGas());
}

TEST_F(OptionsTest, ChangesAreStoredClampedAndTakeEffectAtOnce) {
  const int before = Options::Version();
  Options::SetStep(Id::MusicVolume, 3);
  EXPECT_FLOAT_EQ(Prefs::GetFloat(PrefKeys::MusicVolume), 0.3f);
  // No frame is run between the change and this check, so SetStep itself has to pass the volume on
  // to the audio group.
  EXPECT_FLOAT_EQ(engine.get<axle::Audio>()->group_volume(Options::kMusicGroup), 0.3f);
  Options::SetStep(Id::MusicVolume, 99);
  EXPECT_FLOAT_EQ(Prefs::GetFloat(PrefKeys::MusicVolume), 1.0f);
  // From the default 0, three calls go to 1, to 2 and back to 0.
  Options::Cycle(Id::OneHanded);
  Options::Cycle(Id::OneHanded);
  Options::Cycle(Id::OneHanded);
  EXPECT_EQ(Prefs::GetInt(PrefKeys::OneHanded), 0);  // round past RIGHT to OFF
  // Two SetStep calls and three Cycle calls make five, so each change raises the version by
  // exactly one, the clamped one included.
  EXPECT_EQ(Options::Version(), before + 5);
  // One-handed holds the gas for the player, whatever the auto-gas switch says.
  Options::SetStep(Id::OneHanded, 2);
  EXPECT_TRUE(Options::AutoGas());
}

TEST_F(OptionsTest, VibrationOffKeepsTheDeviceStill) {
  auto* device = engine.get<axle::Vibration>();
  ASSERT_NE(device, nullptr);
  // This call, made with the option at its default ON, is the one that counts. The second, after
  // the option is off, must leave the count at 1.
  Options::Vibrate();
  Options::SetStep(Id::Vibration, 0);
  Options::Vibrate();
  EXPECT_EQ(device->count(), 1u);
}

using KeymapTest = GameTest;

TEST_F(KeymapTest, AKeyTakenFromAnotherActionMovesInExchangeAndResetBringsTheBuiltInsBack) {
  using Keymap::Action;
  EXPECT_EQ(Keymap::Keys(Action::Gas), (std::vector<std::string>{"up", "w"}));
  std::optional<Keymap::Moved> moved;
  // The key is given as a capital and comes back as "w". Setting it replaces the brake's whole
  // list (down, s, space), and the gas, which had up and w, is left with the brake's former first
  // key, down, alone.
  ASSERT_TRUE(Keymap::SetKey(Action::Brake, "W", &moved));
  EXPECT_EQ(Keymap::Keys(Action::Brake), (std::vector<std::string>{"w"}));
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->other, Action::Gas);
  EXPECT_EQ(Keymap::Keys(Action::Gas), (std::vector<std::string>{"down"}));
  // No key is ever on two actions.
  std::set<std::string> all;
  for (const Keymap::Entry& e : Keymap::All())
    for (const std::string& k : Keymap::Keys(e.action)) EXPECT_TRUE(all.insert(k).second) << k;
  // The menus' own keys are refused and change nothing.
  for (const char* k : {"return", "Enter", "escape", "tab", ""}) EXPECT_FALSE(Keymap::SetKey(Action::Gear, k)) << k;
  EXPECT_EQ(Keymap::KeyText(Action::Gear), "R");

  // A controller button: the action that had it goes without one until it gets another.
  moved.reset();
  // Unlike a key, a button is not exchanged: the gas gets nothing back from steering, and its text
  // becomes a dash.
  ASSERT_TRUE(Keymap::SetPad(Action::Steering, "a", &moved));
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->other, Action::Gas);
  EXPECT_EQ(Keymap::Pad(Action::Gas), "");
  EXPECT_EQ(Keymap::PadText(Action::Gas), "-");
  ASSERT_TRUE(Keymap::SetPad(Action::Gas, "dpleft"));  // SDL's own spelling
  EXPECT_EQ(Keymap::PadText(Action::Gas), "D-PAD \u25C0");
  // The D-pad button just given to the gas was taken from Left, which is now the one without.
  EXPECT_EQ(Keymap::Pad(Action::Left), "");

  Keymap::Reset();
  for (const Keymap::Entry& e : Keymap::All()) {
    // Reset has to remove the stored bindings, not write the built-in ones over them.
    EXPECT_FALSE(Prefs::HasKey(PrefKeys::KeyBinding(e.name))) << e.name;
    // An entry's pad can be null, when the action has no built-in button, and that has to read as
    // an empty string.
    EXPECT_EQ(Keymap::Pad(e.action), e.pad ? e.pad : "") << e.name;
  }
  EXPECT_EQ(Keymap::Keys(Action::Brake), (std::vector<std::string>{"down", "s", "space"}));
}

TEST(ReplaySensitivity, IsKeptWithTheRunAndRefusedWhenItIsNoSensitivity) {
  level::Replay run;
  run.build = "axle test";
  run.data = "0-0";
  run.steering_sensitivity = 1.3f;
  std::string error;
  auto back = level::Replay::decode(run.encode(), &error);
  ASSERT_TRUE(back) << error;
  // The comparison is exact, not within a tolerance: 1.3 has no exact binary form, so the encoded
  // text must bring back the same float.
  EXPECT_EQ(back->steering_sensitivity, 1.3f);
  // Runs before the setting have no field, and were driven at 1.
  run.steering_sensitivity = 1.0f;
  const std::string plain = run.encode();
  EXPECT_EQ(plain.find("steering_sensitivity"), std::string::npos);
  std::string bad = plain;
  // The hexadecimal float is -1 times 2 to the power 0, so -1. The rest of the text is a run that
  // encode wrote, and the error has to name this field, so a refusal for some other reason does
  // not pass.
  bad.insert(bad.find("\"steps\""), "\"steering_sensitivity\":\"-0x1p+0\",");
  EXPECT_FALSE(level::Replay::decode(bad, &error));
  EXPECT_NE(error.find("steering_sensitivity"), std::string::npos) << error;
}

using OptionsDriveTest = LevelTest;

// The controls are looked up afresh on each call, so no pointer is kept from one start of a level
// to the next. A level must be running when this is called.
level::DriveHolds holds(axle::Engine& engine) {
  return engine.find("DriveControls")->get<level::DriveControls>()->holds();
}

TEST_F(OptionsDriveTest, ATapHoldsAControlUntilTheNextTapOrTheOtherSide) {
  start(1, 0, [] { Options::SetStep(Id::HoldToTap, 1); });
  click("DriveControls/Steering/Left");
  click("DriveControls/Pedals/Drive");
  // Half a second passes after the clicks have ended, so what is still held is held by the tap and
  // not by a finger.
  run(0.5);
  EXPECT_TRUE(holds(engine).left);
  EXPECT_TRUE(holds(engine).gas);
  // Held by a tap, it looks held.
  EXPECT_FLOAT_EQ(find("DriveControls/Steering/Left")->transform().local_scale().x,
                  level::DriveControls::kSteerButton.held);
  // The other side lets the first go; the brake lets the gas go.
  click("DriveControls/Steering/Right");
  click("DriveControls/Pedals/Brake");
  EXPECT_FALSE(holds(engine).left);
  EXPECT_TRUE(holds(engine).right);
  EXPECT_FALSE(holds(engine).gas);
  EXPECT_TRUE(holds(engine).brake);
  // A second tap on the same control lets it go, which leaves nothing held.
  click("DriveControls/Steering/Right");
  click("DriveControls/Pedals/Brake");
  const level::DriveHolds h = holds(engine);
  EXPECT_FALSE(h.left || h.right || h.gas || h.brake);
}

TEST_F(OptionsDriveTest, OneHandedPutsEveryControlOnOneSideAndHoldsTheGas) {
  for (int side : {1, 2}) {
    start(1, 0, [side] { Options::SetStep(Id::OneHanded, side); });
    EXPECT_FALSE(active("DriveControls/Pedals/Drive"));
    const float half = engine.get<axle::Input>()->screen_size().x * 0.5f;
    for (const char* path : {"DriveControls/Steering/Left", "DriveControls/Steering/Right", "DriveControls/Pedals/Brake",
                             "DriveControls/Pedals/Gear"}) {
      const axle::ScreenRect r = find(path)->get<axle::UiRect>()->screen_rect();
      // Side 1 is the left half and side 2 the right. The whole rectangle has to be within the
      // half, though its edge may touch the middle.
      EXPECT_TRUE(side == 1 ? r.max.x <= half : r.min.x >= half) << path << " on side " << side;
    }
    EXPECT_TRUE(holds(engine).gas);
    // Press and release are used in place of a click so that the brake is still down while the
    // holds are read: braking has to suspend the automatic gas.
    press("DriveControls/Pedals/Brake");
    EXPECT_FALSE(holds(engine).gas);
    // Let go before the loop starts the level again for the other side, so that pass does not
    // begin with the brake pressed.
    release("DriveControls/Pedals/Brake");
  }
}

}  // namespace
