// Adding the device services to an engine.
#include "platform/device/device_services.h"

#include "platform/core/engine.h"

namespace axle {
namespace {

template <class T, class Make>
T& ensure(Engine& engine, Make make) {
  if (T* existing = engine.get<T>()) return *existing;
  return engine.add_system(make());
}

}  // namespace

DeviceServices install_device_services(Engine& engine, const DeviceOptions& options) {
  LocalClock& clock = ensure<LocalClock>(engine, [&] {
    return options.fixed_clock ? LocalClock::fixed(*options.fixed_clock) : LocalClock::system();
  });
  Vibration& vibration = ensure<Vibration>(engine, [] { return std::make_unique<Vibration>(); });
  Links& links = ensure<Links>(engine, [] { return std::make_unique<Links>(); });
  AppEvents& app_events = ensure<AppEvents>(engine, [] { return std::make_unique<AppEvents>(); });
  return {clock, vibration, links, app_events};
}

}  // namespace axle
