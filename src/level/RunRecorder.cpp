#include "level/RunRecorder.h"

#include "level/PlayedLevel.h"
#include "level/RunOutcome.h"
#include "level/UIHandler.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "state/GameConstants.h"
#include "state/Options.h"

namespace level {

void RunRecorder::awake() {
  Instance = this;
  Replays* replays = Replays::of(engine());
  // A replay being watched is not a run of the player's.
  recording_ = replays && replays->recording && !replays->watching();
  if (!recording_) return;
  run_ = Replay{};
  run_.content_index = PlayedLevel::StoredContent();
  run_.level_index = PlayedLevel::Index();
  run_.build = this_build();
  run_.data = data_digest(run_.content_index, run_.level_index);
  // The share of a step the engine has gathered by now decides where the run's steps fall.
  run_.fixed_phase = engine().fixed_phase();
}

// As the driver reads it (DriveInput::start), on the same frame and before the first step.
void RunRecorder::start() {
  if (recording_) run_.steering_sensitivity = Options::SteeringSensitivity();
}

// A level left open for most of a day is not a run anyone watches again: it stops being
// recorded rather than growing without end.
bool RunRecorder::TooLong() {
  if (run_.frames.size() < Replay::kMaxEntries && run_.steps.size() < Replay::kMaxEntries) return false;
  recording_ = false;
  run_ = Replay{};
  axle::log::info("Replay: this run is too long to keep; it is not recorded");
  return true;
}

void RunRecorder::Record(const ReplayStep& step, const ReplayPose& pose) {
  if (!recording_ || TooLong()) return;
  if (counter_.steps % Replay::kCheckEvery == 0) run_.checks.push_back(pose.position);
  if (counter_.steps % Replay::kTrackEvery == 0) run_.track.push_back(pose);
  run_.steps.push_back(step);
  counter_.step();
}

void RunRecorder::update() {
  if (!recording_ || TooLong()) return;
  run_.frames.push_back({engine().time().real_delta(), engine().time().frame_scale()});
  const UIHandler* ui = UIHandler::manager.get();
  if ((RunOutcome::Won() || RunOutcome::Lost()) && ui && ui->OutcomeShown()) End();
}

void RunRecorder::End() {
  if (!recording_) return;
  recording_ = false;
  run_.vehicle = GameConstants::SpecialCurrentCar;
  run_.outcome = RunOutcome::Won() ? ReplayOutcome::Cleared : RunOutcome::Lost() ? ReplayOutcome::Failed : ReplayOutcome::Left;
  run_.clear_steps = run_.outcome == ReplayOutcome::Cleared ? counter_.clear() : 0;
  driven_pose(run_.end, run_.end_velocity);
  if (Replays* replays = Replays::of(engine())) replays->keep(std::move(run_));
}

void RunRecorder::on_destroy() { End(); }

// A game closed in the middle of a run keeps it as the last run, for a report of what happened.
void RunRecorder::on_application_quit() { End(); }

}  // namespace level
