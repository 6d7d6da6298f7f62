#pragma once
// Where the window draws the shadows of the ShadowCasters: a soft dark disc on the surface right
// below each caster, found by a ray cast down through the physics world. The disc shrinks and
// fades as the caster rises above that surface (a jump), so the player reads the height.
//
// A disc on a raised surface (the top of a wall) stops at that surface's edge instead of hanging
// in the air past it: a ray at each side of the disc that finds a lower surface there clips the
// disc to the edge of the collider below the caster. Where the disc runs under something taller
// (a wall beside the runner), the depth test hides that part. Headless runs never ask.
#include <vector>

#include "platform/core/fwd.hpp"
#include "platform/core/math.hpp"
#include "platform/render/visibility.hpp"

namespace hm {

struct ShadowBlob {
  Vec3 centre{0, 0, 0};  // on the surface below the caster
  float radius = 0;      // of the disc, shrunk with height
  float strength = 0;    // 0 … 1 at the centre, faded with height
  Vec2 min{0, 0};        // the part of the disc's square (x, z) that lies on that surface
  Vec2 max{0, 0};
};

// Height above its surface at which a shadow has faded away.
inline constexpr float kShadowFadeHeight = 5.0f;

// The shadow of every live ShadowCaster with a surface below it within reach. With `seen_by`,
// only of the casters near enough to one of those frustums to put a shadow in it (no rays for
// the rest).
std::vector<ShadowBlob> place_shadow_blobs(World& world, const std::vector<Frustum>* seen_by = nullptr);

}  // namespace hm
