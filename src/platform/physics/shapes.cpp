/*
 * Computes the collision geometry for boxes, spheres and capsules: overlap, contact and ray tests
 * on shapes already placed in the world. world_shape takes a snapshot of a collider under its
 * transform, and the other functions work on such snapshots, so a snapshot must be rebuilt once
 * the collider or transform changes. Spheres and capsules are reduced to a core segment plus a
 * radius, which turns most tests into a segment distance compared with a radius. Box tests move
 * the other operand into the box's own axes, where the box is just [-half, half]. No state is kept
 * between calls.
 */
#include "platform/physics/shapes.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/object.hpp"

namespace hm {
namespace {

// Mostly compared with squared lengths, so a segment shorter than about 1e-6 is handled as a
// point. It also guards divisions by a single direction component or a scale.
constexpr float kParallel = 1e-12f;
// Below this squared distance a segment counts as touching a box, and the push-out direction is
// taken from the box faces instead of from a vanishing difference vector.
constexpr float kTouching2 = 1e-10f;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Projects p onto the line and clamps the parameter to the ends. A segment without length yields
// a, which avoids dividing by zero.
Vec3 closest_on_segment(const Vec3& a, const Vec3& b, const Vec3& p) {
  const Vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  if (len2 <= kParallel) return a;
  return a + ab * clamp01(glm::dot(p - a, ab) / len2);
}

// Plain dot products suffice only because the axes are perpendicular unit vectors. Distances then
// stay the same in local space, so results need no rescaling on the way back.
Vec3 to_local(const WorldShape& box, const Vec3& p) {
  const Vec3 d = p - box.center;
  return {glm::dot(d, box.axes[0]), glm::dot(d, box.axes[1]), glm::dot(d, box.axes[2])};
}

Vec3 to_world(const WorldShape& box, const Vec3& local) {
  return box.center + box.axes[0] * local.x + box.axes[1] * local.y + box.axes[2] * local.z;
}

// Leaves out the box center, since a normal must turn with the box but not shift with it.
Vec3 direction_to_world(const WorldShape& box, const Vec3& local) {
  return box.axes[0] * local.x + box.axes[1] * local.y + box.axes[2] * local.z;
}

struct SegmentBox {
  float t = 0;        // on the segment
  Vec3 box_point{0};  // closest point of the box, local
  Vec3 seg_point{0};  // closest point of the segment, local
  float distance2 = 0;
};

// Closest points between the local segment p0 + t (p1 - p0) and the box [-h, h]. The squared
// distance is convex and piecewise quadratic in t, with pieces bounded by the parameters where
// the segment crosses a face plane; the minimum of each piece is found in closed form.
SegmentBox closest_segment_box(const Vec3& p0, const Vec3& p1, const Vec3& h) {
  const Vec3 d = p1 - p0;
  // Room for the two ends 0 and 1 plus two face crossings on each of three axes: 2 + 3 * 2 = 8.
  float breaks[8];
  int count = 0;
  breaks[count++] = 0.0f;
  for (int i = 0; i < 3; ++i) {
    // A segment that does not move along this axis cannot cross its faces, and the division below
    // would blow up.
    if (std::fabs(d[i]) <= kParallel) continue;
    for (float side : {-1.0f, 1.0f}) {
      const float t = (side * h[i] - p0[i]) / d[i];
      if (t > 0.0f && t < 1.0f) breaks[count++] = t;
    }
  }
  breaks[count++] = 1.0f;
  // At most eight entries: insertion sort.
  for (int i = 1; i < count; ++i) {
    const float v = breaks[i];
    int j = i;
    for (; j > 0 && breaks[j - 1] > v; --j) breaks[j] = breaks[j - 1];
    breaks[j] = v;
  }

  SegmentBox best;
  best.distance2 = std::numeric_limits<float>::max();
  // Clamping a point to the box gives the nearest box point, or the point itself when inside. The
  // strict comparison keeps the earlier t on ties.
  auto consider = [&](float t) {
    const Vec3 p = p0 + d * t;
    const Vec3 q = glm::clamp(p, -h, h);
    const Vec3 diff = p - q;
    const float dist2 = glm::dot(diff, diff);
    if (dist2 < best.distance2) best = {t, q, p, dist2};
  };
  for (int k = 0; k + 1 < count; ++k) {
    const float ta = breaks[k];
    const float tb = breaks[k + 1];
    // No face plane is crossed inside a piece, so its midpoint tells for the whole piece on which
    // side of each slab the segment lies.
    const float tm = 0.5f * (ta + tb);
    float qa = 0, qb = 0;  // the piece is qa t^2 + qb t + const
    for (int i = 0; i < 3; ++i) {
      const float pm = p0[i] + tm * d[i];
      float offset = 0;
      if (pm > h[i]) {
        offset = p0[i] - h[i];
      } else if (pm < -h[i]) {
        offset = p0[i] + h[i];
      } else {
        // Between the two faces this axis adds nothing to the distance.
        continue;
      }
      // Expands (offset + d t)^2 for this axis. The constant term is dropped because it does not
      // move the minimum.
      qa += d[i] * d[i];
      qb += 2.0f * d[i] * offset;
    }
    // The parabola's vertex, clamped to the piece; a flat piece is equally far everywhere, so ta
    // will do. Example: from (-3,2,0) to (3,2,0) with h = (1,1,1), the breaks are 0, 1/3, 2/3 and
    // 1. The first piece has qa = 36 and qb = -24, so t = 24/72 = 1/3 and the squared distance is
    // 1.
    consider(qa > kParallel ? std::clamp(-qb / (2.0f * qa), ta, tb) : ta);
    consider(tb);
  }
  return best;
}

// Separation is measured from the bare segment, so a caller with a thick mover has to account for
// its radius. The normal points from the box towards the segment. max_separation must not be
// negative, since squaring loses its sign; out is written only on success.
bool segment_box_contact(const Vec3& a, const Vec3& b, const WorldShape& box, float max_separation,
                         SegmentContact& out) {
  const Vec3 la = to_local(box, a);
  const Vec3 lb = to_local(box, b);
  const SegmentBox c = closest_segment_box(la, lb, box.half);
  if (c.distance2 > max_separation * max_separation) return false;
  if (c.distance2 > kTouching2) {
    const float dist = std::sqrt(c.distance2);
    out.separation = dist;
    out.normal = direction_to_world(box, (c.seg_point - c.box_point) / dist);
    out.point = to_world(box, c.box_point);
    return true;
  }
  // The segment reaches into the box: push out through the face that needs the shortest push.
  float best_push = std::numeric_limits<float>::max();
  int best_axis = 0;
  float best_side = 1;
  for (int i = 0; i < 3; ++i) {
    const float lo = std::min(la[i], lb[i]);
    const float hi = std::max(la[i], lb[i]);
    // Moving the whole segment out along +axis means its lowest end must reach the face. With half
    // = 1 and ends at 0.5 and 0.8, up is 0.5 and down is 1.8, so + wins.
    const float up = box.half[i] - lo;    // push along +axis
    const float down = hi + box.half[i];  // push along -axis
    if (up < best_push) {
      best_push = up;
      best_axis = i;
      best_side = 1;
    }
    if (down < best_push) {
      best_push = down;
      best_axis = i;
      best_side = -1;
    }
  }
  // Deepest end of the segment along the chosen direction, projected onto that face.
  Vec3 deep = (la[best_axis] * best_side < lb[best_axis] * best_side) ? la : lb;
  // The chosen end may stick out of the box on the other axes, so it is clamped first to keep the
  // contact point on the face.
  deep = glm::clamp(deep, -box.half, box.half);
  deep[best_axis] = best_side * box.half[best_axis];
  // Negative separation means penetration, by the length of the push needed.
  out.separation = -best_push;
  out.normal = box.axes[best_axis] * best_side;
  out.point = to_world(box, deep);
  return true;
}

// Core segment of a sphere or capsule.
void core_segment(const WorldShape& s, Vec3& a, Vec3& b) {
  if (s.kind == ShapeKind::Capsule) {
    a = s.segment_start();
    b = s.segment_end();
  } else {
    // A sphere becomes a segment of zero length, which the segment routines accept. Callers handle
    // boxes before coming here.
    a = b = s.center;
  }
}

// Returns at the first axis that shows a gap; boxes that merely touch count as overlapping.
bool boxes_overlap(const WorldShape& a, const WorldShape& b) {
  // Separating axis test of two oriented boxes: 3 + 3 face axes and 9 edge cross products.
  constexpr float kEps = 1e-6f;
  float r[3][3];
  float abs_r[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r[i][j] = glm::dot(a.axes[i], b.axes[j]);
      // For nearly parallel edges the cross product almost vanishes and both sides of the test
      // approach zero. The small addition stops rounding noise from reporting a gap there, at the
      // price of leaning slightly towards overlap.
      abs_r[i][j] = std::fabs(r[i][j]) + kEps;
    }
  }
  const Vec3 tw = b.center - a.center;
  // The center offset in a's axes; together with r, this lets the whole test run in a's frame.
  const float t[3] = {glm::dot(tw, a.axes[0]), glm::dot(tw, a.axes[1]), glm::dot(tw, a.axes[2])};
  const Vec3& ea = a.half;
  const Vec3& eb = b.half;
  for (int i = 0; i < 3; ++i) {
    const float ra = ea[i];
    const float rb = eb[0] * abs_r[i][0] + eb[1] * abs_r[i][1] + eb[2] * abs_r[i][2];
    if (std::fabs(t[i]) > ra + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = ea[0] * abs_r[0][j] + ea[1] * abs_r[1][j] + ea[2] * abs_r[2][j];
    const float rb = eb[j];
    if (std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + rb) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3;
    const int i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3;
      const int j2 = (j + 2) % 3;
      // The axis is a's axis i crossed with b's axis j. In a's frame it has no component along i,
      // so only the i1 and i2 terms remain. It is not normalized, which is harmless because both
      // sides of the comparison scale alike.
      const float ra = ea[i1] * abs_r[i2][j] + ea[i2] * abs_r[i1][j];
      const float rb = eb[j1] * abs_r[i][j2] + eb[j2] * abs_r[i][j1];
      const float dist = std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
      if (dist > ra + rb) return false;
    }
  }
  return true;
}

// Solves t^2 + 2bt + c = 0, which requires dir to have unit length. Starting 5 units before the
// center of a sphere of radius 1 gives b = -5, c = 24, disc = 1 and an entry at t = 4.
bool ray_sphere(const Vec3& origin, const Vec3& dir, const Vec3& center, float radius,
                float& t_out) {
  const Vec3 m = origin - center;
  const float b = glm::dot(m, dir);
  const float c = glm::dot(m, m) - radius * radius;
  if (c <= 0.0f) return false;  // inside: no entry
  if (b > 0.0f) return false;   // outside and pointing away
  const float disc = b * b - c;
  if (disc < 0.0f) return false;
  t_out = std::max(0.0f, -b - std::sqrt(disc));
  return true;
}

// Side of the finite cylinder around [a, a + axis * length], for a ray starting outside it.
bool ray_cylinder_side(const Vec3& origin, const Vec3& dir, const Vec3& a, const Vec3& axis,
                       float length, float radius, float& t_out, Vec3& normal) {
  const Vec3 m = origin - a;
  // Removing the part along the axis reduces the problem to a ray against a circle in the plane
  // across the cylinder.
  const Vec3 md = m - axis * glm::dot(m, axis);
  const Vec3 dd = dir - axis * glm::dot(dir, axis);
  const float qa = glm::dot(dd, dd);
  if (qa <= kParallel) return false;  // along the axis: only the caps can be hit
  const float qb = 2.0f * glm::dot(md, dd);
  const float qc = glm::dot(md, md) - radius * radius;
  if (qc <= 0.0f) return false;  // inside the infinite cylinder: an entry can only be a cap
  const float disc = qb * qb - 4.0f * qa * qc;
  if (disc < 0.0f) return false;
  const float t = (-qb - std::sqrt(disc)) / (2.0f * qa);
  if (t < 0.0f) return false;
  // The quadratic knows only an endless cylinder, so hits beyond either end are dropped here and
  // left to the capsule's end spheres.
  const float along = glm::dot(m + dir * t, axis);
  if (along < 0.0f || along > length) return false;
  t_out = t;
  normal = normalized_or_zero(md + dd * t);
  return true;
}

}  // namespace

