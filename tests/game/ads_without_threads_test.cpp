// The browser build has no threads: the ad network's and the analytics service's callbacks come
// through the engine's main-thread queue instead of their workers. The flows of rewarded ads
// and analytics must play the same that way, each in a fresh data folder.
#include "content/game.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/script/script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The "# flags: --set KEY=VALUE ..." first line of a flow, as settings overrides.
std::vector<std::string> flow_overrides(const fs::path& flow) {
  std::ifstream in(flow);
  std::string first;
  std::getline(in, first);
  std::vector<std::string> out;
  if (first.rfind("# flags:", 0) != 0) return out;
  const auto words = axle::ScriptRunner::split(first.substr(8));
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    if (words[i] == "--set") out.push_back(words[++i]);
  }
  return out;
}

TEST(AdsWithoutThreads, TheFlowsOfAdsAndAnalyticsPlayTheSameThroughTheMainThreadQueue) {
  const fs::path flows = fs::path(__FILE__).parent_path().parent_path() / "flows";
  for (const char* name : {"rewarded_ad", "rewarded_ad_failures", "rewarded_ad_scene_change", "analytics"}) {
    SCOPED_TRACE(name);
    axle::log::set_console(false);
    axle::log::clear();
    const fs::path data = fs::path(testing::TempDir()) / ("no_threads_" + std::string(name));
    fs::remove_all(data);
    fs::create_directories(data);
    {
      axle::Engine engine;
      content::GameOptions options;
      options.data_dir = data;
      options.sdk_threads = false;
      options.setting_overrides = flow_overrides(flows / (std::string(name) + ".axs"));
      content::install_game(engine, options);
      content::boot(engine);
      axle::ScriptRunner runner;
      content::add_script_commands(runner);
      const auto result = runner.run_file(engine, flows / (std::string(name) + ".axs"));
      EXPECT_TRUE(result.ok) << result.message;
      engine.shut_down();
    }
    fs::remove_all(data);
  }
}

}  // namespace
