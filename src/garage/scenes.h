// The merge garage's scene, assembled in code (scene 5), and the script commands that play it.
#pragma once

namespace axle {
class Engine;
class ScriptRunner;
}  // namespace axle

namespace garage {

void build_merge_garage(axle::Engine& engine);

/// The merge garage's commands: the pointer at a grid cell, and what a cell holds.
void add_garage_script_commands(axle::ScriptRunner& runner);

}  // namespace garage
