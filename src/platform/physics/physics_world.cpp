#include "platform/physics/physics_world.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <tuple>

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/broad_phase.hpp"
#include "platform/physics/shapes.hpp"

// How the physics world keeps its colliders
// -----------------------------------------
// Colliders are kept in registration order. Each registration gets a serial number that is never
// reused, so a collider that leaves and joins again is a new participant (its old overlaps are
// forgotten, and it enters again).
//
// Static solid colliders (neither a trigger nor a body) live in a uniform grid. Their shape and
// bounds are taken when they join the static set and kept from then on: a static collider that
// is moved must be disabled and enabled again, or have `moving` set so that it counts as a body.
// The grid is rebuilt lazily, on the first query after the static set changed.
//
// A change of `moving` or `is_trigger` on a registered collider is picked up by itself: bodies
// and triggers are re-checked every physics step, static colliders when a mover or a ray meets
// them and otherwise a few hundred per step in turn (so all of a 3,000-wall maze within a dozen
// steps). Walking every wall every step would cost more than the rest of the step.
//
// Bodies and triggers are re-read from their transforms whenever they are needed.

namespace hm {
namespace {

constexpr int kDepenetrationIterations = 4;
// Longest move resolved in full: beyond 256 sub-steps the remaining sub-steps get longer.
constexpr int kMaxSubSteps = 256;
// Penetration of the skin smaller than this is not a contact: it keeps a mover that rests
// exactly at skin distance from reporting the surface on every move.
constexpr float kContactSlop = 1e-4f;
// Walkable contacts are resolved straight up, so a runner standing on a ramp does not creep
// down it. A walkable normal this close to horizontal (only with a slope limit near 90°) would
// need a huge vertical push, so it pushes along the normal instead.
constexpr float kMinVerticalResolve = 0.3f;
constexpr std::size_t kCompactMinHoles = 32;
constexpr std::size_t kStaticChecksPerStep = 256;

bool is_static_solid(const Collider& c) { return !c.is_trigger && !c.is_body(); }

// An overlapping trigger pair. `first` is the trigger (of two triggers, the one registered
// first); pairs are ordered by the serials, that is by registration.
struct Pair {
  std::uint64_t first_serial = 0;
  std::uint64_t second_serial = 0;
  Collider* first = nullptr;
  Collider* second = nullptr;
  bool operator<(const Pair& o) const {
    return std::tie(first_serial, second_serial) < std::tie(o.first_serial, o.second_serial);
  }
};

struct Candidate {
  Collider* collider = nullptr;
  std::uint64_t serial = 0;
  const WorldShape* shape = nullptr;
  Aabb bounds;
};

}  // namespace

struct PhysicsWorld::Impl {
  // Kept small: the per-step re-check of categories walks through these.
  struct Entry {
    Collider* collider = nullptr;  // null once removed, until the list is compacted
    std::uint64_t serial = 0;
    bool is_static = false;
  };
  // Static colliders: shape and bounds as they were when they joined the static set.
  struct StaticShape {
    WorldShape shape;
    Aabb bounds;
  };
  struct Body {
    Collider* collider = nullptr;
    std::uint64_t serial = 0;
    WorldShape shape;
    Aabb bounds;
  };
  struct Event {
    Ref<Collider> first;
    Ref<Collider> second;
    std::uint64_t first_serial = 0;
    std::uint64_t second_serial = 0;
    bool enter = false;
  };

  std::vector<Entry> entries;
  std::vector<StaticShape> static_shapes;  // parallel to entries
  std::size_t live = 0;
  std::uint64_t next_serial = 1;
  bool statics_dirty = false;
  bool dynamics_dirty = false;
  bool dispatching = false;
  std::size_t static_cursor = 0;  // next static collider to re-check
  StaticGrid grid;
  std::vector<int> dynamic;  // entry indices of bodies and triggers, in registration order
  std::vector<Pair> pairs;   // overlaps at the end of the last physics step, sorted

