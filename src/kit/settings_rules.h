// What each of the game's settings may hold: the one list a settings file, the data folder's
// settings.json and every --set are checked against when the game starts.
#pragma once

#include "platform/settings/settings.h"

#include <vector>

namespace kit {

std::vector<axle::SettingRule> settings_rules();

}  // namespace kit
