// Reading, merging and querying the settings document (nlohmann-json, kept out of the header).
#include "platform/settings/settings.h"

#include "platform/core/log.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <limits>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace axle {

using Json = nlohmann::json;

struct Settings::Impl {
  // Settings are merged at start-up and read from any thread afterwards (the ad network's
  // worker reads its behaviour); the lock keeps a late override from tearing a read.
  mutable std::mutex mutex;
  Json doc = Json::object();
  std::vector<std::string> sources;
};

namespace {

// nlohmann's messages start with "[json.exception.parse_error.101] "; the rest is the useful
// part ("parse error at line 3, column 5: ...").
std::string reason(const Json::exception& e) {
  std::string what = e.what();
  if (const auto close = what.find("] "); what.rfind("[json.", 0) == 0 && close != std::string::npos)
    what.erase(0, close + 2);
  return what;
}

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

void wrong_type(std::string_view path, const Json& value, const char* wanted) {
  std::string shown = value.dump();
  if (shown.size() > 60) shown = shown.substr(0, 57) + "...";
  log::error("Setting \"" + std::string(path) + "\" is " + shown + ", not " + wanted + "; using the default");
}

}  // namespace

Settings::Settings() : impl_(std::make_unique<Impl>()) {}
Settings::~Settings() = default;

std::unique_ptr<Settings> Settings::load(const SettingsSources& sources) {
  auto settings = std::make_unique<Settings>();
  if (!sources.assets_file.empty()) settings->merge_file(sources.assets_file, true);
  if (!sources.data_dir.empty()) settings->merge_file(sources.data_dir / "settings.json", false);
  if (!sources.extra_file.empty()) settings->merge_file(sources.extra_file, true);
  for (const std::string& assignment : sources.overrides) settings->apply_override(assignment);
  return settings;
}

void Settings::merge_file(const std::filesystem::path& file, bool required) {
  const std::string name = file.string();
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (!std::filesystem::exists(status)) {
    if (required) throw std::runtime_error("Settings file " + name + " does not exist");
    return;
  }
  if (std::filesystem::is_directory(status))
    throw std::runtime_error("Settings file " + name + " is a directory, not a file");
  std::ifstream in(file, std::ios::binary);
  if (!in.is_open()) throw std::runtime_error("Settings file " + name + " cannot be opened");
  std::ostringstream text;
  if (in.peek() != std::ifstream::traits_type::eof()) text << in.rdbuf();
  if (in.bad()) throw std::runtime_error("Settings file " + name + " cannot be read");
  merge_text(text.str(), "Settings file " + name);
  std::lock_guard lock(impl_->mutex);
  impl_->sources.push_back(name);
}

void Settings::merge_text(std::string_view json, std::string_view origin) {
  Json patch;
  try {
    patch = Json::parse(json.begin(), json.end());
  } catch (const Json::parse_error& e) {
    throw std::runtime_error(std::string(origin) + " is not valid JSON: " + reason(e));
  }
  if (!patch.is_object())
    throw std::runtime_error(std::string(origin) + " must hold a JSON object, not " + patch.type_name());
  std::lock_guard lock(impl_->mutex);
  impl_->doc.merge_patch(patch);
}

void Settings::apply_override(std::string_view assignment) {
  const auto eq = assignment.find('=');
  const std::string_view path = assignment.substr(0, eq == std::string_view::npos ? 0 : eq);
  const auto keys = split_path(path);
  bool well_formed = eq != std::string_view::npos && !path.empty();
  for (const std::string_view key : keys) well_formed = well_formed && !key.empty();
  if (!well_formed)
    throw std::runtime_error("Settings override \"" + std::string(assignment) +
                             "\" is not of the form key.path=value");

  const std::string_view text = assignment.substr(eq + 1);
  Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) value = std::string(text);

  // The override becomes a one-key patch, so it merges exactly like a file would.
  Json patch = std::move(value);
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
    Json outer = Json::object();
    outer[std::string(*it)] = std::move(patch);
    patch = std::move(outer);
  }
  std::lock_guard lock(impl_->mutex);
  impl_->doc.merge_patch(patch);
}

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
  if (v->is_number_unsigned()) {
    const auto u = v->get<std::uint64_t>();
    if (u <= static_cast<std::uint64_t>(hi)) return static_cast<int>(u);
  } else if (v->is_number_integer()) {
    const auto i = v->get<std::int64_t>();
    if (i >= lo && i <= hi) return static_cast<int>(i);
  } else if (v->is_number_float()) {
    const double d = v->get<double>();
    if (std::trunc(d) == d && d >= lo && d <= hi) return static_cast<int>(d);
  }
  wrong_type(path, *v, "a whole number");
  return fallback;
}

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
  const auto as_ints = members<Json>(
      find(impl_->doc, path), path,
      [](const Json& j) { return j.is_boolean() || (j.is_number_integer() && j.get<long long>() == j.get<int>()); },
      "true, false or a whole number");
  for (const auto& [name, value] : as_ints) out.emplace(name, value.is_boolean() ? (value.get<bool>() ? 1 : 0) : value.get<int>());
  return out;
}

std::string Settings::dump() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->doc.dump(2);
}

std::vector<std::string> Settings::sources() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->sources;
}

}  // namespace axle
