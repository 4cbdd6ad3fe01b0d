// How the run of the level being played stands: going on, won at the finish, or lost (a mine,
// the last life's hurdle hit, or the timer's end). A run ends one way: the finish wins nothing
// once the run is lost (until a revive takes the loss back), and a loss after the finish fails
// nothing. There is one outcome, begun afresh by the driving scene's loader as the scene is
// made, before any of the scene's behaviours starts, so no start hook has to run before
// another for it to be right.
#pragma once

class RunOutcome {
 public:
  /// A new run: neither won nor lost.
  static void Begin();
  /// The vehicle reached the finish: true when that wins the run (it is not lost).
  static bool ReachFinish();
  /// A mine, the last life's hurdle hit or the timer's end lost the run, unless it was won.
  static void Lose();
  /// A revive gives the run back: the finish counts again, after the timer's end too.
  static void Revive();

  static bool Won() { return won_; }
  static bool Lost() { return lost_; }

 private:
  inline static bool won_ = false;
  inline static bool lost_ = false;
};
