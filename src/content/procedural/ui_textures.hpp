#pragma once
// Interface pictures drawn as shapes, smooth at their edges: the star rating of the end panel and
// the menu's level podiums.
#include "platform/core/math.hpp"
#include "platform/render/texture.hpp"

namespace content::procedural {

// Signed distance from `p` to a regular five-pointed star with one point straight up, centred
// on `centre`, whose points reach `outer` from it: negative inside, in the units of `p`.
float star_distance(hm::Vec2 p, hm::Vec2 centre, float outer);

// Three five-pointed stars side by side, each in a square of `height` pixels: the first `earned`
// are gold with a darker rim and a lighter top, the others empty (a dim fill in a pale rim), so a
// 1, 2 or 3 star rating reads at a glance over a dark card or a bright podium. The edges are
// smoothed over a pixel and the background is clear.
hm::Texture star_rating(int earned, int height = 192);

}  // namespace content::procedural