  // Scratch space reused from step to step.
  std::vector<Body> bodies;
  std::vector<int> order;
  std::vector<Pair> next_pairs;
  std::vector<int> found;
  std::vector<Candidate> candidates;
  std::vector<WorldShape> moving_shapes;

  bool registered(const Collider* c, std::uint64_t serial) const {
    return c && c->physics_slot >= 0 &&
           static_cast<std::size_t>(c->physics_slot) < entries.size() &&
           entries[c->physics_slot].collider == c && entries[c->physics_slot].serial == serial;
  }

  void cache_static(std::size_t index) {
    StaticShape& cached = static_shapes[index];
    cached.shape = world_shape(*entries[index].collider);
    cached.bounds = shape_bounds(cached.shape);
  }

  // Brings the grid and the list of bodies and triggers up to date.
  void refresh() {
    if (statics_dirty) {
      std::vector<StaticGrid::Item> items;
      items.reserve(entries.size());
      for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        if (e.collider && e.is_static) {
          items.push_back({e.collider, e.serial, static_shapes[i].shape, static_shapes[i].bounds});
        }
      }
      grid.build(std::move(items));
      statics_dirty = false;
    }
    if (dynamics_dirty) {
      dynamic.clear();
      for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].collider && !entries[i].is_static) dynamic.push_back(static_cast<int>(i));
      }
      dynamics_dirty = false;
    }
  }

  // Moves the entry to the other set if its flags changed; true if it did.
  bool reclassify(std::size_t index) {
    Entry& e = entries[index];
    if (!e.collider) return false;
    const bool now_static = is_static_solid(*e.collider);
    if (now_static == e.is_static) return false;
    e.is_static = now_static;
    if (now_static) cache_static(index);
    statics_dirty = dynamics_dirty = true;
    return true;
  }

  bool reclassify(const Collider& c) {
    return c.physics_slot >= 0 && reclassify(static_cast<std::size_t>(c.physics_slot));
  }

  void check_categories() {
    for (std::size_t k = 0; k < dynamic.size(); ++k)
      reclassify(static_cast<std::size_t>(dynamic[k]));
    const std::size_t count = std::min(kStaticChecksPerStep, entries.size());
    for (std::size_t k = 0; k < count; ++k) {
      if (static_cursor >= entries.size()) static_cursor = 0;
      const std::size_t index = static_cursor++;
      if (entries[index].is_static) reclassify(index);
    }
  }

  void compact() {
    const std::size_t holes = entries.size() - live;
    if (holes < kCompactMinHoles || holes < live) return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (!entries[i].collider) continue;
      entries[kept] = entries[i];
      static_shapes[kept] = static_shapes[i];
      entries[kept].collider->physics_slot = static_cast<int>(kept);
      ++kept;
    }
    entries.resize(kept);
    static_shapes.resize(kept);
    dynamics_dirty = true;
  }

  void find_pairs() {
    bodies.clear();
    for (int index : dynamic) {
      const Entry& e = entries[index];
      Body b{e.collider, e.serial, world_shape(*e.collider), {}};
      b.bounds = shape_bounds(b.shape);
      bodies.push_back(b);
    }
    // Sweep along x: only bodies whose x ranges overlap are compared.
    order.resize(bodies.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
      return bodies[a].bounds.min.x < bodies[b].bounds.min.x ||
             (bodies[a].bounds.min.x == bodies[b].bounds.min.x && a < b);
    });
    next_pairs.clear();
    for (std::size_t oi = 0; oi < order.size(); ++oi) {
      const Body& a = bodies[order[oi]];
      for (std::size_t oj = oi + 1; oj < order.size(); ++oj) {
        const Body& b = bodies[order[oj]];
        if (b.bounds.min.x > a.bounds.max.x) break;
        const bool a_trigger = a.collider->is_trigger;
        const bool b_trigger = b.collider->is_trigger;
        if (!a_trigger && !b_trigger) continue;
        // Colliders of one object are parts of one thing, not an encounter.
        if (&a.collider->object() == &b.collider->object()) continue;
        if (!a.bounds.overlaps(b.bounds) || !shapes_overlap(a.shape, b.shape)) continue;
        const bool a_first = a_trigger && (!b_trigger || a.serial < b.serial);
        const Body& f = a_first ? a : b;
        const Body& s = a_first ? b : a;
        next_pairs.push_back({f.serial, s.serial, f.collider, s.collider});
      }
    }
    std::sort(next_pairs.begin(), next_pairs.end());
  }

  // Calls the enter or leave hook on every live component of `receiver`'s object, with `other`,
  // through the World's dispatcher. Stops as soon as the other collider is gone (a scene change).
  static void deliver(const Ref<Collider>& receiver, const Ref<Collider>& other, bool enter) {
    Collider* self = receiver.get();
    if (!self) return;
    self->world().call_live(self->object(), [&](Component& component) {
      Collider* o = other.get();
      if (!o) return;
      if (enter) {
        component.on_trigger_enter(*o);
      } else {
        component.on_trigger_leave(*o);
      }
    });
  }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() = default;

