/*
 * Destroys its own object, at start on finding the tag twice or later from update.
 */
#include "frontend/dontDestroyOnLoad.h"

#include "platform/core/engine.h"

void dontDestroyOnLoad::start() {
  if (engine().find_with_tag(kTag).size() >= 2) engine().destroy(object());
}

void dontDestroyOnLoad::update() {
  if (engine().scenes().active_name() == kDrivingSceneName) engine().destroy(object());
}
