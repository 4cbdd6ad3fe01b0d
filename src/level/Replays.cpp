/*
 * Keeps finished runs in memory and on disk, and drives a recorded run back through the engine.
 * keep() stores a run as the last one and, when it is a quicker clear, as the level's best, which
 * best() caches. Playback moves through states: play() arms it, the load of the gameplay scene
 * starts it, and the unload of that scene returns it to idle. In between, pace() hands the engine
 * the recorded frame lengths and take_step() hands the vehicle the recorded controls. When the
 * frames run out, finish() compares the end with the recording.
 */
#include "level/Replays.h"

#include "level/GamePlay.h"
#include "level/PlayedLevel.h"
#include "level/RunOutcome.h"
#include "level/courses.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/vehicle_controller.h"
#include "state/SceneIndex.h"

#include <glm/geometric.hpp>

#include <cstdio>
#include <cstring>
#include <fstream>

namespace level {
namespace {

// Compares the bytes, not the values, because a playback must match to the bit: 0.0 and -0.0 count
// as different here.
bool same_bits(const axle::Vec3& a, const axle::Vec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool same_bits(const axle::Quat& a, const axle::Quat& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A step is 0.02 s of game time, so 902 steps read "18.04 s".
std::string seconds(int steps) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f s", steps * 0.02);
  return b;
}

std::string at(const axle::Vec3& p) {
  char b[80];
  std::snprintf(b, sizeof b, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
  return b;
}

ReplayOutcome outcome_now() {
  if (RunOutcome::Won()) return ReplayOutcome::Cleared;
  if (RunOutcome::Lost()) return ReplayOutcome::Failed;
  return ReplayOutcome::Left;
}

std::string ending(ReplayOutcome o, int clear_steps) {
  switch (o) {
    case ReplayOutcome::Cleared: return "cleared in " + seconds(clear_steps);
    case ReplayOutcome::Failed: return "failed";
    case ReplayOutcome::Left: break;
  }
  return "left before its end";
}

}  // namespace

void RunSteps::step() {
  // Looks before counting, so a win already seen when 900 steps are counted gives 900. A win in
  // the very last step gets no further call, and clear() then falls back to the full count.
  if (clear_steps < 0 && RunOutcome::Won()) clear_steps = steps;
  ++steps;
}

std::string BestTimeText(double s) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f s", s);
  return b;
}

// On false both arguments keep what the caller put in them, so a run that ends without a vehicle
// keeps its default pose and velocity.
bool driven_pose(ReplayPose& pose, axle::Vec3& velocity) {
  axle::SceneObject* car = GamePlay::DrivenCar();
  auto* controller = car ? car->get<axle::VehicleController>() : nullptr;
  const axle::RigidBody* body = controller ? controller->body() : nullptr;
  if (!body) return false;
  pose.position = body->position();
  pose.rotation = body->rotation();
  velocity = body->velocity();
  return true;
}

Replays::Replays(axle::Engine& engine, std::filesystem::path data_dir) : engine_(engine), dir_(std::move(data_dir)) {
  // The pacer holds this object's address, and outside playback it returns the real frame length
  // unchanged.
  engine_.set_frame_pacer([this](double real_dt) { return pace(real_dt); });
}

Replays* Replays::of(axle::Engine& engine) { return engine.get<Replays>(); }

std::filesystem::path Replays::last_file() const { return dir_.empty() ? dir_ : dir_ / "replays" / "last.axr"; }

std::filesystem::path Replays::best_file(int content_index, int level_index) const {
  if (dir_.empty()) return dir_;
  char name[48];
  // Level indices start at 0 and file names at 1: index 2 ends in "-03.axr".
  std::snprintf(name, sizeof name, "%s-%02d.axr", course_folder(content_index).c_str(), level_index + 1);
  return dir_ / "best" / name;
}

bool Replays::keep(Replay run) {
  std::string error;
  const auto key = std::make_pair(run.content_index, run.level_index);
  // Fetched before anything is saved, since the save below writes to the same file this may read.
  // An equal time does not replace the old best.
  const std::shared_ptr<const Replay> old = best(run.content_index, run.level_index);
  const bool better = run.outcome == ReplayOutcome::Cleared && (!old || run.clear_steps < old->clear_steps);
  if (better) {
    // A copy, because the track is cleared from run further down while the best must keep its own.
    // The best stays in memory even when saving it fails.
    auto kept = std::make_shared<const Replay>(run);
    if (!dir_.empty() && !kept->save(best_file(run.content_index, run.level_index), &error))
      axle::log::error("The best run of " + run.level_name() + " is not kept: " + error);
    best_[key] = std::move(kept);
    best_read_[key] = true;
  }
  run.track.clear();  // only a best clear carries its ghost
  if (!dir_.empty() && !run.save(last_file(), &error)) axle::log::error("The last run is not kept: " + error);
  if (!dir_.empty()) keep_log();
  last_ = std::move(run);
  return better;
}

// The log of the game up to the run's end, beside it, for a report of what the player saw
// (scripts/report): the last lines, so that a long session's log stays a few hundred KB.
void Replays::keep_log() const {
  constexpr std::size_t kLines = 2000;
  const std::vector<axle::log::Line> lines = axle::log::lines();
  // Tested first because the sizes are unsigned: 2500 lines start at 500, while 100 lines start at
  // 0 instead of wrapping round.
  const std::size_t from = lines.size() > kLines ? lines.size() - kLines : 0;
  std::string text;
  for (std::size_t i = from; i < lines.size(); ++i) {
    text += lines[i].level == axle::log::Level::Error ? "[E] " : lines[i].level == axle::log::Level::Warning ? "[W] " : "[I] ";
    text += axle::log::one_line(lines[i].text);
    text += '\n';
  }
  const std::filesystem::path file = dir_ / "replays" / "last.log", part = file.string() + ".part";
  std::error_code ec;
  {
    // The block closes the stream before the rename, and a failed write seen here returns early,
    // leaving the earlier log in place.
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) return;
  }
  std::filesystem::rename(part, file, ec);
}

std::shared_ptr<const Replay> Replays::best(int content_index, int level_index) {
  const auto key = std::make_pair(content_index, level_index);
  if (best_read_[key]) return best_[key];
  // Marked before the attempt, so a missing, unreadable or refused file is remembered as null and
  // not read again on every call. keep() sets the same mark when it stores a new best.
  best_read_[key] = true;
  if (dir_.empty()) return nullptr;
  const std::filesystem::path file = best_file(content_index, level_index);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return nullptr;
  std::string error;
  std::optional<Replay> r = Replay::load(file, &error);
  if (!r) {
    axle::log::warn("The best run " + file.filename().string() + " is not used: " + error);
    return nullptr;
  }
  // A best driven on another course, or in another car's data, is no time to race.
  if (r->outcome != ReplayOutcome::Cleared || r->content_index != content_index || r->level_index != level_index ||
      r->data != data_digest(content_index, level_index))
    return nullptr;
  return best_[key] = std::make_shared<const Replay>(std::move(*r));
}

std::optional<double> Replays::best_seconds(int content_index, int level_index) {
  const auto b = best(content_index, level_index);
  if (!b) return std::nullopt;
  return b->clear_seconds();
}

// Different data or an empty recording refuses a replay, but a different build does not: finish()
// only mentions it if the run comes out differently.
std::optional<std::string> Replays::refusal(const Replay& replay) {
  const std::string here = data_digest(replay.content_index, replay.level_index);
  if (replay.data != here)
    return "it was driven on other game data (a vehicle or the course of " + replay.level_name() +
           " has changed since: recorded on " + replay.data + ", this game has " + here +
           "), so it cannot play back as it went";
  if (replay.frames.empty()) return std::string("it holds no frame to play");
  return std::nullopt;
}

bool Replays::play(Replay replay, std::string* why) {
  if (auto no = refusal(replay)) {
    if (why) *why = *no;
    return false;
  }
  playing_ = std::move(replay);
  // Armed only waits: the counters are reset and the first frame is served once the gameplay scene
  // has loaded.
  state_ = State::Armed;
  result_.reset();
  PlayedLevel::Watch(std::make_pair(playing_.content_index, playing_.level_index));
  return true;
}

void Replays::on_scene_loaded(axle::Engine& engine, int build_index) {
  if (state_ != State::Armed || build_index != SceneIndex::Gameplay) return;
  state_ = State::Playing;
  frame_ = 0;
  counter_ = {};
  divergence_.clear();
  // Starts with the same part of a step already gathered as the recording had, so that steps fall
  // in the same frames.
  engine.set_fixed_phase(playing_.fixed_phase);
}

void Replays::on_scene_unloading(axle::Engine&, int) {
  if (state_ == State::Armed) return;  // the load that starts it
  // Separate tests, not an else: stop() moves Playing to Ended, and the next test then takes it to
  // Idle in the same call.
  if (state_ == State::Playing) stop();
  if (state_ == State::Ended) {
    state_ = State::Idle;
    PlayedLevel::Watch(std::nullopt);
  }
}

double Replays::pace(double real_dt) {
  if (state_ != State::Playing) return real_dt;
  // Checked when the next frame is asked for, so the last recorded frame has run its steps before
  // finish() looks at the result.
  if (frame_ >= playing_.frames.size()) {
    finish();
    return real_dt;
  }
  const ReplayFrame& f = playing_.frames[frame_++];
  engine_.time().set_scale(f.scale);
  return f.real_dt;
}

bool Replays::take_step(const axle::Vec3& body_position, ReplayStep& step) {
  if (state_ != State::Playing) return false;
  const std::size_t k = static_cast<std::size_t>(counter_.steps);
  // Checks lie 25 steps apart, so step 50 is compared with checks[2]. Once one has missed, later
  // ones are skipped and the message keeps the first drift.
  if (k % Replay::kCheckEvery == 0 && divergence_.empty()) {
    const std::size_t check = k / Replay::kCheckEvery;
    if (check < playing_.checks.size() && !same_bits(playing_.checks[check], body_position)) {
      char b[160];
      std::snprintf(b, sizeof b, "at %.2f s the vehicle was %.3f m from where the recording had it",
                    counter_.steps * 0.02, glm::distance(playing_.checks[check], body_position));
      divergence_ = b;
    }
  }
  // Past the last recorded step the vehicle gets a default step, with no control held.
  step = k < playing_.steps.size() ? playing_.steps[k] : ReplayStep{};
  counter_.step();
  return true;
}

void Replays::stop() {
  if (state_ != State::Playing) return;
  // Set before on_end runs, so a handler that calls stop() again does nothing.
  state_ = State::Ended;
  result_ = Result{false, "Replay of " + playing_.level_name() + " stopped at " + seconds(counter_.steps)};
  axle::log::notice(result_->message);
  if (on_end) on_end(*result_);
}

void Replays::finish() {
  state_ = State::Ended;
  ReplayPose pose;
  axle::Vec3 velocity(0.0f);
  const bool have = driven_pose(pose, velocity);
  const ReplayOutcome outcome = outcome_now();
  const Replay& r = playing_;
  // Only the first difference is reported, in the order of the tests below, and a drift noticed
  // during the run comes before them all.
  std::string differs = divergence_;
  const auto differ = [&differs](const std::string& what) {
    if (differs.empty()) differs = what;
  };
  if (static_cast<std::size_t>(counter_.steps) != r.steps.size())
    differ("it ran " + std::to_string(counter_.steps) + " steps where the recording ran " + std::to_string(r.steps.size()));
  if (outcome != r.outcome || (outcome == ReplayOutcome::Cleared && counter_.clear() != r.clear_steps))
    differ("it was " + ending(outcome, counter_.clear()) + " where the recording was " + ending(r.outcome, r.clear_steps));
  if (!have) {
    differ("no vehicle was driven");
  } else if (!same_bits(pose.position, r.end.position) || !same_bits(pose.rotation, r.end.rotation) ||
             !same_bits(velocity, r.end_velocity)) {
    char b[160];
    // Six decimals, because a mismatch in the last bits can be far smaller than a millimetre.
    std::snprintf(b, sizeof b, "the vehicle ended %.6f m from where the recording's did",
                  glm::distance(pose.position, r.end.position));
    differ(b);
  }
  Result result;
  result.exact = differs.empty();
  // Looser than exact: drift on the way and a different end position are allowed, but the step
  // count, the outcome and a clear's time must match.
  result.same_outcome = have && static_cast<std::size_t>(counter_.steps) == r.steps.size() && outcome == r.outcome &&
                        (outcome != ReplayOutcome::Cleared || counter_.clear() == r.clear_steps);
  // Zero also when no vehicle was driven, so read it together with same_outcome, which is false
  // then.
  result.end_distance = have ? glm::distance(pose.position, r.end.position) : 0.0;
  result.message = "Replay of " + r.level_name() + " ended after " + seconds(counter_.steps) + ": " +
                   ending(outcome, counter_.clear()) + ", the vehicle at " + at(pose.position);
  if (result.exact) {
    result.message += "; exactly as recorded";
  } else {
    result.message += "; not as recorded: " + differs;
    if (r.build != this_build()) result.message += " (recorded by " + r.build + ", played by " + this_build() + ")";
  }
  result_ = result;
  if (result.exact)
    axle::log::notice(result.message);
  else
    axle::log::error(result.message);
  if (on_end) on_end(*result_);
}

}  // namespace level
