#include "content/level/maze_geometry.hpp"

#include <algorithm>
#include <functional>

#include "content/level/level_props.hpp"
#include "content/procedural/assets.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace content {
namespace {

constexpr float kFloorThickness = 0.2f;

// A static box: collider and renderer on one object, centred at `centre` with `size`.
hm::Object& static_box(hm::World& world, hm::Object& parent, const char* name, hm::Vec3 centre, hm::Vec3 size,
                       const hm::Material& material, bool solid = true) {
  hm::Object& o = world.create(name, &parent);
  o.transform.local_position = centre;
  o.transform.local_scale = size;
  if (solid) o.add<hm::BoxCollider>();
  auto& renderer = o.add<hm::MeshRenderer>();
  renderer.mesh = hm::meshes(world).get(asset::kBox);
  renderer.materials = {material};
  renderer.is_static = true;
  return o;
}

// Calls `emit(row, first column, one past the last)` for each run of cells in a row that
// `belongs` accepts.
void for_each_run(const maze::Maze& maze, const std::function<bool(maze::Cell)>& belongs,
                  const std::function<void(int, int, int)>& emit) {
  for (int row = 0; row < maze.rows; ++row) {
    int col = 0;
    while (col < maze.columns) {
      if (!belongs({col, row})) {
        ++col;
        continue;
      }
      const int first = col;
      while (col < maze.columns && belongs({col, row})) ++col;
      emit(row, first, col);
    }
  }
}

// Centre and size of the run of cells [first, end) in `row`, from y0 to y1.
std::pair<hm::Vec3, hm::Vec3> run_box(const maze::Maze& maze, int row, int first, int end, float y0, float y1) {
  const float x0 = maze.origin_x + static_cast<float>(first) * maze.cell;
  const float x1 = maze.origin_x + static_cast<float>(end) * maze.cell;
  const float z0 = maze.origin_z + static_cast<float>(row) * maze.cell;
  return {{(x0 + x1) / 2, (y0 + y1) / 2, z0 + maze.cell / 2}, {x1 - x0, y1 - y0, maze.cell}};
}

void build_floors(hm::World& world, hm::Object& root, const maze::Maze& maze, const LevelTheme& theme) {
  const float margin = 40;
  const hm::Vec3 middle{(maze.min_x() + maze.max_x()) / 2, -kFloorThickness * 1.5f, (maze.min_z() + maze.max_z()) / 2};
  static_box(world, root, "Ground", middle,
             {maze.max_x() - maze.min_x() + margin * 2, kFloorThickness, maze.max_z() - maze.min_z() + margin * 2},
             theme.ground);
  for (maze::Floor kind : {maze::Floor::Grass, maze::Floor::Sidewalk}) {
    const bool sidewalk = kind == maze::Floor::Sidewalk;
    for_each_run(maze, [&](maze::Cell c) { return maze.floor(c) == kind; },
                 [&](int row, int first, int end) {
                   auto [centre, size] = run_box(maze, row, first, end, -kFloorThickness, 0);
                   hm::Object& floor = static_box(world, root, sidewalk ? "Sidewalk" : "Grass", centre, size,
                                                  sidewalk ? theme.sidewalk : theme.grass);
                   if (sidewalk) floor.tag = "sidewalk";
                 });
  }
}

void build_walls(hm::World& world, hm::Object& root, const maze::Maze& maze, const LevelTheme& theme) {
  for_each_run(maze, [&](maze::Cell c) { return maze.tile(c) == maze::Tile::Wall; },
               [&](int row, int first, int end) {
                 auto [centre, size] = run_box(maze, row, first, end, -kFloorThickness, maze.wall_height);
                 static_box(world, root, "Wall", centre, size, theme.wall).tag = "StopMovement";
               });
}

}  // namespace

void build_maze_geometry(hm::World& world, const maze::Maze& maze, const LevelTheme& theme) {
  hm::Object& root = world.create("Maze");
  build_floors(world, root, maze, theme);
  build_walls(world, root, maze, theme);
  build_level_props(world, root, maze, theme);
}

}  // namespace content
