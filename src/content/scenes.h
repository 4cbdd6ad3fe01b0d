// The scene registry: the six scenes of the game by build index, each built by its subsystem.
#pragma once

#include "frontend/scenes.h"
#include "garage/scenes.h"
#include "level/scenes.h"
#include "state/SceneIndex.h"
#include "state/scenes.h"
#include "store/scenes.h"

namespace axle {
class Engine;
}

namespace content {

/// Registers all six scenes under their build indices and names.
void register_scenes(axle::Engine& engine);

}  // namespace content
