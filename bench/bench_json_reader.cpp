// The JSON reader's time per megabyte on a long list of objects (a course's route, as a file
// of any size may hold one), at 1 MB, 10 MB and 50 MB. Each benchmark reads 50 MB a turn (the
// 1 MB document fifty times, the 10 MB one five times, the 50 MB one once), so each ratio
// against the 1 MB turn is the time per megabyte at that size over the time per megabyte at
// 1 MB: 1 for a reader linear in its text. A reader that walks back over what it has built
// (as nlohmann's parse does with a callback) grows with the size instead.
#include "platform/core/log.h"
#include "platform/json/json.h"
#include "ratio_main.h"

#include <cstddef>
#include <map>
#include <string>

namespace {

constexpr std::size_t kMB = std::size_t{1} << 20;
constexpr std::size_t kTurn = 50 * kMB;

// {"route": [{"at": [x, z], "kmh": v}, ...]}, the list growing to at least bytes.
std::string route_of(std::size_t bytes) {
  std::string text = R"({"title": "Long", "route": [)";
  for (int i = 0; text.size() < bytes; ++i) {
    if (i) text += ", ";
    text += R"({"at": [)" + std::to_string(i % 400 - 200) + ", " + std::to_string(i % 97) + R"(], "kmh": )" +
            std::to_string(20 + i % 60) + "}";
  }
  return text + "]}";
}

void Read(benchmark::State& state) {
  const std::size_t size = static_cast<std::size_t>(state.range(0)) * kMB;
  const std::string text = route_of(size);
  const std::size_t reads = kTurn / size;
  std::size_t waypoints = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < reads; ++i) {
      const nlohmann::json doc = axle::json::parse(text, "route.json");
      waypoints += doc["route"].size();
      benchmark::DoNotOptimize(waypoints);
    }
  }
  if (waypoints == 0) state.SkipWithError("nothing was read");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reads * text.size()));
  state.counters["waypoints"] = static_cast<double>(waypoints) / static_cast<double>(state.iterations() * reads);
}
BENCHMARK(Read)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  axle::log::set_console(false);
  // Near 1: the time per megabyte holds from a 1 MB document to a 50 MB one. (With the
  // library's parse and a depth callback it doubled with each doubling of the size.)
  const std::map<std::string, double> goals = {{"Read/10", 1.3}, {"Read/50", 1.3}};
  return bench::run_with_ratios(argc, argv, "Read/1", goals, 5);
}
