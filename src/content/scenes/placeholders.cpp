// Scenes whose content is still to come: each holds its root object so that loads, names and
// scripts already work end to end.
#include "content/scenes/scenes.h"
#include "platform/core/engine.h"

namespace content {

void build_gameplay(axle::Engine& engine) { engine.create_object("Gameplay"); }

}  // namespace content
