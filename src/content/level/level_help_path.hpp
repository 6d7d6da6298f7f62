#pragma once
// The level's help path, "HelpPath": a glowing trail of chevrons on the floor along the whole
// route from the spawn to the exit, each pointing the way on (cyan, gold on the pale blue floors
// of ice and crystal). The trail is one mesh on the root
// (a dark rim under a bright core, and a soft halo around each chevron), so it costs three draws
// whatever the route's length; it is lit by its own glow and fades in the theme's fog like the
// floor under it. The root's children are markers at the route's corners, in order, which the
// bots walk. The path starts hidden; the scene controller shows it.
#include "content/maze/help_path.hpp"
#include "platform/core/fwd.hpp"
#include "platform/render/mesh.hpp"

namespace content {

inline constexpr float kHelpPathSpacing = 1.8f;  // world units between chevrons along the route

// The trail's mesh for a route through these points: submesh 0 the rims, 1 the cores, 2 the halos.
hm::Mesh help_path_trail(const std::vector<hm::Vec3>& points);

// Builds the hidden "HelpPath" of the maze; null (the reason logged) when the maze has no route.
hm::Object* build_help_path(hm::World& world, const maze::Maze& maze);

}  // namespace content
