// The spatial rule of the keyboard focus: which item a direction leads to, where the focus
// starts, and where it goes when its item leaves.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/prefs/memory_store.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/ui/focus_navigator.hpp"

namespace hm {
namespace {

// Items as letters at their centres (pixels, y up), all 100 × 50.
using Layout = std::map<char, Vec2>;

Rect at(Vec2 c) { return {c.x - 50, c.y - 25, 100, 50}; }

//  A B C        a row
const Layout kRow{{'A', {100, 300}}, {'B', {300, 300}}, {'C', {500, 300}}};
//  A            a column
//  B
//  C
const Layout kColumn{{'A', {300, 600}}, {'B', {300, 400}}, {'C', {300, 200}}};
//  A  B         a grid
//  C  D
const Layout kGrid{{'A', {100, 500}}, {'B', {400, 500}}, {'C', {100, 200}}, {'D', {400, 200}}};
//  A ......... B    B far but in A's row; C near, above the row
//     C
const Layout kRowFirst{{'A', {100, 300}}, {'B', {900, 300}}, {'C', {250, 420}}};
//      B            nothing in A's row: the nearest counting the offset twice
//  A
//           C
const Layout kScattered{{'A', {100, 300}}, {'B', {300, 520}}, {'C', {500, 100}}};
//  the level objects of a chooser on a slope: each step right also rises
const Layout kSlope{{'A', {100, 100}}, {'B', {300, 180}}, {'C', {500, 260}}, {'D', {300, 600}}};

struct Move {
  const char* name;
  const Layout* layout;
  char from;
  Direction direction;
  char expected;  // the item the focus moves to, or `from` when it stays
};

class FocusMoves : public ::testing::TestWithParam<Move> {};

TEST_P(FocusMoves, GoToTheNearestItemInThatDirection) {
  const Move& m = GetParam();
  std::vector<Rect> rects;
  std::vector<char> names;
  std::size_t from = 0;
  for (const auto& [name, centre] : *m.layout) {
    if (name == m.from) from = rects.size();
    rects.push_back(at(centre));
    names.push_back(name);
  }
  const auto next = nearest_in_direction(rects, from, m.direction);
  EXPECT_EQ(next ? names[*next] : m.from, m.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FocusMoves,
    ::testing::Values(Move{"row_right", &kRow, 'A', Direction::Right, 'B'}, Move{"row_right_again", &kRow, 'B', Direction::Right, 'C'},
                      Move{"row_left", &kRow, 'C', Direction::Left, 'B'}, Move{"row_end_stays", &kRow, 'C', Direction::Right, 'C'},
                      Move{"row_start_stays", &kRow, 'A', Direction::Left, 'A'}, Move{"row_up_nothing", &kRow, 'B', Direction::Up, 'B'},
                      Move{"column_down", &kColumn, 'A', Direction::Down, 'B'}, Move{"column_up", &kColumn, 'C', Direction::Up, 'B'},
                      Move{"column_top_stays", &kColumn, 'A', Direction::Up, 'A'},
                      Move{"grid_right", &kGrid, 'A', Direction::Right, 'B'}, Move{"grid_down", &kGrid, 'A', Direction::Down, 'C'},
                      Move{"grid_up", &kGrid, 'D', Direction::Up, 'B'}, Move{"grid_left", &kGrid, 'D', Direction::Left, 'C'},
                      Move{"grid_no_diagonal", &kGrid, 'B', Direction::Down, 'D'},
                      Move{"the_row_comes_first", &kRowFirst, 'A', Direction::Right, 'B'},
                      Move{"off_row_when_nothing_in_it", &kRowFirst, 'B', Direction::Left, 'A'},
                      Move{"scattered_right", &kScattered, 'A', Direction::Right, 'B'},
                      Move{"scattered_down", &kScattered, 'B', Direction::Down, 'A'},
                      Move{"slope_right", &kSlope, 'A', Direction::Right, 'B'}, Move{"slope_left", &kSlope, 'C', Direction::Left, 'B'},
                      Move{"slope_up_to_the_column", &kSlope, 'B', Direction::Up, 'D'}),
    [](const ::testing::TestParamInfo<Move>& p) { return std::string(p.param.name); });

class FocusNavigatorTest : public ::testing::Test {
protected:
  Preferences prefs{std::make_unique<MemoryStore>()};
  World world{prefs};
  std::map<char, Object*> objects;

  std::vector<FocusCandidate> candidates(const Layout& layout, char preferred = 0) {
    std::vector<FocusCandidate> out;
    for (const auto& [name, centre] : layout) {
      Object*& o = objects[name];
      if (!o) o = &world.create(std::string(1, name));
      out.push_back({Ref<Object>(o), at(centre), nullptr, name == preferred});
    }
    return out;
  }
  char focused(const FocusNavigator& f) {
    const FocusCandidate* c = f.current();
    return c && c->object ? c->object->name[0] : '-';
  }
};

TEST_F(FocusNavigatorTest, StartsTopLeftOrOnThePreferredButton) {
  const Vec2 screen{1280, 720};
  struct Case {
    const Layout* layout;
    char preferred;
    char expected;
  };
  for (const Case& c : {Case{&kRow, 0, 'A'}, Case{&kColumn, 0, 'A'}, Case{&kGrid, 0, 'A'}, Case{&kGrid, 'D', 'D'}, Case{&kSlope, 0, 'D'}}) {
    FocusNavigator f;
    f.update(candidates(*c.layout, c.preferred), screen);
    EXPECT_EQ(focused(f), c.expected);
  }
}

TEST_F(FocusNavigatorTest, KeepsItsItemAndGoesToTheNearestWhenItLeaves) {
  const Vec2 screen{1280, 720};
  FocusNavigator f;
  f.update(candidates(kGrid), screen);
  ASSERT_TRUE(f.move(Direction::Right));
  EXPECT_EQ(focused(f), 'B');
  // The same items in another order, moved a little: the focus stays on B.
  Layout shifted{{'D', {400, 200}}, {'C', {100, 200}}, {'B', {420, 480}}, {'A', {100, 500}}};
  f.update(candidates(shifted), screen);
  EXPECT_EQ(focused(f), 'B');
  // B goes: D is nearer to where B was than A is.
  f.update(candidates(Layout{{'A', {100, 500}}, {'C', {100, 200}}, {'D', {400, 300}}}), screen);
  EXPECT_EQ(focused(f), 'D');
  // Nothing focusable for a while, then a new panel: it starts afresh, top left.
  f.update({}, screen);
  EXPECT_FALSE(f.has_items());
  EXPECT_EQ(f.current(), nullptr);
  f.update(candidates(kColumn), screen);
  EXPECT_EQ(focused(f), 'A');
}

}  // namespace
// A panel that opens in place of the focused one puts the focus on its own first choice; a
// default that was on screen all along does not pull the focus back when something else goes.
TEST_F(FocusNavigatorTest, ADefaultThatOpensWithANewPanelTakesTheFocus) {
  const Vec2 screen{1280, 720};
  FocusNavigator f;
  f.update(candidates(kRow), screen);
  ASSERT_TRUE(f.move(Direction::Right));
  ASSERT_TRUE(f.move(Direction::Right));
  ASSERT_EQ(focused(f), 'C');
  f.update(candidates(Layout{{'E', {1100, 100}}, {'F', {100, 600}}}, 'F'), screen);
  EXPECT_EQ(focused(f), 'F') << "the new panel's default, though E is nearer to where C was";

  f.update(candidates(Layout{{'E', {1100, 100}}, {'F', {100, 600}}, {'G', {1000, 150}}}, 'F'), screen);
  ASSERT_TRUE(f.move(Direction::Right));
  ASSERT_EQ(focused(f), 'G');
  f.update(candidates(Layout{{'E', {1100, 100}}, {'F', {100, 600}}}, 'F'), screen);
  EXPECT_EQ(focused(f), 'E') << "F was there before: the nearest takes over";
}

}  // namespace hm
