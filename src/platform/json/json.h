// JSON read with a nesting limit. Every document the game reads (settings, vehicles, courses,
// ad responses) goes through here, so a file nested thousands of levels deep is one clear
// error instead of a stack overflow in whatever walks it afterwards.
#pragma once

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <string_view>

namespace axle::json {

/// Deeper than any document of ours needs; shallow enough that every recursive walk is safe.
inline constexpr int kMaxDepth = 64;

/// Thrown for a document nested past the limit (a runtime_error, like every other JSON error).
struct TooDeep : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// Parses text. Throws std::runtime_error starting with origin: "<origin> is not valid JSON:
/// <where and why>", or TooDeep: "<origin> is nested deeper than 64 levels".
nlohmann::json parse(std::string_view text, std::string_view origin, int max_depth = kMaxDepth);

/// nlohmann's message without its "[json.exception.parse_error.101] " prefix.
std::string reason(const nlohmann::json::exception& e);

/// text as a JSON string, quotes included: control characters escaped and bytes that are not
/// UTF-8 replaced, so a value from a file fits in a one-line message.
std::string quote(std::string_view text);

}  // namespace axle::json