Aabb merged(const Aabb& a, const Aabb& b) {
  return {glm::min(a.min, b.min), glm::max(a.max, b.max)};
}

Aabb expanded(const Aabb& a, float margin) {
  const Vec3 m{margin, margin, margin};
  return {a.min - m, a.max + m};
}

// The matrix columns carry both rotation and scale: their lengths become the scale, their
// directions the axes. The casts below rely on kind() matching the collider's real class.
WorldShape world_shape(const Collider& collider) {
  const Mat4 m = collider.transform().world_matrix();
  const Vec3 columns[3] = {Vec3(m[0]), Vec3(m[1]), Vec3(m[2])};
  const float scale[3] = {glm::length(columns[0]), glm::length(columns[1]),
                          glm::length(columns[2])};
  WorldShape s;
  s.kind = collider.kind();
  s.center = Vec3(m * Vec4(collider.center, 1.0f));
  for (int i = 0; i < 3; ++i) {
    // An axis scaled to nothing has no direction, so it keeps the value WorldShape starts with
    // instead of being divided by zero.
    if (scale[i] > kParallel) s.axes[i] = columns[i] / scale[i];
  }
  switch (s.kind) {
    case ShapeKind::Box: {
      const auto& box = static_cast<const BoxCollider&>(collider);
      s.half = glm::abs(box.size) * 0.5f * Vec3(scale[0], scale[1], scale[2]);
      break;
    }
    case ShapeKind::Sphere: {
      const auto& sphere = static_cast<const SphereCollider&>(collider);
      // A sphere must stay round, so the largest scale applies: radius 0.5 under scale (1, 2, 3)
      // becomes 1.5.
      s.radius = std::fabs(sphere.radius) * std::max({scale[0], scale[1], scale[2]});
      break;
    }
    case ShapeKind::Capsule: {
      const auto& capsule = static_cast<const CapsuleCollider&>(collider);
      s.radius = std::fabs(capsule.radius) * std::max(scale[0], scale[2]);
      const float half_height = std::fabs(capsule.height) * 0.5f * scale[1];
      // The height includes the round ends. Height 2 and radius 0.5 leave a half segment of 0.5;
      // height 0.5 would give a negative value, so it is held at zero and the capsule acts as a
      // sphere.
      s.half_segment = std::max(0.0f, half_height - s.radius);
      break;
    }
  }
  return s;
}

