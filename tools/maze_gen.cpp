// hm_maze_gen: makes the eight maze files of the game from one seed each.
//
//   hm_maze_gen --out data/levels     writes level0.txt ... level7.txt
//   hm_maze_gen --check data/levels   fails unless the files there are exactly what it makes
//   hm_maze_gen --level N ...         only level index N (1..8)
//   hm_maze_gen --report              prints the figures of each level
//   hm_maze_gen --search N            tries seeds and layouts for level N and prints those that
//                                     meet its targets (for choosing the plans below); narrowed
//                                     by --seeds, --step, --lane, --margin and --cell
//   hm_maze_gen --help                every option
//
// A bad argument exits with 2, a file that cannot be written or a stale committed file with 1.
//
// The grid is laid out as rooms of `lane` × `lane` cells, the maze's corridors, with one cell of
// wall between them, so a corridor is lane × cell wide and a wall one cell thick. A recursive
// backtracker carves a perfect maze through the rooms; a few walls are then knocked through so
// the runner meets choices, not only dead ends. Long routes come from bands: the rooms are
// split into strips across the level, each carved on its own and joined to the next at its far
// end, so the way to the exit winds through every strip. The start yard (with the spawn and the
// start line across its only way out) sits at the near end, the finish yard (behind the exit
// line) at the far end. Every file is read back through the game's own loader and held to the
// level's targets; anything off stops the tool with a message.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "content/maze/ghost_meeting.hpp"
#include "content/maze/help_path.hpp"
#include "content/maze/level_targets.hpp"
#include "content/maze/maze_file.hpp"

namespace {

using namespace content::maze;

// Height of the walls the generator writes into every file. A wall only has to stop a jump: the
// jump lifts the runner's feet about 0.9 above the floor (speed 8 against gravity 5, in either
// control mode), and the mover's round base rides over a ledge up to its radius (0.4) above the
// feet, so anything below 1.4 could be cleared. Two units keep the walls a head above the runner
// and leave the follow cameras room to look down over them.
constexpr float kMazeWallHeight = 2.0f;

// splitmix64: tiny, fully specified, the same on every platform and library.
class Rng {
public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
  template <class T>
  void shuffle(std::vector<T>& v) {
    for (std::size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[static_cast<std::size_t>(below(static_cast<int>(i)))]);
  }

private:
  std::uint64_t state_;
};

// How one level is made. Found with --search, then fixed here so the files never change.
struct Plan {
  int level = 0;
  std::uint64_t seed = 0;
  int lane = 3;          // corridor width in cells
  float cell = 0.844f;   // cell size, world units (written with three decimals)
  int band = 0;          // room rows per band; 0 carves the whole level as one maze
  int loops = 4;         // walls knocked through after carving
  float straight = 0.5f; // chance the carver keeps its direction when it can
};

constexpr std::array<Plan, 8> kPlans{{
    {1, 2, 3, 0.844f, 0, 4, 0.3f},
    {2, 6, 4, 0.625f, 3, 4, 0.3f},
    {3, 13, 3, 0.844f, 0, 4, 0.6f},
    {4, 2, 3, 0.864f, 0, 4, 0.3f},
    {5, 5, 3, 0.844f, 3, 4, 0.3f},
    {6, 28, 3, 0.834f, 0, 4, 0.6f},
    {7, 18, 3, 0.864f, 2, 6, 0.3f},
    {8, 5, 3, 0.864f, 0, 8, 0.6f},
}};

// A ghost meant to meet the runner does so at least this many route cells after its trigger
// (so it is seen coming) and at most this many.
constexpr std::size_t kGhostLeadCells = 6;
constexpr std::size_t kMeetingWithinCells = 150;
// Route cells between a gem and the place where its points are counted: when the runner has
// left the gem's touch, a little over a cell past it.
constexpr std::size_t kGemCountedCells = 3;

constexpr int kYardWidth = 3;   // rooms across the start and finish yards
constexpr int kFinishRows = 2;  // room rows of the finish yard
constexpr float kSpawnClearance = 0.6f;  // from the spawn's centre to the wall behind it
// From the runner's joystick start to the wall behind it: room for the follow camera, which
// starts five units behind the runner and would otherwise stand inside the yard's back wall.
constexpr float kCameraClearance = 6.5f;

struct Fit {
  int cols = 0, rows = 0;  // cells
  int n = 0, m = 0;        // rooms across (x) and along (z)
  float origin_x = 0, origin_z = 0;
};

// Rounds to the three decimals the file keeps.
float three_decimals(double v) { return static_cast<float>(std::round(v * 1000.0) / 1000.0); }

// The grid of rooms that fills the level's rectangle to within a cell on every side.
std::optional<Fit> fit_grid(const LevelTargets& t, int lane, float cell) {
  const int pitch = lane + 1;
  const auto fit_axis = [&](float lo, float hi, int& cells, int& rooms, float& origin) {
    const double span = static_cast<double>(hi) - lo;
    rooms = static_cast<int>(std::lround((span / cell - 1.0) / pitch));
    cells = rooms * pitch + 1;
    const double extent = cells * static_cast<double>(cell);
    origin = three_decimals((static_cast<double>(lo) + hi) / 2.0 - extent / 2.0);
    const double o = origin;
    return std::abs(o - lo) <= 0.5 * cell && std::abs(o + extent - hi) <= 0.5 * cell;
  };
  Fit f;
  if (!fit_axis(t.maze_x_min(), t.maze_x_max(), f.cols, f.n, f.origin_x)) return std::nullopt;
  if (!fit_axis(t.maze_z_min(), t.maze_z_max(), f.rows, f.m, f.origin_z)) return std::nullopt;
  return f;
}

struct Room {
  int i = 0, j = 0;
  bool operator==(const Room&) const = default;
};

constexpr int kYard = -2;
constexpr int kFinish = -3;

std::string format_float(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v));
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// One attempt at a level: rooms, then cells, then everything placed.
class LevelMaker {
public:
  LevelMaker(const Plan& plan, const LevelTargets& targets, const Fit& fit, int finish_col)
      : plan_(plan), t_(targets), fit_(fit), fx_(finish_col), rng_(plan.seed * 1000003ull + static_cast<std::uint64_t>(finish_col)) {
    pitch_ = plan.lane + 1;
    n_ = fit.n;
    m_ = fit.m;
    yx_ = (n_ - kYardWidth) / 2;
    spawn_row_ = 1;
    const float clearance = std::max(kSpawnClearance, kCameraClearance - t_.joystick_start_z);
    while ((static_cast<float>(spawn_row_) - 0.5f) * plan.cell < clearance) ++spawn_row_;
    // The start line must lie beyond the joystick start plus a margin.
    yard_rows_ = 2;
    while ((static_cast<float>(pitch_ * yard_rows_ - spawn_row_) - 0.5f) * plan.cell < t_.joystick_start_z + kStartLineMargin)
      ++yard_rows_;
  }

