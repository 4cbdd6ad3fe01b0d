// The driving display's pictures, painted in code: a see-through pad (a dark glass face with
// a light rim, so it reads over bright sky and dark road alike) and white icons to lay on it.
#pragma once

#include <string>

namespace axle {
class Engine;
}

namespace kit {

enum class HudIcon { Pad, RoundPad, Left, Right, Drive, Reverse, Brake, Pause, Camera, Steering, Knob };

/// The texture name of a picture, painting it into the engine's texture registry the first
/// time (nothing is painted without an Fx system).
std::string hud_sprite(axle::Engine& engine, HudIcon icon);

}  // namespace kit
