// The cost of our physics layer: one world of a road mesh (2,048 triangles), 200 static boxes
// and 1 or 10 driving vehicles, stepped through the engine (one frame is one physics step)
// against bare Bullet building the same world in the same run. Each benchmark iteration is
// one step; 10,000 of them after a short warm-up. The ratio printed at the end is ours over
// bare for the same number of vehicles; the goal is at most 1.10 against the bare world whose
// rays skip their own car, as ours do (the fair pair).
//
// The bare world is what a careful direct user of Bullet would write: the same broadphase,
// solver and shapes, the stock raycast vehicle (with its default ray caster, and again with
// one that skips the car's own chassis and asks the broadphase once a step, as ours does),
// the same driving forces (engine, brakes, anti-roll bars, downforce), and AABBs of static
// objects left alone between steps (as our layer does).
#include "platform/physics/physics_world.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/vehicle_controller.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using axle::Vec3;

constexpr int kSteps = 10000;
constexpr int kWarmUp = 200;
constexpr float kStep = static_cast<float>(axle::kFixedStep);
constexpr double kGoal = 1.10;

// --- The world both sides build ---------------------------------------------------------------

struct Layout {
  std::shared_ptr<axle::TriangleMesh> road;
  std::vector<Vec3> boxes;
  std::vector<Vec3> cars;
};

float road_height(float x, float z) { return 0.4f * std::sin(x * 0.05f) * std::cos(z * 0.04f); }

Layout layout(int vehicles) {
  Layout l;
  l.road = std::make_shared<axle::TriangleMesh>();
  constexpr int n = 33;  // 32 x 32 quads of 10 m: 2,048 triangles
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const float x = -160.0f + 10.0f * static_cast<float>(j);
      const float z = -160.0f + 10.0f * static_cast<float>(i);
      l.road->vertices.emplace_back(x, road_height(x, z), z);
    }
  }
  for (int i = 0; i + 1 < n; ++i) {
    for (int j = 0; j + 1 < n; ++j) {
      const auto a = static_cast<std::uint32_t>(i * n + j);
      const auto b = a + 1, c = a + n, d = a + n + 1;
      l.road->indices.insert(l.road->indices.end(), {a, c, b, b, c, d});
    }
  }
  // Boxes on a ring round the driving area, where no car reaches them.
  for (int i = 0; i < 200; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / 200.0f;
    const float r = 148.0f + 4.0f * static_cast<float>(i % 3);
    const float x = r * std::cos(a), z = r * std::sin(a);
    l.boxes.emplace_back(x, road_height(x, z) + 1.0f, z);
  }
  // Cars 50 m apart, each driving its own circle of about 17 m to its right.
  for (int i = 0; i < vehicles; ++i) {
    const float x = vehicles == 1 ? 0.0f : -115.0f + 50.0f * static_cast<float>(i % 5);
    const float z = i < 5 ? -50.0f : 30.0f;
    l.cars.emplace_back(x, road_height(x, z) + 0.3f, z);
  }
  return l;
}

// Steering that does not narrow with speed, so both sides drive the same closed circles.
axle::VehicleTuning bench_tuning() {
  axle::VehicleTuning t;
  t.top_speed_kmh = 60.0f;
  t.steering_grip = 100.0f;  // a cornering limit no speed of the bench reaches
  return t;
}
constexpr float kThrottle = 0.6f;
constexpr float kSteer = 0.25f;

// --- Through our layer ------------------------------------------------------------------------