  // Carves the rooms and writes the cells with the spawn, start line and exit only.
  bool carve() {
    if (n_ < kYardWidth + 2 || m_ < yard_rows_ + kFinishRows + 4 || fx_ < 0 || fx_ + kYardWidth > n_) return false;
    region_.assign(static_cast<std::size_t>(n_ * m_), 0);
    east_.assign(region_.size(), false);
    north_.assign(region_.size(), false);
    for (int i = yx_; i < yx_ + kYardWidth; ++i)
      for (int j = 0; j < yard_rows_; ++j) region_[ri({i, j})] = kYard;
    for (int i = fx_; i < fx_ + kYardWidth; ++i)
      for (int j = m_ - kFinishRows; j < m_; ++j) region_[ri({i, j})] = kFinish;

    // Bands of room rows.
    std::vector<int> starts{0};
    if (plan_.band > 0) {
      for (int r = yard_rows_ + plan_.band; r < m_; r += plan_.band) starts.push_back(r);
      while (starts.size() > 1 && m_ - starts.back() < kFinishRows + 1) starts.pop_back();
    }
    bands_ = static_cast<int>(starts.size());
    for (int b = 0; b < bands_; ++b) {
      const int end = b + 1 < bands_ ? starts[static_cast<std::size_t>(b) + 1] : m_;
      for (int j = starts[static_cast<std::size_t>(b)]; j < end; ++j)
        for (int i = 0; i < n_; ++i)
          if (region_[ri({i, j})] >= 0) region_[ri({i, j})] = b;
    }

    Room entry{yx_ + 1, yard_rows_};
    if (entry.j >= m_ || region_[ri(entry)] != 0) return false;
    for (int b = 0; b < bands_; ++b) {
      carve_band(b, entry);
      if (b + 1 < bands_) {
        // Leave the band at the far end, from the room of its top row deepest into the band.
        const int top = starts[static_cast<std::size_t>(b) + 1] - 1;
        const std::vector<int> depth = depths(entry);
        const bool go_right = entry.i < n_ / 2;
        int col = go_right ? n_ - 1 : 0;
        for (int i = 0; i < n_; ++i) {
          const bool far = go_right ? 2 * i >= n_ : 2 * i < n_;
          if (far && depth[ri({i, top})] > depth[ri({col, top})]) col = i;
        }
        north_[ri({col, top})] = true;
        entry = {col, top + 1};
      }
    }
    knock_loops();
    yard_passages(yx_, 0, yard_rows_);
    yard_passages(fx_, m_ - kFinishRows, kFinishRows);
    north_[ri({yx_ + 1, yard_rows_ - 1})] = true;                   // out of the start yard
    north_[ri({fx_ + 1, m_ - kFinishRows - 1})] = true;            // into the finish yard
    draw_cells();
    return true;
  }

  std::string text() const {
    std::ostringstream out;
    out << "# Level " << t_.level << " of Hedra Maze, made by hm_maze_gen (tools/maze_gen.cpp).\n"
        << "# Change the generator's plan and run it again rather than editing this file.\n"
        << "level " << t_.level << "\n"
        << "cell " << format_float(plan_.cell) << "\n"
        << "origin " << format_float(fit_.origin_x) << " " << format_float(fit_.origin_z) << "\n"
        << "theme " << theme_name(t_.theme) << "\n"
        << "seed " << plan_.seed << "\n"
        << "wall_height " << format_float(kMazeWallHeight) << "\n"
        << "grid\n";
    for (int row = fit_.rows - 1; row >= 0; --row) {
      out.write(&g_[static_cast<std::size_t>(row * fit_.cols)], fit_.cols);
      out << "\n";
    }
    return out.str();
  }

  // Reads the current cells back as the game would.
  Result<Maze> read_back() const { return parse_maze(text(), "level" + std::to_string(t_.level - 1) + ".txt"); }

  // Sidewalks, pickups, ghosts, hints and decorations around the help path `path`.
  void furnish(const Maze& bare, const HelpPath& path) {
    bare_ = &bare;
    path_ = path;
    on_path_.assign(region_.size(), false);
    path_cell_.assign(g_.size(), false);
    for (const Cell c : path.cells) {
      path_cell_[gi(c)] = true;
      on_path_[ri(room_of(c))] = true;
    }
    sidewalks();
    const int gems = t_.ordinary_gems();
    const int on_path_gems = (gems * 3 + 2) / 5;
    const int blue = t_.level <= 3 ? 2 : t_.level <= 6 ? 3 : 4;
    const int diamonds = t_.level <= 3 ? 1 : t_.level <= 6 ? 2 : 3;
    path_gems(on_path_gems);
    ghost_releases(ghost_plan(t_.level));
    if (t_.level == 1) hints();
    pickups_in_dead_ends(blue, 'B');
    pickups_in_dead_ends(diamonds, 'D');
    const int early = early_side_gems();
    branch_gems(gems - on_path_gems - early);
    decorations();
  }

  int dead_ends() const {
    int count = 0;
    for (int j = 0; j < m_; ++j)
      for (int i = 0; i < n_; ++i)
        if (region_[ri({i, j})] >= 0 && degree({i, j}) == 1) ++count;
    return count;
  }
  int loops_made() const { return loops_; }
  int bands() const { return bands_; }

private:
  std::size_t ri(Room r) const { return static_cast<std::size_t>(r.j * n_ + r.i); }
  std::size_t gi(Cell c) const { return static_cast<std::size_t>(c.row * fit_.cols + c.col); }
  char& at(int col, int row) { return g_[gi({col, row})]; }
  char at(int col, int row) const { return g_[gi({col, row})]; }
  bool inside(Room r) const { return r.i >= 0 && r.j >= 0 && r.i < n_ && r.j < m_; }
  int region(Room r) const { return region_[ri(r)]; }
  // First cell of a room.
  int x0(int i) const { return 1 + pitch_ * i; }
  int z0(int j) const { return 1 + pitch_ * j; }
  Room room_of(Cell c) const {
    return {std::clamp((c.col - 1) / pitch_, 0, n_ - 1), std::clamp((c.row - 1) / pitch_, 0, m_ - 1)};
  }

  bool open(Room a, Room b) const {
    if (b.i == a.i + 1) return east_[ri(a)];
    if (a.i == b.i + 1) return east_[ri(b)];
    if (b.j == a.j + 1) return north_[ri(a)];
    return north_[ri(b)];
  }
  void set_open(Room a, Room b) {
    if (b.i == a.i + 1) east_[ri(a)] = true;
    else if (a.i == b.i + 1) east_[ri(b)] = true;
    else if (b.j == a.j + 1) north_[ri(a)] = true;
    else north_[ri(b)] = true;
  }
  std::vector<Room> neighbours(Room r) const {
    std::vector<Room> out;
    for (const Room d : {Room{0, 1}, Room{1, 0}, Room{-1, 0}, Room{0, -1}}) {
      const Room n{r.i + d.i, r.j + d.j};
      if (inside(n)) out.push_back(n);
    }
    return out;
  }
  int degree(Room r) const {
    int d = 0;
    for (const Room n : neighbours(r)) d += open(r, n);
    return d;
  }

