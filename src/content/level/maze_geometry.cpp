#include "content/level/maze_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "content/level/level_props.hpp"
#include "content/procedural/assets.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/render/faded_occluder.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace content {
namespace {

constexpr float kFloorThickness = 0.2f;

using BlockKey = std::pair<std::int64_t, std::int64_t>;

float cell_x(const maze::Maze& maze, int col) { return maze.origin_x + static_cast<float>(col) * maze.cell; }
float cell_z(const maze::Maze& maze, int row) { return maze.origin_z + static_cast<float>(row) * maze.cell; }

bool is_wall(const maze::Maze& maze, int col, int row) {
  return maze.contains({col, row}) && maze.tile({col, row}) == maze::Tile::Wall;
}

std::vector<CellRun> runs_of(const maze::Maze& maze, auto belongs) {
  std::vector<CellRun> runs;
  for (int row = 0; row < maze.rows; ++row) {
    int col = 0;
    while (col < maze.columns) {
      if (!belongs(maze::Cell{col, row})) {
        ++col;
        continue;
      }
      const int first = col;
      while (col < maze.columns && belongs(maze::Cell{col, row})) ++col;
      runs.push_back({row, first, col});
    }
  }
  return runs;
}

// Centre and size of the run's cells from y0 to y1.
std::pair<hm::Vec3, hm::Vec3> run_box(const maze::Maze& maze, const CellRun& run, float y0, float y1) {
  const float x0 = cell_x(maze, run.first), x1 = cell_x(maze, run.end), z0 = cell_z(maze, run.row);
  return {{(x0 + x1) / 2, (y0 + y1) / 2, z0 + maze.cell / 2}, {x1 - x0, y1 - y0, maze.cell}};
}

BlockKey block_of_cell(const maze::Maze& maze, int col, int row, float block_size) {
  const auto index = [&](float v) { return static_cast<std::int64_t>(std::floor(v / block_size)); };
  return {index(cell_x(maze, col) + maze.cell / 2), index(cell_z(maze, row) + maze.cell / 2)};
}

BlockKey block_of(const maze::Maze& maze, const CellRun& run, float block_size) {
  return block_of_cell(maze, run.first, run.row, block_size);
}

// The run cut where it crosses from one square into the next: each part is drawn by the piece
// of its square.
std::vector<CellRun> split_by_block(const maze::Maze& maze, const CellRun& run, float block_size) {
  std::vector<CellRun> parts{{run.row, run.first, run.first}};
  for (int col = run.first; col < run.end; ++col) {
    if (col > parts.back().first &&
        block_of_cell(maze, col, run.row, block_size) != block_of_cell(maze, col - 1, run.row, block_size)) {
      parts.push_back({run.row, col, col});
    }
    parts.back().end = col + 1;
  }
  return parts;
}

// Mesh building with a colour per vertex; triangles are wound to face `outward`.
std::uint32_t vertex(hm::Mesh& m, hm::Vec3 p, hm::Vec3 n, float shade) {
  m.vertices.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(std::abs(n.y) > 0.5f ? hm::Vec2{p.x, p.z} : hm::Vec2{p.x + p.z, p.y});
  m.colors.push_back({shade, shade, shade, 1});
  return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

void triangle(hm::Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, hm::Vec3 outward) {
  const hm::Vec3 face = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
  if (glm::dot(face, outward) < 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

void quad(hm::Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, hm::Vec3 outward) {
  triangle(m, a, b, c, outward);
  triangle(m, a, c, d, outward);
}

// One upright face of a wall from (a.x, a.z) to (b.x, b.z) facing `outward`, from below the
// floor to the top; a row of vertices at the foot's height carries the darkening.
void wall_side(hm::Mesh& m, hm::Vec2 a, hm::Vec2 b, hm::Vec3 outward, float height) {
  const float bottom = -kFloorThickness;
  const float foot = std::min(kWallFootHeight, height * 0.5f);
  // The foot is kWallFootShade dark at floor level; the gradient runs on below the floor.
  const float below = std::max(0.0f, kWallFootShade - (1 - kWallFootShade) * kFloorThickness / foot);
  const float ys[] = {bottom, foot, height};
  const float shades[] = {below, 1, 1};
  std::uint32_t left[3], right[3];
  for (int i = 0; i < 3; ++i) {
    left[i] = vertex(m, {a.x, ys[i], a.y}, outward, shades[i]);
    right[i] = vertex(m, {b.x, ys[i], b.y}, outward, shades[i]);
  }
  for (int i = 0; i < 2; ++i) quad(m, left[i], left[i + 1], right[i + 1], right[i], outward);
}

// The visible faces of one run of wall cells: the top, and the sides that face no other wall.
// The top's edges have a vertex wherever a side face below them starts or ends, and the tops of
// the neighbouring rows have the same ones, so the surface has no T-junctions to crack at.
void add_wall_run(hm::Mesh& m, const maze::Maze& maze, const CellRun& run) {
  const float h = maze.wall_height;
  const float z0 = cell_z(maze, run.row), z1 = cell_z(maze, run.row + 1);
  if (!is_wall(maze, run.first - 1, run.row)) {
    wall_side(m, {cell_x(maze, run.first), z0}, {cell_x(maze, run.first), z1}, {-1, 0, 0}, h);
  }
  if (!is_wall(maze, run.end, run.row)) wall_side(m, {cell_x(maze, run.end), z0}, {cell_x(maze, run.end), z1}, {1, 0, 0}, h);
  // Along the south (row - 1) and north (row + 1) edges: open stretches get a face, and every
  // change between open and wall is a vertex of the top.
  std::vector<float> edge_points[2];
  for (int side = 0; side < 2; ++side) {
    const int other = side == 0 ? run.row - 1 : run.row + 1;
    const float z = side == 0 ? z0 : z1;
    const hm::Vec3 outward{0, 0, side == 0 ? -1.0f : 1.0f};
    std::vector<float>& points = edge_points[side];
    points.push_back(cell_x(maze, run.first));
    int col = run.first;
    while (col < run.end) {
      const bool open = !is_wall(maze, col, other);
      const int start = col;
      while (col < run.end && !is_wall(maze, col, other) == open) ++col;
      if (open) wall_side(m, {cell_x(maze, start), z}, {cell_x(maze, col), z}, outward, h);
      points.push_back(cell_x(maze, col));
    }
  }
  // The top as one strip zipped between the two edges.
  const hm::Vec3 up{0, 1, 0};
  std::vector<std::uint32_t> south, north;
  for (float x : edge_points[0]) south.push_back(vertex(m, {x, h, z0}, up, 1));
  for (float x : edge_points[1]) north.push_back(vertex(m, {x, h, z1}, up, 1));
  std::size_t i = 0, j = 0;
  while (i + 1 < south.size() || j + 1 < north.size()) {
    if (j + 1 >= north.size() || (i + 1 < south.size() && edge_points[0][i + 1] <= edge_points[1][j + 1])) {
      triangle(m, south[i], south[i + 1], north[j], up);
      ++i;
    } else {
      triangle(m, south[i], north[j + 1], north[j], up);
      ++j;
    }
  }
}

// The top of one run of floor cells: one quad. Floors carry no darkening of their own: a grid
// fine enough to fade it out from the walls tripled the triangles of a view, and under llvmpipe
// that cost a quarter of the frame on the largest maze.
void add_floor_run(hm::Mesh& m, const maze::Maze& maze, const CellRun& run) {
  const float x0 = cell_x(maze, run.first), x1 = cell_x(maze, run.end);
  const float z0 = cell_z(maze, run.row), z1 = cell_z(maze, run.row + 1);
  const hm::Vec3 up{0, 1, 0};
  quad(m, vertex(m, {x0, 0, z0}, up, 1), vertex(m, {x0, 0, z1}, up, 1), vertex(m, {x1, 0, z1}, up, 1),
       vertex(m, {x1, 0, z0}, up, 1), up);
}

// A static box: collider and renderer on one object, centred at `centre` with `size`.
hm::Object& static_box(hm::World& world, hm::Object& parent, const char* name, hm::Vec3 centre, hm::Vec3 size,
                       const hm::Material& material) {
  hm::Object& o = world.create(name, &parent);
  o.transform.local_position = centre;
  o.transform.local_scale = size;
  o.add<hm::BoxCollider>();
  auto& renderer = o.add<hm::MeshRenderer>();
  renderer.mesh = hm::meshes(world).get(asset::kBox);
  renderer.materials = {material};
  renderer.is_static = true;
  return o;
}

// A collider box without looks, a child of the piece that draws it (which stands at the origin).
hm::Object& collider_box(hm::World& world, hm::Object& piece, const char* name, std::pair<hm::Vec3, hm::Vec3> box) {
  hm::Object& o = world.create(name, &piece);
  o.transform.local_position = box.first;
  o.transform.local_scale = box.second;
  o.add<hm::BoxCollider>();
  return o;
}

hm::Object& mesh_piece(hm::World& world, hm::Object& root, const char* name, hm::Mesh mesh,
                       std::vector<hm::Material> materials) {
  hm::Object& o = world.create(name, &root);
  mesh.name = name;
  mesh.changed();
  auto& renderer = o.add<hm::MeshRenderer>();
  renderer.mesh = std::make_shared<hm::Mesh>(std::move(mesh));
  renderer.materials = std::move(materials);
  renderer.is_static = true;
  return o;
}

}  // namespace

std::vector<CellRun> wall_runs(const maze::Maze& maze) {
  return runs_of(maze, [&](maze::Cell c) { return maze.tile(c) == maze::Tile::Wall; });
}

std::vector<CellRun> floor_runs(const maze::Maze& maze, maze::Floor kind) {
  return runs_of(maze, [&](maze::Cell c) { return maze.floor(c) == kind; });
}

std::pair<hm::Vec3, hm::Vec3> wall_box(const maze::Maze& maze, const CellRun& run) {
  return run_box(maze, run, -kFloorThickness, maze.wall_height);
}

std::pair<hm::Vec3, hm::Vec3> floor_box(const maze::Maze& maze, const CellRun& run) {
  return run_box(maze, run, -kFloorThickness, 0);
}

std::vector<MazeBlock> build_maze_blocks(const maze::Maze& maze, float block_size) {
  std::map<BlockKey, MazeBlock> blocks;
  // Calls `add(block, part)` for each part of each run, in the square that part lies in.
  auto each_part = [&](const std::vector<CellRun>& runs, auto add) {
    for (const CellRun& run : runs) {
      for (const CellRun& part : split_by_block(maze, run, block_size)) {
        const BlockKey key = block_of(maze, part, block_size);
        MazeBlock& b = blocks[key];
        b.x = key.first;
        b.z = key.second;
        add(b, part);
      }
    }
  };
  each_part(floor_runs(maze, maze::Floor::Grass), [&](MazeBlock& b, const CellRun& part) {
    add_floor_run(b.floors, maze, part);
    b.grass_runs.push_back(part);
  });
  // Sidewalks are the floors' second submesh.
  for (auto& [key, b] : blocks) b.floors.begin_submesh();
  each_part(floor_runs(maze, maze::Floor::Sidewalk), [&](MazeBlock& b, const CellRun& part) {
    if (b.floors.submeshes.empty()) b.floors.begin_submesh();
    add_floor_run(b.floors, maze, part);
    b.sidewalk_runs.push_back(part);
  });
  each_part(wall_runs(maze), [&](MazeBlock& b, const CellRun& part) {
    add_wall_run(b.walls, maze, part);
    b.wall_runs.push_back(part);
  });
  std::vector<MazeBlock> out;
  for (auto& [key, b] : blocks) {
    b.walls.changed();
    b.floors.changed();  // also runs the sidewalk submesh to the end
    out.push_back(std::move(b));
  }
  return out;
}

void WallFade::on_frame() {
  float amount = 0;
  bool faded = false;
  for (const hm::Ref<hm::Object>& wall : walls) {
    const hm::Object* o = wall.get();
    const auto* fade = o ? o->get<hm::FadedOccluder>() : nullptr;
    if (fade && fade->live()) {
      faded = true;
      amount = std::max(amount, fade->amount);
    }
  }
  hm::FadedOccluder* own = mirror_.get();
  if (faded) {
    if (!own) mirror_ = own = &object().add<hm::FadedOccluder>();
    own->amount = amount;
    if (!own->enabled()) own->set_enabled(true);
  } else if (own && own->enabled()) {
    own->set_enabled(false);
  }
}

void build_maze_geometry(hm::World& world, const maze::Maze& maze, const LevelTheme& theme) {
  hm::Object& root = world.create("Maze");
  // The ground stretches far past the maze: the map, fully zoomed out with its centre on a
  // border of the largest level, sees about 240 units past the maze's edge on a screen three
  // times as wide as high, and should find ground there, not the sky.
  const float margin = 260;
  const hm::Vec3 middle{(maze.min_x() + maze.max_x()) / 2, -kFloorThickness * 1.5f, (maze.min_z() + maze.max_z()) / 2};
  static_box(world, root, "Ground", middle,
             {maze.max_x() - maze.min_x() + margin * 2, kFloorThickness, maze.max_z() - maze.min_z() + margin * 2},
             theme.ground);

  // The pieces first, then the colliders in the order they always came (the physics steps them
  // in that order), each a child of the piece that draws its first cell.
  std::map<BlockKey, hm::Object*> floor_pieces, wall_pieces;
  for (MazeBlock& b : build_maze_blocks(maze)) {
    const BlockKey key{b.x, b.z};
    if (!b.grass_runs.empty() || !b.sidewalk_runs.empty()) {
      floor_pieces[key] = &mesh_piece(world, root, "Floors", std::move(b.floors), {theme.grass, theme.sidewalk});
    }
    if (!b.wall_runs.empty()) {
      wall_pieces[key] = &mesh_piece(world, root, "Walls", std::move(b.walls), {theme.wall});
      wall_pieces[key]->add<WallFade>();
    }
  }
  for (maze::Floor kind : {maze::Floor::Grass, maze::Floor::Sidewalk}) {
    const bool sidewalk = kind == maze::Floor::Sidewalk;
    for (const CellRun& run : floor_runs(maze, kind)) {
      hm::Object& floor = collider_box(world, *floor_pieces.at(block_of(maze, run, kMazeBlockSize)),
                                       sidewalk ? "Sidewalk" : "Grass", floor_box(maze, run));
      if (sidewalk) floor.tag = "sidewalk";
    }
  }
  for (const CellRun& run : wall_runs(maze)) {
    hm::Object& wall = collider_box(world, *wall_pieces.at(block_of(maze, run, kMazeBlockSize)), "Wall", wall_box(maze, run));
    wall.tag = "StopMovement";
    for (const CellRun& part : split_by_block(maze, run, kMazeBlockSize)) {
      wall_pieces.at(block_of(maze, part, kMazeBlockSize))->get<WallFade>()->walls.emplace_back(wall);
    }
  }
  build_level_props(world, root, maze, theme);
}

}  // namespace content
