// Paints the pictures named in platform/fx/texture.h (the skies, the particle shapes) into the
// Fx texture registry. The renderer does it when it first draws: painting them takes a moment
// that headless runs need not spend.
#pragma once

#include "platform/fx/texture.h"

namespace axle {

/// Paints and registers every picture of axle::textures (again when called again).
void register_builtin_textures(TextureRegistry& registry);

}  // namespace axle