  // Rooms stepped through from `from` to each room along open passages; -1 where none leads.
  std::vector<int> depths(Room from) const {
    std::vector<int> dist(region_.size(), -1);
    std::vector<Room> queue{from};
    dist[ri(from)] = 0;
    for (std::size_t q = 0; q < queue.size(); ++q)
      for (const Room n : neighbours(queue[q]))
        if (dist[ri(n)] < 0 && open(queue[q], n) && region(n) >= 0) {
          dist[ri(n)] = dist[ri(queue[q])] + 1;
          queue.push_back(n);
        }
    return dist;
  }

  // Recursive backtracker over the rooms of band `b`, from `entry`.
  void carve_band(int b, Room entry) {
    std::vector<bool> seen(region_.size(), false);
    std::vector<std::pair<Room, Room>> stack{{entry, Room{0, 0}}};
    seen[ri(entry)] = true;
    while (!stack.empty()) {
      const auto [here, heading] = stack.back();
      std::vector<Room> options;
      for (const Room n : neighbours(here))
        if (region(n) == b && !seen[ri(n)]) options.push_back(n);
      if (options.empty()) {
        stack.pop_back();
        continue;
      }
      Room pick = options[static_cast<std::size_t>(rng_.below(static_cast<int>(options.size())))];
      const Room ahead{here.i + heading.i, here.j + heading.j};
      if ((heading.i != 0 || heading.j != 0) && rng_.unit() < plan_.straight &&
          std::find(options.begin(), options.end(), ahead) != options.end())
        pick = ahead;
      set_open(here, pick);
      seen[ri(pick)] = true;
      stack.push_back({pick, Room{pick.i - here.i, pick.j - here.j}});
    }
  }

  void knock_loops() {
    std::vector<std::pair<Room, Room>> walls;
    for (int j = 0; j < m_; ++j)
      for (int i = 0; i < n_; ++i)
        for (const Room d : {Room{1, 0}, Room{0, 1}}) {
          const Room a{i, j}, b{i + d.i, j + d.j};
          if (inside(b) && region(a) >= 0 && region(a) == region(b) && !open(a, b)) walls.push_back({a, b});
        }
    rng_.shuffle(walls);
    loops_ = std::min(plan_.loops, static_cast<int>(walls.size()));
    for (int k = 0; k < loops_; ++k) set_open(walls[static_cast<std::size_t>(k)].first, walls[static_cast<std::size_t>(k)].second);
  }

  // Opens every wall inside a yard, the pillars between its rooms included.
  void yard_passages(int i0, int j0, int rows) {
    for (int i = i0; i < i0 + kYardWidth; ++i)
      for (int j = j0; j < j0 + rows; ++j) {
        if (i + 1 < i0 + kYardWidth) east_[ri({i, j})] = true;
        if (j + 1 < j0 + rows) north_[ri({i, j})] = true;
      }
    yards_.push_back({i0, j0, rows});
  }

  void draw_cells() {
    g_.assign(static_cast<std::size_t>(fit_.cols * fit_.rows), '#');
    const int lane = plan_.lane;
    for (int j = 0; j < m_; ++j)
      for (int i = 0; i < n_; ++i) {
        for (int dz = 0; dz < lane; ++dz)
          for (int dx = 0; dx < lane; ++dx) at(x0(i) + dx, z0(j) + dz) = '.';
        for (int k = 0; k < lane; ++k) {
          if (east_[ri({i, j})]) at(x0(i) + lane, z0(j) + k) = '.';
          if (north_[ri({i, j})]) at(x0(i) + k, z0(j) + lane) = '.';
        }
      }
    for (const auto& y : yards_)
      for (int i = y.i0; i + 1 < y.i0 + kYardWidth; ++i)
        for (int j = y.j0; j + 1 < y.j0 + y.rows; ++j) at(x0(i) + lane, z0(j) + lane) = '.';
    // Yards are paved.
    for (const auto& y : yards_)
      for (int col = x0(y.i0); col < x0(y.i0 + kYardWidth) - 1; ++col)
        for (int row = z0(y.j0); row < z0(y.j0 + y.rows) - 1; ++row) at(col, row) = '=';

    spawn_ = {x0(yx_ + 1) + (lane - 1) / 2, spawn_row_};
    at(spawn_.col, spawn_.row) = 'P';
    for (int k = 0; k < lane; ++k) {
      at(x0(yx_ + 1) + k, z0(yard_rows_ - 1) + lane) = 'S';
      at(x0(fx_ + 1) + k, z0(m_ - kFinishRows - 1) + lane) = 'E';
    }
  }

  bool plain(Cell c) const { return at(c.col, c.row) == '.' || at(c.col, c.row) == '='; }
  bool plain_off_path(Cell c) const { return plain(c) && !path_cell_[gi(c)]; }
  bool usable_room(Room r) const { return region(r) >= 0 && !on_path_[ri(r)] && !used_[ri(r)]; }

  // The cells of a room, its middle one first.
  std::vector<Cell> room_cells(Room r) const {
    const int mid = (plan_.lane - 1) / 2;
    std::vector<Cell> out{{x0(r.i) + mid, z0(r.j) + mid}};
    for (int dz = 0; dz < plan_.lane; ++dz)
      for (int dx = 0; dx < plan_.lane; ++dx)
        if (dx != mid || dz != mid) out.push_back({x0(r.i) + dx, z0(r.j) + dz});
    return out;
  }

