// The main menu's settings: a dialog of pages (general, controls, seeing, hearing, time), one
// row for each of the player's options.
#pragma once

namespace axle {
class Button;
class Engine;
class SceneObject;
}  // namespace axle

class Main;
class PrivacyPolicy;

namespace frontend {

/// Builds "Settings" under menu with its pages under "Settings/Card/<Page>", each option's row
/// named by the option ("Settings/Card/Controls/Steering/Value" is the button that changes
/// it). Returns the close control.
axle::Button& build_settings_panel(axle::Engine& engine, axle::SceneObject& menu, Main& main,
                                   PrivacyPolicy& privacy);

}  // namespace frontend
