// The engine's overhead per frame: one headless frame with 1,000 scene objects whose behaviours
// are of four types in a shuffled order, against a bare loop making the same 1,000 virtual
// calls over the same four types in the same order. The goal: the engine at most 1.15x the
// bare loop (what it adds is its frame bookkeeping, not a slower call).
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "ratio_main.h"

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

// Not in an anonymous namespace and nothing final: with the whole hierarchy in sight the
// compiler turns the bare loop's calls into direct ones (or removes them), and the baseline
// stops doing what the engine does. Every call adds to its object's count, and the counts are
// checked after the run.
namespace engine_frame_bench {

constexpr int kObjects = 1000;
constexpr int kTypes = 4;
constexpr double kGoal = 1.15;

// The type of each object, shuffled with a fixed seed so both loops see the same sequence.
std::vector<int> shuffled_types() {
  std::vector<int> types(kObjects);
  for (int i = 0; i < kObjects; ++i) types[i] = i % kTypes;
  std::shuffle(types.begin(), types.end(), std::mt19937(7));
  return types;
}

long long expected_per_frame() {
  long long sum = 0;
  for (int t : shuffled_types()) sum += t + 1;
  return sum;
}

struct BareUpdatable {
  virtual ~BareUpdatable() = default;
  virtual void update() = 0;
  long long ticks = 0;
};
template <int K>
struct BareTick : BareUpdatable {
  void update() override { ticks += K; }
};

struct Counted : axle::Behaviour {
  long long ticks = 0;
};
template <int K>
struct Tick : Counted {
  void update() override { ticks += K; }
};

template <class Make>
void make_all(Make&& make) {
  for (int t : shuffled_types()) {
    switch (t) {
      case 0: make.template operator()<1>(); break;
      case 1: make.template operator()<2>(); break;
      case 2: make.template operator()<3>(); break;
      default: make.template operator()<4>(); break;
    }
  }
}

// Every iteration must have made every call; a baseline the compiler emptied fails here.
void check_total(benchmark::State& state, long long total) {
  if (total != static_cast<long long>(state.iterations()) * expected_per_frame())
    state.SkipWithError("calls were optimised away");
}

void VirtualCalls(benchmark::State& state) {
  std::vector<std::unique_ptr<BareUpdatable>> objects;
  make_all([&]<int K>() { objects.push_back(std::make_unique<BareTick<K>>()); });
  for (auto _ : state) {
    for (auto& o : objects) o->update();
    benchmark::ClobberMemory();
  }
  long long total = 0;
  for (const auto& o : objects) total += o->ticks;
  check_total(state, total);
}
BENCHMARK(VirtualCalls);

void EngineFrame(benchmark::State& state) {
  axle::log::set_console(false);
  axle::Engine engine;
  std::vector<Counted*> counted;
  make_all([&]<int K>() { counted.push_back(&engine.create_object("Object").add<Tick<K>>()); });
  engine.run_frame(axle::kHeadlessFrame);  // starts, and the first updates
  for (Counted* c : counted) c->ticks = 0;
  for (auto _ : state) {
    engine.run_frame(axle::kHeadlessFrame);
    benchmark::ClobberMemory();
  }
  long long total = 0;
  for (const Counted* c : counted) total += c->ticks;
  check_total(state, total);
}
BENCHMARK(EngineFrame);

}  // namespace engine_frame_bench

int main(int argc, char** argv) {
  return bench::run_with_ratios(argc, argv, "VirtualCalls", {{"EngineFrame", engine_frame_bench::kGoal}}, 20);
}