void OurLayer(benchmark::State& state) {
  axle::log::set_console(false);
  const Layout l = layout(static_cast<int>(state.range(0)));
  axle::Engine engine;
  engine.emplace_system<axle::PhysicsWorld>();
  engine.create_object("Road").add<axle::MeshCollider>(l.road);
  for (const Vec3& p : l.boxes) {
    axle::SceneObject& box = engine.create_object("Box");
    box.transform().set_position(p);
    box.add<axle::BoxCollider>(Vec3(2.0f));
  }
  for (const Vec3& p : l.cars) {
    axle::SceneObject& car = engine.create_object("Car");
    car.transform().set_position(p);
    car.add<axle::VehicleController>(bench_tuning()).set_input({kSteer, kThrottle, 0.0f, false});
  }
  for (int i = 0; i < kWarmUp; ++i) engine.run_frame(axle::kFixedStep);
  for (auto _ : state) engine.run_frame(axle::kFixedStep);
  state.counters["steps"] = static_cast<double>(engine.get<axle::PhysicsWorld>()->steps());
}
BENCHMARK(OurLayer)->Arg(1)->Arg(10)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);

// --- Bare Bullet ------------------------------------------------------------------------------

// The stock ray caster tests every wheel's ray against the car's own chassis too, which ours
// leaves out; a second bare run skips it too and, as ours does, asks the broadphase once a step
// for what is near the four wheels' rays and tests each ray against that alone: the pair that
// shows what the layer itself costs.
struct SkipSelf final : btVehicleRaycaster {
  SkipSelf(btDynamicsWorld& w, const btCollisionObject* s) : world(w), self(s) {}
  struct Callback final : btCollisionWorld::ClosestRayResultCallback {
    Callback(const btVector3& f, const btVector3& t, const btCollisionObject* s) : ClosestRayResultCallback(f, t), self(s) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return proxy->m_clientObject != self && ClosestRayResultCallback::needsCollision(proxy);
    }
    const btCollisionObject* self;
  };
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    if (!gathered) {
      // The rays of this step's wheels, from where Bullet has just placed them.
      gathered = true;
      btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
      for (int i = 0; i < vehicle->getNumWheels(); ++i) {
        const btWheelInfo& w = vehicle->getWheelInfo(i);
        const btVector3& a = w.m_raycastInfo.m_hardPointWS;
        const btVector3 b = a + w.m_raycastInfo.m_wheelDirectionWS * (w.getSuspensionRestLength() + w.m_wheelsRadius);
        lo.setMin(a);
        lo.setMin(b);
        hi.setMax(a);
        hi.setMax(b);
      }
      struct Collect final : btBroadphaseAabbCallback {
        explicit Collect(std::vector<btBroadphaseProxy*>& o) : out(o) {}
        bool process(const btBroadphaseProxy* proxy) override {
          out.push_back(const_cast<btBroadphaseProxy*>(proxy));
          return true;
        }
        std::vector<btBroadphaseProxy*>& out;
      };
      near.clear();
      Collect collect(near);
      world.getBroadphase()->aabbTest(lo, hi, collect);
    }
    Callback cb(from, to, self);
    btTransform ray_from = btTransform::getIdentity(), ray_to = btTransform::getIdentity();
    ray_from.setOrigin(from);
    ray_to.setOrigin(to);
    for (btBroadphaseProxy* proxy : near) {
      if (!cb.needsCollision(proxy)) continue;
      auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
      btCollisionWorld::rayTestSingle(ray_from, ray_to, obj, obj->getCollisionShape(), obj->getWorldTransform(), cb);
    }
    if (!cb.hasHit()) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btRigidBody*>(btRigidBody::upcast(cb.m_collisionObject));
  }
  btDynamicsWorld& world;
  const btCollisionObject* self;
  const btRaycastVehicle* vehicle = nullptr;
  bool gathered = false;
  std::vector<btBroadphaseProxy*> near;
};

struct BareCar {
  std::unique_ptr<btCompoundShape> shape;
  std::unique_ptr<btBoxShape> box;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btVehicleRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
};

