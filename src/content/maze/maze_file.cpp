/*
 * Turns the text of a level file into a Maze, or into a MazeError that names the place at fault.
 * load_maze reads the file and parse_maze hands the text to a Reader, whose stages run in a fixed
 * order: header, grid, far extent, border, placements, floors. Later stages rely on what earlier
 * ones stored in the same Maze, and the first failure ends the parse, so a caller gets a whole
 * maze or a single error. The remaining functions convert between cells and world positions, and
 * give tiles and themes their characters and names.
 */
#include "content/maze/maze_file.hpp"
#include "platform/core/data_dir.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

namespace content::maze {

namespace {

struct TileSpec {
  Tile tile;
  char ch;
};

// Read in both directions: tile_of searches by character and tile_char by tile, so a repeated
// entry would make one of them ambiguous. Hints are absent because nine digits share Tile::Hint.
constexpr std::array<TileSpec, 15> kLegend{{
    {Tile::Wall, '#'},     {Tile::Grass, '.'},   {Tile::Sidewalk, '='},     {Tile::Spawn, 'P'},
    {Tile::StartLine, 'S'}, {Tile::Exit, 'E'},   {Tile::Gem, 'o'},          {Tile::BlueGem, 'B'},
    {Tile::Diamond, 'D'},  {Tile::GhostRelease, 'R'}, {Tile::Ghost, 'G'},  {Tile::Tree, 'T'},
    {Tile::Rock, '^'},     {Tile::Lamp, '!'},    {Tile::Flowers, '*'},
}};

// Names are matched exactly, case included. value_hint lists them in this order in its message.
constexpr std::array<std::pair<Theme, std::string_view>, kThemeCount> kThemes{{
    {Theme::Hedge, "hedge"},
    {Theme::Desert, "desert"},
    {Theme::Rainy, "rainy"},
    {Theme::Circle, "circle"},
    {Theme::Volcano, "volcano"},
    {Theme::Ice, "ice"},
    {Theme::Night, "night"},
    {Theme::Crystal, "crystal"},
}};

std::optional<Tile> tile_of(char ch) {
  // The tile keeps no digit, so placements reads the number back from the text with char_at. '0'
  // is not a cell.
  if (ch >= '1' && ch <= '9') return Tile::Hint;
  for (const auto& entry : kLegend)
    if (entry.ch == ch) return entry.tile;
  return std::nullopt;
}

// A character as it should appear inside quotes in a message.
std::string quoted(char ch) {
  // std::isprint is undefined for a negative char, which a byte above 127 can be, hence the
  // unsigned copy.
  const auto byte = static_cast<unsigned char>(ch);
  if (ch == '\t') return "'\\t'";
  if (std::isprint(byte)) return std::string("'") + ch + "'";
  // The escaped form is six characters, so it fits with its terminator.
  char buf[8];
  std::snprintf(buf, sizeof buf, "'\\x%02x'", byte);
  return buf;
}

std::string where(int line, int column) {
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

struct Token {
  std::string_view text;
  int column = 0;  // 1-based
};

// A number for a message: as short as it reads ("0.1", "100", "20010.5").
std::string number(float value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(value));
  return buf;
}

// Splits at spaces and tabs and keeps each token's place for error messages: "  cell 1.5" gives
// "cell" at column 3 and "1.5" at column 8. The tokens are views into `line` and must not outlive
// its text.
std::vector<Token> split(std::string_view line) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    // Trailing blanks end here, so they never make an empty token.
    if (i == line.size()) break;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    tokens.push_back({line.substr(start, i - start), static_cast<int>(start) + 1});
  }
  return tokens;
}

