/*
 * Checks a parser that turns a text maze, a short header followed by a grid of characters, into
 * cells, world positions and placed things, or into an error naming file, line and column. Most
 * tests start from one valid fixture string and swap single lines of it with replace_line, so a
 * result or an error can be traced to the one line that changed. Good text goes through parse_ok,
 * which hands back the Maze; broken text runs through a table of cases that compares the position
 * and the start of the message. A last group writes mazes into a temporary folder to check loading
 * by path, then come the accepted limits and the naming of level files.
 */
#include "content/maze/maze_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "prefs/temp_dir.hpp"

namespace {

using namespace content::maze;

// Line numbers of the fixture: the header takes lines 1-8, the grid lines 9-18, so the cell in
// row r is on line 18 - r and column c in column c + 1.
const char* const kFixture =
    "# a small maze with one of everything\n"  // 1
    "\n"                                        // 2
    "level 2\n"                                 // 3
    "cell 2\n"                                  // 4
    "origin -10 4\n"                            // 5
    "theme desert\n"                            // 6
    "seed 77\n"                                 // 7
    "grid\n"                                    // 8
    "###########\n"                             // 9   row 9
    "#E.o#1.B..#\n"                             // 10  row 8
    "#E#.#.###.#\n"                             // 11  row 7
    "#.#.o.#D..#\n"                             // 12  row 6
    "#.#=o=#.#2#\n"                             // 13  row 5
    "#..R..G.*.#\n"                             // 14  row 4
    "####SSS####\n"                             // 15  row 3
    "#T..P..^!.#\n"                             // 16  row 2
    "#.........#\n"                             // 17  row 1
    "###########\n"                             // 18  row 0
    "\n";

// Lines are counted from 1, as in the parser's errors, and a number past the end changes nothing.
// Each line is written back with a newline, so text without a final one gains it. Swapping a line
// for an empty string keeps a blank line in its place, so the lines after it keep their numbers.
std::string replace_line(std::string text, int line, const std::string& with) {
  std::istringstream in(text);
  std::string out, l;
  for (int n = 1; std::getline(in, l); ++n) out += (n == line ? with : l) + "\n";
  return out;
}

// The failure is recorded with ADD_FAILURE because gtest's ASSERT macros return without a value
// and cannot be used in a function that returns a Maze. After a failed parse, value() then throws,
// which ends the test before it can look at a maze that does not exist.
Maze parse_ok(const std::string& text) {
  auto r = parse_maze(text, "fixture.txt");
  if (!r) ADD_FAILURE() << r.error().to_string();
  return std::move(r).value();
}

// A point on the ground: y is fixed at 0, so comparing it with a placed position also checks that
// the position has no height.
hm::Vec3 v(float x, float z) { return {x, 0, z}; }

// Keeps the order of the list and drops the positions, so a comparison with a list of cells also
// checks the order of the parse result.
std::vector<Cell> cells_of(const std::vector<Placed>& list) {
  std::vector<Cell> out;
  for (const auto& p : list) out.push_back(p.cell);
  return out;
}

// The numbers are small whole values that a float holds exactly, so plain equality is enough and
// no tolerance is needed.
TEST(MazeFile, ReadsTheHeader) {
  const Maze m = parse_ok(kFixture);
  EXPECT_EQ(m.source, "fixture.txt");
  EXPECT_EQ(m.level, 2);
  EXPECT_EQ(m.cell, 2.0f);
  EXPECT_EQ(m.origin_x, -10.0f);
  EXPECT_EQ(m.origin_z, 4.0f);
  EXPECT_EQ(m.theme, Theme::Desert);
  EXPECT_EQ(m.seed, 77u);
  EXPECT_EQ(m.wall_height, kWallHeight) << "left out, the wall height is the default";
  EXPECT_EQ(m.columns, 11);
  EXPECT_EQ(m.rows, 10);
  EXPECT_EQ(m.grid_line, 9);
  // The bounds are the outer edges of the border cells, not their centres: 11 columns of 2 from x
  // = -10 end at 12, and 10 rows of 2 from z = 4 end at 24.
  EXPECT_EQ(m.min_x(), -10.0f);
  EXPECT_EQ(m.max_x(), 12.0f);
  EXPECT_EQ(m.min_z(), 4.0f);
  EXPECT_EQ(m.max_z(), 24.0f);
}

TEST(MazeFile, TheLastGridLineIsTheNearRowAndColumnsRunAlongX) {
  const Maze m = parse_ok(kFixture);
  EXPECT_EQ(m.spawn.cell, (Cell{4, 2}));
  EXPECT_EQ(m.spawn.position, v(-1, 9));  // x = -10 + 4.5 * 2, z = 4 + 2.5 * 2
  EXPECT_EQ(m.tile({0, 0}), Tile::Wall);
  EXPECT_EQ(m.tile({1, 2}), Tile::Tree) << "line 16 is row 2";
  EXPECT_EQ(m.tile({1, 8}), Tile::Exit) << "line 10 is row 8";
  EXPECT_EQ(m.line_of({4, 2}), 16);
  EXPECT_EQ(m.column_of({4, 2}), 5);
  // The point lies (-1.2 + 10) / 2 = 4.4 cells along x and (9.9 - 4) / 2 = 2.95 along z. Both
  // round down, so a point just short of the next row still belongs to row 2.
  EXPECT_EQ(m.cell_at(v(-1.2f, 9.9f)), (Cell{4, 2}));
  // Here the offsets are -0.25 and -0.5 cells. Rounding toward zero would put the point in the
  // border cell (0, 0); rounding down keeps it outside the grid.
  EXPECT_EQ(m.cell_at(v(-10.5f, 3.0f)), (Cell{-1, -1})) << "points outside map to cells outside";
}

TEST(MazeFile, ListsEverythingPlacedInReadingOrder) {
  const Maze m = parse_ok(kFixture);
  EXPECT_EQ(cells_of(m.gems), (std::vector<Cell>{{3, 8}, {4, 6}, {4, 5}}));
  EXPECT_EQ(m.gems[0].position, v(-3, 21));
  EXPECT_EQ(cells_of(m.blue_gems), (std::vector<Cell>{{7, 8}}));
  EXPECT_EQ(cells_of(m.diamonds), (std::vector<Cell>{{7, 6}}));

  // The sizes are asserted before the elements are read, so a missing entry ends the test instead
  // of indexing past the end of the list.
  ASSERT_EQ(m.ghosts.size(), 1u);
  EXPECT_EQ(m.ghosts[0].trigger.cell, (Cell{3, 4}));
  EXPECT_EQ(m.ghosts[0].ghost.cell, (Cell{6, 4}));

  ASSERT_EQ(m.hints.size(), 2u);
  EXPECT_EQ(m.hints[0].number, 1);
  EXPECT_EQ(m.hints[0].spot.cell, (Cell{5, 8}));
  EXPECT_EQ(m.hints[1].number, 2);
  EXPECT_EQ(m.hints[1].spot.cell, (Cell{9, 5}));

  ASSERT_EQ(m.decorations.size(), 4u);
  const std::vector<Tile> kinds{m.decorations[0].kind, m.decorations[1].kind, m.decorations[2].kind,
                                m.decorations[3].kind};
  EXPECT_EQ(kinds, (std::vector<Tile>{Tile::Flowers, Tile::Tree, Tile::Rock, Tile::Lamp}));
  EXPECT_FALSE(m.decorations[0].solid());
  EXPECT_TRUE(m.decorations[1].solid());
  EXPECT_TRUE(m.decorations[3].solid());
}

// A segment's cells are listed from the low coordinate to the high one, whichever way the text
// runs. The exit is read as row 8 and then row 7, yet is listed with row 7 first.
TEST(MazeFile, StartLineAndExitAreSegmentsWithTheBoxTheyCover) {
  const Maze m = parse_ok(kFixture);
  EXPECT_EQ(cells_of(m.start_line.cells), (std::vector<Cell>{{4, 3}, {5, 3}, {6, 3}}));
  // Columns 4 to 6 span 4 to 7 cell widths, so the middle is x = -10 + 5.5 * 2 = 1, and row 3 has
  // its middle at z = 4 + 3.5 * 2 = 11.
  EXPECT_EQ(m.start_line.centre, v(1, 11));
  EXPECT_EQ(m.start_line.size, v(6, 2)) << "three cells across x, one deep";

  EXPECT_EQ(cells_of(m.exit.cells), (std::vector<Cell>{{1, 7}, {1, 8}})) << "a run along z, near end first";
  // Rows 7 and 8 span 7 to 9 cell depths, which puts the centre on the edge between the two cells:
  // z = 4 + 8 * 2 = 20.
  EXPECT_EQ(m.exit.centre, v(-7, 20));
  EXPECT_EQ(m.exit.size, v(2, 4));
}

// Cells outside the grid count as blocked, so a caller may ask about a neighbour of a border cell
// without checking the range first.
TEST(MazeFile, WallsAndSolidDecorationsBlockTheRest) {
  const Maze m = parse_ok(kFixture);
  EXPECT_FALSE(m.walkable({0, 5}));   // wall
  EXPECT_FALSE(m.walkable({1, 2}));   // tree
  EXPECT_FALSE(m.walkable({7, 2}));   // rock
  EXPECT_FALSE(m.walkable({8, 2}));   // lamp
  EXPECT_TRUE(m.walkable({8, 4}));    // flowers
  EXPECT_TRUE(m.walkable({4, 3}));    // start line
  EXPECT_TRUE(m.walkable({6, 4}));    // hidden ghost
  EXPECT_FALSE(m.walkable({11, 4}));  // outside the grid
}

// A cell that holds a thing has no floor character of its own, so its floor is taken from its
// neighbours. Neighbours that are walls or hold things themselves have no say.
TEST(MazeFile, ThingsLieOnTheFloorMostOfTheirPlainNeighboursHave) {
  const Maze m = parse_ok(kFixture);
  EXPECT_EQ(m.floor({3, 5}), Floor::Sidewalk);
  // The cells left and right of the gem are '=' and the one below is '.', while the one above is
  // another gem and is not counted: sidewalk wins by two to one.
  EXPECT_EQ(m.floor({4, 5}), Floor::Sidewalk) << "gem between two sidewalk cells and one grass cell";
  EXPECT_EQ(m.floor({4, 6}), Floor::Grass) << "gem among grass";
  EXPECT_EQ(m.floor({0, 0}), Floor::None) << "walls have no floor";
  EXPECT_EQ(m.floor({1, 2}), Floor::Grass) << "a tree stands on the floor too";
}

// A carriage return left on a line would count as a twelfth cell or as an unknown one, so it has
// to be dropped before the row is measured.
TEST(MazeFile, WindowsLineEndsReadTheSame) {
  std::string crlf;
  for (const char* p = kFixture; *p; ++p) {
    if (*p == '\n') crlf += '\r';
    crlf += *p;
  }
  const Maze a = parse_ok(kFixture), b = parse_ok(crlf);
  EXPECT_EQ(a.tiles, b.tiles);
  EXPECT_EQ(a.columns, b.columns);
  EXPECT_EQ(a.spawn.position, b.spawn.position);
}

// Every theme's name reads back as that theme, and names it in return.
TEST(MazeFile, EveryThemeIsReadByItsName) {
  // Going through the whole enum makes a newly added theme fail here until it has a name that the
  // parser accepts as well.
  for (int i = 0; i < kThemeCount; ++i) {
    const Theme theme = static_cast<Theme>(i);
    const std::string name(theme_name(theme));
    ASSERT_FALSE(name.empty()) << "theme " << i << " has no name";
    EXPECT_EQ(parse_ok(replace_line(kFixture, 6, "theme " + name)).theme, theme) << name;
  }
}

TEST(MazeFile, OptionalHeaderKeysOverrideTheirDefaults) {
  const Maze m = parse_ok(replace_line(kFixture, 7, "wall_height 6.5"));
  EXPECT_EQ(m.wall_height, 6.5f);
  EXPECT_EQ(m.seed, 0u) << "without a seed the maze counts as made by hand";
}

// One row of the table: how to break the fixture, and the error that must follow. The name becomes
// part of the gtest test name, so it must be unique and made of letters and digits.
struct BrokenCase {
  const char* name;
  int line_to_replace;  // 0: use `text` as the whole file
  const char* text;
  // Where the error must point, both counted from 1. A column of 0 means the whole line is at
  // fault, and a line of 0 the whole file.
  int line, column;
  const char* message;  // the start of the expected message
};

class BrokenMaze : public ::testing::TestWithParam<BrokenCase> {};

// Just the start of the message is compared, as many characters as the case gives, so a case may
// leave out the list of allowed values where another case already covers it. The position must
// match exactly.
TEST_P(BrokenMaze, NamesTheFileLineAndColumn) {
  const BrokenCase& c = GetParam();
  const std::string text = c.line_to_replace ? replace_line(kFixture, c.line_to_replace, c.text) : std::string(c.text);
  const auto r = parse_maze(text, "data/levels/level1.txt");
  ASSERT_FALSE(r.ok());
  const MazeError& e = r.error();
  EXPECT_EQ(e.file, "data/levels/level1.txt");
  EXPECT_EQ(e.line, c.line);
  EXPECT_EQ(e.column, c.column);
  EXPECT_EQ(e.message.substr(0, std::string(c.message).size()), c.message) << e.to_string();
}

// gtest finds this overload through the argument's namespace and prints the case's name in its
// output, where it would otherwise dump the bytes of the struct.
void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Table, BrokenMaze,
    ::testing::Values(
        // The grid.
        BrokenCase{"UnknownCell", 14, "#..R..Q.*.#", 14, 7, "unknown cell 'Q'"},
        BrokenCase{"TabIsNoCell", 17, "#...\t.....#", 17, 5, "unknown cell '\\t'"},
        BrokenCase{"ShortRow", 12, "#.#.o.#D.#", 12, 11, "row is 10 cells wide, the first row 11"},
        BrokenCase{"LongRow", 12, "#.#.o.#D..##", 12, 12, "row is 12 cells wide, the first row 11"},
        BrokenCase{"BlankLineInsideTheGrid", 13, "", 13, 0, "empty line inside the grid"},
        BrokenCase{"OpenBorder", 17, "..........#", 17, 1, "the border of the grid must be wall '#', found '.'"},
        BrokenCase{"TwoSpawns", 17, "#......P..#", 17, 8, "a second spawn 'P'; the first is at line 16, column 5"},
        BrokenCase{"NoSpawn", 16, "#T.....^!.#", 0, 0, "no spawn 'P' in the grid"},
        BrokenCase{"NoExit", 0,
                   "level 1\ncell 1\norigin 0 0\ntheme hedge\ngrid\n#####\n#...#\n#SSS#\n#.P.#\n#####\n", 0, 0,
                   "no exit 'E' in the grid"},
        BrokenCase{"BrokenStartLine", 15, "###S.S#####", 15, 6,
                   "start line 'S' cells must form one straight unbroken run"},
        BrokenCase{"BentExit", 10, "#EEo#1.B..#", 11, 2, "exit 'E' cells must form one straight unbroken run"},
        BrokenCase{"HintTwice", 17, "#.1.......#", 17, 3, "hint 1 appears twice; the first is at line 10, column 6"},
        BrokenCase{"SecondGhostForOneTrigger", 17, "#........G#", 17, 10, "a second ghost for the release trigger at line 14, column 4"},
        BrokenCase{"TriggerWithoutGhost", 14, "#..R....*.#", 14, 4, "release trigger 'R' has no ghost"},
        BrokenCase{"GhostWithoutTrigger", 14, "#.....G.*.#", 14, 7, "ghost 'G' without any release trigger"},
        BrokenCase{"GhostHalfwayBetweenTriggers", 14, "#.R.G.R.*.#", 14, 5, "ghost 'G' is as near to two release triggers"},
        // The header.
        BrokenCase{"NegativeCell", 4, "cell -1", 4, 6, "bad value '-1' for 'cell': expected a cell size from 0.1 to 100"},
        BrokenCase{"CellNotANumber", 4, "cell big", 4, 6, "bad value 'big' for 'cell'"},
        BrokenCase{"CellWithTrailingText", 4, "cell 2m", 4, 6, "bad value '2m' for 'cell'"},
        BrokenCase{"OriginMissingZ", 5, "origin 1", 5, 9, "'origin' needs two numbers: X Z"},
        BrokenCase{"OriginBadZ", 5, "origin 1 north", 5, 10, "bad value 'north' for 'origin'"},
        BrokenCase{"OriginThreeNumbers", 5, "origin 1 2 3", 5, 12, "'origin' takes two values"},
        BrokenCase{"UnknownTheme", 6, "theme jungle", 6, 7,
                   "bad value 'jungle' for 'theme': expected one of hedge, desert, rainy, circle, volcano, ice, night, crystal"},
        BrokenCase{"ThemeNamesAreLowerCase", 6, "theme Ice", 6, 7, "bad value 'Ice' for 'theme'"},
        BrokenCase{"LevelOutOfRange", 3, "level 9", 3, 7, "bad value '9' for 'level': expected a level index from 1 to 8"},
        BrokenCase{"NegativeSeed", 7, "seed -3", 7, 6, "bad value '-3' for 'seed'"},
        BrokenCase{"ZeroWallHeight", 7, "wall_height 0", 7, 13, "bad value '0' for 'wall_height'"},
        // Geometry outside the bounds the game can draw and collide exactly.
        BrokenCase{"CellTooSmall", 4, "cell 0.05", 4, 6, "bad value '0.05' for 'cell': expected a cell size from 0.1 to 100"},
        BrokenCase{"CellTooLarge", 4, "cell 100.5", 4, 6, "bad value '100.5' for 'cell'"},
        BrokenCase{"CellNaN", 4, "cell nan", 4, 6, "bad value 'nan' for 'cell'"},
        BrokenCase{"CellInfinite", 4, "cell inf", 4, 6, "bad value 'inf' for 'cell'"},
        BrokenCase{"CellBeyondFloat", 4, "cell 1e39", 4, 6, "bad value '1e39' for 'cell'"},
        BrokenCase{"OriginXTooFar", 5, "origin 10000.5 4", 5, 8,
                   "bad value '10000.5' for 'origin': expected two numbers: X Z, each from -10000 to 10000"},
        BrokenCase{"OriginZTooFar", 5, "origin -10 -20000", 5, 12, "bad value '-20000' for 'origin'"},
        BrokenCase{"OriginNaN", 5, "origin nan 4", 5, 8, "bad value 'nan' for 'origin'"},
        BrokenCase{"OriginMinusInfinity", 5, "origin -10 -inf", 5, 12, "bad value '-inf' for 'origin'"},
        BrokenCase{"OriginInfinity", 5, "origin infinity 4", 5, 8, "bad value 'infinity' for 'origin'"},
        BrokenCase{"WallTooLow", 7, "wall_height 0.01", 7, 13, "bad value '0.01' for 'wall_height': expected a height from 0.1 to 100"},
        BrokenCase{"WallTooHigh", 7, "wall_height 1000", 7, 13, "bad value '1000' for 'wall_height'"},
        BrokenCase{"WallHeightNaN", 7, "wall_height -nan", 7, 13, "bad value '-nan' for 'wall_height'"},
        BrokenCase{"GridReachesTooFar", 5, "origin 9990 4", 9, 1,
                   "the grid of 11 x 10 cells of 2 reaches x = 10012, z = 24, beyond the limit of 10000"},
        BrokenCase{"UnknownKey", 7, "  colour red", 7, 3, "unknown header key 'colour'"},
        BrokenCase{"KeyTwice", 7, "cell 3", 7, 1, "'cell' given twice (first on line 4)"},
        BrokenCase{"MissingRequiredKey", 6, "# theme left out", 8, 1, "the header lacks 'theme'"},
        BrokenCase{"GridWithAValue", 8, "grid 11", 8, 6, "'grid' takes no value"},
        BrokenCase{"NoGridLine", 0, "level 1\ncell 1\norigin 0 0\ntheme hedge\n", 0, 0, "no 'grid' line"},
        BrokenCase{"NoRows", 0, "level 1\ncell 1\norigin 0 0\ntheme hedge\ngrid\n\n", 5, 0, "the grid has no rows"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(MazeError, TextLeavesOutWhatIsNotKnown) {
  EXPECT_EQ((MazeError{"data/levels/level3.txt", 12, 7, "unknown cell 'Q'"}.to_string()),
            "data/levels/level3.txt:12:7: unknown cell 'Q'");
  EXPECT_EQ((MazeError{"a.txt", 13, 0, "empty line inside the grid"}.to_string()), "a.txt:13: empty line inside the grid");
  EXPECT_EQ((MazeError{"a.txt", 0, 0, "no spawn 'P' in the grid"}.to_string()), "a.txt: no spawn 'P' in the grid");
}

// The exception carries the same text as to_string(), so code that skips the ok() check still
// reports file, line and column.
TEST(MazeError, ReadingTheValueOfAFailedResultThrowsTheMessage) {
  const auto r = parse_maze(replace_line(kFixture, 14, "#..R..Q.*.#"), "x.txt");
  try {
    (void)r.value();
    // Reached when value() does not throw; without it, the test would pass although nothing was
    // checked.
    FAIL() << "value() of a failed result returned";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "x.txt:14:7: unknown cell 'Q'");
  }
}

// gtest builds a new fixture object for each test, so each has a TempDir of its own and the file
// names cannot clash between tests.
class MazeFileOnDisk : public ::testing::Test {
protected:
  // Returns the full path, because the tests expect that same path as the maze's source and at the
  // front of error texts.
  std::filesystem::path write(const std::string& name, const std::string& text) {
    hm::testing::write_file(dir_ / name, text);
    return dir_ / name;
  }
  hm::testing::TempDir dir_;
};

TEST_F(MazeFileOnDisk, LoadsAFileAndNamesItInErrors) {
  const auto good = write("good.txt", kFixture);
  const auto maze = load_maze(good);
  ASSERT_TRUE(maze.ok()) << maze.error().to_string();
  EXPECT_EQ(maze->source, good.string());
  EXPECT_EQ(maze->gems.size(), 3u);

  const std::string broken = replace_line(kFixture, 12, "#.#.o.#D.#");
  const auto bad = write("bad.txt", broken);
  const auto r = load_maze(bad);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().to_string(), bad.string() + ":12:11: row is 10 cells wide, the first row 11");
  // Loading may read the file but must not write to it, even when parsing fails, so that a
  // hand-made maze can still be corrected.
  EXPECT_EQ(hm::testing::read_file(bad), broken) << "a broken file is left as it was";
}

// Nothing was read, so there is no line to name, and the text is just the path and the reason.
TEST_F(MazeFileOnDisk, AMissingFileIsAnErrorOfTheWholeFile) {
  const auto r = load_maze(dir_ / "nowhere.txt");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().to_string(), (dir_ / "nowhere.txt").string() + ": no such file");
  EXPECT_EQ(r.error().line, 0);
}

