// The game's settings: link addresses, the ad unit id, the ad network's behaviour, the window.
// One JSON document merged from, in order: the shipped assets/settings.json, settings.json in
// the data directory, a file named on the command line, then "key.path=value" overrides.
// Later sources win key by key and objects merge deeply. Checked against rules (as the game's
// settings always are) a null is refused like any wrong value, since merged it would take
// out a shipped one; in a document without rules a null removes its key.
#pragma once

#include "platform/core/system.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace axle {

/// What one setting may hold. A document checked against a list of rules warns about keys no
/// rule knows (naming the nearest known one) and refuses values of the wrong type or range.
struct SettingRule {
  enum class Kind {
    Text,         // a string; one of choices when choices are given
    Number,       // any number within [min, max]
    WholeNumber,  // a whole number within [min, max]
    Flag,         // true or false
    FlagMap,      // an object whose members are true, false or a whole number within [min, max]
  };
  std::string path;  // dotted: "ads.fill_rate"
  Kind kind = Kind::Text;
  double min = -1e300;
  double max = 1e300;
  std::vector<std::string> choices = {};
};

struct SettingsSources {
  /// The shipped defaults (assets/settings.json). Skipped when empty; must exist when named.
  std::filesystem::path assets_file;
  /// The data directory; its settings.json is read when there is one. Skipped when empty.
  std::filesystem::path data_dir;
  /// The --settings file. Skipped when empty; must exist when named.
  std::filesystem::path extra_file;
  /// "key.path=value" texts, applied last, in order.
  std::vector<std::string> overrides;
  /// When given, every source is checked against these before it is merged.
  std::vector<SettingRule> rules;
};

class Settings final : public System {
 public:
  /// An empty document: every getter gives its default.
  Settings();
  ~Settings() override;

  /// Merges every named source. Throws std::runtime_error naming the file (or override) and
  /// what is wrong with it: a required file missing, unreadable, not a regular file, larger
  /// than 1 MB, not JSON (or nested too deep, or with a key given twice), not an object, or
  /// (with rules) a value of the wrong type or out of its range (null included), or a value
  /// in place of a whole section. A key no rule knows is one error line, not a throw.
  static std::unique_ptr<Settings> load(const SettingsSources& sources);

  /// The rules that merge_file, merge_text and apply_override check from now on.
  void set_rules(std::vector<SettingRule> rules);

  /// Merges one file. A missing file is fine unless required; see load() for what throws.
  void merge_file(const std::filesystem::path& file, bool required);
  /// Merges JSON text that must hold an object; origin names it in the error.
  void merge_text(std::string_view json, std::string_view origin);
  /// "ads.fill_rate=0.25": the value is read as JSON when it is JSON (numbers, true, false,
  /// null, quoted texts, objects), otherwise it is the text itself ("ads.failure=no_fill",
  /// "links.more=https://..."). Throws std::runtime_error without "=" or with an empty key.
  void apply_override(std::string_view assignment);

  /// Dotted paths ("ads.adapters", "window.width") name nested keys.
  bool has(std::string_view path) const;
  /// A value of another type than asked reads the fallback, with an error line naming it,
  /// so a typo in a settings file shows up. A missing key reads the fallback silently.
  std::string get_string(std::string_view path, std::string_view fallback = {}) const;
  /// Whole numbers only (1280 or 1280.0); anything else, or beyond int, is the fallback.
  int get_int(std::string_view path, int fallback = 0) const;
  double get_double(std::string_view path, double fallback = 0.0) const;
  bool get_bool(std::string_view path, bool fallback = false) const;
  /// The object at path as names to values ("ads.adapters" to readiness); members of another
  /// type are left out (with an error line). Empty when absent or not an object.
  std::map<std::string, bool> get_bool_map(std::string_view path) const;
  std::map<std::string, std::string> get_string_map(std::string_view path) const;
  /// Whole numbers, with true and false read as 1 and 0 (an adapter's readiness state).
  std::map<std::string, int> get_int_map(std::string_view path) const;

  /// The merged document as indented JSON (for diagnostics).
  std::string dump() const;
  /// The files merged so far, in order.
  std::vector<std::string> sources() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace axle
