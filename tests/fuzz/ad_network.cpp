// The ad network's side of the game: its behaviour comes from the "ads" settings (adapter
// names, failure modes, timings), and what it answers carries those names back as response
// and error texts that the game logs. The input is a settings document (ended by a byte 0),
// then a run of actions: loads, shows, closes, clicks, destroys and time passing. Every
// answer's text must be one line of JSON that reads back to the same fields, and a show pays
// at most once.
#include "content/services.h"
#include "kit/settings_rules.h"
#include "fuzz.h"
#include "platform/ads_sdk/ad_network.h"
#include "platform/ads_sdk/ad_overlay.h"
#include "platform/json/json.h"
#include "platform/settings/settings.h"

#include <memory>
#include <optional>
#include <stdexcept>

namespace {

using namespace axle::ads;

// The text read back as JSON: it must be one line and parse.
nlohmann::json read_back(const std::string& text) {
  FUZZ_CHECK(fuzz::one_line(text), text);
  try {
    return axle::json::parse(text, "the answer");
  } catch (const std::runtime_error& e) {
    FUZZ_CHECK(false, e.what());
  }
  return {};
}

void check_response(const ResponseInfo& info) {
  const nlohmann::json doc = read_back(info.to_string());
  FUZZ_CHECK(doc.value("response_id", "") == info.response_id && doc.value("adapter", "") == info.adapter,
             info.to_string());
}

void check_error(const AdError& error) {
  const nlohmann::json doc = read_back(error.to_string());
  FUZZ_CHECK(doc.value("code", -1) == error.code && doc.value("message", "") == error.message, error.to_string());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quiet_log();
  static const std::vector<axle::SettingRule> rules = kit::settings_rules();
  fuzz::Bytes in(data, size);
  axle::Settings settings;
  settings.set_rules(rules);
  try {
    settings.merge_text(in.text(), "Settings file settings.json");
  } catch (const std::runtime_error&) {
    return 0;  // the game would not start: the settings target covers that
  }
  AdNetwork network(content::ad_network_config(settings, true));
  double now = 0.0;
  std::shared_ptr<RewardedAd> held;
  int earned = 0, shows = 0;
  network.initialize([](const InitializationStatus& status) {
    for (const auto& [name, adapter] : status.adapter_status_map()) FUZZ_CHECK(fuzz::one_line(adapter.description), name);
  });
  const std::string unit = settings.get_string("ads.rewarded_unit_id", "unit");
  for (int step = 0; step < 48 && !in.empty(); ++step) {
    switch (in.byte() % 7) {
      case 0:
        network.load_rewarded(in.byte() % 4 ? unit : in.text(), {},
                              [&held](std::shared_ptr<RewardedAd> ad, std::optional<AdError> error) {
                                if (error) check_error(*error);
                                if (ad) {
                                  if (auto info = ad->response_info()) check_response(*info);
                                  held = std::move(ad);
                                }
                              });
        break;
      case 1:
        now += in.byte() * 0.25;  // up to a minute at a time
        network.pump(now);
        break;
      case 2:
        now += in.value<std::uint16_t>() * 0.05;  // up to an hour at a time
        network.pump(now);
        break;
      case 3:
        if (held && held->can_show_ad()) {
          ++shows;
          held->set_on_full_screen_content_failed([](const std::optional<AdError>& e) {
            if (e) check_error(*e);
          });
          held->show([&earned](const Reward&) { ++earned; });
        }
        break;
      case 4:
        network.close_ad();
        break;
      case 5:
        network.click_ad();
        break;
      case 6:
        if (held) held->destroy();
        held.reset();
        break;
    }
    network.wait_idle();
    FUZZ_CHECK(earned <= shows);
  }
  network.pump(now + 3600.0);
  network.wait_idle();
  FUZZ_CHECK(earned <= shows);
  return 0;
}
