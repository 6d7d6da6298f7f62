#pragma once
// Colliders resolved into world space, and the geometric queries physics is built from:
// overlap tests for trigger events, capsule contacts for the character mover and ray casts.
//
// Boxes are oriented (unit axes plus half extents), spheres are a centre and a radius, capsules
// are a core segment along axes[1] plus a radius. A sphere is treated as a capsule whose core
// segment has zero length wherever that keeps the code shorter.
#include "platform/physics/colliders.hpp"

namespace hm {

struct WorldShape {
  ShapeKind kind = ShapeKind::Box;
  Vec3 center{0, 0, 0};
  Vec3 axes[3] = {kRight, kUp, kForward};  // unit axes; capsules run along axes[1]
  Vec3 half{0, 0, 0};                      // box half extents along the axes
  float radius = 0;                        // sphere and capsule
  float half_segment = 0;                  // capsule: half length of the core segment

  Vec3 segment_start() const { return center - axes[1] * half_segment; }
  Vec3 segment_end() const { return center + axes[1] * half_segment; }
};

// The collider's shape under its object's current world matrix. Scale stretches boxes along
// their axes; spheres take the largest axis scale, capsules the larger of x/z for the radius and
// y for the height (a capsule never gets shorter than its two caps).
WorldShape world_shape(const Collider& collider);
Aabb shape_bounds(const WorldShape& shape);

// True when the two shapes touch or overlap.
bool shapes_overlap(const WorldShape& a, const WorldShape& b);

// Closest approach between a core segment and another shape.
struct SegmentContact {
  Vec3 normal{0, 0, 0};  // unit, from the other shape towards the segment
  Vec3 point{0, 0, 0};   // on the other shape's surface
  float separation = 0;  // segment to surface along `normal`; negative once the segment is inside
};

// Fills `out` and returns true when the segment [a, b] comes within `max_separation` of `other`.
bool segment_contact(const Vec3& a, const Vec3& b, const WorldShape& other, float max_separation,
                     SegmentContact& out);

// First entry of the ray (unit `direction`) into the shape within [0, max_distance]. A ray that
// starts inside the shape does not hit it, so a probe cast from inside a body ignores the body.
bool ray_shape(const Vec3& origin, const Vec3& direction, float max_distance,
               const WorldShape& shape, float& distance, Vec3& normal);

// Parameter range [t_enter, t_exit] of the ray inside the box; false when it misses within
// [0, max_distance]. `inv_direction` is 1 / direction per component (infinite for zeros).
bool ray_aabb(const Vec3& origin, const Vec3& inv_direction, float max_distance, const Aabb& box,
              float& t_enter, float& t_exit);

// Closest points of two segments: parameters s on [p1, q1] and t on [p2, q2], both in [0, 1].
float closest_segments(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2, float& s,
                       float& t);

Aabb merged(const Aabb& a, const Aabb& b);
Aabb expanded(const Aabb& a, float margin);

}  // namespace hm
