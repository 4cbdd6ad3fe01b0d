// Frames per second of the window build at 1280 x 720 and 1920 x 1080: the demo course
// (about 300 lit meshes, the sun's shadows, lamps) under a menu-like UI of 50 elements. Each
// frame is split into the scene walk, the draw submission, the UI and the swap (which waits
// for the picture to be finished, so it carries the rasterising). Mesa's shader cache is
// warmed before anything is timed. Run it under xvfb-run in a Release build:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/h-render-rel/bench/bench_render_frame
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/demo_scene.h"
#include "platform/render/render_system.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/palette.h"
#include "platform/ui/rect.h"
#include "platform/ui/ui_system.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// 50 UI elements: a top bar with a coin counter, and a grid of 16 buttons with labels, as
// the store or the level selection has them.
void build_ui(axle::Engine& engine) {
  using namespace axle;
  UiSystem::install(engine);
  SceneObject& root = engine.create_object("Canvas");
  root.add<Canvas>();
  const auto rect = [&](SceneObject& parent, const char* name, float x, float y, float w, float h) -> SceneObject& {
    SceneObject& o = engine.create_object(name, &parent);
    o.add<UiRect>().place(Vec2(0.0f), Vec2(0.0f), Vec2(x, y), Vec2(w, h));
    return o;
  };
  SceneObject& bar = rect(root, "Bar", 0, 0, 1280, 90);
  bar.add<Image>(Color(palette::kPanel.r, palette::kPanel.g, palette::kPanel.b, 0.9f));
  rect(bar, "Coin", 1000, 20, 50, 50).add<Image>(palette::kAmber);
  Text& coins = rect(bar, "Coins", 1060, 15, 200, 60).add<Text>("12 450");
  coins.font = "bold";
  coins.font_size = 44;
  coins.color = palette::kText;
  Text& title = rect(bar, "Title", 30, 15, 600, 60).add<Text>("Choose a level");
  title.font_size = 44;
  title.color = palette::kText;
  title.alignment = TextAlign::Left;
  for (int i = 0; i < 15; ++i) {
    SceneObject& b = rect(root, "Level", 120.0f + static_cast<float>(i % 5) * 215.0f,
                          150.0f + static_cast<float>(i / 5) * 180.0f, 180, 140);
    b.add<Image>(i < 6 ? palette::kGreen : palette::kDisabled);
    b.add<Button>();
    Text& label = rect(b, "Label", 0, 0, 180, 140).add<Text>(std::to_string(i + 1));
    label.font = "bold";
    label.font_size = 56;
    label.color = palette::kText;
  }
  // 4 + 15 x 3 = 49 so far, and the canvas itself: 50.
}

struct Totals {
  double walk = 0, submit = 0, ui = 0, swap = 0;
};

void RenderFrame(benchmark::State& state) {
  axle::log::set_console(false);
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  axle::Engine engine;
  axle::WindowOptions options;
  options.width = width;
  options.height = height;
  options.hidden = true;
  options.vsync = false;
  axle::RenderSystem* render = nullptr;
  try {
    render = &engine.add_system(std::make_unique<axle::RenderSystem>(options));
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  render->finish_after_swap = true;
  engine.emplace_system<axle::Fx>();
  const axle::demo::DemoScene scene = axle::demo::build_demo_scene(engine);
  build_ui(engine);
  // Warm up: shaders compiled (and in Mesa's cache), meshes and texts uploaded.
  engine.run_frames(30);

  Totals t;
  for (auto _ : state) {
    engine.run_frame(axle::kHeadlessFrame);
    const axle::FrameTimings& f = render->timings();
    t.walk += f.scene_walk;
    t.submit += f.submit;
    t.ui += f.ui;
    t.swap += f.swap;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
  state.counters["walk_ms"] = 1e3 * t.walk / n;
  state.counters["submit_ms"] = 1e3 * t.submit / n;
  state.counters["ui_ms"] = 1e3 * t.ui / n;
  state.counters["swap_ms"] = 1e3 * t.swap / n;
  state.counters["meshes"] = scene.meshes;
  state.counters["drawn"] = render->scene_renderer().stats().meshes_drawn;
}
BENCHMARK(RenderFrame)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// Wall-clock ratios (the rasteriser's threads make CPU time meaningless here) against the
// smaller size, with the split of each frame.
class FrameReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Iteration && r.iterations > 0 && !r.error_occurred) rows_[r.benchmark_name()] = r;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void print_ratios(const std::string& baseline) const {
    auto base = rows_.find(baseline);
    if (base == rows_.end()) return;
    const auto c = [](const Run& r, const char* k) { return r.counters.at(k).value; };
    std::printf("\nPer frame (ms) and against %s:\n", baseline.c_str());
    std::printf("  %-22s %8s %8s %8s %8s %8s %8s\n", "", "frame", "walk", "submit", "ui", "swap", "ratio");
    for (const auto& [name, r] : rows_) {
      const double frame = r.GetAdjustedRealTime();
      const std::string size = name.substr(0, name.find("/min_time"));
      std::printf("  %-22s %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f\n", size.c_str(), frame, c(r, "walk_ms"),
                  c(r, "submit_ms"), c(r, "ui_ms"), c(r, "swap_ms"), frame / base->second.GetAdjustedRealTime());
    }
  }

 private:
  std::map<std::string, Run> rows_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  FrameReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratios("RenderFrame/1280/720/min_time:3.000/real_time");
  benchmark::Shutdown();
  return 0;
}