std::size_t PhysicsWorld::collider_count() const { return impl_->live; }

void PhysicsWorld::add(Collider& collider) {
  Impl& m = *impl_;
  const int slot = collider.physics_slot;
  if (slot >= 0 && static_cast<std::size_t>(slot) < m.entries.size() &&
      m.entries[slot].collider == &collider) {
    return;  // already registered
  }
  const std::size_t index = m.entries.size();
  const bool is_static = is_static_solid(collider);
  m.entries.push_back({&collider, m.next_serial++, is_static});
  m.static_shapes.emplace_back();
  if (is_static) {
    m.cache_static(index);
    m.statics_dirty = true;
  } else {
    m.dynamics_dirty = true;
  }
  collider.physics_slot = static_cast<int>(index);
  ++m.live;
}

void PhysicsWorld::remove(Collider& collider) {
  Impl& m = *impl_;
  const int slot = collider.physics_slot;
  if (slot < 0 || static_cast<std::size_t>(slot) >= m.entries.size() ||
      m.entries[slot].collider != &collider) {
    return;
  }
  Impl::Entry& e = m.entries[slot];
  if (e.is_static) {
    m.statics_dirty = true;
  } else {
    m.dynamics_dirty = true;
  }
  // Its overlaps end without leave events.
  const std::uint64_t serial = e.serial;
  std::erase_if(m.pairs, [&](const Pair& p) {
    return p.first_serial == serial || p.second_serial == serial;
  });
  e.collider = nullptr;
  collider.physics_slot = -1;
  --m.live;
}

void PhysicsWorld::after_physics_step(World& /*world*/) {
  Impl& m = *impl_;
  if (m.dispatching) return;
  m.compact();
  m.refresh();
  m.check_categories();
  m.refresh();
  m.find_pairs();

  // Pairs that ended, then pairs that began, each in registration order.
  std::vector<Impl::Event> events;
  {
    std::size_t i = 0;
    std::size_t j = 0;
    std::vector<Impl::Event> enters;
    const auto& old_pairs = m.pairs;
    const auto& new_pairs = m.next_pairs;
    auto event = [](const Pair& p, bool enter) {
      return Impl::Event{Ref<Collider>(p.first), Ref<Collider>(p.second), p.first_serial,
                         p.second_serial, enter};
    };
    while (i < old_pairs.size() || j < new_pairs.size()) {
      if (j == new_pairs.size() || (i < old_pairs.size() && old_pairs[i] < new_pairs[j])) {
        events.push_back(event(old_pairs[i++], false));
      } else if (i == old_pairs.size() || new_pairs[j] < old_pairs[i]) {
        enters.push_back(event(new_pairs[j++], true));
      } else {
        ++i;
        ++j;
      }
    }
    events.insert(events.end(), enters.begin(), enters.end());
  }
  m.pairs.swap(m.next_pairs);
  if (events.empty()) return;

  // Callbacks may deactivate, destroy or create colliders: every event re-checks that both
  // colliders are still registered before it starts, and each call re-checks its receiver.
  m.dispatching = true;
  for (const Impl::Event& ev : events) {
    if (!m.registered(ev.first.get(), ev.first_serial) ||
        !m.registered(ev.second.get(), ev.second_serial)) {
      continue;
    }
    Impl::deliver(ev.first, ev.second, ev.enter);
    Impl::deliver(ev.second, ev.first, ev.enter);
  }
  m.dispatching = false;
}

