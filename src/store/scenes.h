// The vehicle store's scene, assembled in code: scene 2.
#pragma once

namespace axle {
class Engine;
}

namespace store {

void build_vehicle_store(axle::Engine& engine);

}  // namespace store
