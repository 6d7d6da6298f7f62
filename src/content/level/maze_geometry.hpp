#pragma once
// The static part of a level made from its maze: the ground, the floors (tagged "sidewalk"
// where the maze says so, for the footsteps), the walls (tagged "StopMovement", so a running
// character stops against them) and the decorations.
//
// Colliders: neighbouring wall cells of a row become one box ("Wall"), and so do neighbouring
// floor cells of one kind ("Grass", "Sidewalk"), so a large maze is a few hundred colliders.
//
// Looks: the walls and floors of each square of the ground grid (`kMazeBlockSize` units, the
// renderer's batching squares) are one mesh each, "Walls" and "Floors", built without the faces
// that touch another wall or lie under the floor, with the darkening at the foot of the walls
// baked into the vertex colours. A run of cells that crosses into the next square is drawn in
// parts by both squares' pieces.
//
// The collider boxes carry no renderer; each is a child of the piece that draws its first cell.
// Whatever fades a wall hit by a ray puts its FadedOccluder on the hit collider's object, as on
// any other scenery: the pieces mirror it (WallFade), so the looks of that wall fade with it.
#include <cstdint>
#include <vector>

#include "content/level/level_theme.hpp"
#include "content/maze/maze_file.hpp"
#include "platform/core/component.hpp"
#include "platform/core/fwd.hpp"
#include "platform/core/ref.hpp"
#include "platform/render/mesh.hpp"

namespace hm {
class FadedOccluder;
}

namespace content {

// Side of the squares the maze's meshes are cut into, in world units.
inline constexpr float kMazeBlockSize = 64;
// How dark the foot of a wall gets at floor level (multiplies the material colour), and how far
// up the wall the darkening fades to nothing (world units).
inline constexpr float kWallFootShade = 0.55f;
inline constexpr float kWallFootHeight = 0.7f;

// Cells [first, end) of one row: one collider box, and the part of a mesh made for it.
struct CellRun {
  int row = 0;
  int first = 0;
  int end = 0;
  bool operator==(const CellRun&) const = default;
};

// On each piece of walls: while any wall collider it draws has a live FadedOccluder, the piece
// has one too, with the largest amount among them; otherwise the piece's own is switched off.
// The cut itself stays near the sight line, so the rest of the piece stays solid.
class WallFade : public hm::Component {
public:
  std::vector<hm::Ref<hm::Object>> walls;  // the wall colliders whose cells this piece draws
  void on_frame() override;

private:
  hm::Ref<hm::FadedOccluder> mirror_;
};

// The merged meshes of one square of the ground grid and the runs of cells drawn in them.
// `floors` has two submeshes: grass, then sidewalk.
struct MazeBlock {  // the runs are cut at the square's edges
  std::int64_t x = 0, z = 0;  // square index along x and z
  hm::Mesh walls;
  hm::Mesh floors;
  std::vector<CellRun> wall_runs;
  std::vector<CellRun> grass_runs;
  std::vector<CellRun> sidewalk_runs;
};

// The runs of cells a row-by-row scan finds: wall cells, or floor cells of `kind`.
std::vector<CellRun> wall_runs(const maze::Maze& maze);
std::vector<CellRun> floor_runs(const maze::Maze& maze, maze::Floor kind);
// Centre and size of the collider box of a wall run / floor run.
std::pair<hm::Vec3, hm::Vec3> wall_box(const maze::Maze& maze, const CellRun& run);
std::pair<hm::Vec3, hm::Vec3> floor_box(const maze::Maze& maze, const CellRun& run);

// The merged meshes, square by square (only squares holding something), each cell in the
// square of its centre.
std::vector<MazeBlock> build_maze_blocks(const maze::Maze& maze, float block_size = kMazeBlockSize);

void build_maze_geometry(hm::World& world, const maze::Maze& maze, const LevelTheme& theme);

}  // namespace content