  // Straight stretches of corridor paved as sidewalk, about a tenth of the rooms.
  void sidewalks() {
    int rooms = 0;
    for (int v : region_) rooms += v >= 0;
    int paved = 0;
    const int lane = plan_.lane;
    for (int attempt = 0; attempt < 400 && paved * 10 < rooms; ++attempt) {
      Room r{rng_.below(n_), rng_.below(m_)};
      if (region(r) < 0) continue;
      const Room d = std::array<Room, 4>{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}}[static_cast<std::size_t>(rng_.below(4))];
      std::vector<Room> run{r};
      for (Room n{r.i + d.i, r.j + d.j}; run.size() < 7 && inside(n) && region(n) >= 0 && open(run.back(), n);
           n = {n.i + d.i, n.j + d.j})
        run.push_back(n);
      if (run.size() < 3) continue;
      for (std::size_t k = 0; k < run.size(); ++k) {
        for (const Cell c : room_cells(run[k])) at(c.col, c.row) = '=';
        if (k + 1 == run.size()) break;
        const Room a = run[k], b = run[k + 1];
        const Room lo{std::min(a.i, b.i), std::min(a.j, b.j)};
        for (int q = 0; q < lane; ++q) {
          if (a.i != b.i) at(x0(lo.i) + lane, z0(lo.j) + q) = '=';
          else at(x0(lo.i) + q, z0(lo.j) + lane) = '=';
        }
      }
      paved += static_cast<int>(run.size());
    }
  }

  // The cells of the route from just past the start line to just before the exit.
  std::pair<std::size_t, std::size_t> timed_span() const {
    return {path_.start_line_index + static_cast<std::size_t>(plan_.lane) + 2, path_.cells.size() - 2};
  }

  // A free route cell at or after index k.
  std::optional<std::size_t> free_on_path(std::size_t k, std::size_t end) const {
    for (; k < end; ++k)
      if (plain(path_.cells[k])) return k;
    return std::nullopt;
  }

  // How a level's ghosts meet a runner who follows the help path (see ghost_plan below).
  enum class Meet { Never, Paid, Early };

  // Level 1 teaches the controls: its ghosts are released but never catch a runner on the
  // route. Level 2 has one gentle ghost, met with points to pay, and one that stays away. From
  // level 3 on every ghost comes for the runner; on level 3 the first one comes before the route
  // has given 20 points, so a runner who kept to the route must restart (or fetch gems or a
  // shield from the side passages first).
  static std::vector<Meet> ghost_plan(int level) {
    switch (level) {
      case 1: return {Meet::Never, Meet::Never};
      case 2: return {Meet::Paid, Meet::Never};
      case 3: return {Meet::Early, Meet::Paid, Meet::Paid};
      case 4:
      case 5: return {Meet::Paid, Meet::Paid, Meet::Paid};
      default: return {Meet::Paid, Meet::Paid, Meet::Paid, Meet::Paid};
    }
  }

  // Release triggers on the route, each with its ghost a few rooms away: in a side passage the
  // ghost reaches the route from, or on the route ahead. Every place is tried by running the
  // runner along the route and the ghost after it (ghost_meeting) for the whole range of ghost
  // speeds: a ghost meant to meet the runner must meet it at every speed, one meant to stay
  // away must never catch it. A ghost the runner meets with 20 points or more (Paid) comes
  // after enough route gems for the pay button, counting the 20 points each earlier one cost;
  // one met with fewer (Early) leaves the restart as the only way out.
  void ghost_releases(const std::vector<Meet>& plan) {
    used_.assign(region_.size(), false);
    const auto [a, b] = timed_span();
    const int count = static_cast<int>(plan.size());
    int spent = 0;  // points the earlier encounters cost
    for (int g = 0; g < count; ++g) {
      const Meet meet = plan[static_cast<std::size_t>(g)];
      std::size_t from = a + (b - a) * static_cast<std::size_t>(g + 1) / static_cast<std::size_t>(count + 1);
      if (meet == Meet::Early) from = std::max(gem_index(1) + 4, triggers_.empty() ? a : trigger_index_.back() + 1);
      if (!triggers_.empty()) from = std::max(from, trigger_index_.back() + 8);
      const std::size_t to = a + (b - a) * static_cast<std::size_t>(g + 2) / static_cast<std::size_t>(count + 1);
      bool placed = false;
      for (std::size_t k = from; k < std::min(to, b) && !placed; ++k) {
        const Cell trigger = path_.cells[k];
        if (!plain(trigger) || trigger_would_steal_a_ghost(trigger)) continue;
        if (meet == Meet::Paid && points_before(k) - spent < 20) continue;
        // Meetings must happen before the next trigger's place, so one ghost hunts at a time.
        const std::size_t until = std::min({to, b, k + kMeetingWithinCells});
        std::optional<GhostPlace> place = find_ghost_place(k, meet, until, spent);
        if (!place) continue;
        at(trigger.col, trigger.row) = 'R';
        at(place->cell.col, place->cell.row) = 'G';
        used_[ri(room_of(place->cell))] = true;
        triggers_.push_back(trigger);
        trigger_index_.push_back(k);
        ghosts_.push_back(place->cell);
        if (meet == Meet::Paid) spent += 20;
        // After an early one the runner has paid whatever it fetched to get past it.
        if (meet == Meet::Early) {
          spent = points_before(place->last_meeting);
          early_trigger_ = k;
        }
        placed = true;
      }
      if (!placed) fail("no place for ghost " + std::to_string(g + 1) + " along the route");
    }
  }

  struct GhostPlace {
    Cell cell;
    std::size_t last_meeting = 0;
  };

  std::optional<GhostPlace> find_ghost_place(std::size_t k, Meet meet, std::size_t until, int spent) {
    const Cell trigger = path_.cells[k];
    const std::vector<int> dist = depths(room_of(trigger));
    std::vector<Room> side, along;
    for (int q = 0; q < n_ * m_; ++q) {
      const Room r{q % n_, q / n_};
      const int d = dist[ri(r)];
      if (region(r) < 0 || used_[ri(r)]) continue;
      if (meet == Meet::Never ? d < 3 || d > 12 : d < 1 || d > 6) continue;
      if (!on_path_[ri(r)]) side.push_back(r);
      else if (meet != Meet::Never && d >= 2) along.push_back(r);
    }
    rng_.shuffle(side);
    rng_.shuffle(along);
    side.insert(side.end(), along.begin(), along.end());
    for (const Room r : side) {
      for (const Cell c : room_cells(r)) {
        if (!plain(c) || !nearest_trigger_is(c, trigger)) continue;
        if (meet == Meet::Never) {
          if (ghost_never_meets(*bare_, path_, k, c, kRunSpeed)) return GhostPlace{c, 0};
          break;
        }
        if (!can_reach_the_route_first(k, c, until)) break;
        const auto span = ghost_meeting_span(*bare_, path_, k, c, kRunSpeed, until);
        if (!span || span->first < k + kGhostLeadCells) break;  // out of the way, or upon the runner at once
        const int points_early = points_before(span->first) - spent;
        const int points_late = points_before(span->last) - spent;
        if (meet == Meet::Paid && points_early < 20) break;
        if (meet == Meet::Early && points_late >= 20) break;
        return GhostPlace{c, span->last};
      }
    }
    return std::nullopt;
  }

  // A quick test before the full chase: some route cell between the trigger and `until` is no
  // farther from the ghost than the slowest ghost walks while the runner gets there.
  bool can_reach_the_route_first(std::size_t k, Cell ghost, std::size_t until) const {
    const std::vector<int> steps = walking_steps(*bare_, ghost);
    for (std::size_t j = k; j <= until && j < path_.cells.size(); ++j) {
      const int s = steps[bare_->index(path_.cells[j])];
      if (s >= 0 && static_cast<float>(s) <= static_cast<float>(j - k) * kSlowestGhost / kRunSpeed + 1) return true;
    }
    return false;
  }

  // Points the runner has counted on reaching route index k: gems count once the runner has left
  // them, a few cells behind.
  int points_before(std::size_t k) const {
    int points = 0;
    for (std::size_t i = 0; i + kGemCountedCells < k && i < path_.cells.size(); ++i)
      if (at(path_.cells[i].col, path_.cells[i].row) == 'o') points += 5;
    return points;
  }
  // Route index of the route's gem number n (from 0).
  std::size_t gem_index(int n) const {
    int seen = 0;
    for (std::size_t i = 0; i < path_.cells.size(); ++i)
      if (at(path_.cells[i].col, path_.cells[i].row) == 'o' && seen++ == n) return i;
    return path_.cells.size();
  }

  // A trigger at `c` must not be as near to a ghost already placed as that ghost's own trigger.
  bool trigger_would_steal_a_ghost(Cell c) const {
    const auto d2 = [](Cell p, Cell q) { return (p.col - q.col) * (p.col - q.col) + (p.row - q.row) * (p.row - q.row); };
    for (std::size_t i = 0; i < ghosts_.size(); ++i)
      if (d2(c, ghosts_[i]) <= d2(triggers_[i], ghosts_[i])) return true;
    return false;
  }

  bool nearest_trigger_is(Cell c, Cell own) const {
    const auto d2 = [&](Cell t) { return (t.col - c.col) * (t.col - c.col) + (t.row - c.row) * (t.row - c.row); };
    for (const Cell t : triggers_)
      if (!(t == own) && d2(t) <= d2(own)) return false;
    return true;
  }

  void path_gems(int count) {
    const auto [a, b] = timed_span();
    for (int k = 0; k < count; ++k) {
      const std::size_t want = a + (b - a) * static_cast<std::size_t>(2 * k + 1) / static_cast<std::size_t>(2 * count);
      const auto at_k = free_on_path(want, b);
      if (!at_k) fail("the route is too short for its gems");
      const Cell c = path_.cells[*at_k];
      at(c.col, c.row) = 'o';
    }
  }

  // First-run hints: three along the yard ahead of the spawn, then one before each of the first
  // three turns after the start line.
  void hints() {
    int number = 1;
    for (float ahead : {3.0f, 8.0f, 13.0f}) {
      const int row = spawn_.row + static_cast<int>(std::lround(ahead / plan_.cell));
      if (at(spawn_.col, row) != '=' && at(spawn_.col, row) != '.') fail("no room for a hint in the yard");
      at(spawn_.col, row) = static_cast<char>('0' + number++);
    }
    const std::size_t first = path_.start_line_index + static_cast<std::size_t>(plan_.lane);
    for (std::size_t k = first + 2; k + 1 < path_.cells.size() && number <= 6; ++k) {
      const Cell p = path_.cells[k - 1], c = path_.cells[k], n = path_.cells[k + 1];
      const bool turn = (c.col - p.col) != (n.col - c.col) || (c.row - p.row) != (n.row - c.row);
      if (!turn) continue;
      for (std::size_t back = k - 2; back > first; --back) {
        if (plain(path_.cells[back])) {
          const Cell h = path_.cells[back];
          at(h.col, h.row) = static_cast<char>('0' + number++);
          break;
        }
      }
      k += 4;  // the next hint at a later turn
    }
    if (number <= 6) fail("the route has too few turns for the hints");
  }

  // Rooms at the end of a side passage, a short way off the route.
  std::vector<Room> dead_ends_near_route(int max_distance) {
    std::vector<int> dist(region_.size(), -1);
    std::vector<Room> queue;
    for (int j = 0; j < m_; ++j)
      for (int i = 0; i < n_; ++i)
        if (on_path_[ri({i, j})]) {
          dist[ri({i, j})] = 0;
          queue.push_back({i, j});
        }
    for (std::size_t q = 0; q < queue.size(); ++q)
      for (const Room n : neighbours(queue[q]))
        if (dist[ri(n)] < 0 && open(queue[q], n) && region(n) >= 0) {
          dist[ri(n)] = dist[ri(queue[q])] + 1;
          queue.push_back(n);
        }
    std::vector<Room> out;
    for (const Room r : queue)
      if (dist[ri(r)] >= 1 && dist[ri(r)] <= max_distance && degree(r) == 1 && usable_room(r)) out.push_back(r);
    rng_.shuffle(out);
    return out;
  }

  // The cell of a dead-end room farthest from its way in, nearest the room's middle line.
  Cell back_of(Room r) const {
    Room way{};
    for (const Room n : neighbours(r))
      if (open(r, n)) way = {n.i - r.i, n.j - r.j};
    const int lane = plan_.lane, mid = (lane - 1) / 2;
    if (way.i == 1) return {x0(r.i), z0(r.j) + mid};
    if (way.i == -1) return {x0(r.i) + lane - 1, z0(r.j) + mid};
    if (way.j == 1) return {x0(r.i) + mid, z0(r.j)};
    return {x0(r.i) + mid, z0(r.j) + lane - 1};
  }

  void pickups_in_dead_ends(int count, char what) {
    auto rooms = dead_ends_near_route(8);
    int placed = 0;
    for (const Room r : rooms) {
      if (placed == count) break;
      const Cell c = back_of(r);
      if (!plain_off_path(c)) continue;
      at(c.col, c.row) = what;
      used_[ri(r)] = true;
      ++placed;
    }
    if (placed < count) fail(std::string("too few dead ends for the ") + (what == 'B' ? "blue gems" : "diamonds"));
  }

  // Before a ghost that comes before the route has given 20 points (Meet::Early) a few side rooms
  // close to the route hold gems, so a runner who looks around first meets it with the points
  // to pay (and the bot, after a restart, fetches them). Returns the gems placed.
  int early_side_gems() {
    if (early_trigger_ == 0) return 0;
    constexpr int kWanted = 4;
    constexpr int kMaxDepth = 3;
    std::vector<int> depth(region_.size(), -1);
    std::vector<Room> queue;
    for (std::size_t k = path_.start_line_index; k + 4 < early_trigger_; ++k) {
      const Room r = room_of(path_.cells[k]);
      if (depth[ri(r)] < 0) {
        depth[ri(r)] = 0;
        queue.push_back(r);
      }
    }
    std::vector<Room> found;
    for (std::size_t q = 0; q < queue.size(); ++q)
      for (const Room n : neighbours(queue[q]))
        if (depth[ri(n)] < 0 && open(queue[q], n) && region(n) >= 0 && !on_path_[ri(n)] && depth[ri(queue[q])] < kMaxDepth) {
          depth[ri(n)] = depth[ri(queue[q])] + 1;
          queue.push_back(n);
          if (usable_room(n)) found.push_back(n);
        }
    int placed = 0;
    for (const Room r : found) {
      if (placed == kWanted) break;
      const Cell c = room_cells(r).front();
      if (!plain_off_path(c)) continue;
      at(c.col, c.row) = 'o';
      used_[ri(r)] = true;
      ++placed;
    }
    if (placed < 2) fail("too few side rooms near the route before the early ghost");
    return placed;
  }

  // The rest of the gems reward exploring: dead ends first, then any side room.
  void branch_gems(int count) {
    std::vector<Room> ends, others;
    for (int j = 0; j < m_; ++j)
      for (int i = 0; i < n_; ++i)
        if (usable_room({i, j})) (degree({i, j}) == 1 ? ends : others).push_back({i, j});
    rng_.shuffle(ends);
    rng_.shuffle(others);
    ends.insert(ends.end(), others.begin(), others.end());
    int placed = 0;
    for (const Room r : ends) {
      if (placed == count) break;
      const Cell c = room_cells(r).front();
      if (!plain_off_path(c)) continue;
      at(c.col, c.row) = 'o';
      used_[ri(r)] = true;
      ++placed;
    }
    if (placed < count) fail("too few side rooms for the gems");
  }

  void decorations() {
    char solid = 'T', other_solid = 'T';
    switch (t_.theme) {
      case Theme::Hedge: solid = other_solid = 'T'; break;
      case Theme::Desert: solid = '^', other_solid = 'T'; break;
      case Theme::Rainy: solid = '!', other_solid = 'T'; break;
      case Theme::Circle: solid = '!', other_solid = '^'; break;
      case Theme::Volcano: solid = other_solid = '^'; break;
      case Theme::Ice: solid = 'T', other_solid = '^'; break;
      case Theme::Night: solid = '!', other_solid = 'T'; break;
      case Theme::Crystal: solid = other_solid = '^'; break;
    }
    const int lane = plan_.lane;
    // Lamps along both sides of the start yard, clear of the spawn's corridor.
    const int left = x0(yx_), right = x0(yx_ + kYardWidth) - 2;
    for (int row = z0(0) + 1; row < z0(yard_rows_) - 2; row += std::max(2, static_cast<int>(std::lround(4.0f / plan_.cell)))) {
      for (const int col : {left, right})
        if (at(col, row) == '=') at(col, row) = '!';
    }
    // The far corners of the finish yard.
    const int top = z0(m_) - 2;
    if (at(x0(fx_), top) == '=') at(x0(fx_), top) = solid;
    if (at(x0(fx_ + kYardWidth) - 2, top) == '=') at(x0(fx_ + kYardWidth) - 2, top) = solid;
    // Solid ones in a third of the remaining dead ends (only where a room is wider than one cell,
    // so the rest of the room stays open), loose flowers here and there off the route.
    if (lane >= 2) {
      int k = 0;
      for (const Room r : dead_ends_near_route(1000)) {
        if (k++ % 3 != 0) continue;
        const Cell back = back_of(r);
        const Cell corner{back.col == x0(r.i) + (lane - 1) / 2 ? x0(r.i) : back.col,
                          back.row == z0(r.j) + (lane - 1) / 2 ? z0(r.j) : back.row};
        if (plain_off_path(corner)) at(corner.col, corner.row) = (k / 3) % 2 ? solid : other_solid;
      }
    }
    for (int row = 1; row < fit_.rows - 1; ++row)
      for (int col = 1; col < fit_.cols - 1; ++col)
        if (at(col, row) == '.' && !path_cell_[gi({col, row})] && region(room_of({col, row})) >= 0 && rng_.unit() < 0.02)
          at(col, row) = '*';
  }

  [[noreturn]] void fail(const std::string& why) const {
    std::cerr << "hm_maze_gen: level " << t_.level << ": " << why << "\n";
    std::exit(1);
  }

  struct Yard {
    int i0, j0, rows;
  };

  Plan plan_;
  LevelTargets t_;
  Fit fit_;
  int fx_;
  Rng rng_;
  int pitch_ = 3, n_ = 0, m_ = 0, yx_ = 0, spawn_row_ = 1, yard_rows_ = 2, bands_ = 1, loops_ = 0;
  std::vector<int> region_;
  std::vector<bool> east_, north_, on_path_, used_, path_cell_;
  std::vector<Yard> yards_;
  std::vector<char> g_;
  Cell spawn_;
  HelpPath path_;
  const Maze* bare_ = nullptr;  // the carved maze before furnishing: what the ghosts walk through
  std::vector<Cell> triggers_, ghosts_;
  std::vector<std::size_t> trigger_index_;  // of each trigger on the route
  std::size_t early_trigger_ = 0;           // route index of a Meet::Early ghost's trigger, if any
};

