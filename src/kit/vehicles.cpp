#include "kit/vehicles.h"

#include "kit/assets.h"
#include "kit/json_reader.h"
#include "kit/ui_kit.h"
#include "platform/core/engine.h"
#include "platform/fx/camera.h"
#include "platform/fx/fx.h"
#include "platform/fx/light.h"
#include "platform/fx/material.h"
#include "platform/fx/mesh.h"
#include "platform/fx/renderers.h"

#include "platform/json/json.h"

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cctype>
#include <stdexcept>

namespace kit {
namespace {

using nlohmann::json;

struct ShapeName {
  const char* name;
  VehicleShape shape;
};
constexpr ShapeName kShapes[] = {
    {"hatchback", VehicleShape::Hatchback},
    {"sedan", VehicleShape::Sedan},
    {"pickup", VehicleShape::Pickup},
    {"sports", VehicleShape::Sports},
    {"suv", VehicleShape::Suv},
    {"van", VehicleShape::Van},
    {"buggy", VehicleShape::Buggy},
    {"muscle", VehicleShape::Muscle},
    {"police", VehicleShape::Police},
    {"monster", VehicleShape::Monster},
    {"truck", VehicleShape::Truck},
    {"racer", VehicleShape::Racer},
    {"rally", VehicleShape::Rally},
};

using Reader = JsonReader;

StoreVehicle read_vehicle(const Reader& r, const json& v, const std::string& path) {
  if (!v.is_object()) r.fail(path, "must be an object");
  r.only(v, path + ".", {"name", "shape", "price", "colors", "size", "wheel_radius", "mass", "engine_force", "top_speed_kmh", "grip"});
  StoreVehicle out;
  out.name = r.text(v, path + ".", "name");
  const std::string shape = r.text(v, path + ".", "shape");
  const auto* found = std::find_if(std::begin(kShapes), std::end(kShapes),
                                   [&](const ShapeName& s) { return shape == s.name; });
  if (found == std::end(kShapes)) r.fail(path + ".shape", "unknown shape " + axle::json::quote(shape));
  out.shape = found->shape;
  out.price = r.whole(v, path + ".", "price", 0, 10'000'000);

  const json& colors = r.member(v, path + ".colors", "colors");
  if (!colors.is_object()) r.fail(path + ".colors", "must be an object");
  const std::string cp = path + ".colors.";
  r.only(colors, cp, {"body", "trim", "glass", "wheels"});
  out.colors = {r.color(colors, cp, "body"), r.color(colors, cp, "trim"), r.color(colors, cp, "glass"),
                r.color(colors, cp, "wheels")};

  out.size = r.triple(r.member(v, path + ".size", "size"), path + ".size", 0.3, 12.0,
                      "[width, height, length] in metres");
  out.wheel_radius = static_cast<float>(r.number(v, path + ".", "wheel_radius", 0.15, 1.5));
  out.mass = static_cast<float>(r.number(v, path + ".", "mass", 100.0, 20000.0));
  out.engine_force = static_cast<float>(r.number(v, path + ".", "engine_force", 100.0, 100000.0));
  out.top_speed_kmh = static_cast<float>(r.number(v, path + ".", "top_speed_kmh", 10.0, 500.0));
  out.grip = static_cast<float>(r.number(v, path + ".", "grip", 0.5, 5.0));
  return out;
}

axle::Mesh disc(float radius, int rings, int segments, const std::function<axle::Color(float)>& color_at);

// --- The model ------------------------------------------------------------------------------

struct ShapeParams {
  float body = 0.45f;         // share of the height that is the lower body
  float cabin_length = 0.5f;  // share of the length
  float cabin_z = -0.08f;     // cabin centre, share of the length from the middle (+ is forward)
  float cabin_width = 0.88f;
  bool spoiler = false;
  bool bed = false;     // an open load bed behind the cabin
  bool cage = false;    // a roll cage instead of a closed cabin
  bool cargo = false;   // a box body behind a short cab
  int roof_lights = 0;  // 1: a police light bar, 2: a row of rally lamps
  bool scoop = false;
  float clearance = 0.55f;  // underside height, as a share of the wheel radius
  float front_rake = 0.3f;  // how far the windscreen slopes back, as a share of the cabin's length
  float rear_rake = 0.22f;  // and the rear window forward
};

// Glass a shade darker than its data colour: tinted, it stands off a white or pale body.
constexpr float kGlassShade = 0.72f;

// A truck's box behind its cab: shares of the length and the height.
constexpr float kCargoLength = 0.62f, kCargoHeight = 0.95f;

axle::Color shaded(const axle::Color& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
// The roof a touch lighter than the body, as if it caught the sky: it reads as a panel of its
// own apart from the bonnet and the boot.
axle::Color lightened(const axle::Color& c, float f) {
  return {c.r + (1.0f - c.r) * f, c.g + (1.0f - c.g) * f, c.b + (1.0f - c.b) * f, c.a};
}

// Where the model's body, cabin and roof lie: the model and its night glow are made from
// the same figures.
struct BodyFrame {
  float y0, y1, body_h;                  // the body's underside and top
  float bw;                              // the body's width
  float cabin_h, cabin_l, cabin_z, cabin_w;
  float roof_l, roof_w, roof_z, roof_t;  // the roof panel: length, width, centre, thickness
  float h, l;
};

BodyFrame frame_of(const StoreVehicle& v, const ShapeParams& p) {
  BodyFrame f{};
  f.h = v.size.y;
  f.l = v.size.z;
  f.y0 = v.wheel_radius * p.clearance;
  f.body_h = std::max(0.25f, f.h * p.body);
  f.y1 = f.y0 + f.body_h;
  // The body is a little narrower than the track, so the tyres show beside it from above.
  f.bw = v.size.x * 0.88f;
  f.cabin_h = std::max(0.2f, f.h - f.y1);
  f.cabin_l = f.l * p.cabin_length;
  f.cabin_z = f.l * p.cabin_z;
  f.cabin_w = f.bw * p.cabin_width;
  const float front_rake = f.cabin_l * p.front_rake, rear_rake = f.cabin_l * p.rear_rake;
  f.roof_l = std::max(f.cabin_l * 0.3f, f.cabin_l - front_rake - rear_rake);
  f.roof_w = f.cabin_w * 0.76f;
  f.roof_z = f.cabin_z + (rear_rake - front_rake) * 0.5f;
  f.roof_t = std::min(0.08f, f.cabin_h * 0.2f);
  return f;
}

ShapeParams params_of(VehicleShape shape) {
  ShapeParams p;
  switch (shape) {
    case VehicleShape::Hatchback:
      p.cabin_length = 0.55f;
      p.cabin_z = -0.12f;
      p.rear_rake = 0.12f;
      break;
    case VehicleShape::Sedan:
      p.body = 0.42f;
      p.cabin_length = 0.45f;
      p.cabin_z = -0.04f;
      break;
    case VehicleShape::Pickup:
      p.cabin_length = 0.30f;
      p.cabin_z = 0.10f;
      p.bed = true;
      p.front_rake = 0.22f;
      p.rear_rake = 0.05f;
      break;
    case VehicleShape::Sports:
      p.body = 0.52f;
      p.cabin_length = 0.36f;
      p.cabin_z = -0.08f;
      p.spoiler = true;
      p.front_rake = 0.38f;
      p.rear_rake = 0.3f;
      break;
    case VehicleShape::Suv:
      p.cabin_length = 0.66f;
      p.cabin_z = -0.10f;
      p.cabin_width = 0.92f;
      p.front_rake = 0.2f;
      p.rear_rake = 0.08f;
      break;
    case VehicleShape::Van:
      p.body = 0.38f;
      p.cabin_length = 0.82f;
      p.cabin_z = -0.06f;
      p.cabin_width = 0.95f;
      p.front_rake = 0.16f;
      p.rear_rake = 0.04f;
      break;
    case VehicleShape::Buggy:
      p.body = 0.30f;
      p.cabin_length = 0.45f;
      p.cabin_z = -0.05f;
      p.cage = true;
      break;
    case VehicleShape::Muscle:
      p.body = 0.52f;
      p.cabin_length = 0.34f;
      p.cabin_z = -0.14f;
      p.spoiler = true;
      p.scoop = true;
      p.front_rake = 0.36f;
      p.rear_rake = 0.3f;
      break;
    case VehicleShape::Police:
      p.body = 0.42f;
      p.cabin_length = 0.45f;
      p.cabin_z = -0.04f;
      p.roof_lights = 1;
      break;
    case VehicleShape::Monster:
      p.body = 0.40f;
      p.cabin_length = 0.40f;
      p.cabin_z = -0.02f;
      p.clearance = 1.05f;
      p.rear_rake = 0.12f;
      break;
    case VehicleShape::Truck:
      p.body = 0.30f;
      p.cabin_length = 0.26f;
      p.cabin_z = 0.36f;
      p.cargo = true;
      p.cabin_width = 0.96f;
      p.front_rake = 0.12f;
      p.rear_rake = 0.02f;
      break;
    case VehicleShape::Racer:
      p.body = 0.58f;
      p.cabin_length = 0.26f;
      p.cabin_z = -0.06f;
      p.cabin_width = 0.6f;
      p.spoiler = true;
      p.front_rake = 0.4f;
      p.rear_rake = 0.32f;
      break;
    case VehicleShape::Rally:
      p.cabin_length = 0.55f;
      p.cabin_z = -0.12f;
      p.roof_lights = 2;
      p.spoiler = true;
      p.rear_rake = 0.12f;
      break;
  }
  return p;
}

// Wheels: cylinders turned onto the x axis, with a hub in the trim colour and a spoke, so
// that a turning wheel shows it turns.
axle::Mesh wheel_mesh(const StoreVehicle& v) {
  using axle::Vec3;
  namespace m = axle::meshes;
  const VehicleLayout layout = vehicle_layout(v);
  const float r = v.wheel_radius, tyre = layout.tyre_width;
  const axle::Quat side = axle::quat_from_euler(Vec3(0, 0, 90));
  axle::MeshBuilder b;
  b.add(m::cylinder(r, tyre, 20), Vec3(0.0f), side, Vec3(1), v.colors.wheels);
  b.add(m::cylinder(r * 0.5f, tyre + 0.02f, 12), Vec3(0.0f), side, Vec3(1), v.colors.trim);
  b.add(m::box(Vec3(tyre + 0.03f, r * 1.4f, 0.07f)), Vec3(0.0f), axle::kIdentity, Vec3(1), v.colors.trim);
  return b.build();
}

}  // namespace

axle::Mesh vehicle_mesh(const StoreVehicle& v, bool with_wheels) {
  using axle::Vec3;
  namespace m = axle::meshes;
  const ShapeParams p = params_of(v.shape);
  const float w = v.size.x, h = v.size.y, l = v.size.z;
  const axle::Color lamp = axle::rgb(0xFFF4D0), tail = axle::rgb(0xD62828);

  axle::MeshBuilder b;
  const BodyFrame f = frame_of(v, p);
  const float y0 = f.y0, body_h = f.body_h, y1 = f.y1, bw = f.bw;
  b.add(m::box(Vec3(bw, body_h, l)), Vec3(0, y0 + body_h * 0.5f, 0), axle::kIdentity, Vec3(1), v.colors.body);
  // Bumpers and a dark sill line give the block its shape.
  b.add(m::box(Vec3(bw * 1.02f, body_h * 0.22f, 0.12f)), Vec3(0, y0 + body_h * 0.15f, l * 0.5f),
        axle::kIdentity, Vec3(1), v.colors.trim);
  b.add(m::box(Vec3(bw * 1.02f, body_h * 0.22f, 0.12f)), Vec3(0, y0 + body_h * 0.15f, -l * 0.5f),
        axle::kIdentity, Vec3(1), v.colors.trim);

  const float cabin_h = f.cabin_h, cabin_l = f.cabin_l, cabin_z = f.cabin_z, cabin_w = f.cabin_w;
  if (p.cage) {
    // Four posts and a roof frame: the driver sits in the open.
    const float t = 0.07f;
    for (float sx : {-1.0f, 1.0f}) {
      for (float sz : {-1.0f, 1.0f}) {
        b.add(m::box(Vec3(t, cabin_h, t)),
              Vec3(sx * cabin_w * 0.5f, y1 + cabin_h * 0.5f, cabin_z + sz * cabin_l * 0.5f), axle::kIdentity,
              Vec3(1), v.colors.trim);
      }
      b.add(m::box(Vec3(t, t, cabin_l)), Vec3(sx * cabin_w * 0.5f, y1 + cabin_h, cabin_z), axle::kIdentity,
            Vec3(1), v.colors.trim);
    }
    b.add(m::box(Vec3(cabin_w, t, t)), Vec3(0, y1 + cabin_h, cabin_z + cabin_l * 0.5f), axle::kIdentity,
          Vec3(1), v.colors.trim);
    b.add(m::box(Vec3(cabin_w, t, t)), Vec3(0, y1 + cabin_h, cabin_z - cabin_l * 0.5f), axle::kIdentity,
          Vec3(1), v.colors.trim);
    b.add(m::box(Vec3(cabin_w * 0.5f, cabin_h * 0.45f, 0.35f)),
          Vec3(0, y1 + cabin_h * 0.22f, cabin_z - cabin_l * 0.2f), axle::kIdentity, Vec3(1),
          v.colors.trim);  // the seat
  } else {
    // The glasshouse narrows to the roof, its windscreen and rear window sloping, so that
    // from the chase camera's height the glass reads round a roof of the body's colour.
    const float glass_h = cabin_h - f.roof_t;
    b.add(m::tapered_box(axle::Vec2(cabin_w, cabin_l), axle::Vec2(f.roof_w, f.roof_l), glass_h, f.roof_z - cabin_z),
          Vec3(0, y1 + glass_h * 0.5f, cabin_z), axle::kIdentity, Vec3(1), shaded(v.colors.glass, kGlassShade));
    // The roof reaches a little down over the glass: a glass edge level with the roof's
    // underside would show through it, flickering, as a dashed line.
    b.add(m::box(Vec3(f.roof_w * 1.04f, f.roof_t * 1.5f, f.roof_l * 1.04f)), Vec3(0, h - f.roof_t * 0.75f, f.roof_z),
          axle::kIdentity, Vec3(1), lightened(v.colors.body, 0.16f));
  }
  if (p.cargo) {
    const float box_l = l * kCargoLength, top = h * kCargoHeight;
    b.add(m::box(Vec3(bw, top - y1, box_l)),
          Vec3(0, y1 + (top - y1) * 0.5f, -l * 0.5f + box_l * 0.5f + 0.05f), axle::kIdentity, Vec3(1),
          v.colors.trim);
  }
  if (p.bed) {
    const float bed_l = l * 0.38f, wall = 0.07f, wall_h = cabin_h * 0.35f;
    const float bz = -l * 0.5f + bed_l * 0.5f + 0.05f;
    for (float sx : {-1.0f, 1.0f})
      b.add(m::box(Vec3(wall, wall_h, bed_l)), Vec3(sx * (bw * 0.5f - wall * 0.5f), y1 + wall_h * 0.5f, bz),
            axle::kIdentity, Vec3(1), v.colors.body);
    b.add(m::box(Vec3(bw, wall_h, wall)), Vec3(0, y1 + wall_h * 0.5f, bz - bed_l * 0.5f), axle::kIdentity,
          Vec3(1), v.colors.body);
  }
  if (p.spoiler) {
    const float sh = 0.28f;
    for (float sx : {-1.0f, 1.0f})
      b.add(m::box(Vec3(0.06f, sh, 0.06f)), Vec3(sx * w * 0.32f, y1 + sh * 0.5f, -l * 0.44f), axle::kIdentity,
            Vec3(1), v.colors.trim);
    b.add(m::box(Vec3(w * 0.92f, 0.05f, 0.34f)), Vec3(0, y1 + sh, -l * 0.45f), axle::kIdentity, Vec3(1),
          v.colors.trim);
  }
  if (p.scoop) {
    b.add(m::box(Vec3(w * 0.3f, 0.1f, l * 0.18f)), Vec3(0, y1 + 0.05f, l * 0.26f), axle::kIdentity, Vec3(1),
          v.colors.trim);
  }
  if (p.roof_lights == 1) {
    b.add(m::box(Vec3(cabin_w * 0.35f, 0.1f, 0.2f)), Vec3(-cabin_w * 0.18f, h + 0.05f, cabin_z),
          axle::kIdentity, Vec3(1), axle::rgb(0xE03131));
    b.add(m::box(Vec3(cabin_w * 0.35f, 0.1f, 0.2f)), Vec3(cabin_w * 0.18f, h + 0.05f, cabin_z),
          axle::kIdentity, Vec3(1), axle::rgb(0x2F6FE0));
  } else if (p.roof_lights == 2) {
    for (int i = 0; i < 4; ++i)
      b.add(
          m::cylinder(0.09f, 0.08f, 12),
          Vec3(-cabin_w * 0.3f + cabin_w * 0.2f * static_cast<float>(i), h + 0.1f, cabin_z + cabin_l * 0.4f),
          axle::quat_from_euler(Vec3(90, 0, 0)), Vec3(1), lamp);
  }
  // Lamps front and back, each wrapping over the edge of the bonnet or the boot so that it
  // shows from above as well as from behind.
  for (float sx : {-1.0f, 1.0f}) {
    for (float sz : {1.0f, -1.0f}) {
      const axle::Color c = sz > 0.0f ? lamp : tail;
      b.add(m::box(Vec3(w * 0.22f, body_h * 0.24f, 0.05f)),
            Vec3(sx * w * 0.3f, y1 - body_h * 0.28f, sz * (l * 0.5f + 0.02f)), axle::kIdentity, Vec3(1), c);
      b.add(m::box(Vec3(w * 0.22f, 0.03f, 0.14f)), Vec3(sx * w * 0.3f, y1 + 0.005f, sz * (l * 0.5f - 0.06f)),
            axle::kIdentity, Vec3(1), c);
    }
  }
  if (with_wheels) {
    const VehicleLayout layout = vehicle_layout(v);
    const axle::Mesh wheel = wheel_mesh(v);
    for (const Vec3& c : layout.wheels) b.add(wheel, c);
  }
  return b.build();
}

axle::Mesh vehicle_glow_mesh(const StoreVehicle& v) {
  using axle::Vec3;
  namespace m = axle::meshes;
  const ShapeParams p = params_of(v.shape);
  const BodyFrame f = frame_of(v, p);
  const float w = v.size.x, l = f.l, edge = 0.045f;
  axle::MeshBuilder b;
  // The lamps, a little proud of the model's own.
  for (float sx : {-1.0f, 1.0f}) {
    for (float sz : {1.0f, -1.0f}) {
      const axle::Color c = sz > 0.0f ? axle::rgb(0xFFF6DA) : axle::rgb(0xFF3030);
      b.add(m::box(Vec3(w * 0.23f, f.body_h * 0.25f, 0.04f)),
            Vec3(sx * w * 0.3f, f.y1 - f.body_h * 0.28f, sz * (l * 0.5f + 0.035f)), axle::kIdentity, Vec3(1), c);
      b.add(m::box(Vec3(w * 0.23f, 0.02f, 0.15f)), Vec3(sx * w * 0.3f, f.y1 + 0.025f, sz * (l * 0.5f - 0.06f)),
            axle::kIdentity, Vec3(1), c);
    }
  }
  // The rim: the body's and the roof's upper edges caught in a cool light, so that a dark
  // vehicle keeps its outline on an unlit road.
  const axle::Color rim = axle::rgb(0x7F97C4);
  for (float sx : {-1.0f, 1.0f}) {
    b.add(m::box(Vec3(edge, edge, l * 0.98f)), Vec3(sx * f.bw * 0.5f, f.y1, 0.0f), axle::kIdentity, Vec3(1), rim);
    if (!p.cage)
      b.add(m::box(Vec3(edge, edge, f.roof_l * 1.04f)), Vec3(sx * f.roof_w * 0.52f, f.h, f.roof_z), axle::kIdentity,
            Vec3(1), rim);
  }
  b.add(m::box(Vec3(f.bw, edge, edge)), Vec3(0.0f, f.y1, -l * 0.5f), axle::kIdentity, Vec3(1), rim);
  if (p.cargo) {
    // A truck's box hides the body's edges behind it: its own top and back edges instead.
    const float box_l = l * kCargoLength, top = f.h * kCargoHeight, z = -l * 0.5f + box_l * 0.5f + 0.05f;
    const float back = z - box_l * 0.5f;
    for (float sx : {-1.0f, 1.0f}) {
      b.add(m::box(Vec3(edge, edge, box_l)), Vec3(sx * f.bw * 0.5f, top, z), axle::kIdentity, Vec3(1), rim);
      b.add(m::box(Vec3(edge, top - f.y1, edge)), Vec3(sx * f.bw * 0.5f, (top + f.y1) * 0.5f, back), axle::kIdentity,
            Vec3(1), rim);
    }
    b.add(m::box(Vec3(f.bw, edge, edge)), Vec3(0.0f, top, back), axle::kIdentity, Vec3(1), rim);
  }
  if (!p.cage)
    b.add(m::box(Vec3(f.roof_w * 1.04f, edge, edge)), Vec3(0.0f, f.h, f.roof_z - f.roof_l * 0.52f), axle::kIdentity,
          Vec3(1), rim);
  return b.build();
}

axle::Mesh contact_shadow_mesh(float opacity, float core) {
  return disc(1.0f, 8, 32, [opacity, core](float t) {
    const float a = t <= core ? 1.0f : (1.0f - t) / (1.0f - core);
    return axle::Color(0.0f, 0.0f, 0.0f, opacity * a * a);
  });
}

std::vector<StoreVehicle> parse_store_vehicles(std::string_view text, std::string_view origin) {
  const Reader r{std::string(origin)};
  const json doc = r.parse_object(text);
  r.only(doc, "", {"store_vehicles"});
  const json& list = r.member(doc, "store_vehicles", "store_vehicles");
  if (!list.is_array()) r.fail("store_vehicles", "must be a list");
  if (list.size() != static_cast<std::size_t>(kStoreVehicleCount))
    r.fail("store_vehicles", "must hold " + std::to_string(kStoreVehicleCount) + " vehicles, found " +
                                 std::to_string(list.size()));
  std::vector<StoreVehicle> out;
  out.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i)
    out.push_back(read_vehicle(r, list[i], "store_vehicles[" + std::to_string(i) + "]"));
  return out;
}

std::vector<StoreVehicle> load_store_vehicles(const std::filesystem::path& file) {
  return parse_store_vehicles(Reader(file.string()).read(file), file.string());
}

const std::vector<StoreVehicle>& store_vehicles() {
  static const std::vector<StoreVehicle> vehicles = load_store_vehicles(assets_dir() / "vehicles.json");
  return vehicles;
}

axle::SceneObject& build_vehicle_model(axle::SceneObject& parent, const StoreVehicle& vehicle,
                                       const std::string& name, bool with_wheels) {
  axle::SceneObject& o = parent.engine().create_object(name, &parent);
  o.add<axle::MeshRenderer>(axle::share(vehicle_mesh(vehicle, with_wheels)), axle::make_material(axle::kWhite));
  return o;
}

VehicleLayout vehicle_layout(const StoreVehicle& v) {
  using axle::Vec3;
  const ShapeParams p = params_of(v.shape);
  const float w = v.size.x, h = v.size.y, l = v.size.z, r = v.wheel_radius;
  VehicleLayout out;
  out.tyre_width = std::clamp(w * 0.16f, 0.18f, 0.5f) * (p.clearance > 1.0f ? 1.6f : 1.0f);
  const float front = l * (p.cargo ? 0.36f : 0.33f), rear = -l * 0.32f;
  const float x = w * 0.5f - out.tyre_width * 0.35f;
  out.wheels = {Vec3(-x, r, front), Vec3(x, r, front), Vec3(-x, r, rear), Vec3(x, r, rear)};
  const float body_h = std::max(0.25f, h * p.body);
  out.underside = r * p.clearance;
  out.lamp_height = out.underside + body_h * 0.7f;
  return out;
}

axle::MeshPtr vehicle_wheel_mesh(const StoreVehicle& vehicle) { return axle::share(wheel_mesh(vehicle)); }

}  // namespace kit

