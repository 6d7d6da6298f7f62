#pragma once
// Maze files: the plain text levels under data/levels/. A header of `key value` lines, then a
// character grid, one character per square cell. The format is described in docs/maze-format.md;
// this reader checks everything the level builder relies on and names the file, line and
// column of the first thing it cannot accept.
//
// Grid orientation: the file reads like a map seen from above with forward (+z) up the page and
// +x to the right. Row 0 is the last grid line (smallest z), column 0 the first character
// (smallest x). Cell (column c, row r) covers x in origin_x + [c, c+1) * cell and z in
// origin_z + [r, r+1) * cell; positions given here are cell centres on the floor (y = 0).
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/math.hpp"

namespace content::maze {

// Height of every wall unless the file's header says otherwise: well above the top of any jump,
// so the maze cannot be crossed over the walls.
inline constexpr float kWallHeight = 4.0f;

// What the loader accepts, so that every position it hands out stays well inside the range where
// single-precision geometry, the physics broad phase and the renderer are exact enough.
inline constexpr float kMinCell = 0.1f;     // edge of one cell, world units
inline constexpr float kMaxCell = 100.0f;
inline constexpr float kMinWallHeight = 0.1f;
inline constexpr float kMaxWallHeight = 100.0f;
inline constexpr float kMaxCoordinate = 10000.0f;  // |x| and |z| of every corner of the grid

struct MazeError {
  std::string file;
  int line = 0;    // 1-based; 0 when the fault is the file as a whole
  int column = 0;  // 1-based; 0 when the fault is a whole line
  std::string message;

  // "data/levels/level3.txt:12:7: unknown cell 'Q'", leaving out a zero line or column.
  std::string to_string() const;
};

// A value or the error that stopped it being made.
template <class T>
class Result {
public:
  Result(T value) : v_(std::move(value)) {}        // NOLINT: implicit on purpose
  Result(MazeError error) : v_(std::move(error)) {}  // NOLINT: implicit on purpose

  bool ok() const { return std::holds_alternative<T>(v_); }
  explicit operator bool() const { return ok(); }

  // Reading the value of a failed result throws, with the error text as the message.
  T& value() & {
    check();
    return std::get<T>(v_);
  }
  const T& value() const& {
    check();
    return std::get<T>(v_);
  }
  T&& value() && {
    check();
    return std::get<T>(std::move(v_));
  }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  // The error of a failed result (throws std::logic_error on success).
  const MazeError& error() const {
    if (ok()) throw std::logic_error("Result::error() on a successful result");
    return std::get<MazeError>(v_);
  }

private:
  void check() const {
    if (!ok()) throw std::runtime_error(std::get<MazeError>(v_).to_string());
  }
  std::variant<T, MazeError> v_;
};

enum class Theme { Hedge, Desert, Rainy, Circle, Volcano, Ice, Night, Crystal };
inline constexpr int kThemeCount = 8;

std::string_view theme_name(Theme theme);  // "hedge", "desert", ...

// What a cell of the grid holds. Every tile except Wall stands on a floor (see Floor).
enum class Tile : std::uint8_t {
  Wall,          // '#'
  Grass,         // '.'
  Sidewalk,      // '='
  Spawn,         // 'P'  where the player starts ("PlayerSpawn")
  StartLine,     // 'S'  the clock starts when the player crosses it
  Exit,          // 'E'  the clock stops here and the level ends
  Gem,           // 'o'  ordinary gem
  BlueGem,       // 'B'  shield
  Diamond,       // 'D'  speed
  GhostRelease,  // 'R'  trigger that releases its ghost
  Ghost,         // 'G'  a ghost waiting hidden
  Hint,          // '1'..'9'  first-run hint spot, numbered in the order the route meets them
  Tree,          // 'T'  solid decoration
  Rock,          // '^'  solid decoration
  Lamp,          // '!'  solid decoration
  Flowers,       // '*'  decoration the player runs through
};

char tile_char(Tile tile);  // the legend character ('1' for Hint)
// Walls and solid decorations block the player; everything else is open floor.
bool blocks(Tile tile);

enum class Floor : std::uint8_t { None, Grass, Sidewalk };

struct Cell {
  int col = 0;
  int row = 0;
  bool operator==(const Cell&) const = default;
};

// A thing at a cell, with the cell's centre in world coordinates.
struct Placed {
  Cell cell;
  hm::Vec3 position{0, 0, 0};
};

// A straight run of cells (the start line, the exit) and the world box it covers on the floor.
struct Segment {
  std::vector<Placed> cells;  // in order of increasing column, then row
  hm::Vec3 centre{0, 0, 0};   // middle of the covered area, y = 0
  hm::Vec3 size{0, 0, 0};     // covered extent along x and z; y is 0
};

struct GhostRelease {
  Placed trigger;
  Placed ghost;  // the ghost this trigger releases: the one whose nearest trigger it is
};

struct HintSpot {
  int number = 0;  // 1..9
  Placed spot;
};

struct Decoration {
  Tile kind = Tile::Tree;
  Placed spot;
  bool solid() const { return blocks(kind); }
};

struct Maze {
  // Header.
  std::string source;  // the file name as given to the reader, for messages
  int level = 0;       // level index, 1..8
  float cell = 0;      // edge of a square cell, world units
  float origin_x = 0;  // world x of the grid's left edge (column 0)
  float origin_z = 0;  // world z of the grid's near edge (row 0)
  Theme theme = Theme::Hedge;
  std::uint64_t seed = 0;  // the generator's seed; 0 for a maze made by hand
  float wall_height = kWallHeight;

