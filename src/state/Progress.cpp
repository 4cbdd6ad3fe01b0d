/*
 * Reads and raises a mode's progress through Prefs under the mode's own key; reading never repairs
 * a negative value, so Get logs it again on each call.
 */
#include "state/Progress.h"

#include "platform/core/log.h"
#include "state/Prefs.h"

#include <limits>
#include <string>

int Progress::Peek(const LevelModes::LevelMode& mode) {
  const int stored = Prefs::GetInt(mode.progress_key);
  return stored < 0 ? 0 : stored;
}

int Progress::Get(const LevelModes::LevelMode& mode) {
  const int stored = Prefs::GetInt(mode.progress_key);
  if (stored >= 0) return stored;
  axle::log::error(std::string(mode.progress_key) + " " + std::to_string(stored) +
                   " is not a level of this mode; reading it as 0 (the first level open)");
  return 0;
}

int Progress::Raise(const LevelModes::LevelMode& mode, int progress) {
  // Adds to the argument, not to the stored value: passing 3 stores 4 even over a stored 7.
  const int raised = progress < std::numeric_limits<int>::max() ? progress + 1 : progress;
  Prefs::SetInt(mode.progress_key, raised);
  return raised;
}
