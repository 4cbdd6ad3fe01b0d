// How the scene becomes Bullet objects and stays in step with them: which collider belongs to
// which body, building shapes and bodies, moving bodies to where game code put their
// transforms, and writing simulated poses back.
#include "platform/core/log.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/physics/world_impl.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace axle::physics_detail {
namespace {

// Each step (a shift folded in by xor, a multiplication by an odd number) can be undone, so two
// different inputs give two different outputs. Zero stays zero.
std::uint64_t mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  x ^= x >> 31;
  return x;
}

// The tolerance grows with the largest component of a and is at least 1e-5: at a scale of 100 the
// two may differ by 0.001 on an axis. This absorbs the rounding in scales worked out from world
// matrices, which would otherwise rebuild shapes for nothing.
bool same_scale(const Vec3& a, const Vec3& b) {
  const Vec3 d = glm::abs(a - b);
  const float tol = 1e-5f * std::max(1.0f, std::max(std::abs(a.x), std::max(std::abs(a.y), std::abs(a.z))));
  return d.x <= tol && d.y <= tol && d.z <= tol;
}

// Where a collider's shape sits in the world.
struct Placed {
  Vec3 center;
  Quat rotation;
  Vec3 scale;
};
// The local centre is scaled first, then rotated, then moved. A centre of (1, 0, 0) under a scale
// of (2, 1, 1) ends up 2 units from the object, in the direction its rotated X axis points.
Placed place(const Collider& c) {
  const Pose p = world_pose(c.transform());
  return {p.position + p.rotation * (p.scale * c.center()), p.rotation, p.scale};
}

// Used by build_body() as the weight of each collider in the centre of mass, so only the ratios
// between colliders matter.
float volume_of(const Collider& c, const Vec3& scale) {
  const Vec3 s = glm::abs(scale);
  switch (c.kind()) {
    case Collider::Kind::Box: {
      const Vec3 size = glm::abs(static_cast<const BoxCollider&>(c).size()) * s;
      return size.x * size.y * size.z;
    }
    case Collider::Kind::Sphere: {
      const float r = static_cast<const SphereCollider&>(c).radius() * std::max(s.x, std::max(s.y, s.z));
      return 4.18879f * r * r * r;
    }
    case Collider::Kind::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(c);
      const float r = cap.radius() * std::max(s.x, std::max(s.y, s.z));
      return 3.14159f * r * r * std::max(cap.height() - 2.0f * cap.radius(), 0.0f) + 4.18879f * r * r * r;
    }
    // A mesh weighs 1 whatever its size or scale, as much as a box of 1 x 1 x 1.
    case Collider::Kind::Mesh:
      return 1.0f;
  }
  return 1.0f;
}

btVector3 inertia_of(btCompoundShape& compound, float mass) {
  if (compound.getNumChildShapes() == 0) return btVector3(0.4f, 0.4f, 0.4f) * mass;
  btVector3 inertia(0, 0, 0);
  compound.calculateLocalInertia(mass, inertia);
  return inertia;
}

// Bullet reads the index and vertex arrays through raw pointers, so bad indices have to be stopped
// here. Seven indices are refused, and so is index 4 in a mesh of four vertices. A mesh without
// vertices fails too, since no index can be below zero.
bool valid_mesh(const TriangleMesh& m) {
  if (m.indices.size() < 3 || m.indices.size() % 3 != 0) return false;
  return std::all_of(m.indices.begin(), m.indices.end(),
                     [&](std::uint32_t i) { return i < m.vertices.size(); });
}

}  // namespace