// Each ghost as a runner on the route meets it: its trigger's place on the route, and where (if
// anywhere) the ghost meets the runner over the range of ghost speeds, with the points the route
// has given by then.
struct GhostFigures {
  Cell trigger, ghost;
  std::size_t trigger_index = 0;
  std::optional<MeetingSpan> meeting;
  int route_points_first = 0, route_points_last = 0;
};

std::vector<GhostFigures> ghost_figures(const Maze& maze, const HelpPath& path) {
  std::vector<GhostFigures> out;
  const auto route_points = [&](std::size_t k) {
    int points = 0;
    for (std::size_t i = 0; i + kGemCountedCells < k && i < path.cells.size(); ++i) points += maze.tile(path.cells[i]) == Tile::Gem ? 5 : 0;
    return points;
  };
  for (std::size_t k = 0; k < path.cells.size(); ++k) {
    for (const auto& g : maze.ghosts) {
      if (!(g.trigger.cell == path.cells[k])) continue;
      GhostFigures f{g.trigger.cell, g.ghost.cell, k, ghost_meeting_span(maze, path, k, g.ghost.cell, kRunSpeed), 0, 0};
      if (f.meeting) {
        f.route_points_first = route_points(f.meeting->first);
        f.route_points_last = route_points(f.meeting->last);
      }
      out.push_back(f);
    }
  }
  return out;
}

