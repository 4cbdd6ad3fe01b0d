#include "level/RunOutcome.h"

void RunOutcome::Begin() { won_ = lost_ = false; }

bool RunOutcome::ReachFinish() {
  if (lost_) return false;
  won_ = true;
  return true;
}

void RunOutcome::Lose() {
  if (!won_) lost_ = true;
}

void RunOutcome::Revive() { lost_ = false; }
