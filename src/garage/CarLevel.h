// The grade of a garage vehicle. Its number (0 to 14) is also the index of the grid vehicle
// template and of the showcase model for that grade, and what the saved layout stores.
#pragma once

namespace MergeSystem {

enum class CarLevel {
  level1 = 0,
  level2,
  level3,
  level4,
  level5,
  level6,
  level7,
  level8,
  level9,
  level10,
  level11,
  level12,
  level13,
  level14,
  level15,
};

/// Number of grades: level1 to level15.
inline constexpr int kCarLevelCount = 15;

inline constexpr int GradeNumber(CarLevel level) { return static_cast<int>(level); }

}  // namespace MergeSystem
