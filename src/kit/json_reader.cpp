/*
 * Turns JSON text into checked values and stops at the first problem by throwing. Callers get an
 * object from parse_object and pull fields from it with the typed getters, which look the key up
 * through member, test type and range, and hand failures to fail. The only state is the origin
 * name, set at construction and put in front of messages, so one reader can serve any number of
 * calls. The path passed along is used for messages alone; lookups use the bare key.
 */
#include "kit/json_reader.h"

#include "platform/json/json.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <stdexcept>

namespace kit {

JsonReader::json JsonReader::parse_object(std::string_view text) const {
  // Not JSON, or nested past the limit: the error names the file and why.
  json doc = axle::json::parse(text, origin_);
  if (!doc.is_object()) fail("(file)", "must hold an object");
  return doc;
}

std::string JsonReader::read(const std::filesystem::path& file) const {
  try {
    return axle::json::read_file(file);
  } catch (const axle::json::FileRefused& e) {
    // Only a refused file is reworded here; any other exception passes through unchanged.
    fail("(file)", e.what());
  }
}

void JsonReader::fail(const std::string& field, const std::string& what) const {
  // A field's name comes from the file and may hold a line break; the message stays one line.
  std::string message = origin_ + ": " + field + ": " + what;
  for (std::size_t i = 0; i < message.size(); ++i) {
    const auto c = static_cast<unsigned char>(message[i]);
    // Bytes from 0x80 up are kept, so UTF-8 names stay readable.
    if (c >= 0x20 && c != 0x7f) continue;
    static const char digits[] = "0123456789abcdef";
    message.replace(i, 1, std::string("\\x") + digits[c >> 4] + digits[c & 15]);
    // A line feed becomes the four characters \x0a; skipping three, plus the loop's own step,
    // lands just after them.
    i += 3;
  }
  throw std::runtime_error(message);
}

// The result refers into object, so it is valid only while object lives and the member stays in
// place.
const JsonReader::json& JsonReader::member(const json& object, const std::string& field, const std::string& key) const {
  auto it = object.find(key);
  if (it == object.end()) fail(field, "missing");
  return *it;
}

// A key present with the value null still gives a non-null pointer, to a JSON null; only an absent
// key gives nullptr.
const JsonReader::json* JsonReader::optional(const json& object, const std::string& key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

void JsonReader::only(const json& object, const std::string& path, std::initializer_list<std::string_view> allowed) const {
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (std::find(allowed.begin(), allowed.end(), it.key()) != allowed.end()) continue;
    std::string known;
    for (std::string_view a : allowed) known += (known.empty() ? "" : ", ") + std::string(a);
    // The first unknown key ends the check, so a file with two misspelt fields reports one at a
    // time.
    fail(path + it.key(), "unknown field (known here: " + known + ")");
  }
}

std::string JsonReader::text(const json& object, const std::string& path, const std::string& key) const {
  const json& v = member(object, path + key, key);
  if (!v.is_string() || v.get<std::string>().empty()) fail(path + key, "must be a non-empty text");
  return v.get<std::string>();
}

double JsonReader::number_value(const json& v, const std::string& field, double min, double max) const {
  if (!v.is_number()) fail(field, "must be a number");
  const double d = v.get<double>();
  // Both bounds are allowed values.
  if (d < min || d > max) fail(field, "must be from " + show(min) + " to " + show(max) + ", found " + show(d));
  return d;
}

double JsonReader::number(const json& object, const std::string& path, const std::string& key, double min,
                          double max) const {
  return number_value(member(object, path + key, key), path + key, min, max);
}

int JsonReader::whole(const json& object, const std::string& path, const std::string& key, int min, int max) const {
  const json& v = member(object, path + key, key);
  // This tests how the number was written: 3 passes, but 3.0 is held as floating point and is
  // refused.
  if (!v.is_number_integer()) fail(path + key, "must be a whole number");
  // Compared as a double before narrowing, so 5000000000 fails the range check instead of wrapping
  // into a plausible int.
  const double d = v.get<double>();
  if (d < min || d > max)
    fail(path + key, "must be from " + std::to_string(min) + " to " + std::to_string(max) + ", found " + show(d));
  return static_cast<int>(d);
}

bool JsonReader::boolean(const json& object, const std::string& path, const std::string& key) const {
  const json& v = member(object, path + key, key);
  if (!v.is_boolean()) fail(path + key, "must be true or false");
  return v.get<bool>();
}

axle::Color JsonReader::color(const json& object, const std::string& path, const std::string& key) const {
  const std::string s = text(object, path, key);
  const bool hex = s.size() == 7 && s[0] == '#' &&
                   std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
  if (!hex) fail(path + key, "must be a colour \"#RRGGBB\", found " + axle::json::quote(s));
  // The check above leaves exactly six hex digits, so stoul cannot throw: "#FF8000" gives
  // 0xFF8000.
  return axle::rgb(static_cast<unsigned>(std::stoul(s.substr(1), nullptr, 16)));
}

// meaning completes the sentence "must be ..." for a wrong shape; a wrong element is named by its
// index, as in field[1].
axle::Vec2 JsonReader::pair(const json& v, const std::string& field, double min, double max, const char* meaning) const {
  if (!v.is_array() || v.size() != 2) fail(field, std::string("must be ") + meaning);
  axle::Vec2 out;
  for (int i = 0; i < 2; ++i)
    out[i] = static_cast<float>(number_value(v[static_cast<std::size_t>(i)], field + "[" + std::to_string(i) + "]", min, max));
  return out;
}

axle::Vec3 JsonReader::triple(const json& v, const std::string& field, double min, double max, const char* meaning) const {
  if (!v.is_array() || v.size() != 3) fail(field, std::string("must be ") + meaning);
  axle::Vec3 out;
  for (int i = 0; i < 3; ++i)
    out[i] = static_cast<float>(number_value(v[static_cast<std::size_t>(i)], field + "[" + std::to_string(i) + "]", min, max));
  return out;
}

// Default stream formatting keeps six significant digits, so 0.5 shows as 0.5 and 1234567 as
// 1.23457e+06.
std::string JsonReader::show(double d) {
  std::ostringstream out;
  out << d;
  return out.str();
}

}  // namespace kit
