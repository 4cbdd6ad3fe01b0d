// The vehicle controller on Bullet's raycast vehicle. Every physics step runs, in order: the
// driver's inputs (steering, engine, brakes), then the assists (anti-roll, downforce, levelling
// in the air, righting), then Bullet moves the car; after the step the wheel visuals follow.
#include "platform/vehicle/vehicle_controller.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/world_impl.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace axle {

using physics_detail::Entity;
using physics_detail::to_bt;
using physics_detail::to_vec;
using physics_detail::WorldImpl;

namespace {

constexpr float kKmh = 1.0f / 3.6f;
constexpr float kGravity = 9.81f;  // m/s²
const Vec3 kUp(0.0f, 1.0f, 0.0f);

// The wheels feel the ground only: never their own car, never a trigger. A step casts the four
// wheels' rays one after another; the first asks the broadphase once for everything near any
// of them, and each ray is then tested against those alone, where a ray of its own through the
// broadphase would walk its trees four times.
struct WheelRaycaster final : btVehicleRaycaster {
  WheelRaycaster(btDynamicsWorld& w, std::uint64_t o) : world(w), owner(o) {}

  struct Callback final : btCollisionWorld::ClosestRayResultCallback {
    Callback(const btVector3& f, const btVector3& t, std::uint64_t o) : ClosestRayResultCallback(f, t), owner(o) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
      const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      const Entity* e = WorldImpl::entity_of(obj);
      if (!e || e->dead || !obj->hasContactResponse()) return false;
      return e->owner == 0 || e->owner != owner;
    }
    std::uint64_t owner;
  };

  /// A new step: what is near the wheels is asked again at its first ray.
  void new_step() { gathered = false; }

  void gather() {
    gathered = true;
    lo = btVector3(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    hi = -lo;
    for (int i = 0; i < vehicle->getNumWheels(); ++i) {
      const btWheelInfo& w = vehicle->getWheelInfo(i);
      const btVector3& from = w.m_raycastInfo.m_hardPointWS;
      const btVector3 to = from + w.m_raycastInfo.m_wheelDirectionWS * (w.getSuspensionRestLength() + w.m_wheelsRadius);
      lo.setMin(from);
      lo.setMin(to);
      hi.setMax(from);
      hi.setMax(to);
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
    // Which of them the wheels may touch does not depend on the ray: asked once for all four.
    const Callback filter(lo, hi, owner);
    std::erase_if(near, [&](btBroadphaseProxy* proxy) { return !filter.needsCollision(proxy); });
  }

  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    Callback cb(from, to, owner);
    if (vehicle && !gathered) gather();
    const btVector3 slack(0.01f, 0.01f, 0.01f);
    const auto inside = [&](const btVector3& p) {
      return p.x() >= lo.x() - slack.x() && p.y() >= lo.y() - slack.y() && p.z() >= lo.z() - slack.z() &&
             p.x() <= hi.x() + slack.x() && p.y() <= hi.y() + slack.y() && p.z() <= hi.z() + slack.z();
    };
    if (vehicle && inside(from) && inside(to)) {
      btTransform ray_from = btTransform::getIdentity(), ray_to = btTransform::getIdentity();
      ray_from.setOrigin(from);
      ray_to.setOrigin(to);
      for (btBroadphaseProxy* proxy : near) {
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        btCollisionWorld::rayTestSingle(ray_from, ray_to, obj, obj->getCollisionShape(), obj->getWorldTransform(), cb);
      }
    } else {
      world.rayTest(from, to, cb);  // a ray this raycaster was not asked about
    }
    if (!cb.hasHit()) return nullptr;
    auto* body = const_cast<btRigidBody*>(btRigidBody::upcast(cb.m_collisionObject));
    if (!body) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    return body;
  }

  btDynamicsWorld& world;
  std::uint64_t owner;
  const btRaycastVehicle* vehicle = nullptr;
  bool gathered = false;
  btVector3 lo, hi;
  std::vector<btBroadphaseProxy*> near;
};

float approach(float value, float target, float step) {
  if (value < target) return std::min(value + step, target);
  return std::max(value - step, target);
}

}  // namespace

struct VehicleController::Sim {
  btRigidBody* chassis = nullptr;
  std::uint32_t generation = 0;
  std::unique_ptr<WheelRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  bool acting = false;  // added to the world as an action
};

VehicleController::VehicleController(const VehicleTuning& tuning)
    : tuning_(tuning), sim_(std::make_unique<Sim>()) {}

VehicleController::~VehicleController() {
  if (world_ && sim_->vehicle) world_->impl().remove_action(sim_->vehicle.get());
}

void VehicleController::set_tuning(const VehicleTuning& tuning) {
  tuning_ = tuning;
  rebuild_ = true;
  if (RigidBody* rb = body()) {
    rb->set_mass(tuning_.mass);
    rb->set_center_of_mass(tuning_.center_of_mass);
  }
}

