// The game's long-lived services, each area installing its own systems and script commands.
#pragma once

namespace axle {
class Engine;
class ScriptRunner;
class Settings;
namespace ads {
struct AdNetworkConfig;
}
}  // namespace axle

namespace content {

struct GameOptions;

/// The rewarded-video network and the analytics service (the SDK stand-ins).
void install_ad_and_analytics_sdks(axle::Engine& engine, const GameOptions& options);
void add_ad_and_analytics_script_commands(axle::ScriptRunner& runner);
/// The ad network's behaviour from the "ads" settings; a headless run's network answers in
/// step with its frames.
axle::ads::AdNetworkConfig ad_network_config(const axle::Settings& settings, bool headless);


}  // namespace content
