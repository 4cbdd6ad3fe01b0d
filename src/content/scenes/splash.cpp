// Scene 0: the splash. Its only behaviour loads the main menu after five seconds.
#include "content/scenes/scenes.h"
#include "frontend/Splash.h"
#include "platform/core/engine.h"

namespace content {

void build_splash(axle::Engine& engine) {
  axle::SceneObject& root = engine.create_object("Splash");
  root.add<Splash>();
}

}  // namespace content