struct Figures {
  float full_share = 0;   // help path at kRunSpeed over the three-star time
  float timed_share = 0;  // the same for the timed stretch (start line to exit)
  float length = 0, timed = 0;
  int dead_ends = 0, loops = 0, bands = 0, finish_col = 0;
};

bool fits(const Figures& f) { return f.full_share <= kHelpPathMaxShare && f.timed_share >= kHelpPathMinShare; }
// Distance from the middle of the window, the measure of a good calibration.
float miss(const Figures& f) {
  const float mid = (kHelpPathMinShare + kHelpPathMaxShare) / 2;
  return std::max(std::abs(f.full_share - mid), std::abs(f.timed_share - mid));
}

struct Made {
  std::string text;
  Figures figures;
};

// Carves the level for every place of the finish yard and keeps the one whose route is nearest
// the middle of the calibration window. Empty when no layout fits the grid.
std::optional<std::pair<LevelMaker, Figures>> best_layout(const Plan& plan, const LevelTargets& t) {
  const auto fit = fit_grid(t, plan.lane, plan.cell);
  if (!fit) return std::nullopt;
  std::optional<std::pair<LevelMaker, Figures>> best;
  for (int fx = 0; fx + kYardWidth <= fit->n; ++fx) {
    LevelMaker maker(plan, t, *fit, fx);
    if (!maker.carve()) continue;
    auto maze = maker.read_back();
    if (!maze) continue;
    auto path = find_help_path(*maze);
    if (!path) continue;
    Figures f;
    f.length = path->length;
    f.timed = path->timed_length;
    f.full_share = path->length / kRunSpeed / t.three_star_seconds;
    f.timed_share = path->timed_length / kRunSpeed / t.three_star_seconds;
    f.dead_ends = maker.dead_ends();
    f.loops = maker.loops_made();
    f.bands = maker.bands();
    f.finish_col = fx;
    if (!best || miss(f) < miss(best->second)) best.emplace(std::move(maker), f);
  }
  return best;
}

