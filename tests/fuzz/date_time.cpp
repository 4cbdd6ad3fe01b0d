// The stored time text (the round-trip form the daily reward keeps its last claim in): any
// text is read or refused without fault, and a text that is read writes back to itself.
#include "fuzz.h"
#include "platform/device/date_time.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto read = axle::DateTime::parse_round_trip(text);
  if (!read) return 0;
  const std::string written = read->to_round_trip();
  FUZZ_CHECK(written.size() == 33, written);
  // The same text back, except that "Z" and "-00:00" are written "+00:00".
  const bool zero_offset = read->offset_minutes() == 0;
  FUZZ_CHECK(written == text || (zero_offset && written.substr(0, 27) == text.substr(0, 27)), text + " -> " + written);
  const auto again = axle::DateTime::parse_round_trip(written);
  FUZZ_CHECK(again && *again == *read, written);
  // What the daily reward does with it: a day later, and the hours between.
  const axle::DateTime later = read->plus_hours(24.0);
  FUZZ_CHECK(later >= *read);
  const double hours = later.hours_since(*read);
  FUZZ_CHECK(std::isfinite(hours) && hours >= 0.0 && hours <= 24.0 + 1e-6);
  return 0;
}
