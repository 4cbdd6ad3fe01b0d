// The game's replays: the last run of each process and the best clear of each level, kept in
// the data folder (replays/last.axr, best/<mode>-<NN>.axr), and the playback of a run, which
// feeds the engine the recorded frames and the vehicle the recorded steps, and says at its
// end whether the run came out as it was recorded.
#pragma once

#include "level/Replay.h"
#include "platform/core/system.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace axle {
class Engine;
}

namespace level {

/// Counts the steps of a run and notes the step at which it reached the finish, the same way
/// for a run recorded and a run played back.
struct RunSteps {
  int steps = 0;
  int clear_steps = -1;
  void step();
  /// The steps to the finish (all of them, when it was reached at the last).
  int clear() const { return clear_steps < 0 ? steps : clear_steps; }
};

class Replays final : public axle::System {
 public:
  /// data_dir empty: nothing is kept on disk (the last run stays in memory).
  Replays(axle::Engine& engine, std::filesystem::path data_dir);

  /// The engine's replays, or null (a test that installs none).
  static Replays* of(axle::Engine& engine);

  /// Whether level runs are recorded at all (on; off only to measure what recording costs).
  bool recording = true;

  // --- Kept runs ------------------------------------------------------------------------
  std::filesystem::path last_file() const;
  std::filesystem::path best_file(int content_index, int level_index) const;
  /// The last run of this process (null before one ended).
  const Replay* last() const { return last_ ? &*last_ : nullptr; }
  /// Keeps a run that has ended as the last one; a clear quicker than the level's best (or its
  /// first) becomes the best, with its track for the ghost. Returns true for a new best.
  bool keep(Replay run);
  /// The level's best clear, read from its file (null when there is none, or it is unreadable
  /// or of other data: a course changed since, whose best cannot be raced).
  std::shared_ptr<const Replay> best(int content_index, int level_index);
  /// Its time in seconds of game time, or nothing.
  std::optional<double> best_seconds(int content_index, int level_index);

  // --- Playback -------------------------------------------------------------------------
  /// Why a replay cannot be played in this build with this data, or nothing: it plays.
  static std::optional<std::string> refusal(const Replay& replay);
  /// Plays replay from the next load of the driving scene on (the caller loads it). The
  /// saves stay as they are while it plays and the level pays, advances and reports nothing
  /// (watching). False, with the reason, when it cannot be played here.
  bool play(Replay replay, std::string* why);
  bool playing() const { return state_ == State::Playing; }
  /// A replay is armed, playing, or has ended and is still on screen.
  bool watching() const { return state_ != State::Idle; }
  /// The replay being watched (meaningful while watching()).
  const Replay& watched() const { return playing_; }
  /// Steps played so far.
  int steps_played() const { return counter_.steps; }
  /// The step the vehicle takes now, when a replay is playing; checks on the way that the run
  /// keeps to the recording (body_position: where the vehicle's body is before the step).
  bool take_step(const axle::Vec3& body_position, ReplayStep& step);

  struct Result {
    bool exact = false;   // ended where the recording did, to the bit
    std::string message;  // one line: where it ended, and how it differs if it does
    /// Ended the way the recording did, after as many steps, at the same clear time.
    bool same_outcome = false;
    double end_distance = 0.0;  // metres between where it ended and where the recording did
  };
  /// How the last playback ended (nothing while one plays or before any).
  const std::optional<Result>& result() const { return result_; }
  /// Called once when a playback ends.
  std::function<void(const Result&)> on_end;
  /// Stops a playback now (the player stopped watching).
  void stop();

  void on_scene_loaded(axle::Engine& engine, int build_index) override;
  void on_scene_unloading(axle::Engine& engine, int next_build_index) override;

 private:
  enum class State { Idle, Armed, Playing, Ended };
  double pace(double real_dt);
  void finish();
  void keep_log() const;

  axle::Engine& engine_;
  std::filesystem::path dir_;
  std::optional<Replay> last_;
  std::map<std::pair<int, int>, std::shared_ptr<const Replay>> best_;  // read once each
  std::map<std::pair<int, int>, bool> best_read_;

  Replay playing_;
  State state_ = State::Idle;
  std::size_t frame_ = 0;
  std::string divergence_;  // the first check the run missed
  std::optional<Result> result_;
  RunSteps counter_;
};

/// A best clear's time as the level grid shows it: "18.04 s".
std::string BestTimeText(double seconds);

/// Where the driven vehicle's body is, and how it moves, for the end of a run.
bool driven_pose(ReplayPose& pose, axle::Vec3& velocity);

}  // namespace level
