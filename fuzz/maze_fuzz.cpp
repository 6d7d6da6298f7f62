// Fuzz target: the maze loader, from text. Every input either loads or fails with an error
// that names the file; whatever loads holds what the level builder relies on, and its help path
// is searched as the level builder does.
//
// Random bytes in a grid are nearly always unknown cells or ragged rows, which the reader turns
// away in its first pass. So each input is read twice: once as it is, and once with its grid
// mended (every character that is no cell becomes one, every row cut or padded to the width of
// the first), which takes the mutations on to the placements, the ghost pairing, the start line
// and exit runs and the help path search.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "content/maze/help_path.hpp"
#include "content/maze/maze_file.hpp"

namespace {

using namespace content::maze;

[[noreturn]] void broken(const char* what) {
  std::fprintf(stderr, "maze_fuzz: a loaded maze breaks its promise: %s\n", what);
  std::abort();
}

void require(bool ok, const char* what) {
  if (!ok) broken(what);
}

bool finite(const hm::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool inside(const Maze& m, const Placed& p) {
  return m.contains(p.cell) && finite(p.position) && std::abs(p.position.x) <= kMaxCoordinate &&
         std::abs(p.position.z) <= kMaxCoordinate;
}

void check(const Maze& m) {
  require(m.level >= 1 && m.level <= 8, "level index out of range");
  require(m.cell >= kMinCell && m.cell <= kMaxCell, "cell size out of bounds");
  require(m.wall_height >= kMinWallHeight && m.wall_height <= kMaxWallHeight, "wall height out of bounds");
  require(m.min_x() >= -kMaxCoordinate && m.max_x() <= kMaxCoordinate && m.min_z() >= -kMaxCoordinate &&
              m.max_z() <= kMaxCoordinate,
          "grid outside the world bounds");
  require(m.columns >= 3 && m.rows >= 3, "grid too small");
  const auto cells = static_cast<std::size_t>(m.columns) * static_cast<std::size_t>(m.rows);
  require(m.tiles.size() == cells && m.floors.size() == cells, "tile or floor count does not match the grid");
  for (int c = 0; c < m.columns; ++c)
    require(m.tile({c, 0}) == Tile::Wall && m.tile({c, m.rows - 1}) == Tile::Wall, "open border");
  for (int r = 0; r < m.rows; ++r)
    require(m.tile({0, r}) == Tile::Wall && m.tile({m.columns - 1, r}) == Tile::Wall, "open border");
  require(inside(m, m.spawn) && m.tile(m.spawn.cell) == Tile::Spawn, "spawn misplaced");
  for (const Segment* s : {&m.start_line, &m.exit}) {
    require(!s->cells.empty() && finite(s->centre) && finite(s->size), "empty or broken segment");
    for (const auto& p : s->cells) require(inside(m, p), "segment cell outside the grid");
  }
  for (const auto* list : {&m.gems, &m.blue_gems, &m.diamonds})
    for (const auto& p : *list) require(inside(m, p), "pickup outside the grid");
  for (const auto& g : m.ghosts) require(inside(m, g.trigger) && inside(m, g.ghost), "ghost outside the grid");
  for (const auto& h : m.hints) require(h.number >= 1 && h.number <= 9 && inside(m, h.spot), "bad hint");
  for (const auto& d : m.decorations) require(inside(m, d.spot), "decoration outside the grid");

  const auto path = find_help_path(m);
  if (path) {
    require(!path->cells.empty() && path->cells.front() == m.spawn.cell, "help path does not start at the spawn");
    require(m.tile(path->cells.back()) == Tile::Exit, "help path does not end at an exit");
    require(path->start_line_index < path->cells.size(), "start line index outside the path");
    require(std::isfinite(path->length) && path->timed_length <= path->length, "help path lengths");
  } else {
    require(path.error().file == m.source, "help path error does not name the file");
  }
}

constexpr std::string_view kCells = "#.=PSEoBDRGT^!*123456789";
// What a stray character becomes: mostly floor and wall, some pickups and decorations; never a
// spawn, start line, exit, hint or ghost, whose faults the plain read already reaches and which
// would mostly end this one early.
constexpr std::string_view kFill = "....####.=o*BDT^!";

// The grid of the input (what follows its `grid` line, or all of it when it has none) made into
// one the first pass accepts, under a fixed header: every character that is no cell (and every
// digit, as a hint number is mostly a mutated number) becomes one, every row is cut or padded to the width of the first, and the border is walled.
std::string mended(std::string_view text) {
  std::size_t pos = 0;
  if (text.starts_with("grid\n") || text.starts_with("grid\r\n")) {
    pos = text.find('\n') + 1;
  } else if (const std::size_t at = text.find("\ngrid"); at != std::string_view::npos) {
    const std::size_t end = text.find('\n', at + 1);
    pos = end == std::string_view::npos ? text.size() : end + 1;
  }
  std::vector<std::string> rows;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string row(text.substr(pos, end - pos));
    pos = end + 1;
    if (!row.empty() && row.back() == '\r') row.pop_back();
    if (row.empty()) continue;
    for (char& ch : row)
      if (kCells.find(ch) == std::string_view::npos || (ch >= '0' && ch <= '9'))
        ch = kFill[static_cast<unsigned char>(ch) % kFill.size()];
    if (!rows.empty()) row.resize(rows.front().size(), '#');
    rows.push_back(std::move(row));
  }
  if (rows.size() < 3 || rows.front().size() < 3) return {};
  std::string out = "level 1\ncell 1\norigin 0 0\ntheme hedge\ngrid\n";
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::string& row = rows[r];
    if (r == 0 || r + 1 == rows.size()) row.assign(row.size(), '#');
    row.front() = row.back() = '#';
    out += row;
    out += '\n';
  }
  return out;
}

void run(std::string_view text) {
  const auto maze = parse_maze(text, "fuzz.txt");
  if (maze) {
    check(*maze);
  } else {
    const MazeError& e = maze.error();
    require(e.file == "fuzz.txt" && !e.message.empty() && e.line >= 0 && e.column >= 0, "error without its file");
    (void)e.to_string();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  run(text);
  if (const std::string fixed = mended(text); !fixed.empty() && fixed != text) run(fixed);
  return 0;
}
