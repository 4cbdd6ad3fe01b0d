// Adding the device services to an engine.
#include "platform/device/device_services.h"

#include "platform/core/engine.h"

namespace axle {
namespace {

// make runs only when the engine has no T yet, which is why a second install never looks at its
// options.
template <class T, class Make>
T& ensure(Engine& engine, Make make) {
  if (T* existing = engine.get<T>()) return *existing;
  return engine.add_system(make());
}

}  // namespace

DeviceServices install_device_services(Engine& engine, const DeviceOptions& options) {
  // A fixed clock wins over frame_clock, and the system clock is the fallback.
  LocalClock& clock = ensure<LocalClock>(engine, [&] {
    if (options.fixed_clock) return LocalClock::fixed(*options.fixed_clock);
    if (!options.frame_clock) return LocalClock::system();
    auto frames = LocalClock::following_frames(DateTime::now_local());
    // Done before the engine receives the clock, so a stored reading already replaces the device's
    // time when the clock is added. The read-only option is inverted into store_back.
    if (!options.clock_file.empty()) frames->keep_reading_in(options.clock_file, !options.clock_file_read_only);
    return frames;
  });
  Vibration& vibration = ensure<Vibration>(engine, [] { return std::make_unique<Vibration>(); });
  Links& links = ensure<Links>(engine, [] { return std::make_unique<Links>(); });
  AppEvents& app_events = ensure<AppEvents>(engine, [] { return std::make_unique<AppEvents>(); });
  return {clock, vibration, links, app_events};
}

}  // namespace axle