namespace kit {

float podium_scale(const StoreVehicle& v) {
  constexpr float kLength = 4.8f, kHeight = 2.0f;
  return std::min({1.0f, kLength / v.size.z, kHeight / v.size.y});
}

namespace {

// A flat disc facing up, its colour by distance from the middle (a studio floor with the light
// pooled round the podium, a contact shadow fading out).
axle::Mesh disc(float radius, int rings, int segments, const std::function<axle::Color(float)>& color_at) {
  axle::Mesh m;
  for (int r = 0; r <= rings; ++r) {
    const float t = static_cast<float>(r) / static_cast<float>(rings);
    for (int k = 0; k < (r == 0 ? 1 : segments); ++k) {
      const float a = 2.0f * 3.14159265f * static_cast<float>(k) / static_cast<float>(segments);
      m.positions.push_back({std::cos(a) * radius * t, 0.0f, std::sin(a) * radius * t});
      m.normals.push_back({0.0f, 1.0f, 0.0f});
      m.uvs.push_back({0.0f, 0.0f});
      m.colors.push_back(color_at(t));
    }
  }
  const auto at = [&](int r, int k) {
    return r == 0 ? 0u : static_cast<std::uint32_t>(1 + (r - 1) * segments + (k % segments));
  };
  for (int r = 0; r < rings; ++r) {
    for (int k = 0; k < segments; ++k) {
      // Wound so the face looks up.
      if (r == 0) {
        m.indices.insert(m.indices.end(), {at(0, 0), at(1, k + 1), at(1, k)});
      } else {
        m.indices.insert(m.indices.end(), {at(r, k), at(r, k + 1), at(r + 1, k + 1)});
        m.indices.insert(m.indices.end(), {at(r, k), at(r + 1, k + 1), at(r + 1, k)});
      }
    }
  }
  m.recompute_bounds();
  return m;
}

// The curved wall behind the podium, facing it: a studio backdrop darkening upward.
axle::Mesh backdrop_wall(float radius, float height, float degrees, int segments, const axle::Color& low,
                         const axle::Color& high) {
  axle::Mesh m;
  for (int k = 0; k <= segments; ++k) {
    const float a = glm::radians(-degrees * 0.5f + degrees * static_cast<float>(k) / static_cast<float>(segments));
    for (int row = 0; row <= 4; ++row) {
      const float t = static_cast<float>(row) / 4.0f;
      m.positions.push_back({std::sin(a) * radius, height * t, std::cos(a) * radius});
      m.normals.push_back({-std::sin(a), 0.0f, -std::cos(a)});
      m.uvs.push_back({0.0f, 0.0f});
      m.colors.push_back(low + (high - low) * std::sqrt(t));
    }
  }
  for (int k = 0; k < segments; ++k) {
    for (int row = 0; row < 4; ++row) {
      const auto i = static_cast<std::uint32_t>(k * 5 + row);
      const std::uint32_t right = i + 5;
      m.indices.insert(m.indices.end(), {i, i + 1, right});
      m.indices.insert(m.indices.end(), {right, i + 1, right + 1});
    }
  }
  m.recompute_bounds();
  return m;
}

axle::MaterialPtr painted(const axle::Color& tint = axle::kWhite) {
  axle::MaterialPtr m = axle::make_material(tint);
  m->unlit = true;
  return m;
}

}  // namespace

Showroom build_showroom(axle::Engine& engine, const std::string& name, const axle::Vec3& eye,
                        const axle::Vec3& target) {
  using axle::Color;
  using axle::Vec3;
  Showroom s;
  s.root = &engine.create_object(name);
  const Color wall_low = axle::rgb(0x18213A), wall_high = axle::rgb(0x0B1020);
  if (auto* fx = engine.get<axle::Fx>()) {
    // The menus' own sky and light, whatever a level left behind.
    auto& rs = fx->render_settings();
    rs.sky = axle::make_material(wall_high);
    rs.ambient = axle::Color(0.55f, 0.58f, 0.68f, 1.0f);
    rs.ambient_intensity = 1.0f;
    rs.fog.enabled = false;
  }

  // The camera stands apart, so hiding the vehicle view leaves the dialogs their backdrop.
  axle::SceneObject& camera = engine.create_object(name + "Camera");
  camera.transform().set_position_and_rotation(eye, axle::Quat(Vec3(0, 0, 1), glm::normalize(target - eye)));
  auto& cam = camera.add<axle::Camera>();
  cam.field_of_view = 36.0f;
  cam.set_main(true);

  // A key light from above the camera's left and a cool fill; no shadow map: the vehicle
  // stands in a soft contact shadow of its own.
  axle::SceneObject& sun = engine.create_object("Sun", s.root);
  sun.transform().set_rotation(axle::Quat(Vec3(0, 0, 1), glm::normalize(Vec3(0.5f, -1.0f, 0.6f))));
  sun.add<axle::Light>(axle::LightType::Directional, axle::rgb(0xFFF1DC), 1.0f);
  axle::SceneObject& fill = engine.create_object("Fill", s.root);
  fill.transform().set_position(Vec3(-3.0f, 3.5f, -4.0f));
  fill.add<axle::Light>(axle::LightType::Point, axle::rgb(0x9CC9FF), 0.7f).range = 12.0f;

  // The stage: a floor lit round the podium, fading into a curved backdrop.
  axle::SceneObject& floor = engine.create_object("Floor", s.root);
  floor.transform().set_position(Vec3(0.0f, -0.1f, 0.0f));
  floor
      .add<axle::MeshRenderer>(axle::share(disc(26.0f, 8, 48,
                                               [&](float t) {
                                                 const Color pool = axle::rgb(0x3A4B74), mid = axle::rgb(0x22304D);
                                                 return t < 0.25f ? pool + (mid - pool) * (t / 0.25f)
                                                                  : mid + (wall_low - mid) * std::min(1.0f, (t - 0.25f) / 0.55f);
                                               })),
                               painted())
      .cast_shadows = false;
  engine.create_object("Backdrop", s.root)
      .add<axle::MeshRenderer>(axle::share(backdrop_wall(21.0f, 16.0f, 150.0f, 24, wall_low, wall_high)), painted())
      .cast_shadows = false;

  axle::SceneObject& ring = engine.create_object("PodiumBase", s.root);
  // Its top stays clear of the podium's underside: faces that meet would flicker.
  ring.add<axle::MeshRenderer>(axle::share(axle::meshes::cylinder(2.75f, 0.2f, 48)),
                               axle::make_material(axle::rgb(0xFFB627)))
      .cast_shadows = false;

  s.podium = &engine.create_object("Podium", s.root);
  s.podium->transform().set_position(Vec3(0.0f, 0.2f, 0.0f));
  s.podium->transform().set_local_euler_angles(Vec3(0.0f, 215.0f, 0.0f));  // the front three-quarters first
  axle::SceneObject& top = engine.create_object("Top", s.podium);
  top.transform().set_position(Vec3(0.0f, 0.1f, 0.0f));
  top.add<axle::MeshRenderer>(axle::share(axle::meshes::cylinder(2.55f, 0.2f, 48)),
                              axle::make_material(axle::rgb(0x39476B)))
      .cast_shadows = false;
  s.podium->add<ui::Spin>().degrees_per_second = 18.0f;

  // The contact shadow lies on the podium's top and does not turn (it is round).
  axle::SceneObject& shadow = engine.create_object("ContactShadow", s.root);
  shadow.transform().set_position(Vec3(0.0f, 0.405f, 0.0f));
  shadow.transform().set_local_scale(Vec3(2.5f, 1.0f, 2.5f));
  shadow
      .add<axle::MeshRenderer>(axle::share(contact_shadow_mesh(0.6f, 0.0f)), painted(Color(1.0f, 1.0f, 1.0f, 0.99f)))
      .cast_shadows = false;
  return s;
}

std::vector<axle::SceneObject*> podium_vehicles(const Showroom& room, const std::vector<StoreVehicle>& vehicles) {
  std::vector<axle::SceneObject*> cars;
  for (std::size_t i = 0; i < vehicles.size(); ++i) {
    axle::SceneObject& car = build_vehicle_model(*room.podium, vehicles[i], "Vehicle" + std::to_string(i));
    car.transform().set_position({0.0f, 0.2f, 0.0f});
    car.transform().set_local_scale(axle::Vec3(podium_scale(vehicles[i])));
    car.set_active(false);
    cars.push_back(&car);
  }
  return cars;
}

}  // namespace kit
