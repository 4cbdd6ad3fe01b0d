// Vibration counting, application-event hooks driven by the engine, and the installer.
#include "platform/device/device_services.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace axle {
namespace {

class DeviceServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::set_console(false);
    log::clear();
  }
};

TEST_F(DeviceServicesTest, VibrationCountsAndCallsTheBackend) {
  Vibration vibration;
  vibration.vibrate();
  EXPECT_EQ(vibration.count(), 1u);
  int rumbles = 0;
  vibration.set_backend([&] { ++rumbles; });
  vibration.vibrate();
  vibration.vibrate();
  EXPECT_EQ(vibration.count(), 3u);
  // Three calls were counted but only two reached the backend, because the first came before it
  // was set.
  EXPECT_EQ(rumbles, 2);
  // An exception from the backend must not reach the caller. It is logged, and the vibration still
  // counts.
  vibration.set_backend([] { throw std::runtime_error("controller unplugged"); });
  vibration.vibrate();
  EXPECT_EQ(vibration.count(), 4u);
  EXPECT_TRUE(log::contains("Vibration backend failed: controller unplugged"));
}

TEST_F(DeviceServicesTest, AppEventHooksRunInOrderFromTheEngine) {
  Engine engine;
  // The returned struct holds references to systems the engine owns. Keeping one of them after the
  // struct is gone is fine as long as the engine lives.
  AppEvents& events = install_device_services(engine).app_events;
  std::vector<std::string> seen;
  const auto p1 = events.add_pause_hook([&] { seen.push_back("pause 1"); });
  events.add_pause_hook([&] { seen.push_back("pause 2"); });
  events.add_resume_hook([&] { seen.push_back("resume"); });
  events.add_quit_hook([&] { seen.push_back("quit"); });
  // Zero is kept free to mean no hook, so removing it below does nothing and returns false.
  EXPECT_NE(p1, 0u);

  engine.set_application_paused(true);
  // Hooks follow changes of state, not calls, so repeating the same state must stay silent.
  engine.set_application_paused(true);  // no change, no call
  engine.set_application_paused(false);
  EXPECT_EQ(seen, (std::vector<std::string>{"pause 1", "pause 2", "resume"}));

  seen.clear();
  EXPECT_TRUE(events.remove_hook(p1));
  EXPECT_FALSE(events.remove_hook(p1));
  EXPECT_FALSE(events.remove_hook(0));
  engine.set_application_paused(true);
  engine.shut_down();
  engine.shut_down();  // quit hooks run once
  // Shutting down while paused runs the quit hook without a resume before it.
  EXPECT_EQ(seen, (std::vector<std::string>{"pause 2", "quit"}));
}

TEST_F(DeviceServicesTest, HooksMayChangeTheListWhileItRuns) {
  AppEvents events;
  Engine engine;
  std::vector<std::string> seen;
  // The first hook captures this variable by reference, so it sees the id assigned further down. A
  // capture by value would keep the 0.
  AppEvents::HookId second = 0;
  events.add_pause_hook([&] {
    seen.push_back("first");
    events.remove_hook(second);
    events.add_pause_hook([&] { seen.push_back("added"); });
  });
  second = events.add_pause_hook([&] { seen.push_back("second"); });
  const AppEvents::HookId self = events.add_pause_hook([&] {
    seen.push_back("self-removing");
    throw std::runtime_error("boom");
  });
  events.add_pause_hook([&] { seen.push_back("last"); });
  events.on_application_pause(engine, true);
  // A hook removed during a pass is skipped if its turn has not come, and one added during a pass
  // waits for the next. The exception is logged and the hook after it still runs.
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "self-removing", "last"}));
  EXPECT_TRUE(log::contains("Application event hook failed: boom"));

  seen.clear();
  events.remove_hook(self);
  events.on_application_pause(engine, true);
  // The first hook adds another one in this pass too, but only the one from the pass before
  // appears. Its repeated removal of the second hook finds nothing and does no harm.
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "last", "added"}));
}

TEST_F(DeviceServicesTest, InstallAddsTheFourServicesOnce) {
  Engine engine;
  const DateTime start = *DateTime::parse_round_trip("2026-01-01T08:00:00.0000000+01:00");
  // A start time given at installation selects the fixed clock. The engine's lookups by type must
  // then return the very objects in the struct.
  DeviceServices first = install_device_services(engine, {start});
  EXPECT_EQ(engine.get<LocalClock>(), &first.clock);
  EXPECT_EQ(engine.get<Vibration>(), &first.vibration);
  EXPECT_EQ(engine.get<Links>(), &first.links);
  EXPECT_EQ(engine.get<AppEvents>(), &first.app_events);
  EXPECT_TRUE(first.clock.is_fixed());
  EXPECT_EQ(first.clock.now(), start);

  // A second call hands back the systems already there. Its missing start time does not replace
  // the fixed clock.
  DeviceServices again = install_device_services(engine);
  EXPECT_EQ(&again.clock, &first.clock);
  EXPECT_EQ(&again.links, &first.links);

  Engine windowed;
  EXPECT_FALSE(install_device_services(windowed).clock.is_fixed());
}

}  // namespace
}  // namespace axle
