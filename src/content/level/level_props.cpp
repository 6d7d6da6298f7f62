#include "content/level/level_props.hpp"

#include <algorithm>

#include "content/procedural/assets.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace content {
namespace {

struct DecorationLook {
  const char* mesh;
  hm::Vec3 size;
  hm::Color color;
};

DecorationLook look_of(maze::Tile kind) {
  switch (kind) {
    case maze::Tile::Tree: return {asset::kCylinder, {0.9f, 2.6f, 0.9f}, {0.35f, 0.6f, 0.3f, 1}};
    case maze::Tile::Rock: return {asset::kSphere, {1.6f, 1.1f, 1.4f}, {0.55f, 0.52f, 0.5f, 1}};
    case maze::Tile::Lamp: return {asset::kCylinder, {0.25f, 3.0f, 0.25f}, {0.9f, 0.85f, 0.6f, 1}};
    default: return {asset::kSphere, {0.7f, 0.25f, 0.7f}, {0.95f, 0.5f, 0.7f, 1}};
  }
}

}  // namespace

void build_level_props(hm::World& world, hm::Object& root, const maze::Maze& maze, const LevelTheme& /*theme*/) {
  for (const maze::Decoration& d : maze.decorations) {
    DecorationLook look = look_of(d.kind);
    // Never wider than its cell, so it stays inside what the route finding counts as blocked.
    look.size.x = std::min(look.size.x, maze.cell * 0.95f);
    look.size.z = std::min(look.size.z, maze.cell * 0.95f);
    hm::Object& o = world.create("Decoration", &root);
    o.transform.local_position = d.spot.position + hm::Vec3{0, look.size.y / 2, 0};
    o.transform.local_scale = look.size;
    auto& renderer = o.add<hm::MeshRenderer>();
    renderer.mesh = hm::meshes(world).get(look.mesh);
    renderer.material().color = look.color;
    renderer.is_static = true;
    if (d.solid()) {
      // The whole cell blocks, as the maze's route finding assumes.
      auto& collider = o.add<hm::BoxCollider>();
      collider.size = {maze.cell / look.size.x, 1, maze.cell / look.size.z};
      o.tag = "StopMovement";
    }
  }
}

}  // namespace content