std::optional<float> to_float(std::string_view text) {
  float value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole token must be used up, so "1.5x" fails. std::from_chars also accepts "inf" and
  // "nan", which the finite test turns away before they reach a range check.
  if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Overflow and leftover characters both give nothing. For an unsigned Int a minus sign is not
// accepted either, so "-1" fails instead of wrapping round.
template <class Int>
std::optional<Int> to_int(std::string_view text) {
  Int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The lines of a text, without their line ends ("\n" or "\r\n").
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  // The bound includes the text's size, so a text ending in a line end yields one more, empty
  // line, which is dropped after the loop. "a\n" gives one line, while "a\n\n" gives "a" and an
  // empty one.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == text.size()) break;
    start = end + 1;
  }
  if (!lines.empty() && lines.back().empty()) lines.pop_back();  // the final line end
  return lines;
}

// Parses one text into m_, stage by stage. A stage returns nothing on success and the error
// otherwise. lines_ only views the text, which must outlive the Reader, and run() moves the maze
// out, so a Reader serves for one run.
class Reader {
public:
  Reader(std::string_view text, std::string source) : lines_(lines_of(text)) { m_.source = std::move(source); }

  Result<Maze> run() {
    if (auto e = header()) return *e;
    if (auto e = grid()) return *e;
    if (auto e = extent()) return *e;
    // From here on the stages look cells up by position, which needs the full rectangle of tiles
    // that grid() has stored.
    if (auto e = border()) return *e;
    if (auto e = placements()) return *e;
    floors();
    return std::move(m_);
  }

private:
  MazeError fail(int line, int column, std::string message) const {
    return MazeError{m_.source, line, column, std::move(message)};
  }

  // --- header ---------------------------------------------------------------------------------