Aabb shape_bounds(const WorldShape& s) {
  Vec3 extent{0, 0, 0};
  switch (s.kind) {
    case ShapeKind::Box:
      // Adds up how far each half axis reaches along the world axes. A box with half sizes of 1,
      // turned 45 degrees about y, reaches about 1.414 along x.
      for (int i = 0; i < 3; ++i) extent += glm::abs(s.axes[i]) * s.half[i];
      break;
    case ShapeKind::Sphere:
      extent = Vec3(s.radius);
      break;
    case ShapeKind::Capsule:
      extent = glm::abs(s.axes[1]) * s.half_segment + Vec3(s.radius);
      break;
  }
  return {s.center - extent, s.center + extent};
}

// Two boxes need the separating axis test; the other pairs compare a squared core distance with
// the squared radii. Touching counts as overlapping.
bool shapes_overlap(const WorldShape& a, const WorldShape& b) {
  if (a.kind == ShapeKind::Box && b.kind == ShapeKind::Box) return boxes_overlap(a, b);
  if (a.kind == ShapeKind::Box || b.kind == ShapeKind::Box) {
    const WorldShape& box = a.kind == ShapeKind::Box ? a : b;
    const WorldShape& round = a.kind == ShapeKind::Box ? b : a;
    Vec3 p, q;
    core_segment(round, p, q);
    const SegmentBox c = closest_segment_box(to_local(box, p), to_local(box, q), box.half);
    return c.distance2 <= round.radius * round.radius;
  }
  Vec3 p1, q1, p2, q2;
  core_segment(a, p1, q1);
  core_segment(b, p2, q2);
  float s = 0, t = 0;
  const float reach = a.radius + b.radius;
  return closest_segments(p1, q1, p2, q2, s, t) <= reach * reach;
}