// The folder is named like a level file, so the name alone cannot tell them apart. An exception
// from the file system would escape load_maze and fail the test.
TEST_F(MazeFileOnDisk, AFolderIsAnErrorOfTheWholeFileNotAnException) {
  std::filesystem::create_directories(dir_ / "level0.txt");
  const auto r = load_maze(dir_ / "level0.txt");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().to_string(), (dir_ / "level0.txt").string() + ": is a folder, not a maze file");
}

// The limits are inclusive, the counterpart of the table's cases just outside them. The origin
// sits at the low limit because the grid grows upwards from it: 11 cells of 100 from -10000 end at
// -8900, well within range.
TEST(MazeFile, TheBoundsThemselvesAreAccepted) {
  std::string text = replace_line(kFixture, 4, "cell 100");
  text = replace_line(text, 5, "origin -10000 -10000");
  text = replace_line(text, 7, "wall_height 100");
  const Maze big = parse_ok(text);
  EXPECT_EQ(big.cell, kMaxCell);
  EXPECT_EQ(big.min_x(), -kMaxCoordinate);
  EXPECT_EQ(big.wall_height, kMaxWallHeight);
  // The equality holds only if the parsed text and the constant give the same float. The wall
  // height of 0.1 is covered by the parse succeeding.
  EXPECT_EQ(parse_ok(replace_line(replace_line(kFixture, 4, "cell 0.1"), 7, "wall_height 0.1")).cell, kMinCell);
  // The far corner exactly on the limit: 11 columns of 2 from x = 9978.
  EXPECT_EQ(parse_ok(replace_line(kFixture, 5, "origin 9978 4")).max_x(), kMaxCoordinate);
}

// Level indices start at 1 and file numbers at 0, so index 8, the highest the header accepts, is
// level7.txt.
TEST(MazeFile, LevelIndexNamesItsFileInTheDataFolder) {
  EXPECT_EQ(level_file(1).filename(), "level0.txt");
  EXPECT_EQ(level_file(8).filename(), "level7.txt");
  EXPECT_EQ(level_file(3).parent_path(), std::filesystem::path(HM_DATA_DIR) / "levels");
}

}  // namespace
