// Inside the physics world: the Bullet objects behind the components, and how the scene is
// mirrored into them and back. Only the engine's own physics and vehicle sources include
// this; it pulls in Bullet, so no public header may.
#pragma once

#include "platform/core/object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace axle {
class Behaviour;
class Engine;
class SceneObject;
class Time;
class Transform;
}  // namespace axle

namespace axle::physics_detail {

inline btVector3 to_bt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 to_vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion to_bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat to_quat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

/// A transform's world pose, with the scale as seen along its own axes.
struct Pose {
  Vec3 position{0.0f};
  Quat rotation = kIdentity;
  Vec3 scale{1.0f};
};
Pose world_pose(const Transform& t);

/// Fingerprints of the transforms from `from` up to (not including) `stop`, or to the root:
/// `pose` changes when any of their local values change (versions only grow) and `shape` when
/// the chain of parents itself changes.
struct ChainSignature {
  std::uint64_t pose = 0;
  std::uint64_t shape = 0;
};
ChainSignature chain_signature(const SceneObject& from, const SceneObject* stop = nullptr);

/// A body shown between steps (see PhysicsWorld): its centre-of-mass frame before and after
/// the latest step, and the pose the world last gave its transform.
struct Blend {
  bool valid = false;    // from and to are those of the latest step
  bool shown = false;    // the transform holds an in-between pose, not the body's own
  bool written = false;  // last_* is what the world last wrote to the transform
  Vec3 from_com{0.0f}, to_com{0.0f};
  Quat from_rot = kIdentity, to_rot = kIdentity;
  Vec3 to_pos{0.0f};  // the object's origin after the step, as push() writes it
  Vec3 last_pos{0.0f};
  Quat last_rot = kIdentity;
};

struct Part {
  Collider* collider = nullptr;
  std::uint64_t local_pose = 0;  // chain from the collider's object up to the body's object
};

/// One Bullet collision object. A rigid body and its solid colliders make one compound
/// Body; every trigger and every static solid collider is an entity of its own.
struct Entity {
  enum class Kind { Body, Static, Trigger };

  // Read for every entity at every step, so kept together at the front.
  const Transform* anchor_tf = nullptr;
  std::uint64_t anchor_version = 0;  // the anchor's version when last seen
  bool rooted = false;               // the anchor had no parent then: its version says it all
  bool simple = false;               // one collider, on the anchor itself
  bool dirty = true;
  bool dead = false;
  bool watching = false;  // its anchor is watched and it is looked at when it changes

  Kind kind = Kind::Static;
  std::uint64_t serial = 0;
  SceneObject* anchor = nullptr;  // whose transform it mirrors
  RigidBody* body = nullptr;      // Body: its component; Trigger: the body it belongs to
  std::uint64_t owner = 0;        // serial of that body (pairs within one body are skipped)
  std::vector<Part> parts;        // Body: solid colliders by serial; else exactly one

  std::unique_ptr<btRigidBody> object;
  std::unique_ptr<btCollisionShape> shape;               // the compound, for a Body
  std::vector<std::unique_ptr<btCollisionShape>> owned;  // child shapes and wrappers
  std::vector<std::shared_ptr<void>> keep;               // shared mesh shapes in use

  std::uint64_t pose_sig = 0;  // with a parent: the chain's fingerprints (see observe)
  std::uint64_t shape_sig = 0;
  Vec3 scale{1.0f};
  Vec3 com_offset{0.0f};         // Body: object origin to centre of mass, object axes, world units
  bool moved = false;            // Static, Trigger: moved since built, so simulated as kinematic
  bool pushed_asleep = false;    // Body: its resting pose has been written back
  std::uint32_t generation = 0;  // Body: a new Bullet body each time it changes
  std::vector<btActionInterface*> actions;
  Blend blend;  // Body only

  Collider* collider_at(int index) const {
    if (parts.empty()) return nullptr;
    if (kind == Kind::Body && index >= 0 && index < static_cast<int>(parts.size()))
      return parts[index].collider;
    return parts.front().collider;
  }
};

class WorldImpl {
 public:
  explicit WorldImpl(const Vec3& gravity);
  ~WorldImpl();
  WorldImpl(const WorldImpl&) = delete;
  WorldImpl& operator=(const WorldImpl&) = delete;

  btDiscreteDynamicsWorld& world() { return *world_; }
  Vec3 gravity() const { return gravity_; }
  void set_gravity(const Vec3& g);

  // Components come and go.
  void add_body(RigidBody& body);
  void remove_body(RigidBody& body);
  void body_settings_changed(RigidBody& body);
  void body_shape_changed(RigidBody& body);
  void add_collider(Collider& collider);
  void remove_collider(Collider& collider);
  void collider_changed(Collider& collider);

  /// Rebuild what was added, removed or changed.
  void flush();
  /// Flush, then move every body whose transform changed to where its transform is.
  void pull();
  void step(float dt);

  std::optional<RaycastHit> raycast(const Ray& ray, const RaycastOptions& options);

  /// The Bullet body behind a component (flushed first), or null when it takes no part.
  btRigidBody* bullet_body(const RigidBody& body);
  /// Bumps whenever the Bullet body behind the component is replaced.
  std::uint32_t body_generation(const RigidBody& body) const;
  /// An action (a vehicle) that lives and dies with the body's Bullet object.
  void add_action(const RigidBody& body, btActionInterface* action);
  void remove_action(btActionInterface* action);

