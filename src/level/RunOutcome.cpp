/*
 * Keeps a win and a loss from both standing: whichever comes first blocks the other until Revive
 * or Begin.
 */
#include "level/RunOutcome.h"

void RunOutcome::Begin() {
  won_ = lost_ = false;
  cause_.clear();
}

bool RunOutcome::ReachFinish() {
  if (lost_) return false;
  won_ = true;
  return true;
}

void RunOutcome::Lose(std::string_view cause) {
  if (won_ || lost_) return;
  lost_ = true;
  cause_ = cause;
}

void RunOutcome::Revive() {
  lost_ = false;
  cause_.clear();
}