// Only the other shape's radius is subtracted, never one for the segment itself. Cores 0.9 apart
// with other.radius = 0.5 give a separation of 0.4. The normal points from the other shape to the
// segment, and the point lies on the other shape's surface.
bool segment_contact(const Vec3& a, const Vec3& b, const WorldShape& other, float max_separation,
                     SegmentContact& out) {
  if (other.kind == ShapeKind::Box) return segment_box_contact(a, b, other, max_separation, out);
  Vec3 p, q;
  core_segment(other, p, q);
  float s = 0, t = 0;
  const float dist2 = closest_segments(a, b, p, q, s, t);
  const float reach = max_separation + other.radius;
  if (dist2 > reach * reach) return false;
  const Vec3 on_segment = a + (b - a) * s;
  const Vec3 on_other = p + (q - p) * t;
  const float dist = std::sqrt(dist2);
  // Cores that meet exactly give no direction; push straight up, the usual way out.
  out.normal = dist > 1e-6f ? (on_segment - on_other) / dist : kUp;
  out.separation = dist - other.radius;
  out.point = on_other + out.normal * other.radius;
  return true;
}

// Returns the squared distance and sets s and t to the closest positions on the first and second
// segment. Segments of zero length are split off first, because a and e are divisors further down.
float closest_segments(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2, float& s,
                       float& t) {
  const Vec3 d1 = q1 - p1;
  const Vec3 d2 = q2 - p2;
  const Vec3 r = p1 - p2;
  const float a = glm::dot(d1, d1);
  const float e = glm::dot(d2, d2);
  const float f = glm::dot(d2, r);
  if (a <= kParallel && e <= kParallel) {
    s = t = 0;
  } else if (a <= kParallel) {
    s = 0;
    t = clamp01(f / e);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= kParallel) {
      t = 0;
      s = clamp01(-c / a);
    } else {
      const float b = glm::dot(d1, d2);
      const float denom = a * e - b * b;
      // Parallel segments have no unique closest pair, so s starts at 0 and the steps below
      // correct it. For (0,0,0)-(2,0,0) and (3,1,0)-(5,1,0), t comes out as -1.5 and is set to 0,
      // s becomes 1, and the squared distance is 2.
      s = denom > kParallel ? clamp01((b * f - c * e) / denom) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0.0f) {
        t = 0;
        // Once t is forced to an end, the earlier s no longer fits, so s is solved again for that
        // fixed end point.
        s = clamp01(-c / a);
      } else if (t > 1.0f) {
        t = 1;
        s = clamp01((b - c) / a);
      }
    }
  }
  const Vec3 diff = (p1 + d1 * s) - (p2 + d2 * t);
  return glm::dot(diff, diff);
}

