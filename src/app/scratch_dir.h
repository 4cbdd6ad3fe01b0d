// The data folder of a scripted run that names none: a fresh folder under the temporary
// folder, so that trying a script (or taking a picture) never touches the player's saves, and
// the same script gives the same run every time. It is removed when the run ends; a script's
// relaunch hands it on to the new process, which goes on in it and removes it in its turn.
#pragma once

#include <filesystem>
#include <string>

namespace app {

class ScratchDir {
 public:
  /// The folder a relaunch handed on, or else a fresh one. Throws std::runtime_error (one
  /// line) when none can be made.
  ScratchDir();
  /// Removes the folder, unless it was handed on.
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  /// True when this process made the folder (false: a relaunch handed it on).
  bool fresh() const { return fresh_; }
  /// Leaves the folder in place for the process that exec replaces this one with.
  void hand_on();

 private:
  std::filesystem::path path_;
  bool fresh_ = true;
  bool handed_on_ = false;
};

}  // namespace app