// Scale is taken from the lengths of the matrix columns, so it is never negative: a scale of -2 on
// an axis reads as 2.
Pose world_pose(const Transform& t) {
  const glm::mat4 m = t.world_matrix();
  Pose p;
  p.position = Vec3(m[3]);
  p.rotation = t.rotation();
  p.scale = {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
  return p;
}

// Folds the chain from an object up to, but not including, stop into two hashes. The shape hash
// depends only on which objects are in the chain and in what order; the pose hash also takes in
// their versions, so it changes when one of them moves. Comparing hashes saves keeping a copy of
// the chain for each entity.
ChainSignature chain_signature(const SceneObject& from, const SceneObject* stop) {
  ChainSignature s{0x243F6A8885A308D3ull, 0x13198A2E03707344ull};
  const SceneObject* o = &from;
  for (; o && o != stop; o = o->parent()) {
    const Transform& t = o->transform();
    // Slot and generation together identify a transform, so a new object that reuses the slot of a
    // destroyed one does not pass for it.
    const std::uint64_t id = (std::uint64_t{t.slot()} << 32) | t.generation();
    s.shape = mix(s.shape + id);
    s.pose = mix(mix(s.pose + id) + t.version());
  }
  // A child directly under the body and the same child moved to the root both give a chain of one
  // object. The extra round keeps the two apart even if the child's version did not change.
  if (stop && o != stop) {  // the body is no longer above this collider
    s.shape = mix(s.shape + 1);
    s.pose = mix(s.pose + 1);
  }
  return s;
}

// ---------------------------------------------------------------------------------------------
// Shared triangle meshes: one tree per mesh, however many colliders use it.

struct WorldImpl::MeshShapes {
  // The order of the members matters: the tree points to the array and the array points into the
  // mesh's vectors. Members are destroyed from the last to the first, so each goes before what it
  // refers to.
  std::shared_ptr<const TriangleMesh> mesh;
  std::unique_ptr<btTriangleIndexVertexArray> array;
  std::unique_ptr<btBvhTriangleMeshShape> bvh;
};

// The result is never null. The entity keeps it alive in one of two ways: shapes of its own go
// into e.owned, while a shared triangle tree is held through e.keep. Bullet itself does not free
// shapes.
btCollisionShape* WorldImpl::make_shape(Entity& e, const Collider& c, const Vec3& scale, bool dynamic) {
  const Vec3 s = glm::abs(scale);
  auto own = [&](btCollisionShape* shape) {
    e.owned.emplace_back(shape);
    return shape;
  };
  switch (c.kind()) {
    case Collider::Kind::Box: {
      // btBoxShape takes half extents: a size of 2 at a scale of 3 gives 3. The floor of 0.001
      // keeps a flat box from having no thickness at all.
      const Vec3 half =
          glm::max(glm::abs(static_cast<const BoxCollider&>(c).size()) * s * 0.5f, Vec3(0.001f));
      return own(new btBoxShape(to_bt(half)));
    }
    case Collider::Kind::Sphere: {
      // A Bullet sphere cannot be stretched, so the largest axis of the scale decides: a radius of
      // 0.5 under (1, 2, 1) becomes 1.
      const float r = static_cast<const SphereCollider&>(c).radius() * std::max(s.x, std::max(s.y, s.z));
      return own(new btSphereShape(std::max(r, 0.001f)));
    }
    case Collider::Kind::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(c);
      const int axis = static_cast<int>(cap.axis());
      const float along = s[axis];
      // The two axes other than the capsule's own: for Y (1) they are 2 and 0. The larger one
      // scales the radius.
      const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      const float r = std::max(cap.radius() * across, 0.001f);
      // Bullet's capsule height leaves out the caps, while height() includes them. Radius 0.5 and
      // height 2 under a scale of (1, 3, 1) give r = 0.5 and h = 6 - 1 = 5. A capsule shorter than
      // its diameter becomes a sphere with h = 0.
      const float h = std::max(cap.height() * along - 2.0f * r, 0.0f);
      if (axis == 0) return own(new btCapsuleShapeX(r, h));
      if (axis == 2) return own(new btCapsuleShapeZ(r, h));
      return own(new btCapsuleShape(r, h));
    }
    case Collider::Kind::Mesh: {
      const auto& mc = static_cast<const MeshCollider&>(c);
      const TriangleMesh* mesh = mc.mesh().get();
      if (!mesh || !valid_mesh(*mesh)) {
        log::error("Mesh collider on " + c.object().path() + " has no valid triangles; it takes no part");
        // An empty compound touches nothing, yet the caller still gets a shape it can use like the
        // others.
        return own(new btCompoundShape(false));
      }
      if (mc.convex() || dynamic) {
        if (!mc.convex())
          log::error("Mesh collider on " + c.object().path() +
                     " moves with a body, so it collides as its convex hull");
        auto* hull = new btConvexHullShape();
        // Passing false puts off the bounds, which would otherwise be worked out again for each
        // point added; the call after the loop does it once.
        for (const Vec3& v : mesh->vertices) hull->addPoint(to_bt(v), false);
        hull->recalcLocalAabb();
        hull->setLocalScaling(to_bt(scale));
        // Bullet looks through all the points of a hull in its support queries, so for larger
        // meshes those that are not corners of the hull are dropped.
        if (mesh->vertices.size() > 64) hull->optimizeConvexHull();
        return own(hull);
      }
      // The key is a bare address. It cannot come to mean another mesh while the entry exists,
      // because the entry holds a share of the mesh and so keeps that address taken.
      auto& cached = meshes_[mesh];
      if (!cached) {
        cached = std::make_shared<MeshShapes>();
        cached->mesh = mc.mesh();
        // Bullet copies neither indices nor vertices: it keeps these pointers and strides and
        // reads the mesh's own vectors for as long as the tree lives. The vectors must therefore
        // not be resized while the mesh is in use here.
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(mesh->triangle_count());
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->indices.data());
        part.m_triangleIndexStride = 3 * sizeof(std::uint32_t);
        part.m_numVertices = static_cast<int>(mesh->vertices.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->vertices.data());
        part.m_vertexStride = sizeof(Vec3);
        part.m_indexType = PHY_INTEGER;
        part.m_vertexType = PHY_FLOAT;
        cached->array = std::make_unique<btTriangleIndexVertexArray>();
        cached->array->addIndexedMesh(part, PHY_INTEGER);
        cached->bvh = std::make_unique<btBvhTriangleMeshShape>(cached->array.get(), true, true);
      }
      // Needed for both returns below, since the scaled shape also refers to the shared tree. The
      // share held here also stops flush() from dropping the mesh from the cache.
      e.keep.push_back(cached);
      if (same_scale(scale, Vec3(1.0f))) return cached->bvh.get();
      return own(new btScaledBvhTriangleMeshShape(cached->bvh.get(), to_bt(scale)));
    }
  }
  return own(new btCompoundShape(false));
}

// ---------------------------------------------------------------------------------------------
// Components come and go

