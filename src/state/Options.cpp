/*
 * Keeps each option as a small step number, stored through Prefs, and turns it into the factors,
 * flags and texts that the rest of the game asks for. A read goes through Step, which clamps
 * whatever is stored, so the accessors can use the result as an array index. A change goes through
 * SetStep, which stores the step, raises the version counter and calls Apply to push volumes, text
 * scale and contrast into the engine. The table of options drives all of this, and its order must
 * match Id.
 */
#include "state/Options.h"

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/device/vibration.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"
#include "platform/settings/settings.h"
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>

namespace Options {

namespace {

// Also the divisor between a step and its stored float, so changing it moves the meaning of the
// table's Level fallbacks: 5 is the middle only while there are ten steps.
constexpr int kLevelSteps = 10;  // a level's slider moves in tenths

// Of indexes this table by the Id's number, so a new option needs its row at the same position as
// its Id. Names left out of steps are null, and steps_of relies on that to count them.
const std::array<Option, kCount> kOptions{{
    {Id::Steering, PrefKeys::ControlSwitch, "Steering", "STEERING", Kind::Steps, 0, {"BUTTONS", "WHEEL", "TILT"}},
    {Id::SteeringSensitivity, PrefKeys::SteeringSensitivity, "Sensitivity", "SENSITIVITY", Kind::Level, 5},
    {Id::OneHanded, PrefKeys::OneHanded, "OneHanded", "ONE-HANDED", Kind::Steps, 0, {"OFF", "LEFT", "RIGHT"}},
    {Id::AutoGas, PrefKeys::AutoGas, "AutoGas", "AUTO GAS", Kind::Switch, 0},
    {Id::HoldToTap, PrefKeys::HoldToTap, "HoldToTap", "TAP TO HOLD", Kind::Switch, 0},
    {Id::TextSize, PrefKeys::TextSize, "TextSize", "TEXT SIZE", Kind::Steps, 0, {"NORMAL", "LARGE", "LARGEST"}},
    {Id::HighContrast, PrefKeys::HighContrast, "HighContrast", "HIGH CONTRAST", Kind::Switch, 0},
    {Id::ColourSafe, PrefKeys::ColourSafe, "ColourSafe", "COLOUR-SAFE", Kind::Switch, 0},
    {Id::ReducedMotion, PrefKeys::ReducedMotion, "ReducedMotion", "LESS MOTION", Kind::Switch, 0},
    {Id::MusicVolume, PrefKeys::MusicVolume, "Music", "MUSIC", Kind::Level, kLevelSteps},
    {Id::EffectsVolume, PrefKeys::EffectsVolume, "Effects", "EFFECTS", Kind::Level, kLevelSteps},
    {Id::EngineVolume, PrefKeys::EngineVolume, "Engine", "ENGINE", Kind::Level, kLevelSteps},
    {Id::Captions, PrefKeys::Captions, "Captions", "CAPTIONS", Kind::Switch, 0},
    {Id::Vibration, PrefKeys::Vibration, "Vibration", "VIBRATION", Kind::Switch, 1},
    {Id::MoreTime, PrefKeys::MoreTime, "MoreTime", "MORE TIME", Kind::Steps, 0, {"OFF", "+50 %", "DOUBLE"}},
    {Id::GameSpeed, PrefKeys::GameSpeed, "GameSpeed", "GAME SPEED", Kind::Steps, 0, {"FULL", "80 %", "60 %"}},
}};

// Lives in memory only and starts at 0 in each run, so compare it with an earlier reading, not
// with a fixed number.
int version = 0;

int steps_of(const Option& o) {
  switch (o.kind) {
    case Kind::Switch: return 2;
    // Both ends count: steps 0 to 10 make 11.
    case Kind::Level: return kLevelSteps + 1;
    case Kind::Steps: break;
  }
  // Names must fill the array from the front without gaps, because the count serves as the upper
  // bound for indexing it.
  return static_cast<int>(std::count_if(o.steps.begin(), o.steps.end(), [](const char* s) { return s != nullptr; }));
}

// Needs an option with at least one step: with none the upper bound would be -1, below the lower
// one, which std::clamp does not allow.
int clamp_step(const Option& o, int step) { return std::clamp(step, 0, steps_of(o) - 1); }

// The factor a Steps option's step stands for.
float factor(Id id, std::array<float, 3> by_step) { return by_step[static_cast<std::size_t>(Step(id))]; }

}  // namespace

const std::array<Option, kCount>& All() { return kOptions; }
const Option& Of(Id id) { return kOptions[static_cast<std::size_t>(id)]; }
int StepCount(Id id) { return steps_of(Of(id)); }

int Step(Id id) {
  const Option& o = Of(id);
  if (o.kind == Kind::Level) {
    // The fallback is scaled to the stored form, so an absent key takes the same path back: 5
    // becomes 0.5 and then step 5 again.
    const float stored = Prefs::GetFloat(o.key, static_cast<float>(o.fallback) / kLevelSteps);
    // A value written by hand or by an older build may be anything: NaN reads as the default.
    if (!std::isfinite(stored)) return o.fallback;
    // Rounds to the nearest tenth before clamping: 0.68 reads as step 7, and 3.0 becomes 30 and
    // then 10.
    return clamp_step(o, static_cast<int>(std::lround(stored * kLevelSteps)));
  }
  return clamp_step(o, Prefs::GetInt(o.key, o.fallback));
}

// The value is stored before Apply runs, because Apply reads the options back through Step. The
// version goes up even when the new step equals the old one.
void SetStep(Id id, int step) {
  const Option& o = Of(id);
  step = clamp_step(o, step);
  if (o.kind == Kind::Level) {
    Prefs::SetFloat(o.key, static_cast<float>(step) / kLevelSteps);
  } else {
    Prefs::SetInt(o.key, step);
  }
  ++version;
  Apply();
}

// The wrap starts from the clamped step: a three-step option at 2 goes to 3 % 3 = 0, a switch at 1
// to 2 % 2 = 0.
void Cycle(Id id) { SetStep(id, (Step(id) + 1) % StepCount(id)); }

std::string StepText(Id id) {
  const Option& o = Of(id);
  const int step = Step(id);
  switch (o.kind) {
    case Kind::Switch: return step != 0 ? "ON" : "OFF";
    // Multiplies before the integer division: step 7 gives 700 / 10 = 70, where 7 / 10 first would
    // give 0.
    case Kind::Level: return std::to_string(step * 100 / kLevelSteps) + " %";
    case Kind::Steps: break;
  }
  // Step's clamp keeps the index among the names that are filled in, so no null pointer reaches
  // the string.
  return o.steps[static_cast<std::size_t>(step)];
}

int Version() { return version; }

// Does nothing without a current engine and skips audio or UI when the engine lacks it. It sets
// absolute values, so calling it repeatedly is harmless.
void Apply() {
  axle::Engine* engine = axle::Engine::current();
  if (!engine) return;
  if (axle::Audio* audio = engine->get<axle::Audio>()) {
    audio->set_group_volume(kMusicGroup, MusicVolume());
    audio->set_group_volume(kEffectsGroup, EffectsVolume());
    audio->set_group_volume(kEngineGroup, EngineVolume());
  }
  if (auto* ui = engine->get<axle::UiSystem>()) {
    // The player's step scales the text size the settings file gives (1 unless a build or a
    // test asks for another).
    const auto* settings = engine->get<axle::Settings>();
    const double base = settings ? settings->get_double("ui.text_scale", 1.0) : 1.0;
    // Starts from the settings value, not from the current ui->text_scale, so repeated calls do
    // not compound: base 1 at step 1 stays 1.25.
    ui->text_scale = static_cast<float>(base) * TextScale();
    ui->high_contrast = HighContrast();
  }
}

int SteeringScheme() { return Step(Id::Steering); }
// Step 0 gives 0.5, step 5 gives 1.0 and step 10 gives 1.5.
float SteeringSensitivity() { return 0.5f + static_cast<float>(Step(Id::SteeringSensitivity)) / kLevelSteps; }
int OneHanded() { return Step(Id::OneHanded); }
// One-handed play forces this on without touching the stored AutoGas key, so the player's own
// choice returns when one-handed is turned off.
bool AutoGas() { return Step(Id::AutoGas) != 0 || OneHanded() != 0; }
bool HoldToTap() { return Step(Id::HoldToTap) != 0; }
// Every screen holds each step at every shape of screen (the layout tour runs at each): a text
// grows as far as its box lets it, and shrinks back no further than it would at the first.
float TextScale() { return factor(Id::TextSize, {1.0f, 1.25f, 1.5f}); }
bool HighContrast() { return Step(Id::HighContrast) != 0; }
bool ColourSafe() { return Step(Id::ColourSafe) != 0; }
bool ReducedMotion() { return Step(Id::ReducedMotion) != 0; }
float MusicVolume() { return static_cast<float>(Step(Id::MusicVolume)) / kLevelSteps; }
float EffectsVolume() { return static_cast<float>(Step(Id::EffectsVolume)) / kLevelSteps; }
float EngineVolume() { return static_cast<float>(Step(Id::EngineVolume)) / kLevelSteps; }
bool Captions() { return Step(Id::Captions) != 0; }
bool Vibration() { return Step(Id::Vibration) != 0; }
void Vibrate() {
  axle::Engine* engine = axle::Engine::current();
  axle::Vibration* device = engine ? engine->get<axle::Vibration>() : nullptr;
  if (device && Vibration()) device->vibrate();
}
// The step picks the factor by position, so this list must keep the order of the option's names:
// "+50 %" is step 1, hence 1.5.
float MoreTimeFactor() { return factor(Id::MoreTime, {1.0f, 1.5f, 2.0f}); }
float GameSpeed() { return factor(Id::GameSpeed, {1.0f, 0.8f, 0.6f}); }

}  // namespace Options
