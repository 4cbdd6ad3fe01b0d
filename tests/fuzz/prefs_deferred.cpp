// The deferred file beside the preference store (the writes a killed run left waiting): any
// bytes open the store with at most one line of error, the file never read twice, and what the
// start read in is in the store, there again at the next start.
#include "fuzz.h"
#include "platform/prefs/preference_store.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;

const fs::path& scratch() {
  static const fs::path dir = [] {
    std::string pattern = (fs::temp_directory_path() / "axle-fuzz-prefs-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return fs::path(pattern);
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quiet_log();
  const fs::path dir = scratch();
  for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
  const fs::path file = dir / "prefs.sqlite";
  const fs::path deferred = file.string() + "-deferred";
  axle::PreferenceStore::open(file, axle::Checkpointing::BetweenFrames)->set_int("Before", 1);
  {
    std::ofstream out(deferred, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::int32_t before = 0;
  std::string name;
  {
    auto store = axle::PreferenceStore::open(file, axle::Checkpointing::BetweenFrames);
    FUZZ_CHECK(store->keeps_writes());
    before = store->get_int("Before");
    name = store->get_text("User_Name");
    store->set_int("After", 2);
  }
  int errors = 0;
  for (const axle::log::Line& line : axle::log::lines()) {
    FUZZ_CHECK(fuzz::one_line(line.text), line.text);
    errors += line.level == axle::log::Level::Error;
  }
  FUZZ_CHECK(errors <= 1);
  FUZZ_CHECK(!fs::exists(fs::symlink_status(deferred)), "the deferred file is read once");
  auto again = axle::PreferenceStore::open(file, axle::Checkpointing::BetweenFrames);
  FUZZ_CHECK(again->get_int("Before") == before && again->get_text("User_Name") == name);
  FUZZ_CHECK(again->get_int("After") == 2);
  return 0;
}