Entity& WorldImpl::new_entity(Entity::Kind kind, SceneObject& anchor) {
  // Entities live on the heap, so the returned reference and the bare pointers in bodies_ and in
  // the components stay good when entities_ grows.
  auto e = std::make_unique<Entity>();
  e->kind = kind;
  e->serial = next_serial_++;
  e->anchor = &anchor;
  e->anchor_tf = &anchor.transform();
  if (kind == Entity::Kind::Body) bodies_.push_back(e.get());
  if (!engine_) engine_ = &anchor.engine();
  entities_.push_back(std::move(e));
  // Nothing is built yet: the flags make the next flush() look for entities to build, and make
  // pull() sort its lists again.
  any_dirty_ = true;
  watch_stale_ = true;
  return *entities_.back();
}

// Takes an entity out of the simulation but leaves the dead shell in entities_ until flush()
// removes it, so callers may do this while looping over that list. The order follows who points to
// whom: actions and body leave the world first, then the body is freed, then its shapes, then the
// shared meshes those refer to.
void WorldImpl::kill(Entity& e) {
  for (btActionInterface* a : e.actions) world_->removeAction(a);
  e.actions.clear();
  if (e.object) world_->removeRigidBody(e.object.get());
  e.object.reset();
  e.owned.clear();
  e.shape.reset();
  e.keep.clear();
  for (Part& p : e.parts) {
    // Only links that still lead here are cleared. The colliders are then without an entity until
    // assign() places them again, which is why callers see to it that topology_dirty_ is set.
    if (p.collider->entity_ == &e) p.collider->entity_ = nullptr;
  }
  e.parts.clear();
  e.body = nullptr;
  e.dead = true;
  e.dirty = false;
  e.simple = false;
  any_dead_ = true;
}

// Colliders at or below the body may now belong to it, so their places are worked out again. The
// body enters the Bullet world only when flush() builds it.
void WorldImpl::add_body(RigidBody& body) {
  body.serial_ = next_serial_++;
  Entity& e = new_entity(Entity::Kind::Body, body.object());
  e.body = &body;
  e.owner = body.serial_;
  body.entity_ = &e;
  topology_dirty_ = true;
}

void WorldImpl::remove_body(RigidBody& body) {
  if (!body.entity_) return;
  Entity& e = *body.entity_;
  // Cleared before the kill, so the component no longer leads to an entity that is on its way out.
  body.entity_ = nullptr;
  kill(e);
  // Triggers that reported to this body now report to whoever is above them.
  for (auto& other : entities_) {
    // These triggers hold a bare pointer to the body, which must not outlive it.
    if (!other->dead && other->body == &body) kill(*other);
  }
  // build_body() starts a new Bullet body with these values, so a body that is enabled again
  // begins at rest unless a velocity is set in between.
  body.velocity_ = Vec3(0.0f);
  body.angular_velocity_ = Vec3(0.0f);
  topology_dirty_ = true;
}

void WorldImpl::body_settings_changed(RigidBody& body) {
  // Before the first build there is nothing to change; build_body() applies the settings once the
  // Bullet body exists.
  if (!body.entity_ || !body.entity_->object) return;
  interpolation_changed(body);  // a kinematic body stops where it is: at its own pose
  apply_body_settings(*body.entity_);
}

// Only marks the body. The rebuild waits for flush(), so several changes in a row cost one
// rebuild.
void WorldImpl::body_shape_changed(RigidBody& body) {
  if (!body.entity_) return;
  body.entity_->dirty = true;
  any_dirty_ = true;
}

// Serials only go up, so colliders_ is in serial order. The same numbers order the two sides of a
// contact pair and the parts of a body.
void WorldImpl::add_collider(Collider& collider) {
  collider.serial_ = next_serial_++;
  colliders_.push_back(&collider);
  topology_dirty_ = true;
}

void WorldImpl::remove_collider(Collider& collider) {
  // The pairs are dropped without an exit event. Left in place, the next gather_contacts() would
  // look into a collider that has gone.
  forget_pairs(collider.serial_);
  detach(collider);
  std::erase(colliders_, &collider);
}

void WorldImpl::collider_changed(Collider& collider) {
  topology_dirty_ = true;  // a collider that became a trigger leaves its body
  if (collider.entity_) {
    collider.entity_->dirty = true;
    any_dirty_ = true;
  }
}

// A body lives on without the collider and is rebuilt from the parts that remain. A static or
// trigger entity exists for this one collider alone, so it goes with it.
void WorldImpl::detach(Collider& c) {
  Entity* e = c.entity_;
  if (!e) return;
  c.entity_ = nullptr;
  if (e->kind == Entity::Kind::Body) {
    std::erase_if(e->parts, [&](const Part& p) { return p.collider == &c; });
    e->dirty = true;
    any_dirty_ = true;
  } else {
    kill(*e);
  }
}

namespace {
// The search starts at the collider's own object. A disabled body does not end it: a collider
// below a disabled body belongs to the next enabled one further up.
RigidBody* owner_of(const Collider& c) {
  for (const SceneObject* o = &c.object(); o; o = o->parent()) {
    for (const auto& comp : o->components()) {
      auto* rb = dynamic_cast<RigidBody*>(comp.get());
      if (rb && rb->is_active_and_enabled()) return rb;
    }
  }
  return nullptr;
}
}  // namespace