  enum class HookKind { PreStep, PostStep, Show };
  std::uint64_t add_hook(HookKind kind, PhysicsWorld::StepHook hook);
  void remove_hook(std::uint64_t id);

  std::uint64_t steps() const { return steps_; }

  // Interpolation (the formula is in physics_world.h).
  /// At the start of a frame: take up time the engine dropped, or steps it ran without us.
  void clock_frame_begins(const Time& time);
  /// After each of the engine's fixed steps.
  void clock_stepped(const Time& time);
  /// How far this frame has run into the next step, 0..1; 1 while a step is due.
  double step_fraction(const Time& time) const;
  /// Show every interpolating body at that fraction between its last two poses, then run the
  /// show hooks if anything may have changed since they last ran.
  void show(double fraction);
  /// True while the body's transform shows a pose between two steps, not its own.
  bool shown_between(const RigidBody& body) const;
  /// The body's own pose while its transform shows an in-between one, else nothing.
  std::optional<std::pair<Vec3, Quat>> own_pose(const RigidBody& body) const;
  /// The body stops interpolating (or leaves): its transform gets its own pose back.
  void settle(RigidBody& body);
  void interpolation_changed(RigidBody& body);
  /// A vehicle controller starts or stops driving the body (it then interpolates by default).
  static void set_driven(RigidBody& body, bool driven);

  static Entity* entity_of(const btCollisionObject* o) { return static_cast<Entity*>(o->getUserPointer()); }

 private:
  struct MeshShapes;
  struct Touch {
    std::uint64_t a = 0, b = 0;  // collider serials, a < b
    Collider* ca = nullptr;
    Collider* cb = nullptr;
    bool close = false;
    bool operator<(const Touch& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool same_pair(const Touch& o) const { return a == o.a && b == o.b; }
  };
  struct Hook {
    std::uint64_t id;
    HookKind kind;
    PhysicsWorld::StepHook fn;
  };

  void assign();
  Entity& new_entity(Entity::Kind kind, SceneObject& anchor);
  void kill(Entity& e);
  void detach(Collider& c);
  void build(Entity& e);
  void build_body(Entity& e);
  void build_single(Entity& e);
  void apply_body_settings(Entity& e);
  void place_single(Entity& e, const Pose& pose);
  btCollisionShape* make_shape(Entity& e, const Collider& c, const Vec3& scale, bool dynamic);
  struct Seen {
    bool moved = false;  // its world pose may have changed
    bool reparented = false;
  };
  /// Compare the anchor's transform with what was last seen, and remember it.
  static Seen observe(Entity& e);
  /// Nothing in the anchor's chain has changed since observe() last looked.
  static bool untouched(const Entity& e);
  static bool blends(const Entity& e);
  /// The transform still shows the pose the world wrote: untouched, or moved only in how it
  /// is held (a reparent that kept the world pose, game code writing back what it read).
  static bool showing(const Entity& e);
  static std::pair<Vec3, Quat> own_pose(const Entity& e);
  void capture_blends();
  void settle(Entity& e);
  void push();
  void gather_contacts();
  void deliver_events();
  void forget_pairs(std::uint64_t serial);
  void run_hooks(HookKind kind, float value);

  Vec3 gravity_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btOverlapFilterCallback> filter_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;

  std::vector<std::unique_ptr<Entity>> entities_;  // in creation order
  // The entities looked at when their anchor changes (by the transform it is, as the engine
  // notes them) and the ones looked at every step; made again when an entity comes, goes or
  // changes what settles it.
  std::unordered_map<const Transform*, std::vector<Entity*>> noted_by_;
  std::vector<Entity*> polled_;
  std::vector<Entity*> first_looks_;
  bool watch_stale_ = true;
  Engine* engine_ = nullptr;
  void look(Entity& e);
  std::vector<Entity*> bodies_;                    // the Body entities of entities_, in order
  std::vector<Collider*> colliders_;               // in registration order
  std::unordered_map<const TriangleMesh*, std::shared_ptr<MeshShapes>> meshes_;
  std::uint64_t next_serial_ = 1;
  bool topology_dirty_ = false;
  bool any_dirty_ = false;
  bool any_dead_ = false;

  std::vector<Touch> candidates_;
  std::vector<Touch> touching_;  // sorted by (a, b)
  struct Event {
    enum class Kind { TriggerEnter, TriggerExit, CollisionEnter } kind;
    Ref<Collider> a, b;
  };
  std::vector<Event> events_;

  std::vector<Hook> hooks_;
  std::uint64_t next_hook_ = 1;
  std::uint64_t steps_ = 0;

  // The engine's steps on its own clock: clock_base_ + clock_steps_ * kFixedStep is the game
  // time stepped through.
  double clock_base_ = 0.0;
  std::uint64_t clock_steps_ = 0;
  std::uint64_t clock_frame_ = 0;  // the frame the last step was in, and its steps so far
  int frame_steps_ = 0;
  std::uint64_t hooks_shown_step_ = ~std::uint64_t{0};  // when the show hooks last ran
  double hooks_shown_fraction_ = -1.0;
};

}  // namespace axle::physics_detail
