// One call that gives an engine its device services: the local clock, vibration, links and
// application events. The runners call it once at start-up.
#pragma once

#include "platform/device/app_events.h"
#include "platform/device/date_time.h"
#include "platform/device/links.h"
#include "platform/device/local_clock.h"
#include "platform/device/vibration.h"

#include <filesystem>
#include <optional>

namespace axle {

class Engine;

struct DeviceOptions {
  /// Set: a fixed clock starting at this moment (tests). Empty: the device's clock, or the
  /// frame clock below.
  std::optional<DateTime> fixed_clock;
  /// Without a fixed clock: a clock that follows the engine's frames from the device's time
  /// now (scripted runs) instead of the device's clock.
  bool frame_clock = false;
  /// Where the frame clock keeps its reading between runs (nowhere when empty).
  std::filesystem::path clock_file;
  /// The frame clock goes on from clock_file's reading but stores none there.
  bool clock_file_read_only = false;
};

struct DeviceServices {
  LocalClock& clock;
  Vibration& vibration;
  Links& links;
  AppEvents& app_events;
};

/// Adds whichever of the four systems the engine does not have yet and returns all four; a
/// second call adds nothing and returns the same ones (its options are then ignored).
DeviceServices install_device_services(Engine& engine, const DeviceOptions& options = {});

}  // namespace axle
