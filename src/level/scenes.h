// The driving level's scene, assembled in code: scene 4, "Gameplay".
#pragma once

namespace axle {
class Engine;
}

namespace level {

void build_gameplay(axle::Engine& engine);
/// The driving scene; with only_played_level, without the roots of the levels not played
/// (what the scene would cost if it held one course: for the load benchmark).
void build_gameplay_scene(axle::Engine& engine, bool only_played_level);

}  // namespace level
