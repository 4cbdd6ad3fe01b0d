// The focused control in the game's words, for a screen reader: every frame the control that
// the keyboard or a controller has reached is named to the engine's assistive text (which the
// browser build reads out through an ARIA live region), so a player who cannot see the screen
// can find the way through the menus, to the settings first of all.
#pragma once

#include <string>

namespace axle {
class Engine;
class Selectable;
}  // namespace axle

namespace kit {

/// What a control is called, read out: a button's texts ("CAREER, 5 LEVELS"), said after its
/// name when the texts alone would not say what it is ("Ghost: ON"), or its name alone for a
/// button with an icon only ("Close"); a text field's name and what is typed in it.
std::string spoken_label(const axle::Selectable& control);
/// The kind of control, as a screen reader names it ("button", "text field").
std::string spoken_role(const axle::Selectable& control);

/// Names the focused control to the engine's assistive text from now on, every frame.
void install_focus_words(axle::Engine& engine);

}  // namespace kit
