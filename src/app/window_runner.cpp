/*
 * Opens the window hidden and starts the devices and sound clips around it, then drives the engine
 * in real time until it asks to quit. Calls go in the order open, start, then run or caller-driven
 * frames. The engine owns the render system and this runner keeps only a reference, so the engine
 * must outlive it. Opening failures end as a null pointer and a line on stderr instead of an
 * exception.
 */
#include "app/window_runner.h"

#include "platform/audio/audio.h"
#include "platform/audio/synth.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/display_loss.h"
#include "platform/render/render_system.h"
#include "platform/render/sdl_devices.h"
#include "platform/render/sdl_mixer_backend.h"
#include "platform/settings/settings.h"

#include <SDL.h>

#include <iostream>

namespace app {

std::unique_ptr<WindowRunner> WindowRunner::open(axle::Engine& engine) {
  axle::WindowOptions options;
  options.hidden = true;  // shown once the settings have sized it
  try {
    axle::RenderSystem& render = engine.add_system(std::make_unique<axle::RenderSystem>(options));
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<WindowRunner>(new WindowRunner(render));
  } catch (const axle::DisplayError& e) {
    std::cerr << "axle: " << axle::log::one_line(e.what()) << "\n";
  } catch (const std::exception& e) {
    std::cerr << "axle: cannot start the renderer: " << axle::log::one_line(e.what()) << "\n";
  }
  return nullptr;
}

WindowRunner::WindowRunner(axle::RenderSystem& render) : render_(render) {}

std::unique_ptr<axle::AudioBackend> WindowRunner::open_sound_device() { return axle::MixerBackend::open(); }
// Defined here because SdlDevices is only forward declared in the header, and destroying devices_
// needs the full type.
WindowRunner::~WindowRunner() = default;

void WindowRunner::start(axle::Engine& engine, bool measure_quality) {
  axle::Window& window = render_.window();
  if (const axle::Settings* settings = engine.get<axle::Settings>()) {
    // The same keys and defaults (1280 by 720) lay out the UI in install_game; change both
    // together.
    window.set_size(settings->get_int("window.width", 1280), settings->get_int("window.height", 720));
    if (settings->get_bool("window.fullscreen", false)) window.set_fullscreen(true);
    // "auto" (the default) lets the frame time choose; the others fix the quality.
    const std::string quality = settings->get_string("window.quality", "auto");
    // Any other value, such as "medium", turns the automatic choice off and leaves the current
    // quality alone.
    render_.auto_quality = quality == "auto" && measure_quality;
    if (quality == "high") render_.set_quality(axle::RenderQuality::High);
    if (quality == "low") render_.set_quality(axle::RenderQuality::Low);
  }
  devices_ = std::make_unique<axle::SdlDevices>(engine, render_);
  // Render every clip now rather than at its first play, in the middle of a scene.
  if (axle::Audio* audio = engine.get<axle::Audio>()) {
    // Only the mixer backend has clips to prepare; any other backend skips this. Clips are looked
    // up by name so that the instance Audio holds is the one prepared.
    if (auto* mixer = dynamic_cast<axle::MixerBackend*>(&audio->backend())) {
      for (const axle::AudioClip& clip : axle::game_clips()) {
        if (const axle::AudioClip* registered = audio->find_clip(clip.name)) mixer->mixer().prepare(*registered);
      }
    }
  }
  window.show();
  // Comes last, since the sizing, fullscreen and show calls above can each change the window's
  // real size.
  render_.sync_size(engine);
}

void WindowRunner::run(axle::Engine& engine) {
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  const auto seconds = [frequency] { return static_cast<double>(SDL_GetPerformanceCounter()) / frequency; };
  axle::FrameClock clock(seconds());
  while (!engine.quit_requested()) {
    const Uint64 now = SDL_GetPerformanceCounter();
    // now is read before the frame, so the frame's own work counts in spent: after 4 ms of a 16.7
    // ms target the delay is 12 ms, the fraction dropped. While paused the target is 0.1 s, about
    // ten frames a second.
    engine.run_frame(clock.tick(static_cast<double>(now) / frequency));
    // Without vsync (or in the background, where a hidden window swaps at once) hold the
    // loop to about 60 frames a second rather than spin.
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
    const double target = engine.application_paused() ? 0.1 : 1.0 / 60.0;
    if ((!render_.window().vsync() || engine.application_paused()) && spent < target)
      SDL_Delay(static_cast<Uint32>((target - spent) * 1000.0));
  }
}

bool WindowRunner::display_lost() { return axle::display_lost(); }

void WindowRunner::screenshot(axle::Engine& engine, const std::filesystem::path& path) {
  render_.screenshot(engine, path);
}

}  // namespace app