void VehicleController::set_input(const VehicleInput& input) {
  input_.steer = std::clamp(input.steer, -1.0f, 1.0f);
  input_.throttle = std::clamp(input.throttle, 0.0f, 1.0f);
  input_.brake = std::clamp(input.brake, 0.0f, 1.0f);
  input_.reverse = input.reverse;
}

void VehicleController::awake() {
  SceneObject& o = object();
  RigidBody* rb = o.get<RigidBody>();
  if (!rb) rb = &o.add<RigidBody>();
  body_ = rb;
  rb->set_mass(tuning_.mass);
  rb->set_center_of_mass(tuning_.center_of_mass);
  rb->set_angular_drag(0.1f);
  if (o.get_in_children<Collider>(true).empty()) o.add<BoxCollider>(tuning_.size, tuning_.chassis_center);
}

void VehicleController::on_enable() {
  // A driven car interpolates unless the game says otherwise: it is what the camera follows.
  if (RigidBody* rb = body(); rb && !driven_) {
    WorldImpl::set_driven(*rb, true);
    driven_ = body_;
  }
  world_ = engine().get<PhysicsWorld>();
  if (!world_) {
    log::error("No physics world: the vehicle " + object().path() + " cannot drive");
    return;
  }
  pre_hook_ = world_->add_pre_step_hook([this](float dt) { before_step(dt); });
  post_hook_ = world_->add_post_step_hook([this](float) { after_step(); });
  show_hook_ = world_->add_show_hook([this](float fraction) { show_wheels(fraction); });
}

void VehicleController::on_disable() {
  if (RigidBody* rb = driven_.get()) WorldImpl::set_driven(*rb, false);
  driven_ = {};
  if (!world_) return;
  world_->remove_step_hook(pre_hook_);
  world_->remove_step_hook(post_hook_);
  world_->remove_step_hook(show_hook_);
  wheels_stepped_ = false;
  if (sim_->vehicle) world_->impl().remove_action(sim_->vehicle.get());
  sim_ = std::make_unique<Sim>();
  world_ = nullptr;
  stuck_time_ = 0.0f;
  righting_ = false;
}

void VehicleController::build(void* chassis_ptr) {
  auto* chassis = static_cast<btRigidBody*>(chassis_ptr);
  WorldImpl& impl = world_->impl();
  if (sim_->vehicle) impl.remove_action(sim_->vehicle.get());
  sim_->vehicle.reset();
  sim_->acting = false;
  sim_->chassis = chassis;
  sim_->generation = impl.body_generation(*body());
  sim_->raycaster = std::make_unique<WheelRaycaster>(impl.world(), WorldImpl::entity_of(chassis)->owner);

  const VehicleTuning& t = tuning_;
  btRaycastVehicle::btVehicleTuning bt;
  bt.m_suspensionStiffness = t.suspension_stiffness;
  bt.m_suspensionCompression = t.suspension_compression_damping;
  bt.m_suspensionDamping = t.suspension_rebound_damping;
  bt.m_maxSuspensionTravelCm = t.suspension_length * 100.0f;
  bt.m_frictionSlip = t.grip;
  bt.m_maxSuspensionForce = t.mass * 40.0f;  // a hard landing may take several times the weight
  sim_->vehicle = std::make_unique<btRaycastVehicle>(bt, chassis, sim_->raycaster.get());
  sim_->raycaster->vehicle = sim_->vehicle.get();
  sim_->vehicle->setCoordinateSystem(0, 1, 2);
  // Bullet's car lives at the centre of mass; with this axle, +z rolls forward and a positive
  // steering value turns right.
  const Vec3 com = body()->center_of_mass();
  for (int i = 0; i < kWheels; ++i) {
    const Vec3 connection = t.wheel_positions[i] + Vec3(0.0f, t.suspension_length, 0.0f) - com;
    btWheelInfo& w = sim_->vehicle->addWheel(to_bt(connection), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                             t.suspension_length, t.wheel_radius, bt, i < 2);
    w.m_rollInfluence = t.roll_influence;
  }
  sim_->vehicle->resetSuspension();
  rebuild_ = false;
}

void VehicleController::before_step(float dt) {
  RigidBody* rb = body();
  WorldImpl& impl = world_->impl();
  btRigidBody* chassis = rb ? impl.bullet_body(*rb) : nullptr;
  if (!chassis) return;
  if (rebuild_ || chassis != sim_->chassis || impl.body_generation(*rb) != sim_->generation || !sim_->vehicle)
    build(chassis);
  // A kinematic car is parked by the game: Bullet's wheels would push against a body that
  // cannot move, so they rest until it is released.
  if (rb->is_kinematic()) {
    if (sim_->acting) impl.remove_action(sim_->vehicle.get());
    sim_->acting = false;
    steer_ = 0.0f;
    return;
  }
  if (!sim_->acting) {
    impl.add_action(*rb, sim_->vehicle.get());
    sim_->acting = true;
  }
  sim_->raycaster->new_step();
  // Read once for the step: the driving and the assists see the same.
  const float speed = speed_ms();
  drive(dt, speed);
  assist(dt, speed);
}

