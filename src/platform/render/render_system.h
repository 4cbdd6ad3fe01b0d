// The window build's system: it owns the window and the renderer, reads the window's events at
// the start of each frame (closing, focus, resizing, F11 for fullscreen, and whatever the input
// feed wants) and draws the frame at its end: the 3D scene, then the UI. It only reads the
// scene; headless runs never have one.
//
// Add it before the game's other systems so that its events reach them in the same frame:
//   auto& render = engine.add_system(std::make_unique<RenderSystem>(window_options));
#pragma once

#include "platform/core/system.h"
#include "platform/render/quality_chooser.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/screenshot.h"
#include "platform/render/window.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

union SDL_Event;

namespace axle {

class Engine;
class UiRenderer;

/// Seconds spent in each step of the last frame drawn.
struct FrameTimings {
  double scene_walk = 0.0;
  double submit = 0.0;
  double ui = 0.0;
  double swap = 0.0;
  /// An opaque panel over the whole screen hid the 3D world, which was not drawn.
  bool world_hidden = false;
  /// A panel over the whole screen let the world stand still: it was shown as it was drawn
  /// when the panel came (and drawn then).
  bool world_still = false;
};

class RenderSystem final : public System {
 public:
  /// Opens the window (throws DisplayError when it cannot) and compiles the shaders.
  explicit RenderSystem(const WindowOptions& options = {});
  ~RenderSystem() override;

  Window& window() { return *window_; }
  SceneRenderer& scene_renderer() { return *scene_; }
  UiRenderer& ui_renderer() { return *ui_; }
  const FrameTimings& timings() const { return timings_; }
  std::uint64_t frames_drawn() const { return frames_drawn_; }

  /// Called with every SDL event, in order, before the frame's systems run (input feeds).
  using EventListener = std::function<void(Engine&, const SDL_Event&)>;
  void add_event_listener(EventListener listener) { listeners_.push_back(std::move(listener)); }

  /// Glass-to-glass: wait for the swap to finish (benchmarks; the game lets the GPU run on).
  bool finish_after_swap = false;

  RenderQuality quality() const { return quality_; }
  void set_quality(RenderQuality quality);
  /// Let the measured time of whole frames choose the quality (QualityChooser). Only for play
  /// on the real clock: a run of counted frames or a script must draw one quality throughout.
  bool auto_quality = false;

  /// Draws what the scene holds now (the state the last frame showed) and reads it back.
  Picture capture(Engine& engine);
  /// capture() into a PNG; throws std::runtime_error when the file cannot be written.
  void screenshot(Engine& engine, const std::filesystem::path& path);

  /// Tell Fx and Input the window's drawable size now (the first frame does it otherwise).
  void sync_size(Engine& engine) { resized(engine); }

  void on_devices(Engine& engine) override;
  void on_render(Engine& engine) override;
  void on_scene_unloading(Engine& engine, int build_index) override;

 private:
  void draw(Engine& engine);
  void resized(Engine& engine);

  std::unique_ptr<Window> window_;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<UiRenderer> ui_;
  std::vector<EventListener> listeners_;
  glm::ivec2 size_{0, 0};
  FrameTimings timings_;
  std::chrono::steady_clock::time_point frame_start_{};
  std::uint64_t frames_drawn_ = 0;
  // Frames until what is not drawn any more is freed: a while after each scene load (the new
  // scene has made what it draws by then), and every half minute.
  int trim_in_ = 0;
  bool trim_after_load_ = false;
  RenderQuality quality_ = RenderQuality::Medium;
  QualityChooser chooser_;
};

}  // namespace axle
