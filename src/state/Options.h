// The player's own way to play: every option of the settings' pages (controls, seeing,
// hearing and feeling, time) is one preference key, read and written here and nowhere else,
// with what its row on the settings' pages shows. Effects ask here ("captions on?") rather
// than read a key, so an option's meaning and its default live in one place.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace Options {

enum class Id {
  // Controls
  Steering,
  SteeringSensitivity,
  OneHanded,
  AutoGas,
  HoldToTap,
  // Seeing
  TextSize,
  HighContrast,
  ColourSafe,
  ReducedMotion,
  // Hearing and feeling
  MusicVolume,
  EffectsVolume,
  EngineVolume,
  Captions,
  Vibration,
  // Time
  MoreTime,
  GameSpeed,
};
inline constexpr int kCount = static_cast<int>(Id::GameSpeed) + 1;

enum class Kind {
  Switch,  // off or on, an int 0/1
  Steps,   // one of a few named steps, an int from 0
  Level,   // a slider in tenths, a float 0..1
};

struct Option {
  Id id;
  std::string_view key;
  const char* name;     // its row's object name on the settings' pages
  const char* caption;  // what its row says
  Kind kind;
  int fallback;                          // the step an absent key reads (a Level's in tenths)
  std::array<const char*, 3> steps{};    // a Steps option's names, in order
};

/// Every option, in the order of Id.
const std::array<Option, kCount>& All();
const Option& Of(Id id);

/// How many steps the option has: 2 for a switch, 11 for a level (tenths).
int StepCount(Id id);
/// The stored step, clamped into the option's range (a damaged value reads as its nearest step).
int Step(Id id);
/// Stores a step (clamped) and applies what the whole game follows at once.
void SetStep(Id id, int step);
/// The next step, round to the first after the last (a switch's toggle).
void Cycle(Id id);
/// What the row shows for the stored step: "ON", "WHEEL", "70 %".
std::string StepText(Id id);
/// Goes up by one whenever any option changes: a display re-reads when it has moved.
int Version();

/// The sound groups the volume sliders set (axle::AudioSource::set_group): whatever is not
/// music or the engine is an effect.
enum SoundGroup : int { kEffectsGroup = 0, kMusicGroup = 1, kEngineGroup = 2 };

/// Puts the options that the engine as a whole follows into effect (the volumes of the
/// sound groups); run at every scene start and after every change.
void Apply();

// --- What the effects ask ------------------------------------------------------------------
/// 0 buttons, 1 steering wheel, 2 tilt (the level's own switch stores the same key).
int SteeringScheme();
/// How strongly the steering answers: 0.5 to 1.5, 1 at the middle of the slider.
float SteeringSensitivity();
/// 0 off, 1 every driving control on the left, 2 on the right; the gas is held for the player.
int OneHanded();
/// The gas is held for the player (on its own, or as part of the one-handed layout).
bool AutoGas();
/// A tap on a pedal or a steering button holds it until the next tap.
bool HoldToTap();
/// The text-size factor of every screen.
float TextScale();
bool HighContrast();
bool ColourSafe();
/// No camera shake, no turning rays, no screen flashes.
bool ReducedMotion();
float MusicVolume();
float EffectsVolume();
float EngineVolume();
bool Captions();
bool Vibration();
/// One short vibration of the device, unless the player turned vibration off.
void Vibrate();
/// The timer levels' time limit is multiplied by this (1 when the assist is off).
float MoreTimeFactor();
/// The game's speed while driving outside timer levels (1 when the assist is off).
float GameSpeed();

}  // namespace Options
