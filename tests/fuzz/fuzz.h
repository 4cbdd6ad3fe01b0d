// What the fuzz targets share: a check that stops the run with what failed (libFuzzer saves
// the input), a reader that takes typed values off the input's bytes, and a quiet log.
#pragma once

#include "platform/core/log.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#define FUZZ_CHECK(cond, ...)                                                          \
  do {                                                                                 \
    if (!(cond)) {                                                                     \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);    \
      fuzz::explain(__VA_ARGS__);                                                      \
      std::abort();                                                                    \
    }                                                                                  \
  } while (0)

namespace fuzz {

inline void explain() {}
inline void explain(std::string_view text) {
  std::fprintf(stderr, "  %.*s\n", static_cast<int>(text.size()), text.data());
}

/// A message meant for the log or the player: one line.
inline bool one_line(std::string_view text) { return text.find_first_of("\r\n") == std::string_view::npos; }

/// The log kept in memory only, and emptied: each input starts from nothing.
inline void quiet_log() {
  axle::log::set_console(false);
  axle::log::clear();
}

/// Takes values off the front of the input; past its end every read is zero or empty.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return size_ == 0; }
  std::uint8_t byte() {
    if (size_ == 0) return 0;
    --size_;
    return *data_++;
  }
  template <class T>
  T value() {
    T v{};
    const std::size_t n = std::min(sizeof v, size_);
    std::memcpy(&v, data_, n);
    data_ += n;
    size_ -= n;
    return v;
  }
  /// A number from lo to hi, both included.
  int in(int lo, int hi) { return lo + static_cast<int>(value<std::uint32_t>() % static_cast<std::uint32_t>(hi - lo + 1)); }
  /// Text up to the next byte 0 (taken off too), or to the end.
  std::string text() {
    const void* zero = std::memchr(data_, 0, size_);
    const std::size_t n = zero ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - data_) : size_;
    std::string s(reinterpret_cast<const char*>(data_), n);
    data_ += n;
    size_ -= n;
    if (zero) byte();
    return s;
  }
  /// Whatever is left.
  std::string rest() {
    std::string s(reinterpret_cast<const char*>(data_), size_);
    data_ += size_;
    size_ = 0;
    return s;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

}  // namespace fuzz