  std::optional<MazeError> header() {
    // A `line` of 0 means the key has not been given yet. Otherwise it is kept for the message
    // about a duplicate.
    struct Seen {
      const char* key;
      int line = 0;
    };
    std::array<Seen, 6> seen{{{"level"}, {"cell"}, {"origin"}, {"theme"}, {"seed"}, {"wall_height"}}};
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const int line_no = static_cast<int>(i) + 1;
      const std::string_view line = lines_[i];
      const auto tokens = split(line);
      // '#' opens a comment only at the start of a header line. After a value it counts as one
      // value too many, and below the 'grid' line it is a wall.
      if (tokens.empty() || tokens[0].text.front() == '#') continue;
      const Token& key = tokens[0];
      // Just past the end of the line, where a missing value would go: column 6 for a bare
      // "level".
      const int end_column = static_cast<int>(line.size()) + 1;
      if (key.text == "grid") {
        if (tokens.size() > 1) return fail(line_no, tokens[1].column, "'grid' takes no value");
        // The required keys are checked in the order of `seen`, so that order decides which
        // missing one is reported. Without 'seed' or 'wall_height' the Maze keeps its own
        // defaults.
        for (const auto& s : seen) {
          const std::string_view k = s.key;
          if (s.line == 0 && k != "seed" && k != "wall_height")
            return fail(line_no, 1, "the header lacks '" + std::string(k) + "'");
        }
        m_.grid_line = line_no + 1;
        return std::nullopt;
      }
      auto slot = std::find_if(seen.begin(), seen.end(), [&](const Seen& s) { return key.text == s.key; });
      if (slot == seen.end())
        return fail(line_no, key.column, "unknown header key '" + std::string(key.text) + "'");
      if (slot->line != 0)
        return fail(line_no, key.column,
                    "'" + std::string(key.text) + "' given twice (first on line " + std::to_string(slot->line) + ")");
      slot->line = line_no;

      // header_value reads tokens[1], and tokens[2] for 'origin', without checking, so both counts
      // have to be settled before it is called.
      const std::size_t wanted = key.text == "origin" ? 2 : 1;
      if (tokens.size() > wanted + 1)
        return fail(line_no, tokens[wanted + 1].column,
                    "'" + std::string(key.text) + "' takes " + (wanted == 2 ? "two values" : "one value"));
      if (tokens.size() < wanted + 1)
        return fail(line_no, end_column, "'" + std::string(key.text) + "' needs " + value_hint(key.text));
      if (auto e = header_value(key.text, tokens, line_no)) return e;
    }
    return fail(0, 0, "no 'grid' line: the header must end with a line that says 'grid'");
  }

  // Shared by the messages for a missing and for a bad value, so both describe the same range. The
  // last return serves 'wall_height', the one key not tested for.
  static std::string value_hint(std::string_view key) {
    if (key == "level") return "a level index from 1 to 8";
    if (key == "cell") return "a cell size from " + number(kMinCell) + " to " + number(kMaxCell);
    if (key == "origin") return "two numbers: X Z, each from " + number(-kMaxCoordinate) + " to " + number(kMaxCoordinate);
    if (key == "theme") {
      std::string names = "one of ";
      for (const auto& [theme, name] : kThemes) names += std::string(name) + (theme == kThemes.back().first ? "" : ", ");
      return names;
    }
    if (key == "seed") return "a whole number of 0 or more";
    return "a height from " + number(kMinWallHeight) + " to " + number(kMaxWallHeight);
  }

  // Stores one value in m_ after checking its range. `key` is already known to be one of the six,
  // which lets the last branch take 'seed' untested.
  std::optional<MazeError> header_value(std::string_view key, const std::vector<Token>& tokens, int line_no) {
    const Token& v = tokens[1];
    const auto bad = [&](const Token& t) {
      return fail(line_no, t.column,
                  "bad value '" + std::string(t.text) + "' for '" + std::string(key) + "': expected " + value_hint(key));
    };
    if (key == "level") {
      const auto level = to_int<int>(v.text);
      if (!level || *level < 1 || *level > 8) return bad(v);
      m_.level = *level;
    } else if (key == "cell" || key == "wall_height") {
      const bool is_cell = key == "cell";
      const auto size = to_float(v.text);
      const float lo = is_cell ? kMinCell : kMinWallHeight, hi = is_cell ? kMaxCell : kMaxWallHeight;
      if (!size || *size < lo || *size > hi) return bad(v);
      (is_cell ? m_.cell : m_.wall_height) = *size;
    } else if (key == "origin") {
      // The absolute value makes the range symmetric. Z is parsed only after X passes, so the
      // message points at the first bad one of the two.
      const auto coordinate = [](std::string_view text) {
        const auto value = to_float(text);
        return value && std::abs(*value) <= kMaxCoordinate ? value : std::nullopt;
      };
      const auto x = coordinate(v.text);
      if (!x) return bad(v);
      const auto z = coordinate(tokens[2].text);
      if (!z) return bad(tokens[2]);
      m_.origin_x = *x;
      m_.origin_z = *z;
    } else if (key == "theme") {
      const auto it = std::find_if(kThemes.begin(), kThemes.end(), [&](const auto& t) { return t.second == v.text; });
      if (it == kThemes.end()) return bad(v);
      m_.theme = it->first;
    } else {  // seed
      const auto seed = to_int<std::uint64_t>(v.text);
      if (!seed) return bad(v);
      m_.seed = *seed;
    }
    return std::nullopt;
  }

  // --- grid -----------------------------------------------------------------------------------

  std::optional<MazeError> grid() {
    const std::size_t first = static_cast<std::size_t>(m_.grid_line - 1);
    std::size_t last = lines_.size();  // one past the last grid line; trailing blank lines end the file
    while (last > first && lines_[last - 1].empty()) --last;
    // Reported at the 'grid' line itself, since there may be no line after it.
    if (last == first) return fail(m_.grid_line - 1, 0, "the grid has no rows");

    // The first row sets the width that the others are held to.
    const std::size_t width = lines_[first].size();
    m_.columns = static_cast<int>(width);
    m_.rows = static_cast<int>(last - first);
    m_.tiles.assign(width * (last - first), Tile::Wall);
    for (std::size_t i = first; i < last; ++i) {
      const int line_no = static_cast<int>(i) + 1;
      const std::string_view line = lines_[i];
      if (line.empty()) return fail(line_no, 0, "empty line inside the grid");
      // The text is drawn with +z at the top, so rows count upwards from the last line: of five
      // lines the first becomes row 4 and the last row 0.
      const int row = m_.rows - 1 - static_cast<int>(i - first);
      // Stopping at `width` keeps a row that is too long from writing outside its own row before
      // its length is reported.
      for (std::size_t c = 0; c < line.size() && c < width; ++c) {
        const auto tile = tile_of(line[c]);
        if (!tile) return fail(line_no, static_cast<int>(c) + 1, "unknown cell " + quoted(line[c]));
        m_.tiles[m_.index({static_cast<int>(c), row})] = *tile;
      }
      // Points at the first cell missing or in excess: with a width of 10, a row of 8 is reported
      // at column 9 and one of 12 at column 11.
      if (line.size() != width)
        return fail(line_no, static_cast<int>(std::min(line.size(), width)) + 1,
                    "row is " + std::to_string(line.size()) + " cells wide, the first row " + std::to_string(width));
    }
    // 3 by 3 is the smallest grid with a cell inside its border.
    if (m_.columns < 3 || m_.rows < 3) return fail(m_.grid_line, 0, "the grid needs at least 3 rows and 3 columns");
    return std::nullopt;
  }

  // The far corner of the grid must lie inside the same bounds as its origin. Reported at the
  // first grid line, as the grid's size is what carries it out.
  std::optional<MazeError> extent() const {
    // Only the far corner needs a test, because the origin passed its own and the grid grows from
    // it towards +x and +z. Doubles keep float rounding from deciding a case close to the limit.
    const double far_x = static_cast<double>(m_.origin_x) + static_cast<double>(m_.columns) * static_cast<double>(m_.cell);
    const double far_z = static_cast<double>(m_.origin_z) + static_cast<double>(m_.rows) * static_cast<double>(m_.cell);
    const double limit = static_cast<double>(kMaxCoordinate);
    if (far_x > limit || far_z > limit)
      return fail(m_.grid_line, 1,
                  "the grid of " + std::to_string(m_.columns) + " x " + std::to_string(m_.rows) + " cells of " +
                      number(m_.cell) + " reaches x = " + number(static_cast<float>(far_x)) + ", z = " +
                      number(static_cast<float>(far_z)) + ", beyond the limit of " + number(kMaxCoordinate));
    return std::nullopt;
  }

  // Cells in the order they are written: top line first, left to right.
  template <class F>
  std::optional<MazeError> each_in_reading_order(F&& f) const {
    // Stops at the first error `f` returns, so of several faults the topmost is reported, and the
    // leftmost within a line.
    for (int row = m_.rows - 1; row >= 0; --row)
      for (int col = 0; col < m_.columns; ++col)
        if (auto e = f(Cell{col, row})) return e;
    return std::nullopt;
  }

  // Recovers the character behind a tile, for messages and hint numbers. It needs the equal row
  // widths that grid() enforces.
  char char_at(Cell c) const {
    return lines_[static_cast<std::size_t>(m_.line_of(c) - 1)][static_cast<std::size_t>(c.col)];
  }

  std::optional<MazeError> border() const {
    return each_in_reading_order([&](Cell c) -> std::optional<MazeError> {
      const bool edge = c.col == 0 || c.row == 0 || c.col == m_.columns - 1 || c.row == m_.rows - 1;
      if (edge && m_.tile(c) != Tile::Wall)
        return m_.error_at(c, "the border of the grid must be wall '#', found " + quoted(char_at(c)));
      return std::nullopt;
    });
  }

  // --- placements -----------------------------------------------------------------------------

  Placed placed(Cell c) const { return {c, m_.centre(c)}; }
  std::string at(Cell c) const { return where(m_.line_of(c), m_.column_of(c)); }

  // Collects the marked cells in one pass, then checks what can be judged only with all of them
  // known: that a spawn exists, that start line and exit are single runs, and that ghosts and
  // triggers pair up.
  std::optional<MazeError> placements() {
    std::optional<Cell> spawn;
    std::vector<Cell> start, exit, triggers, ghosts;
    // Indexed by the digit itself, so slot 0 stays empty.
    std::array<std::optional<Cell>, 10> hints{};
    auto e = each_in_reading_order([&](Cell c) -> std::optional<MazeError> {
      switch (m_.tile(c)) {
        case Tile::Spawn:
          if (spawn) return m_.error_at(c, "a second spawn 'P'; the first is at " + at(*spawn));
          spawn = c;
          break;
        case Tile::StartLine: start.push_back(c); break;
        case Tile::Exit: exit.push_back(c); break;
        case Tile::Gem: m_.gems.push_back(placed(c)); break;
        case Tile::BlueGem: m_.blue_gems.push_back(placed(c)); break;
        case Tile::Diamond: m_.diamonds.push_back(placed(c)); break;
        case Tile::GhostRelease: triggers.push_back(c); break;
        case Tile::Ghost: ghosts.push_back(c); break;
        case Tile::Hint: {
          const int number = char_at(c) - '0';
          auto& slot = hints[static_cast<std::size_t>(number)];
          if (slot) return m_.error_at(c, "hint " + std::to_string(number) + " appears twice; the first is at " + at(*slot));
          slot = c;
          break;
        }
        case Tile::Tree:
        case Tile::Rock:
        case Tile::Lamp:
        case Tile::Flowers: m_.decorations.push_back({m_.tile(c), placed(c)}); break;
        case Tile::Wall:
        case Tile::Grass:
        case Tile::Sidewalk: break;
      }
      return std::nullopt;
    });
    if (e) return e;

    if (!spawn) return fail(0, 0, "no spawn 'P' in the grid");
    m_.spawn = placed(*spawn);
    if (auto s = segment(start, "start line 'S'", m_.start_line)) return s;
    if (auto s = segment(exit, "exit 'E'", m_.exit)) return s;
    // Hints are stored by rising number, wherever they stand in the grid. Gaps in the numbering
    // are allowed.
    for (int n = 1; n <= 9; ++n)
      if (const auto& h = hints[static_cast<std::size_t>(n)]) m_.hints.push_back({n, placed(*h)});
    return pair_ghosts(triggers, ghosts);
  }

  // `cells` (in reading order) must be one straight unbroken run, horizontal or vertical.
  std::optional<MazeError> segment(const std::vector<Cell>& cells, const std::string& what, Segment& out) const {
    if (cells.empty()) return fail(0, 0, "no " + what + " in the grid");
    const Cell a = cells.front();
    // Collects cells of the same tile from `a` in one direction. As `a` comes first in reading
    // order, a valid run can only lead right or down from it.
    const auto run = [&](int dc, int dr) {
      std::vector<Cell> r;
      Cell c = a;
      while (m_.contains(c) && m_.tile(c) == m_.tile(a)) {
        r.push_back(c);
        c = {c.col + dc, c.row + dr};
      }
      return r;
    };
    std::vector<Cell> across = run(1, 0);
    std::vector<Cell> down = run(0, -1);  // the first cell in reading order is the top of a column
    // The longer direction wins, and a single cell counts as across. Any listed cell outside the
    // chosen run is an error, which rejects bends, gaps and second rows alike.
    std::vector<Cell> chosen = across.size() >= down.size() ? across : down;
    for (const Cell c : cells)
      if (std::find(chosen.begin(), chosen.end(), c) == chosen.end())
        return m_.error_at(c, what + " cells must form one straight unbroken run; this one is apart from the run at " + at(a));
    // A vertical run was gathered from the top down, with falling rows. Sorting makes the first
    // cell the low end, so the size below cannot come out negative.
    std::sort(chosen.begin(), chosen.end(),
              [](Cell l, Cell r) { return l.col != r.col ? l.col < r.col : l.row < r.row; });
    hm::Vec3 lo = m_.centre(chosen.front()), hi = m_.centre(chosen.back());
    for (const Cell c : chosen) out.cells.push_back(placed(c));
    out.centre = (lo + hi) * 0.5f;
    // The centres span one cell less than the run covers, so a cell is added. Three cells of size
    // 2 with centres at x = 7, 9 and 11 give a width of 4 + 2 = 6 and a depth of 2.
    out.size = hm::Vec3(hi.x - lo.x + m_.cell, 0, hi.z - lo.z + m_.cell);
    return std::nullopt;
  }

  // Each ghost belongs to its nearest release trigger; every trigger must own exactly one ghost.
  std::optional<MazeError> pair_ghosts(const std::vector<Cell>& triggers, const std::vector<Cell>& ghosts) {
    // The squared straight-line distance in whole cells, walls ignored. Integers make the tie test
    // below exact.
    const auto dist2 = [](Cell a, Cell b) {
      const long dc = a.col - b.col, dr = a.row - b.row;
      return dc * dc + dr * dr;
    };
    std::vector<std::optional<Cell>> owned(triggers.size());
    for (const Cell g : ghosts) {
      if (triggers.empty()) return m_.error_at(g, "ghost 'G' without any release trigger 'R' in the maze");
      std::size_t best = 0;
      // Tells whether another trigger is as near as `best`. A strictly nearer one clears it, so a
      // tie between two farther triggers does not matter: distances 9, 9, 4 end without a tie.
      bool tie = false;
      for (std::size_t t = 1; t < triggers.size(); ++t) {
        const long d = dist2(g, triggers[t]), b = dist2(g, triggers[best]);
        if (d < b) {
          best = t;
          tie = false;
        } else if (d == b) {
          tie = true;
        }
      }
      if (tie) return m_.error_at(g, "ghost 'G' is as near to two release triggers; move it closer to its own");
      if (owned[best])
        return m_.error_at(g, "a second ghost for the release trigger at " + at(triggers[best]) + " (its ghost is at " +
                                  at(*owned[best]) + "); each trigger releases one ghost");
      owned[best] = g;
    }
    // Walking the triggers rather than the ghosts finds those left without one, and stores the
    // pairs in the triggers' reading order.
    for (std::size_t t = 0; t < triggers.size(); ++t) {
      if (!owned[t]) return m_.error_at(triggers[t], "release trigger 'R' has no ghost 'G' nearer to it than to another trigger");
      m_.ghosts.push_back({placed(triggers[t]), placed(*owned[t])});
    }
    return std::nullopt;
  }

  // Plain floor cells are what they say. Anything else standing on the floor takes the kind most
  // of its plain neighbours have, so a gem in a sidewalk corridor lies on sidewalk; grass wins ties.
  void floors() {
    m_.floors.assign(m_.tiles.size(), Floor::None);
    for (int row = 0; row < m_.rows; ++row) {
      for (int col = 0; col < m_.columns; ++col) {
        const Cell c{col, row};
        const Tile t = m_.tile(c);
        Floor f = Floor::Grass;
        if (t == Tile::Wall) {
          f = Floor::None;
        } else if (t == Tile::Sidewalk) {
          f = Floor::Sidewalk;
        } else if (t != Tile::Grass) {
          // Counts come from the tiles, not from floors already filled in, so the result does not
          // depend on the order of the cells. A gem with sidewalk on two sides and walls on the
          // others gets 2 against 0 and lies on sidewalk; one of each leaves grass.
          int grass = 0, sidewalk = 0;
          for (const Cell n : {Cell{col + 1, row}, Cell{col - 1, row}, Cell{col, row + 1}, Cell{col, row - 1}}) {
            if (!m_.contains(n)) continue;
            grass += m_.tile(n) == Tile::Grass;
            sidewalk += m_.tile(n) == Tile::Sidewalk;
          }
          if (sidewalk > grass) f = Floor::Sidewalk;
        }
        m_.floors[m_.index(c)] = f;
      }
    }
  }

  // Views into the text given to the constructor.
  std::vector<std::string_view> lines_;
  Maze m_;
};

}  // namespace

