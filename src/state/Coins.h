// The coin balance, the preference "TotalScore". Every award and every spend goes through
// Coins::Add, so a balance near the int limit stays at the limit instead of wrapping round
// to a negative number.
#pragma once

#include <cstdint>

class Coins {
 public:
  static int Balance();
  /// Balance + amount (a negative amount spends: any int, negated, still fits), kept within
  /// the int range; returns the new balance. A sum past the range stores the range's end and
  /// writes one info line saying so.
  static int Add(std::int64_t amount);
};
