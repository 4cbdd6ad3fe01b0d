// The web build's stand-in for libepoxy: the browser's WebGL 2 is OpenGL ES 3.0, whose
// functions emscripten links directly, so there is nothing to load.
#pragma once
#include <GLES3/gl3.h>

// The page asks the browser for WebGL 2 and no less, so a context is ES 3.0.
inline int epoxy_gl_version() { return 30; }