  // Grid.
  int columns = 0;
  int rows = 0;
  int grid_line = 0;  // file line of the first grid line (the row of largest z)
  std::vector<Tile> tiles;    // row-major from row 0
  std::vector<Floor> floors;  // floor under each cell; None under walls

  // Everything placed, in reading order of the file unless said otherwise.
  Placed spawn;
  Segment start_line;
  Segment exit;
  std::vector<Placed> gems;
  std::vector<Placed> blue_gems;
  std::vector<Placed> diamonds;
  std::vector<GhostRelease> ghosts;  // in reading order of their triggers
  std::vector<HintSpot> hints;       // by number
  std::vector<Decoration> decorations;

  bool contains(Cell c) const { return c.col >= 0 && c.row >= 0 && c.col < columns && c.row < rows; }
  Tile tile(Cell c) const { return tiles[index(c)]; }
  Floor floor(Cell c) const { return floors[index(c)]; }
  // Inside the grid and not blocked by a wall or a solid decoration.
  bool walkable(Cell c) const { return contains(c) && !blocks(tile(c)); }
  std::size_t index(Cell c) const { return static_cast<std::size_t>(c.row) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c.col); }

  hm::Vec3 centre(Cell c) const;
  // The cell under a world point (may lie outside the grid).
  Cell cell_at(const hm::Vec3& world) const;
  // World rectangle covered by the grid: x from min_x() to max_x(), z from min_z() to max_z().
  float min_x() const { return origin_x; }
  float max_x() const { return origin_x + static_cast<float>(columns) * cell; }
  float min_z() const { return origin_z; }
  float max_z() const { return origin_z + static_cast<float>(rows) * cell; }

  // Where a cell is written in the file.
  int line_of(Cell c) const { return grid_line + (rows - 1 - c.row); }
  int column_of(Cell c) const { return c.col + 1; }
  MazeError error_at(Cell c, std::string message) const;
};

// Reads a maze file. Errors name `path` as given.
Result<Maze> load_maze(const std::filesystem::path& path);
// Reads maze text; `source` is the name used in errors.
Result<Maze> parse_maze(std::string_view text, std::string source);

// levels/level{index-1}.txt under the game's data folder (hm::data_dir()), for level index 1..8.
std::filesystem::path level_file(int level_index);
inline Result<Maze> load_level(int level_index) { return load_maze(level_file(level_index)); }

}  // namespace content::maze
