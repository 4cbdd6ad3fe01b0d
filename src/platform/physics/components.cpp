// RigidBody and the colliders: settings kept on the component, handed to the world's Bullet
// objects when they exist.
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/world_impl.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace axle {

using physics_detail::to_bt;
using physics_detail::to_vec;

namespace {

// Keeps each physics setting on its component and passes it to the world when the component is
// registered there. on_enable() finds the world and registers. From then on a setter stores its
// value and tells the world, which applies it to the Bullet object or marks it for rebuilding.
// Speeds, impulses through the centre and sleep requests that arrive before a Bullet body exists
// wait on the component until build_body() takes them over. A null world_ means the component
// takes no part, and on_disable() puts it back to that.
PhysicsWorld* find_world(Component& c, const char* what) {
  PhysicsWorld* world = c.engine().get<PhysicsWorld>();
  if (!world)
    log::error(std::string("No physics world: the ") + what + " on " + c.object().path() + " takes no part");
  return world;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// RigidBody

RigidBody::~RigidBody() {
  if (world_) world_->impl().remove_body(*this);
}

void RigidBody::on_enable() {
  world_ = find_world(*this, "rigid body");
  if (world_) world_->impl().add_body(*this);
}

void RigidBody::on_disable() {
  if (world_) {
    world_->impl().settle(*this);  // left where physics had it, not a step behind
    // Must follow settle(), which reads the pose from the Bullet body this call destroys.
    world_->impl().remove_body(*this);
  }
  // Keeps the destructor from removing the body again, and leaves later setters just storing their
  // values.
  world_ = nullptr;
}

// own_pose() has a value only while the transform shows an in-between pose. Otherwise the
// transform is the answer, including a move by game code that physics has not picked up yet.
Vec3 RigidBody::position() const {
  if (world_) {
    if (auto own = world_->impl().own_pose(*this)) return own->first;
  }
  return transform().position();
}

Quat RigidBody::rotation() const {
  if (world_) {
    if (auto own = world_->impl().own_pose(*this))
      return glm::normalize(own->second);  // as a transform keeps it
  }
  return transform().rotation();
}

void RigidBody::set_interpolate(bool on) {
  interpolate_ = on;
  if (world_) world_->impl().interpolation_changed(*this);
}

void RigidBody::changed() {
  if (world_) world_->impl().body_settings_changed(*this);
}

namespace {
// Null means nothing is simulated now; callers then use the values on the component or do nothing.
btRigidBody* simulated(PhysicsWorld* world, const RigidBody& rb) {
  return world ? world->impl().bullet_body(rb) : nullptr;
}
}  // namespace

void RigidBody::set_mass(float kg) {
  // Bullet treats zero mass as immovable, and add_impulse() divides by this value, so 0 or -5
  // becomes 0.001.
  mass_ = kg > 0.0f ? kg : 0.001f;
  changed();
}

void RigidBody::set_kinematic(bool kinematic) {
  if (kinematic == kinematic_) return;
  kinematic_ = kinematic;
  changed();
}

void RigidBody::set_use_gravity(bool on) {
  use_gravity_ = on;
  changed();
}

Vec3 RigidBody::velocity() const {
  if (kinematic_) return Vec3(0.0f);
  const btRigidBody* b = simulated(world_, *this);
  return b ? to_vec(b->getLinearVelocity()) : velocity_;
}

void RigidBody::set_velocity(const Vec3& v) {
  if (kinematic_) return;
  if (btRigidBody* b = simulated(world_, *this)) {
    // The factor is 0 on frozen axes: with Y frozen, (3, 2, 1) becomes (3, 0, 1).
    b->setLinearVelocity(to_bt(v) * b->getLinearFactor());
    // Bullet does not move a sleeping body, so a new speed has to wake it.
    b->activate(true);
  } else {
    velocity_ = v;
  }
}

Vec3 RigidBody::angular_velocity() const {
  if (kinematic_) return Vec3(0.0f);
  const btRigidBody* b = simulated(world_, *this);
  return b ? to_vec(b->getAngularVelocity()) : angular_velocity_;
}

void RigidBody::set_angular_velocity(const Vec3& w) {
  if (kinematic_) return;
  if (btRigidBody* b = simulated(world_, *this)) {
    b->setAngularVelocity(to_bt(w) * b->getAngularFactor());
    b->activate(true);
  } else {
    angular_velocity_ = w;
  }
}

void RigidBody::add_force(const Vec3& force) {
  btRigidBody* b = simulated(world_, *this);
  // A force acts over a step, so without a simulated body it is dropped, not stored.
  if (!b || kinematic_) return;
  b->applyCentralForce(to_bt(force));
  b->activate(true);
}

void RigidBody::add_force_at(const Vec3& force, const Vec3& world_point) {
  btRigidBody* b = simulated(world_, *this);
  if (!b || kinematic_) return;
  // Bullet wants the arm from the centre of mass in world axes: centre (0, 1, 0) and point (1, 1,
  // 0) give (1, 0, 0).
  b->applyForce(to_bt(force), to_bt(world_point) - b->getCenterOfMassPosition());
  b->activate(true);
}

void RigidBody::add_torque(const Vec3& torque) {
  btRigidBody* b = simulated(world_, *this);
  if (!b || kinematic_) return;
  b->applyTorque(to_bt(torque));
  b->activate(true);
}

void RigidBody::add_impulse(const Vec3& impulse) {
  btRigidBody* b = simulated(world_, *this);
  if (kinematic_) return;
  if (!b) {
    // Stored as the speed it would cause: 10 Ns on 2 kg adds 5 m/s.
    velocity_ += impulse / mass_;
    return;
  }
  b->applyCentralImpulse(to_bt(impulse));
  b->activate(true);
}

void RigidBody::add_impulse_at(const Vec3& impulse, const Vec3& world_point) {
  btRigidBody* b = simulated(world_, *this);
  // Dropped without a body, unlike add_impulse(): the spin depends on inertia and a centre of mass
  // that only a built body has.
  if (!b || kinematic_) return;
  b->applyImpulse(to_bt(impulse), to_bt(world_point) - b->getCenterOfMassPosition());
  b->activate(true);
}

void RigidBody::set_drag(float drag) {
  drag_ = std::max(drag, 0.0f);
  changed();
}

void RigidBody::set_angular_drag(float drag) {
  angular_drag_ = std::max(drag, 0.0f);
  changed();
}

void RigidBody::set_constraints(Freeze axes) {
  constraints_ = axes;
  changed();
}

Vec3 RigidBody::center_of_mass() const {
  if (center_of_mass_) return *center_of_mass_;
  if (!simulated(world_, *this) || !entity_) return Vec3(0.0f);
  // com_offset includes the object's scale, so it is divided out: an offset of 1 at scale 2 is 0.5
  // locally. The floor avoids dividing by zero.
  const Vec3 s = glm::max(entity_->scale, Vec3(1e-6f));
  return entity_->com_offset / s;
}

void RigidBody::set_center_of_mass(const Vec3& local) {
  center_of_mass_ = local;
  // The compound is laid out around the centre of mass, so moving it takes a rebuild, not just new
  // settings.
  if (world_) world_->impl().body_shape_changed(*this);
}

void RigidBody::reset_center_of_mass() {
  center_of_mass_.reset();
  if (world_) world_->impl().body_shape_changed(*this);
}

Vec3 RigidBody::world_center_of_mass() const {
  const btRigidBody* b = simulated(world_, *this);
  return b ? to_vec(b->getCenterOfMassPosition()) : transform().position();
}

bool RigidBody::is_sleeping() const {
  const btRigidBody* b = simulated(world_, *this);
  if (!b) return wants_sleep_;
  return !kinematic_ && b->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::sleep() {
  if (kinematic_) return;
  btRigidBody* b = simulated(world_, *this);
  if (!b) {
    wants_sleep_ = true;
    return;
  }
  // Cleared so that the body does not resume its old motion when something wakes it.
  b->setLinearVelocity(btVector3(0, 0, 0));
  b->setAngularVelocity(btVector3(0, 0, 0));
  b->setActivationState(ISLAND_SLEEPING);
}

void RigidBody::wake_up() {
  // Also cancels a sleep() kept for a body that is not built yet.
  wants_sleep_ = false;
  if (btRigidBody* b = simulated(world_, *this); b && !kinematic_) b->activate(true);
}

// ---------------------------------------------------------------------------------------------
// Colliders

Collider::~Collider() {
  if (world_) world_->impl().remove_collider(*this);
}

void Collider::on_enable() {
  world_ = find_world(*this, "collider");
  if (world_) world_->impl().add_collider(*this);
}

void Collider::on_disable() {
  if (world_) world_->impl().remove_collider(*this);
  world_ = nullptr;
}

void Collider::shape_changed() {
  // Only marks the entity, so several changes before the next flush cost one rebuild.
  if (world_) world_->impl().collider_changed(*this);
}

void Collider::set_trigger(bool trigger) {
  if (trigger == trigger_) return;
  trigger_ = trigger;
  shape_changed();
}

void Collider::set_center(const Vec3& local) {
  center_ = local;
  shape_changed();
}

void Collider::set_friction(float friction) {
  friction_ = std::max(friction, 0.0f);
  shape_changed();
}

void Collider::set_bounciness(float bounciness) {
  bounciness_ = std::clamp(bounciness, 0.0f, 1.0f);
  shape_changed();
}

RigidBody* Collider::attached_body() const {
  // A trigger has an entity of its own but still names the body it reports to, which may be null.
  if (!entity_ || entity_->kind == physics_detail::Entity::Kind::Static) return nullptr;
  return entity_->body;
}

void BoxCollider::set_size(const Vec3& size) {
  size_ = size;
  shape_changed();
}

void SphereCollider::set_radius(float radius) {
  radius_ = radius;
  shape_changed();
}

void CapsuleCollider::set_radius(float radius) {
  radius_ = radius;
  shape_changed();
}

void CapsuleCollider::set_height(float height) {
  height_ = height;
  shape_changed();
}

void CapsuleCollider::set_axis(Axis axis) {
  axis_ = axis;
  shape_changed();
}

void MeshCollider::set_mesh(std::shared_ptr<const TriangleMesh> mesh) {
  // A triangle shape built from the old mesh stays valid until the rebuild, as its MeshShapes
  // holds its own reference.
  mesh_ = std::move(mesh);
  shape_changed();
}

void MeshCollider::set_convex(bool convex) {
  convex_ = convex;
  shape_changed();
}

}  // namespace axle