// A ray that starts inside the shape reports no hit. dir must have unit length, both for the
// sphere formula and for distance to be in world units. The outputs are written only on a hit.
bool ray_shape(const Vec3& origin, const Vec3& dir, float max_distance, const WorldShape& shape,
               float& distance, Vec3& normal) {
  switch (shape.kind) {
    case ShapeKind::Box: {
      const Vec3 o = to_local(shape, origin);
      const Vec3 d{glm::dot(dir, shape.axes[0]), glm::dot(dir, shape.axes[1]),
                   glm::dot(dir, shape.axes[2])};
      if (glm::all(glm::lessThanEqual(glm::abs(o), shape.half))) return false;  // inside
      float t_enter = -std::numeric_limits<float>::max();
      float t_exit = std::numeric_limits<float>::max();
      int enter_axis = -1;
      for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) <= kParallel) {
          // Running parallel to this pair of faces, the ray either stays between them throughout
          // or misses the box.
          if (std::fabs(o[i]) > shape.half[i]) return false;
          continue;
        }
        float t0 = (-shape.half[i] - o[i]) / d[i];
        float t1 = (shape.half[i] - o[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        // The ray is inside the box only after entering all slabs, so the last entry decides the
        // distance and the face. From local (-3,0,0) along +x with half = 1, it enters at 2,
        // leaves at 4, and the normal is the negative x axis.
        if (t0 > t_enter) {
          t_enter = t0;
          enter_axis = i;
        }
        t_exit = std::min(t_exit, t1);
      }
      if (enter_axis < 0 || t_enter > t_exit || t_enter < 0.0f || t_enter > max_distance) {
        return false;
      }
      distance = t_enter;
      normal = shape.axes[enter_axis] * (d[enter_axis] > 0 ? -1.0f : 1.0f);
      return true;
    }
    case ShapeKind::Sphere: {
      float t = 0;
      if (!ray_sphere(origin, dir, shape.center, shape.radius, t) || t > max_distance) return false;
      distance = t;
      normal = normalized_or_zero(origin + dir * t - shape.center);
      return true;
    }
    case ShapeKind::Capsule: {
      const Vec3 a = shape.segment_start();
      const Vec3 b = shape.segment_end();
      const Vec3 near = closest_on_segment(a, b, origin);
      // The start must be tested against the whole capsule. From the middle of a long one, outside
      // both end spheres, the ray would otherwise report entering an end sphere from within.
      if (glm::dot(origin - near, origin - near) <= shape.radius * shape.radius) return false;
      // The capsule is the union of its two end spheres and the cylinder between them; the ray
      // enters it where it first enters any of the three.
      float best = std::numeric_limits<float>::max();
      Vec3 best_normal{0, 0, 0};
      float t = 0;
      for (const Vec3& end : {a, b}) {
        if (ray_sphere(origin, dir, end, shape.radius, t) && t < best) {
          best = t;
          best_normal = normalized_or_zero(origin + dir * t - end);
        }
      }
      Vec3 side_normal;
      if (ray_cylinder_side(origin, dir, a, shape.axes[1], 2.0f * shape.half_segment, shape.radius,
                            t, side_normal) &&
          t < best) {
        best = t;
        best_normal = side_normal;
      }
      // If no part was hit, best still holds the largest float, so this also catches a plain miss.
      // That requires max_distance to be smaller than that value.
      if (best > max_distance) return false;
      distance = best;
      normal = best_normal;
      return true;
    }
  }
  return false;
}

