// The window the render benches draw into: 1280 x 720, hidden, no vsync, every frame waited
// for after its swap so the time of a frame is the time of its picture.
#pragma once

#include "platform/core/engine.h"
#include "platform/render/render_system.h"

#include <benchmark/benchmark.h>

#include <exception>
#include <memory>

namespace bench {

/// The render system on that window; null, the benchmark skipped with the reason, when no
/// window opens.
inline axle::RenderSystem* add_window(axle::Engine& engine, benchmark::State& state) {
  axle::WindowOptions options;
  options.width = 1280;
  options.height = 720;
  options.hidden = true;
  options.vsync = false;
  try {
    axle::RenderSystem& render = engine.add_system(std::make_unique<axle::RenderSystem>(options));
    render.finish_after_swap = true;
    return &render;
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return nullptr;
  }
}

}  // namespace bench
