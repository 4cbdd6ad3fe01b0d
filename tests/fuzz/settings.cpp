// Settings merging with the game's rules: the shipped file, the data folder's settings.json,
// a --settings file and "key.path=value" overrides, in that order. The input is those four
// sources, each ended by a byte 0 (the overrides one a line). Any of them is merged or refused
// with one line naming it, and every value the game reads afterwards is of its rule's kind.
#include "kit/settings_rules.h"
#include "fuzz.h"
#include "platform/settings/settings.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace {

bool refused_well(const std::runtime_error& e) {
  return fuzz::one_line(e.what()) && std::string_view(e.what()).find("Settings ") == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quiet_log();
  static const std::vector<axle::SettingRule> rules = kit::settings_rules();
  fuzz::Bytes in(data, size);
  axle::Settings settings;
  settings.set_rules(rules);
  const char* files[] = {"Settings file assets/settings.json", "Settings file data/settings.json",
                         "Settings file extra.json"};
  bool merged = true;
  for (const char* origin : files) {
    const std::string text = in.text();
    if (!merged) continue;
    try {
      settings.merge_text(text, origin);
    } catch (const std::runtime_error& e) {
      FUZZ_CHECK(refused_well(e), e.what());
      merged = false;  // the game stops at the first refusal
    }
  }
  std::istringstream overrides(in.rest());
  for (std::string line; merged && std::getline(overrides, line);) {
    try {
      settings.apply_override(line);
    } catch (const std::runtime_error& e) {
      FUZZ_CHECK(refused_well(e), e.what());
      merged = false;
    }
  }

  // Every read the game makes, by its rule's kind; a value of another kind reads the fallback.
  using Kind = axle::SettingRule::Kind;
  for (const auto& rule : rules) {
    switch (rule.kind) {
      case Kind::Text: {
        const std::string v = settings.get_string(rule.path, "fallback");
        if (merged && !rule.choices.empty() && v != "fallback")
          FUZZ_CHECK(std::find(rule.choices.begin(), rule.choices.end(), v) != rule.choices.end(), rule.path + "=" + v);
        break;
      }
      case Kind::Number: {
        const double v = settings.get_double(rule.path, rule.min);
        if (merged) FUZZ_CHECK(v >= rule.min && v <= rule.max, rule.path);
        break;
      }
      case Kind::WholeNumber: {
        const int v = settings.get_int(rule.path, static_cast<int>(rule.min));
        if (merged) FUZZ_CHECK(v >= rule.min && v <= rule.max, rule.path);
        break;
      }
      case Kind::Flag:
        settings.get_bool(rule.path);
        break;
      case Kind::FlagMap:
        settings.get_int_map(rule.path);
        settings.get_bool_map(rule.path);
        break;
    }
  }
  const std::string dump = settings.dump();
  FUZZ_CHECK(!dump.empty());
  return 0;
}