// Every collider goes to the nearest live body above it (solid ones into its compound), or
// is an entity of its own. Only colliders whose place changed are moved.
void WorldImpl::assign() {
  topology_dirty_ = false;
  for (Collider* c : colliders_) {
    RigidBody* owner = owner_of(*c);
    if (owner && !owner->entity_) owner = nullptr;  // not in this world
    Entity* cur = c->entity_;
    if (!c->trigger_ && owner) {
      Entity* want = owner->entity_;
      // Leaving settled colliders alone matters: a detach and insert would have the whole body
      // rebuilt each time anything in the scene changes place.
      if (cur == want) continue;
      detach(*c);
      // Parts stay sorted by serial, so the first one, whose friction and bounciness the body
      // takes, does not depend on the order in which colliders were moved here.
      auto at = std::lower_bound(want->parts.begin(), want->parts.end(), c->serial_,
                                 [](const Part& p, std::uint64_t s) { return p.collider->serial_ < s; });
      want->parts.insert(at, Part{c, 0});
      want->dirty = true;
      c->entity_ = want;
      any_dirty_ = true;
      continue;
    }
    const Entity::Kind kind = c->trigger_ ? Entity::Kind::Trigger : Entity::Kind::Static;
    RigidBody* reports_to = c->trigger_ ? owner : nullptr;
    // The body has to be compared as well as the kind: a trigger moved from one body to another is
    // still a trigger, but it needs a new entity that reports to the new body.
    if (cur && cur->kind == kind && cur->body == reports_to) continue;
    detach(*c);
    Entity& e = new_entity(kind, c->object());
    e.parts.push_back(Part{c, 0});
    e.body = reports_to;
    e.owner = reports_to ? reports_to->serial_ : 0;
    c->entity_ = &e;
  }
}