// Clips the range [0, max_distance] against each slab in turn. Unlike ray_shape, a start inside
// the box is a hit with t_enter = 0.
bool ray_aabb(const Vec3& origin, const Vec3& inv_direction, float max_distance, const Aabb& box,
              float& t_enter, float& t_exit) {
  float lo = 0.0f;
  float hi = max_distance;
  for (int i = 0; i < 3; ++i) {
    // inv_direction holds reciprocals, so a zero direction component arrives as infinity. Off the
    // planes, both products are then infinite: opposite signs between the planes leave the range
    // alone, equal signs outside empty it. Exactly on a plane, zero times infinity gives NaN,
    // handled next.
    float t0 = (box.min[i] - origin[i]) * inv_direction[i];
    float t1 = (box.max[i] - origin[i]) * inv_direction[i];
    if (std::isnan(t0) || std::isnan(t1)) {  // parallel and on a slab plane: treat as inside
      if (origin[i] < box.min[i] || origin[i] > box.max[i]) return false;
      continue;
    }
    if (t0 > t1) std::swap(t0, t1);
    lo = std::max(lo, t0);
    hi = std::min(hi, t1);
    if (lo > hi) return false;
  }
  t_enter = lo;
  t_exit = hi;
  return true;
}

}  // namespace hm
