// The daily reward's saved state as a damaged or hand-edited store may hold it: the last
// claim's time text, the day claimed and the test offset, read by the calendar at some moment
// of the local clock. The input is "LastReward" and "DebugTime" (four bytes each), the hours
// the clock moves (two bytes, signed), then the time text. The calendar offers a day of its
// cycle or none, a claim records a time it reads back, and every line it logs is one line.
#include "content/game.h"
#include "fuzz.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/device/local_clock.h"
#include "state/DailyRewards.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quiet_log();
  fuzz::Bytes in(data, size);
  axle::Engine engine;
  content::install_game(engine, {});
  Prefs::SetInt(PrefKeys::LastReward, in.value<std::int32_t>());
  Prefs::SetInt(PrefKeys::DebugTime, in.value<std::int32_t>());
  const int hours = in.value<std::int16_t>();
  Prefs::SetString(PrefKeys::LastRewardTime, in.rest());
  if (auto* clock = engine.get<axle::LocalClock>()) clock->advance_hours(hours);

  axle::SceneObject& object = engine.create_object("DailyRewards");
  DailyRewards& calendar = object.add<DailyRewards>();
  calendar.rewards = {{"coins", 100, ""}, {"coins", 200, ""}, {"coins", 300, ""}, {"coins", 500, ""}};
  const int days = static_cast<int>(calendar.rewards.size());
  engine.run_frames(2);
  FUZZ_CHECK(calendar.availableReward >= 0 && calendar.availableReward <= days, std::to_string(calendar.availableReward));
  // (A saved day beyond the cycle is kept until the next day comes: the window clamps it.)

  const bool offered = calendar.availableReward > 0;
  calendar.ClaimPrize();
  if (offered) {
    FUZZ_CHECK(axle::DateTime::parse_round_trip(Prefs::GetString(PrefKeys::LastRewardTime)).has_value());
    FUZZ_CHECK(calendar.availableReward == 0, std::to_string(calendar.availableReward));
  }
  for (const auto& line : axle::log::lines()) FUZZ_CHECK(fuzz::one_line(line.text), line.text);
  engine.shut_down();
  return 0;
}
