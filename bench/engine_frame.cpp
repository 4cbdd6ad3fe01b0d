// The engine's overhead per frame: one headless frame with 1,000 scene objects, each with a
// trivial update, against a bare loop making the same 1,000 virtual calls.
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "ratio_main.h"

#include <memory>
#include <vector>

namespace {

constexpr int kObjects = 1000;

struct Counter : axle::Behaviour {
  long long ticks = 0;
  void update() override { ++ticks; }
};

// The same work without an engine: objects in a vector, one virtual call each.
struct BareUpdatable {
  virtual ~BareUpdatable() = default;
  virtual void update() = 0;
};
struct BareCounter final : BareUpdatable {
  long long ticks = 0;
  void update() override { ++ticks; }
};

void BareLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<BareUpdatable>> objects;
  for (int i = 0; i < kObjects; ++i) objects.push_back(std::make_unique<BareCounter>());
  for (auto _ : state) {
    for (auto& o : objects) o->update();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BareLoop);

void EngineFrame(benchmark::State& state) {
  axle::log::set_console(false);
  axle::Engine engine;
  for (int i = 0; i < kObjects; ++i) engine.create_object("Object").add<Counter>();
  engine.run_frame(axle::kHeadlessFrame);  // starts
  for (auto _ : state) {
    engine.run_frame(axle::kHeadlessFrame);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(EngineFrame);

}  // namespace

int main(int argc, char** argv) { return bench::run_with_ratios(argc, argv, "BareLoop"); }
