// A level mode's progress (the index of its highest open level). Every read and every raise
// goes through here: a damaged save's negative value reads as the first level open, and a
// value at the int limit stays there instead of wrapping round to a negative number.
#pragma once

#include "state/LevelModes.h"

class Progress {
 public:
  /// The stored progress, a negative value read as 0 with one error line saying so.
  static int Get(const LevelModes::LevelMode& mode);
  /// The same without the line, for the many readers of one screen (a button's look, an
  /// analytics event) once its controller has read and reported it.
  static int Peek(const LevelModes::LevelMode& mode);
  /// Stores progress + 1, kept at the int limit; returns what was stored.
  static int Raise(const LevelModes::LevelMode& mode, int progress);
};
