// The physics world on Bullet: setup, the fixed step, ray casts and step hooks. How the scene
// becomes Bullet objects is in entities.cpp, the events in contacts.cpp.
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/world_impl.h"

#include <algorithm>
#include <cmath>

namespace axle {
namespace physics_detail {
namespace {

// Pairs inside one body never touch (a vehicle's own trigger against its chassis), and two
// triggers never report to each other, so neither is worth a narrow-phase test.
struct PairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
    if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
    const Entity* e0 = WorldImpl::entity_of(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Entity* e1 = WorldImpl::entity_of(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!e0 || !e1) return true;
    if (e0->owner != 0 && e0->owner == e1->owner) return false;
    return !(e0->kind == Entity::Kind::Trigger && e1->kind == Entity::Kind::Trigger);
  }
};

bool under(const SceneObject& object, const SceneObject& ancestor) {
  for (const SceneObject* o = &object; o; o = o->parent()) {
    if (o == &ancestor) return true;
  }
  return false;
}

struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, const RaycastOptions& o)
      : ClosestRayResultCallback(from, to), options(o) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
    const Entity* e = WorldImpl::entity_of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!e || e->dead) return false;
    return options.hit_triggers || e->kind != Entity::Kind::Trigger;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    const Entity* e = WorldImpl::entity_of(r.m_collisionObject);
    // Within a compound, Bullet reports the child's index as the "triangle".
    const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = e ? e->collider_at(index) : nullptr;
    if (!c) return m_closestHitFraction;
    if (options.ignore && under(c->object(), *options.ignore)) return m_closestHitFraction;
    collider = c;
    return ClosestRayResultCallback::addSingleResult(r, normal_in_world);
  }

  const RaycastOptions& options;
  Collider* collider = nullptr;
};

}  // namespace

WorldImpl::WorldImpl(const Vec3& gravity) : gravity_(gravity) {
  // Bullet's pools start with room for 4,096 touching pairs, some 4 MB written at once; a course
  // has tens. Pairs beyond the pools are allocated one by one.
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  config_ = std::make_unique<btDefaultCollisionConfiguration>(info);
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  filter_ = std::make_unique<PairFilter>();
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                     config_.get());
  world_->setGravity(to_bt(gravity));
  // Scenery does not move by itself; the few objects that do are updated where they move.
  world_->setForceUpdateAllAabbs(false);
}

WorldImpl::~WorldImpl() {
  for (Collider* c : colliders_) {
    c->entity_ = nullptr;
    c->world_ = nullptr;
  }
  for (auto& e : entities_) {
    if (e->dead) continue;  // already out of the world; its components may be gone
    if (e->body && e->kind == Entity::Kind::Body) {
      e->body->entity_ = nullptr;
      e->body->world_ = nullptr;
    }
    for (btActionInterface* a : e->actions) world_->removeAction(a);
    if (e->object) world_->removeRigidBody(e->object.get());
  }
  entities_.clear();
}

void WorldImpl::set_gravity(const Vec3& g) {
  gravity_ = g;
  world_->setGravity(to_bt(g));
  for (auto& e : entities_) {
    if (e->kind == Entity::Kind::Body && e->object && !e->dead) apply_body_settings(*e);
  }
}

void WorldImpl::step(float dt) {
  pull();
  run_hooks(HookKind::PreStep, dt);
  if (topology_dirty_ || any_dirty_ || any_dead_) flush();
  capture_blends();
  // One fixed step exactly: no sub-stepping and none of Bullet's own interpolation, so runs
  // repeat bit for bit. Bodies are shown between steps by show(), on the engine's clock.
  world_->stepSimulation(dt, 0, dt);
  ++steps_;
  push();
  run_hooks(HookKind::PostStep, dt);
  gather_contacts();
  deliver_events();
}

std::optional<RaycastHit> WorldImpl::raycast(const Ray& ray, const RaycastOptions& options) {
  const float length = glm::length(ray.direction);
  if (!(length > 0.0f)) return std::nullopt;
  const float reach = std::min(options.max_distance, PhysicsWorld::kMaxRayDistance);
  if (!(reach > 0.0f)) return std::nullopt;
  pull();
  const Vec3 dir = ray.direction / length;
  const btVector3 from = to_bt(ray.origin);
  const btVector3 to = to_bt(ray.origin + dir * reach);
  RayCallback cb(from, to, options);
  world_->rayTest(from, to, cb);
  if (!cb.hasHit() || !cb.collider) return std::nullopt;
  RaycastHit hit;
  hit.collider = cb.collider;
  hit.object = &cb.collider->object();
  hit.body = cb.collider->attached_body();
  hit.point = to_vec(cb.m_hitPointWorld);
  hit.normal = to_vec(cb.m_hitNormalWorld.normalized());
  hit.distance = cb.m_closestHitFraction * reach;
  return hit;
}

btRigidBody* WorldImpl::bullet_body(const RigidBody& body) {
  if (!body.entity_) return nullptr;
  if (topology_dirty_ || any_dirty_ || any_dead_) flush();
  return body.entity_ ? body.entity_->object.get() : nullptr;
}

std::uint32_t WorldImpl::body_generation(const RigidBody& body) const {
  return body.entity_ ? body.entity_->generation : 0;
}

