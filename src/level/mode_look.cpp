#include "level/mode_look.h"

#include "level/course_builder.h"
#include "platform/fx/texture.h"
#include "state/LevelModes.h"

namespace level {
namespace {

using axle::rgb;

// Day light and fog are the standard day's (docs/look.md) unless a country has its own haze;
// after dark, the night's. Grass under a warm lamp turns toward yellow: the dark countries'
// grass is deeper and greyer, so a lamp's pool on it reads as lit grass, not lime.
const ModeLook kLooks[] = {
    {.name = "plain", .ground = kGrass, .road = kAsphalt, .backdrop = Backdrop::Plain,
     .ambient_day = rgb(0x8A9AB0), .ambient_night = rgb(0x2A3350), .fog_day = rgb(0xC4DCEA),
     .fog_night = rgb(0x0B1226), .fog_start_day = 60.0f, .fog_end_day = 320.0f, .fog_start_night = 25.0f,
     .fog_end_night = 170.0f},
    {.name = "town", .ground = rgb(0x3F6A43), .road = rgb(0x35383E), .backdrop = Backdrop::Town,
     .ambient_day = rgb(0x8A9AB0), .ambient_night = rgb(0x2E3756), .fog_day = rgb(0xC4DCEA),
     .fog_night = rgb(0x101A33), .fog_start_day = 60.0f, .fog_end_day = 320.0f, .fog_start_night = 30.0f,
     .fog_end_night = 190.0f, .lamp_intensity = 1.3f},
    // A storm: low cloud, rain haze closing in, the wet road darker than dry.
    {.name = "storm", .ground = rgb(0x3A5A40), .road = rgb(0x25272B), .wet = true, .backdrop = Backdrop::Forest,
     .ambient_day = rgb(0x6E7A8A), .ambient_night = rgb(0x3A465C), .fog_day = rgb(0x56606C),
     .fog_night = rgb(0x1E2633), .fog_start_day = 20.0f, .fog_end_day = 150.0f, .fog_start_night = 14.0f,
     .fog_end_night = 110.0f, .sky_night = axle::textures::kSkyStorm, .lamp_intensity = 1.2f},
    // A desert: sand to a warm haze.
    {.name = "desert", .ground = rgb(0xD8B878), .road = rgb(0x45474B), .backdrop = Backdrop::Desert,
     .ambient_day = rgb(0x9AA2AE), .ambient_night = rgb(0x2A3350), .fog_day = rgb(0xE6D6B4),
     .fog_night = rgb(0x0B1226), .fog_start_day = 70.0f, .fog_end_day = 340.0f, .fog_start_night = 25.0f,
     .fog_end_night = 170.0f},
};

}  // namespace

const ModeLook& look_named(std::string_view name) {
  for (const ModeLook& look : kLooks)
    if (look.name == name) return look;
  return kLooks[0];
}

const ModeLook& look_of(int content_index) {
  const LevelModes::LevelMode* mode = LevelModes::BySelectedMode(content_index);
  return look_named(mode ? mode->scenery : std::string_view());
}

}  // namespace level