[[noreturn]] void die(const std::string& why) {
  std::cerr << "hm_maze_gen: " << why << "\n";
  std::exit(1);
}

// Everything the game expects of a committed maze, checked on the file as the game reads it.
void check_level(const Maze& maze, const LevelTargets& t, const HelpPath& path, const Figures& f) {
  const auto need = [&](bool ok, const std::string& what) {
    if (!ok) die("level " + std::to_string(t.level) + ": " + what);
  };
  need(maze.level == t.level && maze.theme == t.theme, "header does not match the level");
  need(std::abs(maze.min_x() - t.maze_x_min()) <= maze.cell && std::abs(maze.max_x() - t.maze_x_max()) <= maze.cell &&
           std::abs(maze.min_z() - t.maze_z_min()) <= maze.cell && std::abs(maze.max_z() - t.maze_z_max()) <= maze.cell,
       "the grid does not fill the maze rectangle");
  need(static_cast<int>(maze.gems.size()) == t.ordinary_gems(), "wrong number of gems");
  need(maze.blue_gems.size() >= 2 && maze.blue_gems.size() <= 4, "2 to 4 blue gems wanted");
  need(maze.diamonds.size() >= 1 && maze.diamonds.size() <= 3, "1 to 3 diamonds wanted");
  need(maze.ghosts.size() >= 2 && maze.ghosts.size() <= 4, "2 to 4 ghost releases wanted");
  need(t.level == 1 ? maze.hints.size() == 6 : maze.hints.empty(), "hint spots belong to level 1 only");
  need(fits(f), "help path " + std::to_string(f.length) + " outside the calibration window");

  // Everything must be reachable before the exit ends the level.
  Maze closed = maze;
  for (const auto& e : closed.exit.cells) closed.tiles[closed.index(e.cell)] = Tile::Wall;
  const auto steps = walking_steps(closed, maze.spawn.cell);
  const auto reachable = [&](const Placed& p) { return steps[maze.index(p.cell)] >= 0; };
  for (const auto* list : {&maze.gems, &maze.blue_gems, &maze.diamonds})
    for (const auto& p : *list) need(reachable(p), "a pickup cannot be reached");
  for (const auto& g : maze.ghosts) need(reachable(g.trigger) && reachable(g.ghost), "a ghost cannot be reached");

  if (t.joystick_start_z > 0) {
    const hm::Vec3 s = maze.spawn.position;
    for (float dz = 0; dz <= t.joystick_start_z; dz += maze.cell * 0.5f)
      need(maze.walkable(maze.cell_at(s + hm::Vec3(0, 0, dz))), "the joystick start corridor is blocked");
    need(maze.walkable(maze.cell_at(s + hm::Vec3(0, 0, t.joystick_start_z))), "the joystick start is blocked");
    const float line_near = maze.start_line.centre.z - maze.start_line.size.z / 2;
    need(line_near >= s.z + t.joystick_start_z + kStartLineMargin, "the start line is too near the joystick start");
  }
  // The ghosts as placed: every trigger on the route; from level 3 on, at least one ghost meets
  // the runner there; on level 3 the first comes before the route has given 20 points.
  const auto ghosts = ghost_figures(maze, path);
  need(ghosts.size() == maze.ghosts.size(), "a ghost release trigger lies off the help path");
  const auto met = std::count_if(ghosts.begin(), ghosts.end(), [](const GhostFigures& g) { return g.meeting.has_value(); });
  need(t.level < 3 || met >= 1, "no ghost meets the runner on the route");
  if (t.level == 3) need(ghosts.front().meeting && ghosts.front().route_points_last < 20, "the first ghost comes too late");
}

Made make_level(const Plan& plan) {
  const LevelTargets& t = level_targets(plan.level);
  auto layout = best_layout(plan, t);
  if (!layout) die("level " + std::to_string(plan.level) + ": the plan does not fit the map rectangle");
  auto& [maker, figures] = *layout;
  if (!fits(figures))
    die("level " + std::to_string(plan.level) + ": help path takes " + std::to_string(figures.full_share) +
        " of the three-star time (timed stretch " + std::to_string(figures.timed_share) + "), outside " +
        std::to_string(kHelpPathMinShare) + " to " + std::to_string(kHelpPathMaxShare));
  const auto bare = maker.read_back();
  const auto path = find_help_path(*bare);
  maker.furnish(*bare, *path);
  const std::string text = maker.text();
  const auto maze = maker.read_back();
  if (!maze) die(maze.error().to_string());
  const auto final_path = find_help_path(*maze);
  if (!final_path) die(final_path.error().to_string());
  if (final_path->length != path->length) die("level " + std::to_string(plan.level) + ": furnishing changed the route");
  check_level(*maze, t, *final_path, figures);
  return {text, figures};
}

void print_figures(const Plan& plan, const Made& made) {
  const LevelTargets& t = level_targets(plan.level);
  const auto maze = parse_maze(made.text, "");
  const Figures& f = made.figures;
  std::printf(
      "level %d: grid %dx%d cells of %.3f (corridor %.2f), %d bands, %d loops, %d dead ends; help path %.1f "
      "(%.1f s, %.2f of T3 %.0f s), timed %.1f (%.1f s, %.2f)\n",
      plan.level, maze->columns, maze->rows, static_cast<double>(maze->cell),
      static_cast<double>(maze->cell * static_cast<float>(plan.lane)), f.bands, f.loops, f.dead_ends,
      static_cast<double>(f.length), static_cast<double>(f.length / kRunSpeed), static_cast<double>(f.full_share),
      static_cast<double>(t.three_star_seconds), static_cast<double>(f.timed), static_cast<double>(f.timed / kRunSpeed),
      static_cast<double>(f.timed_share));
  const auto path = find_help_path(*maze);
  for (const auto& g : ghost_figures(*maze, *path)) {
    std::printf("  ghost: trigger at line %d column %d (route cell %zu of %zu), ghost at line %d column %d: ",
                maze->line_of(g.trigger), maze->column_of(g.trigger), g.trigger_index, path->cells.size(),
                maze->line_of(g.ghost), maze->column_of(g.ghost));
    if (g.meeting)
      std::printf("meets the runner %zu to %zu cells on, the route having given %d to %d points\n",
                  g.meeting->first - g.trigger_index, g.meeting->last - g.trigger_index, g.route_points_first,
                  g.route_points_last);
    else
      std::printf("never meets a runner on the route\n");
  }
}