void VehicleController::drive(float dt, float speed) {
  const VehicleTuning& t = tuning_;
  btRaycastVehicle& v = *sim_->vehicle;
  RigidBody& rb = *body();

  // Steering eases towards the asked angle, and the angle narrows with speed (see
  // steering_grip), so that a tap at speed is a small correction and a full lock a bend the
  // tyres hold.
  steer_ = approach(steer_, input_.steer * glm::radians(max_steering_angle_deg()),
                    glm::radians(t.steering_rate_deg) * dt);
  v.setSteeringValue(steer_, kFrontLeft);
  v.setSteeringValue(steer_, kFrontRight);

  // The engine pulls fully up to 80% of the gear's top speed and fades out at the top; rough
  // ground caps both gears.
  float gear_top = (input_.reverse ? t.reverse_top_speed_kmh : t.top_speed_kmh) * kKmh;
  if (speed_cap_kmh_ > 0.0f) gear_top = std::min(gear_top, speed_cap_kmh_ * kKmh);
  const float along = input_.reverse ? -speed : speed;
  const float fade = std::clamp((gear_top - along) / (0.2f * gear_top), 0.0f, 1.0f);
  float force = t.engine_force * input_.throttle * fade * (input_.reverse ? -1.0f : 1.0f);
  float brake = input_.brake * t.brake_force;
  if (input_.brake > 0.01f) {
    force = 0.0f;  // Bullet ignores the brake on a driven wheel
  } else if (input_.throttle < 0.01f) {
    // Coasting rolls to a stop; standing still holds the car on a slope.
    brake = std::abs(speed) < 0.5f ? t.brake_force : 0.03f * t.brake_force;
  }
  for (int i = 0; i < kWheels; ++i) {
    v.applyEngineForce(force / kWheels, i);
    v.setBrake(brake / kWheels * dt, i);  // Bullet wants the impulse of one step
  }
  if (input_.throttle > 0.01f || input_.brake > 0.01f || std::abs(input_.steer) > 0.01f) rb.wake_up();
}

void VehicleController::assist(float dt, float speed) {
  const VehicleTuning& t = tuning_;
  btRaycastVehicle& v = *sim_->vehicle;
  RigidBody& rb = *body();
  const Quat rot = rb.rotation();
  const Vec3 up = rot * kUp;
  const float upright = glm::dot(up, kUp);
  const int on_ground = wheels_on_ground();

  // Anti-roll bars: the more compressed side of an axle lifts, the other is pulled down.
  for (int axle = 0; axle < 2; ++axle) {
    const btWheelInfo& l = v.getWheelInfo(axle * 2);
    const btWheelInfo& r = v.getWheelInfo(axle * 2 + 1);
    auto travel = [&](const btWheelInfo& w) {
      return w.m_raycastInfo.m_isInContact
                 ? std::clamp(w.m_raycastInfo.m_suspensionLength / t.suspension_length, 0.0f, 1.0f)
                 : 1.0f;
    };
    const float roll = (travel(r) - travel(l)) * t.anti_roll;
    if (l.m_raycastInfo.m_isInContact) rb.add_force_at(up * roll, to_vec(l.m_raycastInfo.m_hardPointWS));
    if (r.m_raycastInfo.m_isInContact) rb.add_force_at(up * -roll, to_vec(r.m_raycastInfo.m_hardPointWS));
  }
  if (on_ground > 0) rb.add_force(-up * (t.downforce * speed * speed));

  Vec3 w = rb.angular_velocity();
  if (on_ground == 0 && upright > 0.0f) {
    // In the air: calm the tumbling and lean level, so a jump lands on the wheels.
    const Vec3 yaw = kUp * glm::dot(w, kUp);
    Vec3 tilt = (w - yaw) * std::exp(-t.air_damping * dt);
    tilt += glm::cross(up, kUp) * (t.air_leveling * dt);
    w = yaw + tilt;
    rb.set_angular_velocity(w);
  }

  // On its side or roof and going nowhere: after a moment, turn it back onto its wheels.
  if (!righting_) {
    const bool stuck = upright < 0.5f && glm::length(rb.velocity()) < 3.0f;
    stuck_time_ = stuck ? stuck_time_ + dt : 0.0f;
    if (stuck_time_ >= t.self_right_delay) righting_ = true;
  }
  if (righting_) {
    Vec3 axis = glm::cross(up, kUp);
    if (glm::length(axis) < 0.2f) axis = rot * Vec3(0.0f, 0.0f, 1.0f);  // upside down: roll over
    rb.set_angular_velocity(glm::normalize(axis) * t.self_right_rate);
    if (upright < 0.3f) {
      Vec3 vel = rb.velocity();
      vel.y = std::max(vel.y, 1.0f);  // lift clear so the roof does not grind
      rb.set_velocity(vel);
    }
    if (upright > 0.95f) {
      righting_ = false;
      stuck_time_ = 0.0f;
      rb.set_angular_velocity(Vec3(0.0f));
    }
  }
}

