// The vehicle data (assets/vehicles.json): any text is read or refused with one line naming
// the file, and what is read stays within the ranges the store and the physics expect.
#include "kit/vehicles.h"
#include "fuzz.h"

#include <cmath>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quiet_log();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<kit::StoreVehicle> vehicles;
  try {
    vehicles = kit::parse_store_vehicles(text, "vehicles.json");
  } catch (const std::runtime_error& e) {
    const std::string_view what = e.what();
    FUZZ_CHECK(what.rfind("vehicles.json", 0) == 0, what);
    FUZZ_CHECK(fuzz::one_line(what), what);
    return 0;
  }
  FUZZ_CHECK(vehicles.size() == static_cast<std::size_t>(kit::kStoreVehicleCount));
  for (const auto& v : vehicles) {
    FUZZ_CHECK(!v.name.empty() && v.price >= 0);
    for (int i = 0; i < 3; ++i) FUZZ_CHECK(v.size[i] > 0.0f && std::isfinite(v.size[i]));
    FUZZ_CHECK(v.mass > 0.0f && v.engine_force > 0.0f && v.top_speed_kmh > 0.0f && v.wheel_radius > 0.0f);
    const float scale = kit::podium_scale(v);
    FUZZ_CHECK(scale > 0.0f && scale <= 1.0f);
  }
  return 0;
}
