// Trigger and collision events: which collider pairs touch after a step, what changed since
// the step before, and who hears of it (the rules are in physics_world.h).
#include "platform/core/behaviour.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/physics/world_impl.h"

#include <algorithm>
#include <exception>
#include <string>

namespace axle::physics_detail {
namespace {

// A new pair counts as touching once a contact is this close (metres); an old one keeps
// touching until Bullet drops its last contact (at about twice that), so resting contacts
// that hover around zero do not flicker.
constexpr float kTouchDistance = 0.01f;

}  // namespace

void WorldImpl::gather_contacts() {
  candidates_.clear();
  const int manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const int n = m->getNumContacts();
    if (n == 0) continue;
    const Entity* e0 = entity_of(m->getBody0());
    const Entity* e1 = entity_of(m->getBody1());
    if (!e0 || !e1 || e0->dead || e1->dead) continue;
    for (int j = 0; j < n; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      Collider* c0 = e0->collider_at(pt.m_index0);
      Collider* c1 = e1->collider_at(pt.m_index1);
      if (!c0 || !c1 || c0 == c1 || (c0->trigger_ && c1->trigger_)) continue;
      Touch t;
      t.close = pt.getDistance() < kTouchDistance;
      if (c0->serial_ < c1->serial_) {
        t.a = c0->serial_, t.b = c1->serial_, t.ca = c0, t.cb = c1;
      } else {
        t.a = c1->serial_, t.b = c0->serial_, t.ca = c1, t.cb = c0;
      }
      candidates_.push_back(t);
    }
  }
  std::sort(candidates_.begin(), candidates_.end());
  // One entry per pair, close when any of its contacts is.
  std::size_t out = 0;
  for (std::size_t i = 0; i < candidates_.size(); ++i) {
    if (out > 0 && candidates_[out - 1].same_pair(candidates_[i])) {
      candidates_[out - 1].close = candidates_[out - 1].close || candidates_[i].close;
    } else {
      candidates_[out++] = candidates_[i];
    }
  }
  candidates_.resize(out);

  // Walk both sorted lists together: pairs only in the old list parted, pairs only in the new
  // one (and close enough) began.
  std::vector<Touch> next;
  next.reserve(candidates_.size());
  std::vector<Event> enters;
  auto part = [&](const Touch& t) {
    if (t.ca->trigger_ || t.cb->trigger_) events_.push_back({Event::Kind::TriggerExit, t.ca, t.cb});
  };
  std::size_t j = 0;
  for (const Touch& c : candidates_) {
    while (j < touching_.size() && touching_[j] < c) part(touching_[j++]);
    const bool was = j < touching_.size() && touching_[j].same_pair(c);
    if (was) {
      ++j;
      next.push_back(c);
    } else if (c.close) {
      next.push_back(c);
      const bool trigger = c.ca->trigger_ || c.cb->trigger_;
      enters.push_back({trigger ? Event::Kind::TriggerEnter : Event::Kind::CollisionEnter, c.ca, c.cb});
    }
  }
  while (j < touching_.size()) part(touching_[j++]);
  touching_.swap(next);
  events_.insert(events_.end(), enters.begin(), enters.end());
}

void WorldImpl::forget_pairs(std::uint64_t serial) {
  std::erase_if(touching_, [&](const Touch& t) { return t.a == serial || t.b == serial; });
}

void WorldImpl::deliver_events() {
  if (events_.empty()) return;
  std::vector<Event> events;
  events.swap(events_);

  // Still taking part: not disabled, deactivated or being destroyed since the event was found.
  auto live = [](const Ref<Collider>& ref) {
    const Collider* c = ref.get();
    return c && c->entity_ && c->is_active_and_enabled() && !c->object().destroying();
  };
  // The collider's own object hears it, then the object of the body it belongs to; a
  // receiver that left while an earlier one heard the event hears nothing.
  auto tell = [&](Event::Kind kind, const Ref<Collider>& self, const Ref<Collider>& other) {
    SceneObject* receivers[2] = {&self->object(), nullptr};
    if (RigidBody* rb = self->attached_body(); rb && &rb->object() != receivers[0])
      receivers[1] = &rb->object();
    SceneObject& them = other->object();
    for (SceneObject* receiver : receivers) {
      if (!receiver) continue;
      const std::size_t count = receiver->components().size();
      for (std::size_t i = 0; i < count; ++i) {
        if (!live(self)) return;
        auto* b = dynamic_cast<Behaviour*>(receiver->components()[i].get());
        if (!b || !b->is_active_and_enabled()) continue;
        try {
          switch (kind) {
            case Event::Kind::TriggerEnter:
              b->on_trigger_enter(them);
              break;
            case Event::Kind::TriggerExit:
              b->on_trigger_exit(them);
              break;
            case Event::Kind::CollisionEnter:
              b->on_collision_enter(them);
              break;
          }
        } catch (const std::exception& e) {
          log::error(receiver->name() + ": contact event failed: " + e.what());
        }
      }
    }
  };
  // An event whose either side has left before its turn is dropped; once it is under way
  // both sides hear it, so which side registered first does not decide who hears.
  for (const Event& ev : events) {
    if (!live(ev.a) || !live(ev.b)) continue;
    tell(ev.kind, ev.a, ev.b);
    tell(ev.kind, ev.b, ev.a);
  }
}

}  // namespace axle::physics_detail
