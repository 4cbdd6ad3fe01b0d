// How a mode's country looks from the driving seat: the ground, the road, the light, the fog
// and the scenery beside the road, so that a glance tells career's grass plain from the lit
// town at night, the storm in the rain and the timer's desert. A mode names its look by word
// (LevelModes::LevelMode::scenery); the course builder dresses the course with it and the
// display hands its light and fog to the renderer.
#pragma once

#include "platform/core/color.h"

#include <string_view>

namespace level {

/// What stands beside the road.
enum class Backdrop {
  Plain,   // broad-leaved trees on grass
  Town,    // houses with lit windows, street by street
  Forest,  // dark pines and rocks, bent by the storm
  Desert,  // cacti, boulders and far mesas on sand
};

struct ModeLook {
  std::string_view name;
  axle::Color ground;
  axle::Color road;
  /// The wet sheen of the road under lamps and headlights (rain), or none.
  bool wet = false;
  Backdrop backdrop = Backdrop::Plain;
  /// Light and fog while the sun shines, and after dark (the display switches the sun).
  axle::Color ambient_day, ambient_night;
  axle::Color fog_day, fog_night;
  float fog_start_day, fog_end_day, fog_start_night, fog_end_night;
  /// The sky picture after dark, when not the standard night's.
  std::string_view sky_night = {};
  /// The course's lamps, times their standard brightness.
  float lamp_intensity = 1.6f;
};

/// The look a word names ("plain", "town", "storm", "desert"); the plain one for any other.
const ModeLook& look_named(std::string_view name);
/// The look of a level-content index's mode (0 timer, 1 career, 2 night, 3 rain).
const ModeLook& look_of(int content_index);

}  // namespace level
