// How the run of the level being played stands: going on, won at the finish, or lost (a mine,
// the last life's hurdle hit, or the timer's end). A run ends one way: the finish wins nothing
// once the run is lost (until a revive takes the loss back), and a loss after the finish fails
// nothing. There is one outcome, begun afresh by the driving scene's loader as the scene is
// made, before any of the scene's behaviours starts, so no start hook has to run before
// another for it to be right. A loss keeps what caused it (the first cause, until a revive),
// for the fail panel to say.
#pragma once

#include <string>
#include <string_view>

class RunOutcome {
 public:
  /// A new run: neither won nor lost.
  static void Begin();
  /// The vehicle reached the finish: true when that wins the run (it is not lost).
  static bool ReachFinish();
  /// A mine, the last life's hurdle hit or the timer's end lost the run, unless it was won.
  /// The first loss's cause is kept; a later one (a mine during a barrier's second) adds none.
  static void Lose(std::string_view cause = {});
  /// A revive gives the run back: the finish counts again, after the timer's end too.
  static void Revive();

  static bool Won() { return won_; }
  static bool Lost() { return lost_; }
  /// What lost the run, in the fail panel's words (empty while it is not lost, or when the
  /// loss gave no cause).
  static const std::string& Cause() { return cause_; }

 private:
  inline static bool won_ = false;
  inline static bool lost_ = false;
  inline static std::string cause_;
};
