// The six scenes of the game, by build index, assembled in code.
#pragma once

#include "frontend/scenes.h"
#include "level/scenes.h"
#include "state/SceneIndex.h"
#include "state/scenes.h"

namespace axle {
class Engine;
}

namespace content {


void build_vehicle_store(axle::Engine& engine);
void build_merge_garage(axle::Engine& engine);

/// Registers all six scenes under their build indices and names, and the test course.
void register_scenes(axle::Engine& engine);

}  // namespace content