// Gives "file:12:5: message", or "file: message" when the line is 0. A column is written only
// after a line.
std::string MazeError::to_string() const {
  std::string s = file;
  if (line > 0) {
    s += ":" + std::to_string(line);
    if (column > 0) s += ":" + std::to_string(column);
  }
  return s + ": " + message;
}

// The view points at a string literal, so it stays valid. A value outside the table falls back to
// "hedge".
std::string_view theme_name(Theme theme) {
  for (const auto& [t, name] : kThemes)
    if (t == theme) return name;
  return "hedge";
}

// The inverse of tile_of except for hints, whose number the tile does not hold: each of them comes
// back as '1'.
char tile_char(Tile tile) {
  if (tile == Tile::Hint) return '1';
  for (const auto& entry : kLegend)
    if (entry.tile == tile) return entry.ch;
  return '#';
}

// Flowers are stored as a decoration like trees, rocks and lamps, but do not block.
bool blocks(Tile tile) {
  return tile == Tile::Wall || tile == Tile::Tree || tile == Tile::Rock || tile == Tile::Lamp;
}

// The half cell moves from the cell's low corner to its middle: with origin -10 and cell size 2,
// column 3 is centred at x = -10 + 3.5 * 2 = -3.
hm::Vec3 Maze::centre(Cell c) const {
  return {origin_x + (static_cast<float>(c.col) + 0.5f) * cell, 0.0f, origin_z + (static_cast<float>(c.row) + 0.5f) * cell};
}