void WorldImpl::add_action(const RigidBody& body, btActionInterface* action) {
  if (!body.entity_ || !body.entity_->object) return;
  body.entity_->actions.push_back(action);
  world_->addAction(action);
}

void WorldImpl::remove_action(btActionInterface* action) {
  for (auto& e : entities_) {
    auto it = std::find(e->actions.begin(), e->actions.end(), action);
    if (it == e->actions.end()) continue;
    e->actions.erase(it);
    world_->removeAction(action);
    return;
  }
}

std::uint64_t WorldImpl::add_hook(HookKind kind, PhysicsWorld::StepHook hook) {
  const std::uint64_t id = next_hook_++;
  hooks_.push_back({id, kind, std::move(hook)});
  return id;
}

void WorldImpl::remove_hook(std::uint64_t id) {
  for (auto& h : hooks_) {
    if (h.id == id) h.fn = nullptr;  // compacted after the hooks run; may be called from one
  }
}

void WorldImpl::run_hooks(HookKind kind, float value) {
  const std::size_t count = hooks_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (hooks_[i].kind != kind || !hooks_[i].fn) continue;
    auto fn = hooks_[i].fn;  // a hook may add hooks, which moves the vector
    try {
      fn(value);
    } catch (const std::exception& e) {
      log::error(std::string("Physics step hook failed: ") + e.what());
    }
  }
  std::erase_if(hooks_, [](const Hook& h) { return !h.fn; });
}

// --- The clock for interpolation -------------------------------------------------------------

namespace {
// The engine runs at most this many steps in a frame and then drops the time it is behind.
constexpr int kMaxStepsPerFrame = static_cast<int>(kMaxFrame / kFixedStep) + 1;
// Rounding between our sum and the engine's: far below kTimeEpsilon, far above what hours of
// play add up.
constexpr double kClockSlack = 1e-7;
}  // namespace

void WorldImpl::clock_stepped(const Time& time) {
  if (time.frame() != clock_frame_) {
    clock_frame_ = time.frame();
    frame_steps_ = 0;
  }
  ++frame_steps_;
  ++clock_steps_;
}

// After its steps the engine keeps over between -kTimeEpsilon and kFixedStep - kTimeEpsilon
// of game time. Anything else at the start of the next frame means our count is off: after a
// frame that hit the cap, the engine dropped what it had left; otherwise the world missed
// whole steps (it joined a running engine) and the phase is still right.
void WorldImpl::clock_frame_begins(const Time& time) {
  const auto stepped = [&] { return clock_base_ + static_cast<double>(clock_steps_) * kFixedStep; };
  const double left = time.time() - stepped();
  if (clock_frame_ + 1 == time.frame() && frame_steps_ >= kMaxStepsPerFrame) {
    clock_base_ += left;
  } else if (left < -kTimeEpsilon - kClockSlack || left >= kFixedStep - kTimeEpsilon + kClockSlack) {
    clock_base_ += std::floor((left + kTimeEpsilon) / kFixedStep) * kFixedStep;
  }
  frame_steps_ = 0;
}

double WorldImpl::step_fraction(const Time& time) const {
  const double stepped = clock_base_ + static_cast<double>(clock_steps_) * kFixedStep;
  const double ahead = time.time() + time.delta() - stepped;
  if (ahead + kTimeEpsilon >= kFixedStep) return 1.0;  // the engine's own test for a step due
  return std::clamp(ahead / kFixedStep, 0.0, 1.0);
}

}  // namespace physics_detail

// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(const Vec3& gravity)
    : impl_(std::make_unique<physics_detail::WorldImpl>(gravity)) {}
PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::gravity() const { return impl_->gravity(); }
void PhysicsWorld::set_gravity(const Vec3& gravity) { impl_->set_gravity(gravity); }

std::optional<RaycastHit> PhysicsWorld::raycast(const Ray& ray, const RaycastOptions& options) {
  return impl_->raycast(ray, options);
}

void PhysicsWorld::sync() { impl_->pull(); }
std::uint64_t PhysicsWorld::steps() const { return impl_->steps(); }

std::uint64_t PhysicsWorld::add_pre_step_hook(StepHook hook) {
  return impl_->add_hook(physics_detail::WorldImpl::HookKind::PreStep, std::move(hook));
}
std::uint64_t PhysicsWorld::add_post_step_hook(StepHook hook) {
  return impl_->add_hook(physics_detail::WorldImpl::HookKind::PostStep, std::move(hook));
}
std::uint64_t PhysicsWorld::add_show_hook(ShowHook hook) {
  return impl_->add_hook(physics_detail::WorldImpl::HookKind::Show, std::move(hook));
}
void PhysicsWorld::remove_step_hook(std::uint64_t id) { impl_->remove_hook(id); }

// A frame's pose is in place before any of its game code runs: written after each step (the
// last one of the frame counts) and, for a frame without a step, here at its start, where the
// fraction is already that of the whole frame. While a step is due the fraction is 1, so
// fixed updates, step hooks and events always meet the bodies' own poses.
void PhysicsWorld::on_services(Engine& engine) {
  impl_->clock_frame_begins(engine.time());
  impl_->show(impl_->step_fraction(engine.time()));
}

void PhysicsWorld::on_fixed_step(Engine& engine, double dt) {
  impl_->step(static_cast<float>(dt));
  impl_->clock_stepped(engine.time());
  impl_->show(impl_->step_fraction(engine.time()));
}

}  // namespace axle