void bare_bullet(benchmark::State& state, bool skip_self) {
  const Layout l = layout(static_cast<int>(state.range(0)));
  const axle::VehicleTuning t = bench_tuning();

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity(btVector3(0, -9.81f, 0));
  world.setForceUpdateAllAabbs(false);

  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(l.road->triangle_count());
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(l.road->indices.data());
  part.m_triangleIndexStride = 3 * sizeof(std::uint32_t);
  part.m_numVertices = static_cast<int>(l.road->vertices.size());
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(l.road->vertices.data());
  part.m_vertexStride = sizeof(Vec3);
  btTriangleIndexVertexArray array;
  array.addIndexedMesh(part, PHY_INTEGER);
  btBvhTriangleMeshShape road_shape(&array, true, true);
  btRigidBody road(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &road_shape));
  world.addRigidBody(&road);

  btBoxShape box_shape(btVector3(1, 1, 1));
  std::vector<std::unique_ptr<btRigidBody>> boxes;
  for (const Vec3& p : l.boxes) {
    boxes.push_back(
        std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &box_shape)));
    boxes.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
    world.addRigidBody(boxes.back().get());
  }

  std::vector<BareCar> cars(l.cars.size());
  const btVector3 com(t.center_of_mass.x, t.center_of_mass.y, t.center_of_mass.z);
  for (std::size_t i = 0; i < cars.size(); ++i) {
    BareCar& c = cars[i];
    c.box = std::make_unique<btBoxShape>(btVector3(t.size.x, t.size.y, t.size.z) * 0.5f);
    c.shape = std::make_unique<btCompoundShape>(false);
    const btVector3 centre(t.chassis_center.x, t.chassis_center.y, t.chassis_center.z);
    c.shape->addChildShape(btTransform(btQuaternion::getIdentity(), centre - com), c.box.get());
    btVector3 inertia;
    c.shape->calculateLocalInertia(t.mass, inertia);
    c.body = std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(t.mass, nullptr, c.shape.get(), inertia));
    const Vec3& p = l.cars[i];
    c.body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z) + com));
    c.body->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(c.body.get());
    btRaycastVehicle::btVehicleTuning bt;
    bt.m_suspensionStiffness = t.suspension_stiffness;
    bt.m_suspensionCompression = t.suspension_compression_damping;
    bt.m_suspensionDamping = t.suspension_rebound_damping;
    bt.m_maxSuspensionTravelCm = t.suspension_length * 100.0f;
    bt.m_frictionSlip = t.grip;
    bt.m_maxSuspensionForce = t.mass * 40.0f;
    if (skip_self)
      c.raycaster = std::make_unique<SkipSelf>(world, c.body.get());
    else
      c.raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
    c.vehicle = std::make_unique<btRaycastVehicle>(bt, c.body.get(), c.raycaster.get());
    if (skip_self) static_cast<SkipSelf*>(c.raycaster.get())->vehicle = c.vehicle.get();
    c.vehicle->setCoordinateSystem(0, 1, 2);
    for (int w = 0; w < 4; ++w) {
      const Vec3& wp = t.wheel_positions[w];
      const btVector3 connection = btVector3(wp.x, wp.y + t.suspension_length, wp.z) - com;
      c.vehicle
          ->addWheel(connection, btVector3(0, -1, 0), btVector3(-1, 0, 0), t.suspension_length,
                     t.wheel_radius, bt, w < 2)
          .m_rollInfluence = t.roll_influence;
    }
    world.addAction(c.vehicle.get());
  }

  const float top = t.top_speed_kmh / 3.6f;
  auto step = [&] {
    for (BareCar& c : cars) {
      if (skip_self) static_cast<SkipSelf*>(c.raycaster.get())->gathered = false;
      const float speed = c.vehicle->getCurrentSpeedKmHour() / 3.6f;
      const float steer = kSteer * btRadians(t.steering_angle_deg);
      const float fade = std::min(std::max((top - speed) / (0.2f * top), 0.0f), 1.0f);
      const float force = t.engine_force * kThrottle * fade / 4.0f;
      for (int w = 0; w < 4; ++w) {
        c.vehicle->applyEngineForce(force, w);
        c.vehicle->setBrake(0.0f, w);
      }
      c.vehicle->setSteeringValue(steer, 0);
      c.vehicle->setSteeringValue(steer, 1);
      // The same anti-roll bars and downforce as ours, from the wheels as the last step left them.
      const btVector3 up = quatRotate(c.body->getOrientation(), btVector3(0, 1, 0));
      int on_ground = 0;
      for (int axle = 0; axle < 2; ++axle) {
        const btWheelInfo& l = c.vehicle->getWheelInfo(axle * 2);
        const btWheelInfo& r = c.vehicle->getWheelInfo(axle * 2 + 1);
        const auto travel = [&](const btWheelInfo& w) {
          return w.m_raycastInfo.m_isInContact
                     ? std::clamp(w.m_raycastInfo.m_suspensionLength / t.suspension_length, 0.0f, 1.0f)
                     : 1.0f;
        };
        const float roll = (travel(r) - travel(l)) * t.anti_roll;
        for (const auto& [w, push] : {std::pair{&l, roll}, std::pair{&r, -roll}}) {
          if (!w->m_raycastInfo.m_isInContact) continue;
          ++on_ground;
          c.body->applyForce(up * push, w->m_raycastInfo.m_hardPointWS - c.body->getCenterOfMassPosition());
        }
      }
      if (on_ground > 0) c.body->applyCentralForce(-up * (t.downforce * speed * speed));
    }
    world.stepSimulation(kStep, 0, kStep);
  };
  for (int i = 0; i < kWarmUp; ++i) step();
  for (auto _ : state) step();

  for (BareCar& c : cars) {
    world.removeAction(c.vehicle.get());
    world.removeRigidBody(c.body.get());
  }
  for (auto& b : boxes) world.removeRigidBody(b.get());
  world.removeRigidBody(&road);
}
void BareBullet(benchmark::State& state) { bare_bullet(state, false); }
void BareBulletOwnRays(benchmark::State& state) { bare_bullet(state, true); }
BENCHMARK(BareBullet)->Arg(1)->Arg(10)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareBulletOwnRays)->Arg(1)->Arg(10)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);