void PhysicsWorld::before_scene_unload(World& /*world*/) {
  // Nothing to do ahead of the unload: each collider of the old scene leaves as it is disabled,
  // taking its overlaps with it, while those of surviving objects keep theirs.
}

MoveResult PhysicsWorld::move_capsule(CharacterMover& mover, const Vec3& displacement,
                                      std::vector<MoverContact>& contacts) {
  Impl& m = *impl_;
  m.refresh();
  contacts.clear();
  MoveResult result;

  const WorldShape capsule = world_shape(mover);
  const Vec3 start = capsule.center;
  const Vec3 half_axis = capsule.axes[1] * capsule.half_segment;
  const float skin = std::max(0.0f, mover.skin_width);
  const float target = capsule.radius + skin;
  const float slope_cos =
      std::cos(glm::radians(std::clamp(mover.slope_limit_degrees, 0.0f, 90.0f)));
  const float length = glm::length(displacement);
  const Vec3 direction = length > 0 ? displacement / length : Vec3{0, 0, 0};
  // Sub-steps of at most half the radius: the capsule's core never passes a surface within one
  // sub-step, so even a thin wall pushes it back out on the side it came from.
  const float max_step = std::max(0.5f * capsule.radius, 0.01f);
  const int steps = std::clamp(static_cast<int>(std::ceil(length / max_step)), 1, kMaxSubSteps);
  const Vec3 slice = displacement / static_cast<float>(steps);

  // Everything the capsule could touch anywhere along the move.
  const Aabb start_box = shape_bounds(capsule);
  const Aabb sweep =
      expanded(merged(start_box, {start_box.min + displacement, start_box.max + displacement}),
               skin + capsule.radius + kContactSlop);
  m.candidates.clear();
  m.moving_shapes.clear();
  m.moving_shapes.reserve(m.dynamic.size());
  const Object* self = &mover.object();
  for (int index : m.dynamic) {
    const Impl::Entry& e = m.entries[index];
    Collider* c = e.collider;
    if (c == &mover || c->is_trigger || &c->object() == self) continue;
    m.moving_shapes.push_back(world_shape(*c));
    const Aabb bounds = shape_bounds(m.moving_shapes.back());
    if (!bounds.overlaps(sweep)) {
      m.moving_shapes.pop_back();
      continue;
    }
    m.candidates.push_back({c, e.serial, &m.moving_shapes.back(), bounds});
  }
  m.found.clear();
  m.grid.query(sweep, m.found);
  bool changed = false;
  for (int index : m.found) changed |= m.reclassify(*m.grid.items()[index].collider);
  if (changed) {
    // A wall that became a trigger or a body no longer blocks as a wall: start over with the
    // sets brought up to date.
    return move_capsule(mover, displacement, contacts);
  }
  for (int index : m.found) {
    const StaticGrid::Item& item = m.grid.items()[index];
    if (&item.collider->object() == self) continue;
    m.candidates.push_back({item.collider, item.serial, &item.shape, item.bounds});
  }
  std::sort(m.candidates.begin(), m.candidates.end(),
            [](const Candidate& a, const Candidate& b) { return a.serial < b.serial; });

  auto record = [&](const Candidate& c, const SegmentContact& hit) {
    for (const MoverContact& existing : contacts) {
      if (existing.collider == c.collider) return;
    }
    contacts.push_back(
        {c.collider, &c.collider->object(), hit.point, hit.normal, direction, length});
  };

  Vec3 pos = start;
  const Vec3 reach = glm::abs(half_axis) + Vec3(target);
  for (int step = 0; step < steps; ++step) {
    pos += slice;
    for (int iteration = 0; iteration < kDepenetrationIterations; ++iteration) {
      bool pushed = false;
      const Aabb near{pos - reach, pos + reach};
      for (const Candidate& c : m.candidates) {
        if (!c.bounds.overlaps(near)) continue;
        SegmentContact hit;
        if (!segment_contact(pos - half_axis, pos + half_axis, *c.shape, target, hit)) continue;
        if (hit.separation >= target - kContactSlop) continue;
        const float push = target - hit.separation;
        const float up = hit.normal.y;
        if (up >= slope_cos) {
          result.below = true;
        } else if (up <= -slope_cos) {
          result.above = true;
        } else {
          result.sides = true;
        }
        if (up >= slope_cos && up >= kMinVerticalResolve) {
          pos.y += push / up;
        } else {
          pos += hit.normal * push;
        }
        record(c, hit);
        pushed = true;
      }
      if (!pushed) break;
    }
  }

  mover.transform().set_position(mover.transform().position() + (pos - start));
  return result;
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float max_distance,
                           RayHit& hit, bool include_triggers) const {
  return cast_ray(origin, direction, max_distance, hit, include_triggers, nullptr);
}