// Rounds down rather than towards zero, so a point just below the origin lands in cell -1 and not
// in cell 0. The result can lie outside the grid.
Cell Maze::cell_at(const hm::Vec3& world) const {
  return {static_cast<int>(std::floor((world.x - origin_x) / cell)), static_cast<int>(std::floor((world.z - origin_z) / cell))};
}

MazeError Maze::error_at(Cell c, std::string message) const {
  return MazeError{source, line_of(c), column_of(c), std::move(message)};
}

// The Reader lives only within this expression, so its views into `text` do not outlast the call.
Result<Maze> parse_maze(std::string_view text, std::string source) { return Reader(text, std::move(source)).run(); }

Result<Maze> load_maze(const std::filesystem::path& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  // Tested before opening, because on some platforms a folder opens as a stream and fails only
  // when read.
  if (std::filesystem::is_directory(status)) return MazeError{path.string(), 0, 0, "is a folder, not a maze file"};
  // Cleared so that an error left by an earlier call is not blamed on this file. Streams need not
  // set errno, so the reason is added only when there is one.
  errno = 0;
  // Binary mode leaves the line ends as they are in the file; lines_of accepts both kinds.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    const int open_error = errno;
    if (!std::filesystem::exists(status)) return MazeError{path.string(), 0, 0, "no such file"};
    std::string why = "cannot be read";
    if (open_error != 0) why += std::string(" (") + std::strerror(open_error) + ")";
    return MazeError{path.string(), 0, 0, why};
  }
  // The stream library reports some read faults (a folder, a device gone) by throwing.
  std::string text;
  try {
    // These iterators read the stream's buffer directly, so an exception thrown there is not
    // caught by the stream and arrives here.
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::exception& e) {
    return MazeError{path.string(), 0, 0, std::string("read error: ") + e.what()};
  }
  if (in.bad()) return MazeError{path.string(), 0, 0, "read error"};
  return parse_maze(text, path.string());
}

// Levels count from 1 but file names from 0: level 1 is levels/level0.txt.
std::filesystem::path level_file(int level_index) {
  return hm::data_dir() / "levels" / ("level" + std::to_string(level_index - 1) + ".txt");
}

}  // namespace content::maze
