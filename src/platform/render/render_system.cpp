#include "platform/render/render_system.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/fx/fx.h"
#include "platform/input/input.h"
#include "platform/render/builtin_textures.h"
#include "platform/render/display_loss.h"
#include "platform/render/ui_renderer.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace axle {
namespace {

constexpr int kTrimAfterLoad = 90;
constexpr int kTrimEvery = 1800;

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// The window is declared first and so built first, which gives both renderers a GL context to
// create their objects in.
RenderSystem::RenderSystem(const WindowOptions& options)
    : window_(std::make_unique<Window>(options)),
      scene_(std::make_unique<SceneRenderer>()),
      ui_(std::make_unique<UiRenderer>()) {}

RenderSystem::~RenderSystem() {
  // GL objects go while their context is still there.
  ui_.reset();
  scene_.reset();
  window_.reset();
}

void RenderSystem::resized(Engine& engine) {
  size_ = window_->drawable_size();
  // Both keep the size: Fx for the cameras, Input for the canvases' scale and the pointer.
  if (Fx* fx = engine.get<Fx>()) fx->set_screen_size(Vec2(size_));
  if (Input* input = engine.get<Input>()) input->set_screen_size(Vec2(size_));
}

void RenderSystem::on_devices(Engine& engine) {
  frame_start_ = std::chrono::steady_clock::now();
  // A display that has gone away ends the run as closing the window does.
  if (display_lost()) {
    engine.quit();
    return;
  }
  if (size_.x == 0) resized(engine);
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        engine.quit();
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            engine.quit();
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            engine.set_application_paused(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            engine.set_application_paused(false);
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            resized(engine);
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) window_->toggle_fullscreen();
        break;
      default:
        break;
    }
    for (auto& l : listeners_) l(engine, e);
  }
}

void RenderSystem::draw(Engine& engine) {
  if (size_.x == 0) resized(engine);
  Fx* fx = engine.get<Fx>();
  if (!fx) {
    glViewport(0, 0, size_.x, size_.y);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ui_->draw(engine, scene_->cache(), size_);
    return;
  }
  // The particle shapes and skies every scene may name; a game that registered its own
  // pictures under these names keeps them.
  if (!fx->textures().contains(textures::kParticleSoft)) register_builtin_textures(fx->textures());
  // A menu's opaque backdrop over the whole screen: the world under it is not drawn at all.
  auto start = std::chrono::steady_clock::now();
  ui_->prepare(engine, size_);
  const bool hidden = ui_->covers_screen();
  timings_.ui = seconds_since(start);
  // Under a panel that lets the world stand still, the world's picture from when it came.
  const bool still = !hidden && ui_->world_still();
  const bool reuse = still && scene_->has_still(size_);
  if (!still) scene_->drop_still();
  start = std::chrono::steady_clock::now();
  if (!hidden && !reuse) scene_->collect(*fx, size_);
  timings_.scene_walk = seconds_since(start);
  start = std::chrono::steady_clock::now();
  timings_.world_hidden = hidden;
  timings_.world_still = still;
  if (hidden) {
    glViewport(0, 0, size_.x, size_.y);  // every pixel is the backdrop's: nothing to clear
  } else if (reuse) {
    scene_->draw_still();
  } else {
    scene_->submit(*fx);
    if (still) scene_->keep_still(size_);
  }
  timings_.submit = seconds_since(start);
  start = std::chrono::steady_clock::now();
  ui_->draw(engine, scene_->cache(), size_);
  timings_.ui += seconds_since(start);
}

void RenderSystem::on_render(Engine& engine) {
  if (display_lost()) return;  // nothing to draw on, and the run ends at the next frame
  draw(engine);
  // With vsync the swap waits for the screen: the frame's work is what came before, drawing
  // included (finished here, so that a driver that draws late is counted too).
  const bool waits = auto_quality && window_->vsync();
  if (waits) glFinish();
  const double work = seconds_since(frame_start_);
  const auto start = std::chrono::steady_clock::now();
  window_->swap();
  if (finish_after_swap) glFinish();
  timings_.swap = seconds_since(start);
  ++frames_drawn_;
  if (--trim_in_ <= 0) {
    scene_->trim();
#ifdef __GLIBC__
    // The scene before freed much in small pieces, which the allocator would keep.
    if (trim_after_load_) malloc_trim(0);
#endif
    trim_after_load_ = false;
    trim_in_ = kTrimEvery;
  }
  if (auto_quality) {
    // The whole frame, the game's part too: what the player waits for.
    const bool drawn = !timings_.world_hidden && !timings_.world_still;
    const RenderQuality next = chooser_.frame(quality_, waits ? work : seconds_since(frame_start_), drawn);
    if (next != quality_) set_quality(next);
  }
}

void RenderSystem::on_scene_unloading(Engine&, int) {
  scene_->mark();
  trim_in_ = kTrimAfterLoad;
  trim_after_load_ = true;
}

void RenderSystem::set_quality(RenderQuality quality) {
  quality_ = quality;
  SceneRenderOptions& o = scene_->options();
  o.samples = quality == RenderQuality::High ? 4 : 1;
  o.shadows = quality != RenderQuality::Low;
}

// Reads before any swap, since the back buffer's content is undefined after one. It counts no
// frame and gives the chooser no time, but does overwrite the drawing timings.
Picture RenderSystem::capture(Engine& engine) {
  draw(engine);
  glFinish();
  return read_framebuffer(size_.x, size_.y);
}

void RenderSystem::screenshot(Engine& engine, const std::filesystem::path& path) {
  // A failed write throws, so the notice below appears only for a saved file.
  write_png(capture(engine), path);
  log::notice("Screenshot: " + path.string());
}

}  // namespace axle
