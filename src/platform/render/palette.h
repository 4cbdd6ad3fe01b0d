// The palette lives with the UI (scenes build their panels from it); kept here for render's includes.
#pragma once

#include "platform/ui/palette.h"
