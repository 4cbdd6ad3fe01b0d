// One day's prize of the daily-reward calendar: an amount of coins, its label and its picture.
#pragma once

#include <string>

struct Reward {
  std::string unit;    // the label, shown after the amount ("coins")
  int reward = 0;      // the amount, credited as coins
  std::string sprite;  // the picture, by sprite name

  /// "150 coins": the amount and the label, as the claim's log line shows the prize.
  std::string ToString() const { return unit.empty() ? std::to_string(reward) : std::to_string(reward) + " " + unit; }
};
