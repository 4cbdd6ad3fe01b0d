/*
 * Keeps no copy of the balance: each call reads the preference afresh, and Add writes the clamped
 * sum back.
 */
#include "state/Coins.h"

#include "platform/core/log.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"

#include <cstdint>
#include <limits>
#include <string>

int Coins::Balance() { return Prefs::GetInt(PrefKeys::TotalScore); }

int Coins::Add(std::int64_t amount) {
  constexpr std::int64_t kMax = std::numeric_limits<int>::max();
  constexpr std::int64_t kMin = std::numeric_limits<int>::min();
  const int balance = Balance();
  // The balance widens to 64 bits before the addition: 2147483647 + 5 gives 2147483652, and
  // 2147483647 is stored.
  const std::int64_t sum = balance + amount;
  const int stored = static_cast<int>(sum > kMax ? kMax : sum < kMin ? kMin : sum);
  if (stored != sum) {
    axle::log::info("Coins: " + std::to_string(balance) + " + " + std::to_string(amount) +
                    " is past the limit; the balance stays at " + std::to_string(stored) + ".");
  }
  Prefs::SetInt(PrefKeys::TotalScore, stored);
  return stored;
}