// Tries layouts and seeds for a level and prints the ones that fit, best first.
void search(int level, int seeds, int step, int only_lane, float margin, float only_cell) {
  LevelTargets t = level_targets(level);
  if (margin >= 0) t.maze_margin = margin;
  struct Hit {
    Plan plan;
    Figures f;
  };
  std::vector<Hit> hits;
  Hit longest{};
  for (int lane : {2, 3, 4}) {
    if (only_lane != 0 && lane != only_lane) continue;
    for (int c1000 = (2500 + lane - 1) / lane; c1000 * lane <= 4000; c1000 += step) {
      const float cell = static_cast<float>(c1000) / 1000.0f;
      if (only_cell > 0 && std::abs(cell - only_cell) > 0.0005f) continue;
      if (!fit_grid(t, lane, cell)) continue;
      for (int band : {0, 6, 5, 4, 3, 2})
        for (int loops : {4, 6, 8})
          for (float straight : {0.3f, 0.6f})
            for (int s = 1; s <= seeds; ++s) {
              const Plan plan{level, static_cast<std::uint64_t>(s), lane, cell, band, loops, straight};
              const auto layout = best_layout(plan, t);
              if (layout && layout->second.timed_share > longest.f.timed_share) longest = {plan, layout->second};
              if (layout && fits(layout->second) && layout->second.dead_ends >= 8) hits.push_back({plan, layout->second});
            }
    }
    std::printf("lane %d: %zu hits so far; longest timed stretch %.3f of T3 (lane %d, cell %.3f, band %d)\n", lane,
                hits.size(), static_cast<double>(longest.f.timed_share), longest.plan.lane,
                static_cast<double>(longest.plan.cell), longest.plan.band);
  }
  // Well inside the window first, then whole mazes before bands and wide bands before narrow.
  const auto rank = [](const Hit& h) {
    const int band = h.plan.band == 0 ? 100 : h.plan.band;
    return std::make_tuple(miss(h.f) > 0.06f, -band, miss(h.f));
  };
  std::sort(hits.begin(), hits.end(), [&](const Hit& a, const Hit& b) { return rank(a) < rank(b); });
  for (std::size_t k = 0; k < hits.size() && k < 12; ++k) {
    const auto& h = hits[k];
    std::printf("{%d, %llu, %d, %.3ff, %d, %d, %.1ff}  full %.3f timed %.3f dead ends %d finish %d\n", level,
                static_cast<unsigned long long>(h.plan.seed), h.plan.lane, static_cast<double>(h.plan.cell), h.plan.band,
                h.plan.loops, static_cast<double>(h.plan.straight), static_cast<double>(h.f.full_share),
                static_cast<double>(h.f.timed_share), h.f.dead_ends, h.f.finish_col);
  }
}

// The whole file, or nothing when it cannot be read.
std::optional<std::string> read_file(const std::filesystem::path& p) {
  std::error_code ec;
  if (std::filesystem::is_directory(p, ec)) return std::nullopt;
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return text;
}

// Writes `text` to `file`; false, with the file and the reason on stderr, when any step fails
// (the folder cannot be made, the file cannot be opened, the disk is full when it is closed).
bool write_file(const std::filesystem::path& file, const std::string& text) {
  const auto fail = [&](const std::string& why) {
    std::cerr << "hm_maze_gen: cannot write " << file.string() << ": " << why << "\n";
    return false;
  };
  std::error_code ec;
  if (file.has_parent_path() && !std::filesystem::create_directories(file.parent_path(), ec) && ec)
    return fail("cannot make the folder " + file.parent_path().string() + " (" + ec.message() + ")");
  errno = 0;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return fail(errno ? std::strerror(errno) : "cannot open it");
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  if (out.fail()) return fail(errno ? std::strerror(errno) : "write error");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"hm_maze_gen: makes the eight maze files of the game from one plan each."};
  std::string out_dir, check_dir;
  int only = 0, search_level = 0, seeds = 10, step = 10, lane = 0;
  float margin = -1, only_cell = 0;
  bool report = false;
  auto* out_opt = cli.add_option("--out", out_dir, "Write level0.txt ... level7.txt into DIR")->type_name("DIR");
  auto* check_opt = cli.add_option("--check", check_dir, "Fail unless the files in DIR are exactly what the plans make")
                        ->type_name("DIR");
  cli.add_option("--level", only, "Only level index N")->check(CLI::Range(1, 8));
  auto* report_opt = cli.add_flag("--report", report, "Print the figures of each level");
  auto* search_opt = cli.add_option("--search", search_level, "Try plans for level index N and list those that fit")
                         ->check(CLI::Range(1, 8));
  cli.add_option("--seeds", seeds, "With --search: seeds tried per layout")->check(CLI::Range(1, 1000000));
  cli.add_option("--step", step, "With --search: step between cell sizes, in thousandths")->check(CLI::Range(1, 1000));
  cli.add_option("--lane", lane, "With --search: only this corridor width in cells")->check(CLI::IsMember({2, 3, 4}));
  cli.add_option("--margin", margin, "With --search: maze margin beyond the map rectangle")->check(CLI::Range(0.0f, 100.0f));
  cli.add_option("--cell", only_cell, "With --search: only this cell size")->check(CLI::Range(0.1f, 10.0f));
  search_opt->excludes(out_opt)->excludes(check_opt)->excludes(report_opt);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = cli.exit(e);
    return code == 0 ? 0 : 2;
  }
  if (search_level != 0) {
    search(search_level, seeds, step, lane, margin, only_cell);
    return 0;
  }
  std::optional<std::filesystem::path> out, check;
  if (out_opt->count() > 0) out = out_dir;
  if (check_opt->count() > 0) check = check_dir;
  if (!out && !check && !report) {
    std::cerr << "hm_maze_gen: say --out DIR, --check DIR or --report\n";
    return 2;
  }

  int stale = 0, unwritten = 0;
  for (const Plan& plan : kPlans) {
    if (only != 0 && plan.level != only) continue;
    const Made made = make_level(plan);
    const std::string name = "level" + std::to_string(plan.level - 1) + ".txt";
    if (report) print_figures(plan, made);
    if (out && !write_file(*out / name, made.text)) ++unwritten;
    if (check) {
      const auto committed = read_file(*check / name);
      if (!committed) {
        std::cerr << "hm_maze_gen: " << (*check / name).string() << " cannot be read\n";
        ++stale;
      } else if (*committed != made.text) {
        std::cerr << "hm_maze_gen: " << (*check / name).string() << " differs from what the generator makes\n";
        ++stale;
      }
    }
  }
  return stale == 0 && unwritten == 0 ? 0 : 1;
}
