// The ad network and analytics stand-ins, set up from the settings.
#include "content/game.h"
#include "content/services.h"

namespace content {

void install_ad_and_analytics_sdks(axle::Engine&, const GameOptions&) {}
void add_ad_and_analytics_script_commands(axle::ScriptRunner&) {}

}  // namespace content
