// Reading, merging and querying the settings document (nlohmann-json, kept out of the header).
#include "platform/settings/settings.h"

#include "platform/core/log.h"
#include "platform/core/nearest.h"
#include "platform/json/json.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <system_error>

namespace axle {

using Json = nlohmann::json;

// The public methods of Settings take the lock themselves and the mutex is not recursive, so the
// helpers in here never lock: check() runs with the lock already held, and rule() and is_section()
// are called from it.
struct Settings::Impl {
  // Settings are merged at start-up and read from any thread afterwards (the ad network's
  // worker reads its behaviour); the lock keeps a late override from tearing a read.
  mutable std::mutex mutex;
  // Starts as an empty object, not null, so a lookup before the first merge simply finds no key.
  Json doc = Json::object();
  // Filled by merge_file alone; merged texts and overrides leave no entry.
  std::vector<std::string> sources;
  std::vector<SettingRule> rules;

  // The pointer leads into rules, so it is good only until set_rules replaces the list. With two
  // rules for one path the first wins.
  const SettingRule* rule(std::string_view path) const {
    for (const SettingRule& r : rules) {
      if (r.path == path) return &r;
    }
    return nullptr;
  }
  // True when some rule lies below path. With a rule "ads.fill_rate", "ads" is a section but "ad"
  // is not, because the character after the prefix must be a dot. The size test comes first so
  // that indexing at path.size() stays inside the rule's path.
  bool is_section(std::string_view path) const {
    for (const SettingRule& r : rules) {
      if (r.path.size() > path.size() && r.path.compare(0, path.size(), path) == 0 && r.path[path.size()] == '.')
        return true;
    }
    return false;
  }
  // Throws on the first bad value. Callers run it before merge_patch, so a refused patch leaves
  // the document as it was.
  void check(const Json& patch, const std::string& prefix, std::string_view origin) const;
};

namespace {

// Empty parts are kept: "a..b" gives "a", "" and "b", and an empty path gives one empty part.
// apply_override relies on this to refuse empty keys. The parts are views into path and must not
// outlive its text.
std::vector<std::string_view> split_path(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t begin = 0;
  while (true) {
    const auto dot = path.find('.', begin);
    parts.push_back(path.substr(begin, dot == std::string_view::npos ? std::string_view::npos : dot - begin));
    if (dot == std::string_view::npos) break;
    begin = dot + 1;
  }
  return parts;
}

// Walks one object level per key and gives null as soon as a key is missing or a value on the way
// is not an object. The result points into doc, so the caller must hold the lock for as long as it
// uses it.
const Json* find(const Json& doc, std::string_view path) {
  if (path.empty()) return nullptr;
  const Json* node = &doc;
  for (const std::string_view key : split_path(path)) {
    if (!node->is_object()) return nullptr;
    const auto it = node->find(key);
    if (it == node->end()) return nullptr;
    node = &*it;
  }
  return node;
}

// For messages only. Bytes that are not UTF-8 are replaced, since the strict handler would throw
// in the middle of reporting another error. Long values are cut to 57 bytes plus "...", 60 in all.
std::string shown(const Json& value) {
  std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (text.size() > 60) text = text.substr(0, 57) + "...";
  return text;
}

void wrong_type(std::string_view path, const Json& value, const char* wanted) {
  log::error("Setting " + json::quote(path) + " is " + shown(value) + ", not " + wanted + "; using the default");
}

// std::to_string always writes six decimals, so the trailing zeros go first and then a bare point:
// 0.25 goes from "0.250000" to "0.25", and 100 from "100.000000" through "100." to "100".
std::string number_text(double v) {
  std::string t = std::to_string(v);
  t.erase(t.find_last_not_of('0') + 1);
  if (!t.empty() && t.back() == '.') t.pop_back();
  return t;
}

std::string range_text(const SettingRule& r) {
  // A rule's default bounds are -1e300 and 1e300, so anything beyond 1e299 either way counts as no
  // bound and stays out of the message.
  const bool lo = r.min > -1e299, hi = r.max < 1e299;
  if (lo && hi) return " from " + number_text(r.min) + " to " + number_text(r.max);
  if (lo) return " of at least " + number_text(r.min);
  if (hi) return " of at most " + number_text(r.max);
  return "";
}

// What a rule asks for, in words: "a number from 0 to 1", "one of none, no_fill".
std::string wanted_text(const SettingRule& r) {
  switch (r.kind) {
    case SettingRule::Kind::Text: {
      if (r.choices.empty()) return "a text";
      std::string t = "one of ";
      for (std::size_t i = 0; i < r.choices.size(); ++i) t += (i ? ", " : "") + r.choices[i];
      return t;
    }
    case SettingRule::Kind::Number:
      return "a number" + range_text(r);
    case SettingRule::Kind::WholeNumber:
      return "a whole number" + range_text(r);
    case SettingRule::Kind::Flag:
      return "true or false";
    case SettingRule::Kind::FlagMap:
      return "an object of true, false or whole numbers" + range_text(r);
  }
  return "";
}

bool in_range(const SettingRule& r, double v) { return v >= r.min && v <= r.max; }

// Judged by value, not by how the number was written: 3.0 passes as whole, 3.5 does not.
bool whole_in_range(const SettingRule& r, const Json& v) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  return std::trunc(d) == d && in_range(r, d);
}

// Each kind tests the JSON type before reading the value, because get() throws on a mismatch. Null
// matches no kind.
bool fits(const SettingRule& r, const Json& v) {
  switch (r.kind) {
    case SettingRule::Kind::Text:
      return v.is_string() &&
             (r.choices.empty() || std::find(r.choices.begin(), r.choices.end(), v.get<std::string>()) != r.choices.end());
    case SettingRule::Kind::Number:
      return v.is_number() && in_range(r, v.get<double>());
    case SettingRule::Kind::WholeNumber:
      return whole_in_range(r, v);
    case SettingRule::Kind::Flag:
      return v.is_boolean();
    case SettingRule::Kind::FlagMap:
      if (!v.is_object()) return false;
      // One bad member refuses the whole map; an empty object passes.
      for (const auto& [name, member] : v.items()) {
        if (!member.is_boolean() && !whole_in_range(r, member)) return false;
      }
      return true;
  }
  return false;
}

}  // namespace

