// Colours live in the core (the UI and the renderer share them); kept here for fx's includes.
#pragma once

#include "platform/core/color.h"