bool PhysicsWorld::raycast_filtered(const Vec3& origin, const Vec3& direction, float max_distance,
                                    RayHit& hit, const RayFilter& stops_at) const {
  return cast_ray(origin, direction, max_distance, hit, true, &stops_at);
}

bool PhysicsWorld::cast_ray(const Vec3& origin, const Vec3& direction, float max_distance,
                            RayHit& hit, bool include_triggers, const RayFilter* stops_at) const {
  Impl& m = *impl_;
  m.refresh();
  const float len = glm::length(direction);
  if (!(len > 1e-6f) || !(max_distance > 0.0f)) return false;
  const Vec3 dir = direction / len;

  float best = max_distance;
  Collider* best_collider = nullptr;
  std::uint64_t best_serial = 0;
  Vec3 best_normal{0, 0, 0};
  auto consider = [&](Collider* c, std::uint64_t serial, const WorldShape& shape) {
    float t = 0;
    Vec3 n;
    if (!ray_shape(origin, dir, best, shape, t, n)) return;
    // Asked only for a hit that shortens the ray: the filter may cost more than the shape test.
    if (stops_at && *stops_at && !(*stops_at)(*c)) return;
    // Equal distances go to the collider registered first, whatever order they were tested in.
    if (best_collider && t == best && serial > best_serial) return;
    best = t;
    best_collider = c;
    best_serial = serial;
    best_normal = n;
  };
  for (int index : m.dynamic) {
    const Impl::Entry& e = m.entries[index];
    if (e.collider->is_trigger && !include_triggers) continue;
    // The shape of a moving collider or a trigger is made from its transforms up the parent
    // chain, which costs more than the filters asked here: a refused one is skipped first.
    if (stops_at && *stops_at && !(*stops_at)(*e.collider)) continue;
    consider(e.collider, e.serial, world_shape(*e.collider));
  }
  m.grid.walk_ray(origin, dir, max_distance, [&](int index) {
    const StaticGrid::Item& item = m.grid.items()[index];
    if (!m.reclassify(*item.collider)) {
      consider(item.collider, item.serial, item.shape);
    } else if (!item.collider->is_trigger || include_triggers) {
      // No longer static (the grid is rebuilt on the next query): test it where it is now.
      consider(item.collider, item.serial, world_shape(*item.collider));
    }
    return best;
  });
  if (!best_collider) return false;
  hit.point = origin + dir * best;
  hit.normal = best_normal;
  hit.distance = best;
  hit.collider = best_collider;
  hit.object = &best_collider->object();
  return true;
}

}  // namespace hm
