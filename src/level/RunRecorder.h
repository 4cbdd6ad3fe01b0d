// Records the run of the level being driven: every physics step's reading of the controls,
// every frame's length and time scale, and where the vehicle is on the way, from the scene's
// start until the run's outcome shows (or the level is left). The run is then kept as the
// last one, and as the level's best when it is a quicker clear (Replays).
#pragma once

#include "level/Replay.h"
#include "level/Replays.h"
#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace level {

class RunRecorder : public axle::Behaviour {
 public:
  /// The recorder of the driving scene (empty outside one).
  inline static axle::Ref<RunRecorder> Instance;

  /// The vehicle takes a step with what the controls held; pose is where its body is before it.
  void Record(const ReplayStep& step, const ReplayPose& pose);
  /// Ends the recording now (the run is left for a replay of it) and keeps it. Nothing once
  /// it has ended.
  void End();
  bool Recording() const { return recording_; }
  /// Game seconds driven so far (the steps recorded).
  double Seconds() const { return counter_.steps * 0.02; }

 protected:
  void awake() override;
  void start() override;
  void update() override;
  void on_destroy() override;
  void on_application_quit() override;

 private:
  bool TooLong();

  Replay run_;
  RunSteps counter_;
  bool recording_ = false;
};

}  // namespace level
