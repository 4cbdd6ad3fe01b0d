// What the driving scene's two files share: the display and its controls (built by
// gameplay_hud.cpp).
#pragma once

#include "platform/core/object.h"

class UIHandler;

namespace axle {
class Engine;
class SceneObject;
class Text;
}  // namespace axle

namespace level {

class DriveControls;

/// The display as the world needs it.
struct GameplayHud {
  UIHandler* ui = nullptr;
  DriveControls* controls = nullptr;
  axle::Ref<axle::SceneObject> objective_banner;  // inactive until its course gives it a text
  axle::Ref<axle::Text> objective_text;  // typed
  axle::Ref<axle::Text> objective_goal;  // the whole objective, shown at once under the typed text
  axle::Ref<axle::Text> hint_text;  // the fail panel's reminder of the objective
  axle::Ref<axle::Text> timer_text;
  axle::Ref<axle::SceneObject> gap_panel;  // the time to the ghost of the best run, while it drives
  axle::Ref<axle::Text> gap_text;
};
GameplayHud build_gameplay_hud(axle::Engine& engine);

/// The played course seen from above as a whole, for its designer's pictures: the follow
/// camera and the fog let go of the main camera, which looks down on the course from where
/// all of it fits on the screen; the display is hidden. False outside a level.
bool view_course_from_above(axle::Engine& engine);

}  // namespace level
