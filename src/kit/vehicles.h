// The store vehicles as data (assets/vehicles.json): name, look, size, mass, engine, top speed,
// grip and price. One numbering, 0 to 14, for the store, the main menu's showcase and the driving
// level. A bad file is a setup error naming the file and the field.
#pragma once

#include "platform/core/math.h"
#include "platform/fx/color.h"
#include "platform/fx/mesh.h"

#include <array>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace axle {
class SceneObject;
}

namespace kit {

inline constexpr int kStoreVehicleCount = 15;

/// Body styles the model builder knows.
enum class VehicleShape {
  Hatchback,
  Sedan,
  Pickup,
  Sports,
  Suv,
  Van,
  Buggy,
  Muscle,
  Police,
  Monster,
  Truck,
  Racer,
  Rally
};

struct VehicleColors {
  axle::Color body;
  axle::Color trim;
  axle::Color glass;
  axle::Color wheels;
};

struct StoreVehicle {
  std::string name;
  VehicleShape shape = VehicleShape::Sedan;
  int price = 0;
  VehicleColors colors;
  axle::Vec3 size{1.8f, 1.4f, 4.2f};  // width, height, length (m)
  float wheel_radius = 0.35f;         // m
  float mass = 1000.0f;               // kg
  float engine_force = 6000.0f;       // N
  float top_speed_kmh = 120.0f;
  float grip = 2.5f;                  // tyre friction (1 is road and rubber): how hard it corners
};

/// Reads JSON text holding "store_vehicles": exactly kStoreVehicleCount entries. Throws
/// std::runtime_error "<origin>: <field>: <what is wrong>" for the first bad field.
std::vector<StoreVehicle> parse_store_vehicles(std::string_view json, std::string_view origin);
/// The same for a file (its path names it in the errors).
std::vector<StoreVehicle> load_store_vehicles(const std::filesystem::path& file);
/// The shipped vehicles (vehicles.json in the assets folder), read once per process.
const std::vector<StoreVehicle>& store_vehicles();

/// The vehicle's body, cabin, lamps and wheels as one mesh: facing +z, wheels standing on
/// y = 0, centred on the origin, at its true size.
axle::Mesh vehicle_mesh(const StoreVehicle& vehicle, bool with_wheels = true);
/// What of the vehicle shines at night, as one mesh in the model's space to draw unlit: its
/// head and tail lamps, and a rim of cool light along the upper edges of its body and roof.
axle::Mesh vehicle_glow_mesh(const StoreVehicle& vehicle);
/// A soft dark disc of radius 1 facing up, of opacity out to core (a share of the radius) and
/// fading from there to clear at the rim: the shadow a vehicle stands in (draw it see-through
/// and unlit, scaled to its footprint).
axle::Mesh contact_shadow_mesh(float opacity, float core);
/// The vehicle's model from simple solids, as a new child of parent named name: facing +z,
/// wheels standing on local y = 0, centred on the origin, at its true size. Without its
/// wheels for a vehicle whose wheels are objects of their own (vehicle_wheel_mesh).
axle::SceneObject& build_vehicle_model(axle::SceneObject& parent, const StoreVehicle& vehicle,
                                       const std::string& name, bool with_wheels = true);

/// Where a vehicle's parts sit, in the model's space.
struct VehicleLayout {
  std::array<axle::Vec3, 4> wheels;  // centres: front left, front right, rear left, rear right
  float tyre_width = 0.2f;
  float underside = 0.2f;    // height of the body's underside
  float lamp_height = 0.6f;  // height of the head and tail lamps
};
VehicleLayout vehicle_layout(const StoreVehicle& vehicle);
/// One wheel, centred, its axle along x.
axle::MeshPtr vehicle_wheel_mesh(const StoreVehicle& vehicle);

}  // namespace kit

namespace axle {
class Engine;
}

namespace kit {

/// A lit showroom for vehicles: a root object with a sun, a floor and a podium that turns
/// slowly (vehicles go on the podium), and a camera of its own, the root object name + "Camera".
/// The uniform scale that fits a vehicle on a showroom podium (a long truck shrinks to the
/// podium; a car stays as it is).
float podium_scale(const StoreVehicle& vehicle);

struct Showroom {
  axle::SceneObject* root = nullptr;
  axle::SceneObject* podium = nullptr;
};
/// The camera stands at eye and looks at target (the same x, so it never rolls).
Showroom build_showroom(axle::Engine& engine, const std::string& name, const axle::Vec3& eye,
                        const axle::Vec3& target);
/// Every vehicle's model on the showroom's podium, "Vehicle" + its index, fitted to the podium
/// and hidden, in the order given.
std::vector<axle::SceneObject*> podium_vehicles(const Showroom& room, const std::vector<StoreVehicle>& vehicles);

}  // namespace kit
