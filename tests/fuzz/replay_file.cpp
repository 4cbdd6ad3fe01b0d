// A replay file (axle --replay, a report, the data folder's runs): any bytes are read or
// refused with a reason, and a run that is read writes back to bytes that read as the same run.
#include "level/Replay.h"
#include "fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quiet_log();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto run = level::Replay::decode(bytes, &error);
  if (!run) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  const std::string again = run->encode();
  const auto back = level::Replay::decode(again, &error);
  FUZZ_CHECK(back, error);
  FUZZ_CHECK(back->frames == run->frames && back->steps == run->steps && back->checks.size() == run->checks.size() &&
             back->track.size() == run->track.size() && back->outcome == run->outcome &&
             back->clear_steps == run->clear_steps);
  FUZZ_CHECK(back->encode() == again);
  return 0;
}