void Settings::Impl::check(const Json& patch, const std::string& prefix, std::string_view origin) const {
  if (rules.empty()) return;  // a document without rules takes anything
  for (const auto& [name, value] : patch.items()) {
    const std::string path = prefix.empty() ? name : prefix + "." + name;
    // The rule is looked up before the section test, so an object under a FlagMap rule is judged
    // whole by fits() and its member names are never taken for unknown settings.
    if (const SettingRule* r = rule(path)) {
      // null is no value of any rule: merged, it would take out the shipped value.
      if (!fits(*r, value))
        throw std::runtime_error(std::string(origin) + ": " + json::quote(path) + " is " + shown(value) + ", not " +
                                 wanted_text(*r));
    } else if (is_section(path)) {
      // Recursion carries the dotted path along: {"ads": {"fill_rate": 2}} arrives here with
      // "ads", then checks "ads.fill_rate" against its rule.
      if (value.is_object())
        check(value, path, origin);
      else
        throw std::runtime_error(std::string(origin) + ": " + json::quote(path) + " is a section of settings, not " +
                                 shown(value) + "; set one of its keys (" + json::quote(path + ".key=value") + ")");
    } else {
      // An unknown key only warns and does not stop the merge. The list of known paths is built
      // here, on the rare path, just to suggest a near match.
      std::vector<std::string> known;
      for (const SettingRule& r : rules) known.push_back(r.path);
      const std::string closest = nearest(path, known);
      log::warn(std::string(origin) + ": unknown setting " + json::quote(path) +
                (closest.empty() ? std::string() : "; the nearest known one is \"" + closest + "\"") +
                "; it is ignored");
    }
  }
}

Settings::Settings() : impl_(std::make_unique<Impl>()) {}
Settings::~Settings() = default;

// The order of the calls is the precedence: each merge overwrites what earlier ones set. The rules
// must go in first, as sources merged before them would not be checked. An exception from any step
// leaves the caller with no Settings at all.
std::unique_ptr<Settings> Settings::load(const SettingsSources& sources) {
  auto settings = std::make_unique<Settings>();
  settings->set_rules(sources.rules);
  if (!sources.assets_file.empty()) settings->merge_file(sources.assets_file, true);
  if (!sources.data_dir.empty()) settings->merge_file(sources.data_dir / "settings.json", false);
  if (!sources.extra_file.empty()) settings->merge_file(sources.extra_file, true);
  for (const std::string& assignment : sources.overrides) settings->apply_override(assignment);
  return settings;
}

