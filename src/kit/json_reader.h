// Reading a data file's JSON field by field: every wrong field is a std::runtime_error
// "<file>: <field>: <what is wrong>", so a bad file names itself, the field and the reason.
#pragma once

#include "platform/core/math.h"
#include "platform/fx/color.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

class JsonReader {
 public:
  using json = nlohmann::json;

  explicit JsonReader(std::string origin) : origin_(std::move(origin)) {}
  const std::string& origin() const { return origin_; }

  /// The whole text as a JSON object, or the error of a file that is not one.
  json parse_object(std::string_view text) const;
  /// The text of file (a regular file of at most 1 MB), or "<origin>: (file): <why not>".
  std::string read(const std::filesystem::path& file) const;

  [[noreturn]] void fail(const std::string& field, const std::string& what) const;

  /// The member key of object, which must be there (field names it in errors).
  const json& member(const json& object, const std::string& field, const std::string& key) const;
  /// The member key of object, or null when it is absent.
  static const json* optional(const json& object, const std::string& key);
  /// Fails on any member of object not in allowed (a misspelt field is an error, not ignored).
  void only(const json& object, const std::string& path, std::initializer_list<std::string_view> allowed) const;

  // Fields of object at path (path names the object and ends in "." when it is not the file).
  std::string text(const json& object, const std::string& path, const std::string& key) const;
  double number(const json& object, const std::string& path, const std::string& key, double min, double max) const;
  int whole(const json& object, const std::string& path, const std::string& key, int min, int max) const;
  bool boolean(const json& object, const std::string& path, const std::string& key) const;
  axle::Color color(const json& object, const std::string& path, const std::string& key) const;

  // Values, named by their whole field.
  double number_value(const json& v, const std::string& field, double min, double max) const;
  /// [a, b], each from min to max.
  axle::Vec2 pair(const json& v, const std::string& field, double min, double max, const char* meaning) const;
  /// [a, b, c], each from min to max.
  axle::Vec3 triple(const json& v, const std::string& field, double min, double max, const char* meaning) const;

  static std::string show(double d);

 private:
  std::string origin_;
};

}  // namespace kit
