// JSON read with a nesting limit, in time linear in the text, each key given once. Every
// document the game reads (settings, vehicles, courses) goes through here, so a file nested
// thousands of levels deep is one clear error instead of a stack overflow in whatever walks
// it afterwards, and a key written twice is an error instead of one of them being dropped.
// Files come in through read_file: regular files of a bounded size only.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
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

/// Thrown for an object that holds a key twice (a runtime_error too).
struct DuplicateKey : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// Parses text. Throws std::runtime_error starting with origin: "<origin> is not valid JSON:
/// <where and why>", TooDeep: "<origin> is nested deeper than 64 levels", or DuplicateKey:
/// "<origin>: "pieces[2].width" is given twice in one object".
nlohmann::json parse(std::string_view text, std::string_view origin, int max_depth = kMaxDepth);

/// Larger than any data file of ours needs to be (the shipped ones are a few KB).
inline constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;

/// Thrown by read_file; what() says what is wrong with the file, without naming it: "does not
/// exist", "is a FIFO, not a regular file", "is larger than 1 MB", "cannot be opened: ...".
struct FileRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// The whole text of a regular file of at most max_bytes. Anything else (a FIFO, a device, a
/// directory, a file that grows past the limit) is refused at once, never waited on.
std::string read_file(const std::filesystem::path& file, std::size_t max_bytes = kMaxFileBytes);

/// nlohmann's message without its "[json.exception.parse_error.101] " prefix.
std::string reason(const nlohmann::json::exception& e);

/// text as a JSON string, quotes included: control characters escaped and bytes that are not
/// UTF-8 replaced, so a value from a file fits in a one-line message.
std::string quote(std::string_view text);

}  // namespace axle::json
