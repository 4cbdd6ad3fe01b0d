// The menus' pictures, painted in code in the driving display's style (white shapes with round
// strokes, tinted where they are used): icons for the buttons and cards, and the faces of the
// menus' controls (a rounded button with a darker lower lip, a rounded card).
#pragma once

#include <string>

namespace axle {
class Engine;
}

namespace kit {

enum class MenuIcon {
  Play, Back, Close, Check, Lock, Star, Flag, Moon, Rain, Timer, Garage, Car, Coins, Gift, Video, Gear,
  Exit, Shield, SoundOn, SoundOff, More, Person, Trophy, Next,
};

/// The texture name of an icon, painting it into the engine's texture registry the first time
/// (nothing is painted without an Fx system).
std::string menu_icon(axle::Engine& engine, MenuIcon icon);

/// A control's face: a rounded rectangle with a darker lower lip, for nine-slice drawing.
std::string button_face(axle::Engine& engine);
/// A card's face: a rounded rectangle, for nine-slice drawing.
std::string card_face(axle::Engine& engine);
/// A soft round shadow, dark in the middle and fading to nothing at the rim.
std::string soft_shadow(axle::Engine& engine);
/// A rounded outline (the ring round the level to play next), for nine-slice drawing.
std::string level_ring(axle::Engine& engine);
/// White fading to nothing across the picture: toward its right edge (left) or left edge.
std::string edge_fade(axle::Engine& engine, bool left);

}  // namespace kit
