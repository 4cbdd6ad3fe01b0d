// The window icon, painted in code: an amber rounded square with a tyre on it.
#pragma once

#include "platform/fx/texture.h"

namespace axle {

/// A square RGBA picture of size x size pixels; transparent outside the rounded corners.
Texture make_icon(int size = 64);

}  // namespace axle
