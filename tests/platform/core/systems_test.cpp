// Systems take part in the frame by phase: each one's hooks run at their phase's place in the
// frame, whatever order the systems were added in.
#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace axle {
namespace {

using Events = std::vector<std::string>;

// One system per phase; each notes only its own phase's hook.
struct PhaseProbe : System {
  PhaseProbe(Events& events, std::string phase) : events(events), phase(std::move(phase)) {}
  void note(const char* hook) {
    if (phase == hook) events.push_back(hook);
  }
  void on_devices(Engine&) override { note("devices"); }
  void on_input(Engine&) override { note("input"); }
  void on_ui(Engine&) override { note("ui"); }
  void on_services(Engine&) override { note("services"); }
  void on_fixed_step(Engine&, double) override { note("fixed_step"); }
  void on_tween(Engine&) override { note("tween"); }
  void on_animate(Engine&) override { note("animate"); }
  void on_late(Engine&) override { note("late"); }
  void on_render(Engine&) override { note("render"); }
  Events& events;
  std::string phase;
};

struct HookProbe : Behaviour {
  explicit HookProbe(Events& events) : events(events) {}
  void start() override { events.push_back("start"); }
  void fixed_update() override { events.push_back("fixed_update"); }
  void update() override { events.push_back("update"); }
  void late_update() override { events.push_back("late_update"); }
  Events& events;
};

TEST(CoreSystems, RunInTheirPhasesWhateverTheOrderTheyWereAddedIn) {
  Events events;
  Engine engine;
  for (const char* phase : {"render", "late", "animate", "tween", "fixed_step", "services", "ui", "input", "devices"})
    engine.add_system(std::make_unique<PhaseProbe>(events, phase));
  engine.create_object("O").add<HookProbe>(events);
  engine.run_frame(kFixedStep);  // one fixed step
  EXPECT_EQ(events, (Events{"devices", "input", "ui", "services", "start", "fixed_update", "fixed_step", "update",
                            "tween", "animate", "late_update", "late", "render"}));
}

}  // namespace
}  // namespace axle