// --- Ratios -------------------------------------------------------------------------------------

class PairReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
      // The best of the rounds, in the stepping thread's processor time: other work on the
      // machine only ever adds time, and time the thread spends put aside for it is not the
      // layer's.
      const std::string name = r.run_name.function_name + "/" + r.run_name.args;
      const double t = r.GetAdjustedCPUTime();
      auto it = times_.find(name);
      if (it == times_.end() || t < it->second) times_[name] = t;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void print() const {
    std::printf(
        "\nOur layer against bare Bullet, same world, same run, best of the rounds:\n");
    std::printf("               stock rays   rays skipping their own car\n");
    double one_vehicle = 0.0;
    for (const char* n : {"1", "10"}) {
      const std::string suffix = std::string("/") + n;
      const double ours = time_of("OurLayer" + suffix);
      const double bare = time_of("BareBullet" + suffix);
      const double own = time_of("BareBulletOwnRays" + suffix);
      if (ours <= 0 || bare <= 0 || own <= 0) continue;
      std::printf("  %2s vehicle%s  %8.2f   %8.2f\n", n, n[1] ? "s" : " ", ours / bare, ours / own);
      if (n[1] == 0) one_vehicle = ours / own;
    }
    std::printf("Goal: one vehicle at most %.2f against the rays that skip their own car: %s\n", kGoal,
                one_vehicle <= 0 ? "not measured" : one_vehicle <= kGoal ? "met" : "not met");
  }

 private:
  double time_of(const std::string& name) const {
    const auto it = times_.find(name);
    return it == times_.end() ? 0.0 : it->second;
  }
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  // Five rounds of each, shuffled together, unless the command line says otherwise.
  std::vector<char*> args(argv, argv + argc);
  std::string repetitions = "--benchmark_repetitions=5";
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  bool asked = false;
  for (int i = 1; i < argc; ++i)
    asked = asked || std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
  if (!asked) {
    args.push_back(repetitions.data());
    args.push_back(interleave.data());
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  PairReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print();
  benchmark::Shutdown();
  return 0;
}