// Values already merged are not checked again; the new rules count from the next merge on.
void Settings::set_rules(std::vector<SettingRule> rules) {
  std::lock_guard lock(impl_->mutex);
  impl_->rules = std::move(rules);
}

void Settings::merge_file(const std::filesystem::path& file, bool required) {
  const std::string name = file.string();
  std::error_code ec;
  // With an error_code, status() reports a failure without throwing, so an absent optional file is
  // passed over quietly.
  if (!required && !std::filesystem::exists(std::filesystem::status(file, ec))) return;
  std::string text;
  try {
    text = json::read_file(file);
  } catch (const json::FileRefused& e) {
    throw std::runtime_error("Settings file " + name + " " + e.what());
  }
  merge_text(text, "Settings file " + name);
  // Taken only after merge_text has returned, since that locks the same mutex. The name is added
  // last, so a file that failed to merge is not listed.
  std::lock_guard lock(impl_->mutex);
  impl_->sources.push_back(name);
}

void Settings::merge_text(std::string_view json, std::string_view origin) {
  // The parameter json hides the namespace of that name, hence the full axle::json. Parsing is
  // done before locking, so readers wait only for the check and the merge.
  const Json patch = axle::json::parse(json, origin);
  if (!patch.is_object())
    throw std::runtime_error(std::string(origin) + " must hold a JSON object, not " + patch.type_name());
  std::lock_guard lock(impl_->mutex);
  impl_->check(patch, "", origin);
  // JSON Merge Patch: objects merge key by key, any other value, arrays included, replaces the old
  // one, and null removes the key.
  impl_->doc.merge_patch(patch);
}

// Only the first "=" splits, so "a.b=c=d" sets a.b to "c=d".
void Settings::apply_override(std::string_view assignment) {
  const auto eq = assignment.find('=');
  // Without "=" the path is made empty, which the test below refuses before eq + 1 is ever used.
  const std::string_view path = assignment.substr(0, eq == std::string_view::npos ? 0 : eq);
  const auto keys = split_path(path);
  bool well_formed = eq != std::string_view::npos && !path.empty();
  for (const std::string_view key : keys) well_formed = well_formed && !key.empty();
  if (!well_formed)
    throw std::runtime_error("Settings override " + json::quote(assignment) + " is not of the form key.path=value");

  const std::string origin = "Settings override " + json::quote(assignment);
  // The key path nests too, so the value gets what is left of the depth limit.
  const int depth_left = axle::json::kMaxDepth - static_cast<int>(keys.size());
  if (depth_left < 1)
    throw axle::json::TooDeep(origin + " is nested deeper than " + std::to_string(axle::json::kMaxDepth) + " levels");
  const std::string_view text = assignment.substr(eq + 1);
  Json value;
  try {
    value = axle::json::parse(text, origin, depth_left);
  } catch (const axle::json::TooDeep&) {
    // Text that is too deep or repeats a key stays an error; the last handler would otherwise
    // store it as a plain string.
    throw;
  } catch (const axle::json::DuplicateKey&) {
    throw;
  } catch (const std::runtime_error&) {
    value = std::string(text);  // not JSON: the text itself
  }

  // The override becomes a one-key patch, so it merges exactly like a file would.
  Json patch = std::move(value);
  // Wraps from the innermost key outwards: for "a.b=1" the patch goes from 1 to {"b": 1} to {"a":
  // {"b": 1}}.
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
    Json outer = Json::object();
    outer[std::string(*it)] = std::move(patch);
    patch = std::move(outer);
  }
  std::lock_guard lock(impl_->mutex);
  impl_->check(patch, "", origin);
  impl_->doc.merge_patch(patch);
}

// True for a whole section as well as for a single value.
bool Settings::has(std::string_view path) const {
  std::lock_guard lock(impl_->mutex);
  return find(impl_->doc, path) != nullptr;
}

std::string Settings::get_string(std::string_view path, std::string_view fallback) const {
  std::lock_guard lock(impl_->mutex);
  const Json* v = find(impl_->doc, path);
  if (!v) return std::string(fallback);
  if (!v->is_string()) {
    wrong_type(path, *v, "a string");
    return std::string(fallback);
  }
  return v->get<std::string>();
}