// The order is fixed: assign() may kill entities and mark others dirty, so it comes before both
// the clearing away and the building.
void WorldImpl::flush() {
  if (topology_dirty_ || any_dead_ || any_dirty_) watch_stale_ = true;
  if (topology_dirty_) assign();
  if (any_dead_) {
    any_dead_ = false;
    // bodies_ holds bare pointers to what entities_ owns, so it is cleaned first, while the dead
    // entities can still be read.
    std::erase_if(bodies_, [](const Entity* e) { return e->dead; });
    std::erase_if(entities_, [](const std::unique_ptr<Entity>& e) { return e->dead; });
    // A use count of 1 means that only the cache still holds the mesh.
    std::erase_if(meshes_, [](const auto& kv) { return kv.second.use_count() == 1; });
  }
  if (!any_dirty_) return;
  any_dirty_ = false;
  for (std::size_t i = 0; i < entities_.size(); ++i) {
    Entity& e = *entities_[i];
    if (e.dirty && !e.dead) {
      if (e.kind == Entity::Kind::Body)
        build_body(e);
      else
        build_single(e);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Building

void WorldImpl::build_body(Entity& e) {
  e.dirty = false;
  RigidBody& rb = *e.body;
  SceneObject& obj = *e.anchor;
  // Rebuilt while its transform shows an in-between pose: the body stays where it is. The
  // shapes are laid out relative to the transform all the same.
  std::optional<std::pair<Vec3, Quat>> own;
  // The pose is read before the shapes change, because own_pose() needs the com_offset that
  // belongs to the present Bullet transform.
  if (e.object && showing(e)) own = own_pose(e);
  e.blend.valid = false;
  if (!own) e.blend.shown = false;
  const Pose bp = world_pose(obj.transform());
  e.scale = bp.scale;

  if (!e.shape) e.shape = std::make_unique<btCompoundShape>(false);
  auto& compound = static_cast<btCompoundShape&>(*e.shape);
  while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
  // Comes after the compound has let go of its children, as it holds bare pointers to them.
  e.owned.clear();
  e.keep.clear();

  std::vector<Placed> placed;
  placed.reserve(e.parts.size());
  Vec3 weighted(0.0f);
  float total = 0.0f;
  for (Part& part : e.parts) {
    const Collider& c = *part.collider;
    placed.push_back(place(c));
    // The floor lets a collider without volume, such as a flat box, still count a little, so that
    // total is above zero whenever there is a part.
    const float v = std::max(volume_of(c, placed.back().scale), 1e-6f);
    // The centre of mass is the mean of the centres weighted by volume: a volume of 1 at x = 0 and
    // one of 3 at x = 4 give 12 / 4 = 3.
    weighted += placed.back().center * v;
    total += v;
    // look() compares this with a fresh signature to notice that a child collider moved within the
    // body or left it.
    part.local_pose = chain_signature(c.object(), &obj).pose;
  }
  Vec3 com = bp.position;
  if (rb.center_of_mass_)
    com = bp.position + bp.rotation * (bp.scale * *rb.center_of_mass_);
  else if (total > 0.0f)
    com = weighted / total;
  // Bullet places a body by its centre of mass, the scene by its transform. The offset between
  // them is kept without rotation but with scale applied, so rotating it by the body's rotation
  // converts one position into the other.
  e.com_offset = glm::inverse(bp.rotation) * (com - bp.position);

  const btTransform frame(to_bt(bp.rotation), to_bt(com));
  const btTransform to_local = frame.inverse();
  // Shapes are placed relative to the centre of mass. Meshes become hulls here even on a kinematic
  // body, since it may be switched to dynamic later without a rebuild.
  for (std::size_t i = 0; i < e.parts.size(); ++i) {
    btCollisionShape* shape = make_shape(e, *e.parts[i].collider, placed[i].scale, true);
    compound.addChildShape(to_local * btTransform(to_bt(placed[i].rotation), to_bt(placed[i].center)), shape);
  }

  if (!e.object) {
    const float mass = std::max(rb.mass_, 0.001f);
    // Added as a dynamic body first, so Bullet keeps it among the bodies it moves; a
    // kinematic one is switched over in place and can switch back the same way.
    btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, &compound, inertia_of(compound, mass));
    e.object = std::make_unique<btRigidBody>(ci);
    e.object->setUserPointer(&e);
    e.object->setWorldTransform(frame);
    e.object->setInterpolationWorldTransform(frame);
    world_->addRigidBody(e.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    ++e.generation;
    apply_body_settings(e);
    // Velocities and sleep asked for before the Bullet body existed take effect here. They come
    // after the settings, which can reset both, and are then cleared, because from now on Bullet
    // holds the real values.
    if (!rb.kinematic_) {
      e.object->setLinearVelocity(to_bt(rb.velocity_));
      e.object->setAngularVelocity(to_bt(rb.angular_velocity_));
      if (rb.wants_sleep_) e.object->setActivationState(ISLAND_SLEEPING);
    }
    rb.velocity_ = rb.angular_velocity_ = Vec3(0.0f);
    rb.wants_sleep_ = false;
  } else {
    // The same Bullet body is kept, and with it its velocity. If the transform shows an in-between
    // pose, the simulated pose is used with the new com_offset; otherwise the body goes where the
    // transform is.
    const btTransform at =
        own ? btTransform(to_bt(own->second), to_bt(own->first + own->second * e.com_offset)) : frame;
    e.object->setWorldTransform(at);
    e.object->setInterpolationWorldTransform(at);
    apply_body_settings(e);
    // What the body rests on or leans against may no longer fit its new shape, so it is not left
    // asleep.
    if (!rb.kinematic_) e.object->activate(true);
  }
  world_->updateSingleAabb(e.object.get());
  // With its one collider on its own object, everything about the body's place is in the anchor's
  // transform, and pull() can wait for word of a change there.
  e.simple = e.parts.size() == 1 && &e.parts.front().collider->object() == &obj;
  // Records the transform as seen, so the next look() does not take the state just built for a
  // move.
  observe(e);
}

// May be called again at any time on a live body; it carries over velocity and sleep unless the
// body is or was kinematic. It needs both the Bullet body and the compound to exist.
void WorldImpl::apply_body_settings(Entity& e) {
  btRigidBody& b = *e.object;
  const RigidBody& rb = *e.body;
  auto& compound = static_cast<btCompoundShape&>(*e.shape);
  const btVector3 zero(0, 0, 0);
  if (rb.kinematic_) {
    b.setLinearVelocity(zero);
    b.setAngularVelocity(zero);
    // Zero mass means infinite mass to Bullet: nothing the body touches can push it.
    b.setMassProps(0, zero);
    b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    b.forceActivationState(DISABLE_DEACTIVATION);
    b.setInterpolationWorldTransform(b.getWorldTransform());
  } else {
    // Asked before the flag is cleared two lines down.
    const bool was_kinematic = b.isKinematicObject();
    const float mass = std::max(rb.mass_, 0.001f);
    b.setCollisionFlags(b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    b.setMassProps(mass, inertia_of(compound, mass));
    b.updateInertiaTensor();
    // A body that turns dynamic starts at rest and awake. The state has to be forced, because
    // setActivationState() does not leave DISABLE_DEACTIVATION.
    if (was_kinematic || b.getActivationState() == DISABLE_DEACTIVATION) {
      b.setLinearVelocity(zero);
      b.setAngularVelocity(zero);
      b.forceActivationState(ACTIVE_TAG);
      b.setDeactivationTime(0);
    }
  }
  if (rb.use_gravity_) {
    b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    b.setGravity(to_bt(gravity_));
  } else {
    // The flag keeps the world from giving the body its gravity again; the zero removes what it
    // was given before.
    b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.setGravity(zero);
  }
  // Bullet multiplies velocity by (1 - damping) to the power of the time step, so this conversion
  // makes speed fall as exp(-drag * t) whatever the step length. A drag of 0.5 gives a damping of
  // about 0.39, and about 61% of the speed is left after one second. Negative drag counts as none.
  b.setDamping(1.0f - std::exp(-std::max(rb.drag_, 0.0f)),
               1.0f - std::exp(-std::max(rb.angular_drag_, 0.0f)));
  const Freeze f = rb.constraints_;
  const btVector3 linear(frozen(f, Freeze::PositionX) ? 0 : 1, frozen(f, Freeze::PositionY) ? 0 : 1,
                         frozen(f, Freeze::PositionZ) ? 0 : 1);
  const btVector3 angular(frozen(f, Freeze::RotationX) ? 0 : 1, frozen(f, Freeze::RotationY) ? 0 : 1,
                          frozen(f, Freeze::RotationZ) ? 0 : 1);
  b.setLinearFactor(linear);
  b.setAngularFactor(angular);
  // The factors act on forces and impulses from now on; speed the body already has along a frozen
  // axis must be taken away here.
  b.setLinearVelocity(b.getLinearVelocity() * linear);
  b.setAngularVelocity(b.getAngularVelocity() * angular);
  // Without a collider the body gets the same values a new Collider starts with.
  const Collider* first = e.parts.empty() ? nullptr : e.parts.front().collider;
  b.setFriction(first ? first->friction_ : 0.6f);
  b.setRestitution(first ? first->bounciness_ : 0.0f);
}

void WorldImpl::build_single(Entity& e) {
  e.dirty = false;
  // The Bullet body must leave the world before it and its shape are freed. Unlike a rigid body's,
  // it is made anew at each build, as it has no velocity to keep.
  if (e.object) world_->removeRigidBody(e.object.get());
  e.object.reset();
  e.owned.clear();
  e.shape.reset();
  e.keep.clear();
  const Collider& c = *e.parts.front().collider;
  const Pose p = world_pose(c.transform());
  e.scale = p.scale;
  btCollisionShape* shape = make_shape(e, c, p.scale, false);
  btRigidBody::btRigidBodyConstructionInfo ci(0, nullptr, shape);
  ci.m_friction = c.friction_;
  ci.m_restitution = c.bounciness_;
  e.object = std::make_unique<btRigidBody>(ci);
  btRigidBody& b = *e.object;
  b.setUserPointer(&e);
  int flags = b.getCollisionFlags();
  // Contacts are still found and reach gather_contacts(), but they push nothing.
  if (e.kind == Entity::Kind::Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  // A trigger on a body rides along with it, and scenery that moved once may move again:
  // both are kinematic, so they meet resting bodies and wake those they push.
  const bool in_body = e.kind == Entity::Kind::Trigger && e.body;
  const bool follows = in_body || e.moved;
  if (follows) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  b.setCollisionFlags(flags);
  // Done before the body is added, so that Bullet works out its first bounds at the right place.
  place_single(e, p);
  // Fixed scenery and free triggers skip one another, which spares testing pairs that do not move.
  // A trigger on a body joins the moving group instead, so it meets scenery and free triggers as
  // well.
  if (in_body)
    world_->addRigidBody(&b, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  else
    world_->addRigidBody(&b, btBroadphaseProxy::StaticFilter,
                         btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
  // Comes after the body is added, because Bullet puts a body of zero mass to sleep as it enters
  // the world.
  if (follows) b.forceActivationState(DISABLE_DEACTIVATION);
  e.simple = true;
  observe(e);
}

void WorldImpl::place_single(Entity& e, const Pose& p) {
  const Collider& c = *e.parts.front().collider;
  const btTransform t(to_bt(p.rotation), to_bt(p.position + p.rotation * (p.scale * c.center())));
  e.object->setWorldTransform(t);
  e.object->setInterpolationWorldTransform(t);
  // Without a broadphase handle the body is not in the world yet, and there are no bounds to
  // update.
  if (e.object->getBroadphaseHandle()) world_->updateSingleAabb(e.object.get());
}

// ---------------------------------------------------------------------------------------------
// Scene -> simulation and back

// Most scenery sits at the root and never moves: one version compared says so. Objects
// with parents need the whole chain, as a parent's move changes no version of its children.
WorldImpl::Seen WorldImpl::observe(Entity& e) {
  // Compares and records in one go, so a change is reported once. The code that writes a transform
  // itself calls this right after, to keep its own write from looking like a move by the game.
  const SceneObject& a = *e.anchor;
  const std::uint64_t version = e.anchor_tf->version();
  Seen seen;
  if (!a.parent()) {
    seen.moved = !e.rooted || version != e.anchor_version;
    seen.reparented = !e.rooted;
    e.rooted = true;
    e.anchor_version = version;
    return seen;
  }
  // Changing between having a parent and having none counts as both moved and reparented, since
  // the numbers kept for the one case say nothing about the other.
  const ChainSignature sig = chain_signature(a);
  seen.moved = e.rooted || sig.pose != e.pose_sig;
  seen.reparented = e.rooted || sig.shape != e.shape_sig;
  e.rooted = false;
  e.anchor_version = version;
  e.pose_sig = sig.pose;
  e.shape_sig = sig.shape;
  return seen;
}

void WorldImpl::pull() {
  // Comes first, so that the lists below are made from live entities that have been built.
  flush();
  if (watch_stale_) {
    // An entity one number settles (one collider, on an anchor without parent) is looked at
    // when its anchor changes, as the engine notes; the others at every step.
    noted_by_.clear();
    polled_.clear();
    for (const auto& entity : entities_) {
      Entity& e = *entity;
      if (e.dead) continue;
      if (e.simple && e.rooted) {
        noted_by_[e.anchor_tf].push_back(&e);
        if (!e.watching) {
          // It may have changed before it was watched: looked at once.
          const_cast<Transform*>(e.anchor_tf)->watch();
          e.watching = true;
          first_looks_.push_back(&e);
        }
      } else {
        // Forgetting the watch means that an entity which later returns to the noted ones is
        // watched anew and looked at once.
        e.watching = false;
        polled_.push_back(&e);
      }
    }
    watch_stale_ = false;
  }
  if (engine_) {
    for (Transform* t : engine_->take_watched_changes()) {
      // Changes to transforms that no entity is noted under are passed over.
      if (auto it = noted_by_.find(t); it != noted_by_.end())
        for (Entity* e : it->second) look(*e);
    }
  }
  for (Entity* e : std::exchange(first_looks_, {})) look(*e);
  for (Entity* e : polled_) look(*e);
  // The looks only mark rebuilds and new owners; this carries them out before the step runs.
  if (topology_dirty_ || any_dirty_ || any_dead_) flush();
}

// Whether the game moved an entity's objects since the layer last saw them, and if so, the
// body or collider follows.
void WorldImpl::look(Entity& e) {
  // A dirty entity needs no look, because its rebuild reads the transform afresh.
  if (e.dead || !e.object || e.dirty) return;
  const bool was_settled = e.simple && e.rooted;
  const auto settled = [&] {
    // The entity has crossed between being noted and being polled, so pull() must sort its lists
    // again.
    if ((e.simple && e.rooted) != was_settled) watch_stale_ = true;
  };
  if (e.kind == Entity::Kind::Body) {
    const SceneObject& obj = *e.anchor;
    for (const Part& part : e.parts) {
      const SceneObject& co = part.collider->object();
      // Parts on the body's own object are left out: they move with the body and are covered by
      // observe() below.
      if (&co != &obj && chain_signature(co, &obj).pose != part.local_pose) {
        topology_dirty_ = true;  // moved within the body, or out from under it
        e.dirty = any_dirty_ = true;
      }
    }
    if (e.dirty) return;
    const bool as_shown = e.blend.shown && showing(e);  // asked before observe() forgets
    const bool moved = observe(e).moved;
    settled();
    if (!moved) return;
    const Pose p = world_pose(obj.transform());
    // Scale is built into the shapes, so a new scale takes a rebuild and not just a new position.
    if (!same_scale(p.scale, e.scale)) {
      e.dirty = any_dirty_ = true;
      return;
    }
    if (as_shown) return;  // still where it was shown (a reparent keeping its place): no move
    // Otherwise show() would draw the body sliding from its old place to the new one.
    e.blend.valid = e.blend.shown = e.blend.written = false;
    // A teleport: the body keeps its own velocity from wherever it is put.
    const btTransform frame(to_bt(p.rotation), to_bt(p.position + p.rotation * e.com_offset));
    btRigidBody& b = *e.object;
    b.setWorldTransform(frame);
    b.setInterpolationWorldTransform(frame);
    if (!b.isKinematicObject()) b.activate(true);
    world_->updateSingleAabb(&b);
  } else {
    const Seen seen = observe(e);
    settled();
    if (seen.reparented) topology_dirty_ = true;  // it may now belong to another body
    if (!seen.moved) return;
    const Pose p = world_pose(e.anchor->transform());
    if (!same_scale(p.scale, e.scale)) {
      e.dirty = any_dirty_ = true;
      return;
    }
    // Most scenery stays plain static; the first move turns it kinematic. e.moved remembers this,
    // so that build_single() makes it kinematic again after a rebuild.
    if (!e.moved && !e.object->isKinematicObject()) {
      e.moved = true;
      btRigidBody& b = *e.object;
      b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      b.forceActivationState(DISABLE_DEACTIVATION);
    }
    place_single(e, p);
  }
}

// Writes the poses after a step into the scene. Kinematic bodies are left out, because for them
// the transform leads and Bullet follows.
void WorldImpl::push() {
  for (Entity* body : bodies_) {
    Entity& e = *body;
    if (e.dead || !e.object) continue;
    const btRigidBody& b = *e.object;
    if (b.isKinematicObject()) continue;
    const btTransform& t = b.getWorldTransform();
    const Quat r = glm::normalize(to_quat(t.getRotation()));
    // Goes back from the centre of mass to the transform: with an offset of (0, 0.5, 0) and no
    // rotation, a Bullet origin at y = 3 puts the object at y = 2.5.
    const Vec3 p = to_vec(t.getOrigin()) - r * e.com_offset;
    Blend& blend = e.blend;
    // Filled in before the sleep test below, so a body that is not written still has a valid end
    // pose for show().
    if (blend.valid) {
      blend.to_com = to_vec(t.getOrigin());
      blend.to_rot = r;
      blend.to_pos = p;
    }
    // Sleeping bodies do not move, but the step that put one to sleep may have.
    if (!b.isActive() && b.getActivationState() == ISLAND_SLEEPING && e.pushed_asleep) continue;
    // The first push after a body falls asleep still writes its final pose; the pushes after that
    // are skipped until it wakes.
    e.pushed_asleep = !b.isActive();
    Transform& tr = e.anchor->transform();
    tr.set_position_and_rotation(p, r);
    observe(e);
    blend.shown = false;
    blend.written = true;
    blend.last_pos = p;
    blend.last_rot = r;
  }
}

// ---------------------------------------------------------------------------------------------
// Interpolation: bodies shown between their last two steps (the rules are in physics_world.h)

bool WorldImpl::untouched(const Entity& e) {
  // Asks the same question as observe() but records nothing, so it can be asked any number of
  // times.
  const SceneObject& a = *e.anchor;
  if (!a.parent()) return e.rooted && e.anchor_tf->version() == e.anchor_version;
  if (e.rooted) return false;
  const ChainSignature sig = chain_signature(a);
  return sig.pose == e.pose_sig && sig.shape == e.shape_sig;
}

// Kinematic bodies are out because push() gives them no end pose.
bool WorldImpl::blends(const Entity& e) {
  return e.kind == Entity::Kind::Body && !e.dead && e.object && e.body && e.body->interpolate() &&
         !e.body->kinematic_ && !e.anchor->parent();
}

bool WorldImpl::showing(const Entity& e) {
  const Blend& b = e.blend;
  if (!b.written) return false;
  if (untouched(e)) return true;
  // Rounding from a new parent's matrices is all that may tell the two apart.
  const Pose p = world_pose(*e.anchor_tf);
  // The tolerance follows the distance from the origin, as float rounding does: 0.00001 up to 1
  // unit away, 0.01 at 1000 units.
  const float reach = 1e-5f * std::max(1.0f, glm::length(b.last_pos));
  // The absolute value is there because a quaternion and its negative are the same rotation.
  return glm::length(p.position - b.last_pos) <= reach &&
         std::abs(glm::dot(p.rotation, b.last_rot)) >= 1.0f - 1e-6f;
}

std::pair<Vec3, Quat> WorldImpl::own_pose(const Entity& e) {
  const btTransform& t = e.object->getWorldTransform();
  const Quat r = glm::normalize(to_quat(t.getRotation()));
  return {to_vec(t.getOrigin()) - r * e.com_offset, r};
}

// Before the simulation moves: where each body that will be shown starts the step from (the
// latest step's pose, or where a teleport put it).
void WorldImpl::capture_blends() {
  for (Entity* body : bodies_) {
    Entity& e = *body;
    // Decided anew before each step, so turning interpolation on takes effect at the next step and
    // needs no work of its own.
    e.blend.valid = blends(e);
    if (!e.blend.valid) continue;
    const btTransform& t = e.object->getWorldTransform();
    e.blend.from_com = to_vec(t.getOrigin());
    e.blend.from_rot = glm::normalize(to_quat(t.getRotation()));
  }
}

void WorldImpl::show(double fraction) {
  for (Entity* body : bodies_) {
    Entity& e = *body;
    Blend& b = e.blend;
    if (!b.valid || e.dirty || !blends(e) || !untouched(e)) continue;  // game code's move stands
    // At a fraction of 1 (or a body that did not move) exactly what push() writes, so that
    // whoever reads the transform then reads the body's own pose to the last bit.
    const bool own = fraction >= 1.0 || (b.from_com == b.to_com && b.from_rot == b.to_rot);
    Vec3 pos = b.to_pos;
    Quat rot = b.to_rot;
    if (!own) {
      const float f = static_cast<float>(fraction);
      // The centre of mass is what travels in a straight line, so it is blended and the offset is
      // then turned by the blended rotation. Blending transform positions would pull a spinning
      // body off its path. From x = 0 to x = 1 at a fraction of 0.25, the centre of mass shows at
      // 0.25.
      rot = glm::normalize(glm::slerp(b.from_rot, b.to_rot, f));
      pos = b.from_com + (b.to_com - b.from_com) * f - rot * e.com_offset;
    }
    b.shown = !own;
    if (b.written && pos == b.last_pos && rot == b.last_rot) continue;  // held still: no new version
    e.anchor->transform().set_position_and_rotation(pos, rot);
    observe(e);
    b.written = true;
    b.last_pos = pos;
    b.last_rot = rot;
  }
  // Hooks run only when the step or the fraction differs from the last time.
  if (steps_ == hooks_shown_step_ && fraction == hooks_shown_fraction_) return;  // held still
  hooks_shown_step_ = steps_;
  hooks_shown_fraction_ = fraction;
  run_hooks(HookKind::Show, static_cast<float>(fraction));
}

bool WorldImpl::shown_between(const RigidBody& body) const {
  const Entity* e = body.entity_;
  return e && !e->dead && e->object && e->blend.shown && showing(*e);
}

// Ends the blend and, if the transform shows an in-between pose, puts it at the simulated one.
// Clearing valid makes show() leave the body alone until the next capture.
void WorldImpl::settle(Entity& e) {
  Blend& b = e.blend;
  b.valid = false;
  if (!b.shown) return;
  b.shown = false;
  // If the game has moved the object since, its pose stands and is not overwritten.
  if (e.dead || !e.object || !showing(e)) return;
  const auto [pos, rot] = own_pose(e);
  e.anchor->transform().set_position_and_rotation(pos, rot);
  observe(e);
  b.last_pos = pos;
  b.last_rot = rot;
}

void WorldImpl::settle(RigidBody& body) {
  if (body.entity_) settle(*body.entity_);
}

void WorldImpl::interpolation_changed(RigidBody& body) {
  if (body.entity_ && !blends(*body.entity_)) settle(*body.entity_);
}

void WorldImpl::set_driven(RigidBody& body, bool driven) {
  // A count, not a flag: with two drivers, the body is still driven after one lets go. It does not
  // fall below zero.
  body.drivers_ = std::max(0, body.drivers_ + (driven ? 1 : -1));
  if (body.world_) body.world_->impl().interpolation_changed(body);
}

std::optional<std::pair<Vec3, Quat>> WorldImpl::own_pose(const RigidBody& body) const {
  // Empty whenever the transform is not showing an in-between pose, which includes a body the game
  // has just moved; there is then no separate pose to report.
  const Entity* e = body.entity_;
  if (!e || e->dead || !e->object || !e->blend.shown || !showing(*e)) return std::nullopt;
  return own_pose(*e);
}

}  // namespace axle::physics_detail
