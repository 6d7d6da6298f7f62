#include "platform/render/shadow_blobs.hpp"

#include <algorithm>

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/shadow_caster.hpp"

namespace hm {
namespace {

constexpr float kRayLift = 0.3f;    // rays start this far above the caster's lowest point
constexpr float kReach = kShadowFadeHeight;  // a surface further below gets no shadow
constexpr float kStep = 0.05f;      // a side ray this much lower has left the surface
constexpr float kSmallest = 0.55f;  // of the standing radius, at the fade height

// The caster's lowest point: the bottom of its drawn parts, else its position.
float lowest_point(const Object& o) {
  float low = o.transform.position().y;
  bool any = false;
  for (const MeshRenderer* r : o.get_all_in_children<MeshRenderer>()) {
    if (!r->live() || !r->mesh) continue;
    const float y = r->world_bounds().min.y;
    low = any ? std::min(low, y) : y;
    any = true;
  }
  return low;
}

}  // namespace

std::vector<ShadowBlob> place_shadow_blobs(World& world, const std::vector<Frustum>* seen_by) {
  std::vector<ShadowBlob> blobs;
  PhysicsWorld& space = physics(world);
  for (const ShadowCaster* caster : world.system<ShadowCasters>().live()) {
    const Object& self = caster->object();
    // Its own colliders and every trigger (gems, lines) let the ray through.
    const PhysicsWorld::RayFilter floor_only = [&self](const Collider& c) {
      return !c.is_trigger && &c.object() != &self && !self.is_ancestor_of(c.object());
    };
    const Vec3 at = self.transform.position();
    const float low = lowest_point(self);
    if (seen_by) {
      // Where its shadow can fall: within its radius round it, down to the end of reach.
      const float r = std::max(caster->radius, 0.0f);
      const Bounds reach{{at.x - r, low - kReach, at.z - r}, {at.x + r, low + kRayLift, at.z + r}};
      if (std::none_of(seen_by->begin(), seen_by->end(), [&](const Frustum& f) { return f.intersects(reach); })) continue;
    }
    const Vec3 down{0, -1, 0};
    RayHit hit;
    if (!space.raycast_filtered({at.x, low + kRayLift, at.z}, down, kReach + kRayLift, hit, floor_only)) continue;
    const float height = std::max(0.0f, low - hit.point.y);
    const float t = std::clamp(height / kShadowFadeHeight, 0.0f, 1.0f);
    ShadowBlob blob;
    blob.centre = {at.x, hit.point.y, at.z};
    blob.radius = caster->radius * (1.0f - (1.0f - kSmallest) * t);
    blob.strength = std::clamp(caster->strength, 0.0f, 1.0f) * (1.0f - t);
    if (blob.radius <= 0 || blob.strength <= 0) continue;
    blob.min = {at.x - blob.radius, at.z - blob.radius};
    blob.max = {at.x + blob.radius, at.z + blob.radius};
    // Clip at the edges of a raised surface: a side that finds a lower surface (or none) ends
    // where the collider below the caster ends.
    if (hit.collider) {
      const Aabb under = hit.collider->world_bounds();
      const auto lower_at = [&](float x, float z) {
        RayHit side;
        return !space.raycast_filtered({x, low + kRayLift, z}, down, kReach + kRayLift, side, floor_only) ||
               side.point.y < hit.point.y - kStep;
      };
      if (lower_at(blob.min.x, at.z)) blob.min.x = std::max(blob.min.x, under.min.x);
      if (lower_at(blob.max.x, at.z)) blob.max.x = std::min(blob.max.x, under.max.x);
      if (lower_at(at.x, blob.min.y)) blob.min.y = std::max(blob.min.y, under.min.z);
      if (lower_at(at.x, blob.max.y)) blob.max.y = std::min(blob.max.y, under.max.z);
    }
    if (blob.min.x >= blob.max.x || blob.min.y >= blob.max.y) continue;
    blobs.push_back(blob);
  }
  return blobs;
}

}  // namespace hm