// The wheels' state after each step, kept with the one before it so that a car shown between
// steps shows its wheels at the same moment: spin, suspension and steering stay in step with
// the ground going by.
void VehicleController::after_step() {
  if (!sim_->vehicle) return;
  for (int i = 0; i < kWheels; ++i) {
    const btWheelInfo& w = sim_->vehicle->getWheelInfo(i);
    WheelState now{tuning_.suspension_length - w.m_raycastInfo.m_suspensionLength,
                   static_cast<float>(w.m_rotation), i < 2 ? steer_ : 0.0f};
    wheels_before_[i] = wheels_stepped_ ? wheels_after_[i] : now;
    wheels_after_[i] = now;
  }
  wheels_stepped_ = true;
  place_wheels(1.0f);
}

void VehicleController::show_wheels(float fraction) {
  RigidBody* rb = body();
  if (!wheels_stepped_ || !rb || !world_) return;
  const float at = world_->impl().shown_between(*rb) ? fraction : 1.0f;
  if (at != wheels_shown_) place_wheels(at);
}

void VehicleController::place_wheels(float fraction) {
  wheels_shown_ = fraction;
  if (std::none_of(visuals_.begin(), visuals_.end(), [](const Visual& v) { return v.transform.get() != nullptr; }))
    return;
  const VehicleTuning& t = tuning_;
  Transform& car = transform();
  const Quat car_rot = car.rotation();
  for (int i = 0; i < kWheels; ++i) {
    Transform* visual = visuals_[i].transform.get();
    if (!visual) continue;
    const WheelState& a = wheels_before_[i];
    const WheelState& b = wheels_after_[i];
    const auto blend = [&](float x, float y) { return fraction >= 1.0f ? y : x + (y - x) * fraction; };
    const Vec3 center = t.wheel_positions[i] + Vec3(0.0f, blend(a.lift, b.lift), 0.0f);
    const Quat turn =
        glm::angleAxis(blend(a.steer, b.steer), kUp) * glm::angleAxis(blend(a.spin, b.spin), Vec3(1, 0, 0));
    visual->set_position_and_rotation(car.transform_point(center), car_rot * turn * visuals_[i].rest);
  }
}

float VehicleController::speed_ms() const {
  const RigidBody* rb = body();
  return rb ? glm::dot(rb->velocity(), rb->rotation() * Vec3(0.0f, 0.0f, 1.0f)) : 0.0f;
}

int VehicleController::wheels_on_ground() const {
  if (!sim_->vehicle || !sim_->acting) return 0;
  int n = 0;
  for (int i = 0; i < kWheels; ++i) n += sim_->vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact ? 1 : 0;
  return n;
}

float VehicleController::steering_angle_deg() const { return glm::degrees(steer_); }

float VehicleController::max_steering_angle_deg() const { return max_steering_angle_deg(speed_ms()); }

// A bicycle at speed v with the wheels at angle a turns on a radius of wheelbase / tan(a), so
// it pulls v² tan(a) / wheelbase sideways: the lock is the angle whose pull is the cornering
// limit, and the full angle wherever that allows more (walking pace).
float VehicleController::max_steering_angle_deg(float speed_ms) const {
  const float v2 = speed_ms * speed_ms;
  const float full = tuning_.steering_angle_deg;
  if (v2 < 1e-4f) return full;
  return std::min(full, glm::degrees(std::atan(wheelbase() * cornering_accel() / v2)));
}

float VehicleController::wheelbase() const {
  const auto& w = tuning_.wheel_positions;
  return std::max(std::abs(w[kFrontLeft].z - w[kRearLeft].z), 0.5f);
}

float VehicleController::cornering_accel() const { return tuning_.steering_grip * tuning_.grip * kGravity; }

float VehicleController::braking_accel() const {
  return std::min(tuning_.brake_force / std::max(tuning_.mass, 1.0f), tuning_.grip * kGravity);
}

void VehicleController::set_wheel_visual(int wheel, Ref<Transform> visual) {
  if (wheel < 0 || wheel >= kWheels) return;
  visuals_[wheel].transform = visual;
  if (visual) visuals_[wheel].rest = glm::inverse(transform().rotation()) * visual->rotation();
}

}  // namespace axle
