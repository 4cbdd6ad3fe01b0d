// A recorded run of one level: what the controls held at every physics step and how long
// every frame was, with the level, the vehicle, the build and the data that decide the run,
// and where the run ended. Played back through the same path from the controls to the car, it
// drives the same run again. The file format is docs/replays.md.
#pragma once

#include "platform/core/math.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace level {

/// What the vehicle read from the controls at one physics step: the held controls, the wheel's
/// turn and the device's roll (both in whole 64ths of a degree, which is how the game reads
/// them), and the steering scheme that was on.
struct ReplayStep {
  enum Bits : std::uint8_t { kLeft = 1, kRight = 2, kGas = 4, kBrake = 8, kReverse = 16 };
  std::uint8_t held = 0;   // Bits
  std::uint8_t scheme = 0;  // 0 buttons, 1 the wheel, 2 tilt
  std::int32_t wheel = 0;  // 64ths of a degree, + clockwise
  std::int32_t tilt = 0;   // 64ths of a degree, + right side down
  bool operator==(const ReplayStep&) const = default;
};

/// One frame: its real length and the time scale it ran at.
struct ReplayFrame {
  double real_dt = 0.0;
  float scale = 1.0f;
  bool operator==(const ReplayFrame&) const = default;
};

struct ReplayPose {
  axle::Vec3 position{0.0f};
  axle::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

/// How a run ended.
enum class ReplayOutcome { Left, Cleared, Failed };

struct Replay {
  static constexpr int kFormat = 1;
  /// A check of where the vehicle is every this many steps (half a second).
  static constexpr int kCheckEvery = 25;
  /// A pose of the ghost's track every this many steps (a tenth of a second).
  static constexpr int kTrackEvery = 5;
  /// The most frames, and the most steps, a run keeps: about 19 hours at 60 frames a second.
  /// A file's repeat counts could otherwise ask for any amount of memory.
  static constexpr std::size_t kMaxEntries = std::size_t{1} << 22;

  // What decides the run.
  int content_index = 0;  // the level set: 0 timer, 1 career, 2 night, 3 rain
  int level_index = 0;    // 0-based
  int vehicle = 0;        // the store's numbering
  std::string build;      // the game's version and platform that recorded it
  std::string data;       // a digest of the vehicles' and the course's files
  double fixed_phase = 0.0;  // game time gathered towards the first step when the run began
  float steering_sensitivity = 1.0f;  // the player's setting (axle::SteeringInput::sensitivity)

  std::vector<ReplayFrame> frames;
  std::vector<ReplayStep> steps;
  std::vector<axle::Vec3> checks;  // the body's position before step k * kCheckEvery
  std::vector<ReplayPose> track;   // before step k * kTrackEvery; kept with a best clear only

  // Where it ended.
  ReplayOutcome outcome = ReplayOutcome::Left;
  int clear_steps = 0;  // steps from the start to the finish (a clear)
  ReplayPose end;       // the body's own pose after the last step
  axle::Vec3 end_velocity{0.0f};

  /// Seconds of game time from the start to the finish.
  double clear_seconds() const;
  /// "career 3" for the level.
  std::string level_name() const;

  /// The file's bytes, and the run read back from them (nothing, with the reason in error).
  std::string encode() const;
  static std::optional<Replay> decode(std::string_view bytes, std::string* error);
  /// Written through a temporary file renamed over the old one, so a killed game leaves the
  /// old file or the new one, never half of one. False, with the reason, when it could not be.
  bool save(const std::filesystem::path& file, std::string* error) const;
  static std::optional<Replay> load(const std::filesystem::path& file, std::string* error);
};

/// A 64-bit FNV-1a digest of bytes, in 16 hex digits.
std::string digest(std::string_view bytes);
/// What this build writes as its build: the version and whether it is the browser's.
std::string this_build();
/// The data digest of a level driven with a vehicle in this process (the vehicles' file and the
/// course's, as they were read).
std::string data_digest(int content_index, int level_index);

}  // namespace level