int Settings::get_int(std::string_view path, int fallback) const {
  std::lock_guard lock(impl_->mutex);
  const Json* v = find(impl_->doc, path);
  if (!v) return fallback;
  constexpr int lo = std::numeric_limits<int>::min();
  constexpr int hi = std::numeric_limits<int>::max();
  // The library's is_number_integer() is also true for unsigned values, so this test must come
  // first. Comparing as 64-bit unsigned keeps a huge value from wrapping: 3000000000 fails here
  // and ends in the fallback.
  if (v->is_number_unsigned()) {
    const auto u = v->get<std::uint64_t>();
    if (u <= static_cast<std::uint64_t>(hi)) return static_cast<int>(u);
  } else if (v->is_number_integer()) {
    const auto i = v->get<std::int64_t>();
    if (i >= lo && i <= hi) return static_cast<int>(i);
  } else if (v->is_number_float()) {
    const double d = v->get<double>();
    // The range is tested before the cast, because converting a double beyond int is undefined.
    // 1280.0 gives 1280; 1280.5 falls through.
    if (std::trunc(d) == d && d >= lo && d <= hi) return static_cast<int>(d);
  }
  wrong_type(path, *v, "a whole number");
  return fallback;
}

// Whole numbers are accepted too and converted.
double Settings::get_double(std::string_view path, double fallback) const {
  std::lock_guard lock(impl_->mutex);
  const Json* v = find(impl_->doc, path);
  if (!v) return fallback;
  if (!v->is_number()) {
    wrong_type(path, *v, "a number");
    return fallback;
  }
  return v->get<double>();
}

// Strict: neither 1 nor the string "true" counts as a flag.
bool Settings::get_bool(std::string_view path, bool fallback) const {
  std::lock_guard lock(impl_->mutex);
  const Json* v = find(impl_->doc, path);
  if (!v) return fallback;
  if (!v->is_boolean()) {
    wrong_type(path, *v, "true or false");
    return fallback;
  }
  return v->get<bool>();
}

namespace {

// The caller holds the lock, as v points into doc. The test is(value) must admit only what
// get<T>() can convert. A member that fails it is logged under its full dotted path and dropped,
// while the others are kept.
template <class T, class Is>
std::map<std::string, T> members(const Json* v, std::string_view path, Is is, const char* wanted) {
  std::map<std::string, T> out;
  if (!v) return out;
  if (!v->is_object()) {
    wrong_type(path, *v, "an object");
    return out;
  }
  for (const auto& [name, value] : v->items()) {
    if (is(value))
      out.emplace(name, value.template get<T>());
    else
      wrong_type(std::string(path) + "." + name, value, wanted);
  }
  return out;
}

}  // namespace

std::map<std::string, bool> Settings::get_bool_map(std::string_view path) const {
  std::lock_guard lock(impl_->mutex);
  return members<bool>(
      find(impl_->doc, path), path, [](const Json& j) { return j.is_boolean(); }, "true or false");
}

std::map<std::string, std::string> Settings::get_string_map(std::string_view path) const {
  std::lock_guard lock(impl_->mutex);
  return members<std::string>(
      find(impl_->doc, path), path, [](const Json& j) { return j.is_string(); }, "a string");
}

std::map<std::string, int> Settings::get_int_map(std::string_view path) const {
  std::lock_guard lock(impl_->mutex);
  std::map<std::string, int> out;
  // Collected as Json first, so that flags and numbers can still be told apart below: {"a": true,
  // "b": 2} becomes a = 1, b = 2.
  const auto as_ints = members<Json>(
      find(impl_->doc, path), path,
      [](const Json& j) { return j.is_boolean() || (j.is_number_integer() && j.get<long long>() == j.get<int>()); },
      "true, false or a whole number");
  for (const auto& [name, value] : as_ints) out.emplace(name, value.is_boolean() ? (value.get<bool>() ? 1 : 0) : value.get<int>());
  return out;
}

std::string Settings::dump() const {
  std::lock_guard lock(impl_->mutex);
  // An override's text is kept as given, so it need not be UTF-8.
  return impl_->doc.dump(2, ' ', false, Json::error_handler_t::replace);
}

// Returns a copy, so the caller can go through it without the lock.
std::vector<std::string> Settings::sources() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->sources;
}

}  // namespace axle
