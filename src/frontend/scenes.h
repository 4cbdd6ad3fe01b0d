// The front end's scenes, assembled in code: scene 0, the splash; scene 1, the main menu;
// scene 3, the level selection.
#pragma once

namespace axle {
class Engine;
}

namespace frontend {

void build_splash(axle::Engine& engine);
void build_main_menu(axle::Engine& engine);
void build_level_selection(axle::Engine& engine);

/// The objects of the analytics sender and the rewarded-ad service, which survive every
/// load: made in the first scene of a run (the splash, or a level opened directly).
void create_long_lived_services(axle::Engine& engine);

}  // namespace frontend
