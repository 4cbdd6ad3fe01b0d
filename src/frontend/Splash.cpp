/*
 * Starts a delayed call when the scene begins; its callback loads the main menu.
 */
#include "frontend/Splash.h"

#include "platform/core/engine.h"
#include "state/SceneIndex.h"

void Splash::start() {
  invoke("Splashload", kDelay, [this] { Splashload(); });
}

void Splash::Splashload() { engine().scenes().load(SceneIndex::MainMenu); }
