// The window build's runner. It opens the window once the game is installed (broken game
// data stops the game before any window), sizes and shows it from the settings, hooks the SDL
// devices, renders the sound clips, and runs the real-time loop (or lets the caller run fixed
// frames for scripts and screenshots).
#pragma once

#include <filesystem>
#include <memory>

namespace axle {
class AudioBackend;
class Engine;
class RenderSystem;
class SdlDevices;
}  // namespace axle

namespace app {

class WindowRunner {
 public:
  /// Adds the render system to engine, its window still hidden. Null, after one line on
  /// stderr saying why (no display) and pointing to --headless, when no window can be opened.
  static std::unique_ptr<WindowRunner> open(axle::Engine& engine);
  ~WindowRunner();
  /// The sound device's backend for the game's Audio system; null when there is no device.
  static std::unique_ptr<axle::AudioBackend> open_sound_device();

  /// Then: window size and fullscreen from the settings, devices,
  /// sound clips rendered for the mixer, and the window shown.
  /// measure_quality lets the frame time choose the render quality when the settings say
  /// "auto" (window.quality); without it "auto" keeps the game's look (medium).
  void start(axle::Engine& engine, bool measure_quality = true);
  /// Real-time frames (real frame times, paced by vsync or to 60 a second) until the game
  /// quits.
  void run(axle::Engine& engine);
  /// True once the display went away under the window (the run then ends at the next frame,
  /// its saves written).
  static bool display_lost();
  /// A PNG of the frame reached; throws std::runtime_error when it cannot be written.
  void screenshot(axle::Engine& engine, const std::filesystem::path& path);

 private:
  explicit WindowRunner(axle::RenderSystem& render);
  axle::RenderSystem& render_;
  std::unique_ptr<axle::SdlDevices> devices_;
};

}  // namespace app
