#include "frontend/Splash.h"

#include "platform/core/engine.h"

void Splash::start() {
  invoke("Splashload", kDelay, [this] { Splashload(); });
}

void Splash::Splashload() { engine().scenes().load(1); }
