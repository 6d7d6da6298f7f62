/*
 * Checks how a level time becomes zero to three stars, first in the rating function alone and then
 * on the menu's star boards. Table tests call game::stars_for_time with times on and around each
 * level's two limits, and with times and level indices it must not rate. The menu tests store best
 * times in the preferences, load a small scene of choosers with boards, step it once and read
 * which texture each board ended up with. The order matters there: the boards take up the stored
 * times as the scene comes up, so the preferences must be written before open_menu.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "progress/best_time_keys.hpp"
#include "progress/star_rating.hpp"

namespace {

using game::StarView;
// An empty result means that there is no rating to show, which differs from a rating of 0 stars.
constexpr std::optional<int> kUnchanged = std::nullopt;

struct RatingCase {
  const char* name;
  int level_index;
  float seconds;
  std::optional<int> end_panel;
  std::optional<int> menu;
};

class StarRating : public ::testing::TestWithParam<RatingCase> {};

// Both views are asked with the same time because they differ in one row: a time of 0 gives 0
// stars in the menu and no rating on the end panel.
TEST_P(StarRating, ByTheLevelsTwoThresholds) {
  const RatingCase c = GetParam();
  EXPECT_EQ(game::stars_for_time(c.level_index, c.seconds, StarView::EndPanel), c.end_panel);
  EXPECT_EQ(game::stars_for_time(c.level_index, c.seconds, StarView::Menu), c.menu);
}

// googletest finds this overload by the argument's type, so a failing row prints its name instead
// of the struct's raw bytes.
void PrintTo(const RatingCase& c, std::ostream* out) { *out << c.name; }

// Both limits belong to the slower side's test: level 1 gives three stars up to and including 150
// s, two between, and one from 270 s on. The 570 s rows show that limits are per level, since the
// same time earns three stars on level 7 and one on level 8.
INSTANTIATE_TEST_SUITE_P(
    Table, StarRating,
    ::testing::Values(RatingCase{"L1_AtThreeStarLimit", 1, 150.0f, 3, 3},
                      RatingCase{"L1_JustAboveThreeStarLimit", 1, 150.5f, 2, 2},
                      RatingCase{"L1_JustBelowOneStarLimit", 1, 269.9f, 2, 2},
                      RatingCase{"L1_AtOneStarLimit", 1, 270.0f, 1, 1},
                      RatingCase{"L1_VerySlow", 1, 5000.0f, 1, 1},
                      RatingCase{"L1_VeryFast", 1, 0.01f, 3, 3},
                      RatingCase{"L7_570IsThreeStars", 7, 570.0f, 3, 3},
                      RatingCase{"L8_570IsOneStar", 8, 570.0f, 1, 1},
                      // 0 is "never finished" for the menu; the end panel keeps its display.
                      RatingCase{"ZeroTime", 1, 0.0f, kUnchanged, 0},
                      RatingCase{"NegativeTime", 1, -1.0f, kUnchanged, kUnchanged},
                      RatingCase{"NotANumber", 1, std::numeric_limits<float>::quiet_NaN(), kUnchanged, kUnchanged},
                      RatingCase{"MenuIndex", 0, 100.0f, kUnchanged, kUnchanged},
                      RatingCase{"PastTheLastLevel", 9, 100.0f, kUnchanged, kUnchanged}),
    [](const auto& p) { return std::string(p.param.name); });

// Every level's limits: three stars at T3, two just past it and just short of T1, one at T1.
struct Limits {
  int level_index;
  float t1;
  float t3;
};

class EveryLevel : public ::testing::TestWithParam<Limits> {};

TEST_P(EveryLevel, HasItsOwnLimits) {
  const Limits c = GetParam();
  const auto rate = [&](float t) { return game::stars_for_time(c.level_index, t, StarView::EndPanel); };
  EXPECT_EQ(rate(c.t3), 3);
  // Half a second inside the limits must already rate two, so for level 1 the probes are 150,
  // 150.5, 269.5 and 270 s.
  EXPECT_EQ(rate(c.t3 + 0.5f), 2);
  EXPECT_EQ(rate(c.t1 - 0.5f), 2);
  EXPECT_EQ(rate(c.t1), 1);
}

void PrintTo(const Limits& c, std::ostream* out) { *out << "level " << c.level_index; }

INSTANTIATE_TEST_SUITE_P(Table, EveryLevel,
                         ::testing::Values(Limits{1, 270, 150}, Limits{2, 300, 210}, Limits{3, 300, 210},
                                           Limits{4, 420, 240}, Limits{5, 510, 360}, Limits{6, 570, 390},
                                           Limits{7, 810, 570}, Limits{8, 420, 240}),
                         [](const auto& p) { return "Level" + std::to_string(p.param.level_index); });

// The menu's level choosers, each with its star board below it.
class MenuStars : public ::testing::Test {
protected:
  hm::Harness h;

  // Process-wide state outlives a single test, so it is reset before each one to keep stored times
  // from leaking into the next.
  void SetUp() override { hm::reset_process_state(); }

  void open_menu() {
    h.load(0, "menu", [](hm::World& w) {
      for (const char* name : {"L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9", "A0Maze_play"}) {
        hm::Object& chooser = w.create(name);
        // The board's name is the chooser's name plus "Star"; texture_of depends on this pattern
        // to find it again.
        hm::Object& board = w.create(std::string(name) + "Star", &chooser);
        // A marker that is none of the four star textures, so a board that was left alone can be
        // told from one set to zero stars.
        board.add<hm::MeshRenderer>().material().main_texture = "as_built";
        auto& stars = chooser.add<game::setStarLevel>();
        stars.Star = &board;
        stars.StarGold0 = "stars0";
        stars.StarGold1 = "stars1";
        stars.StarGold2 = "stars2";
        stars.StarGold3 = "stars3";
      }
    });
    h.step();
  }

  // Call open_menu first: the board and its renderer are dereferenced without a check.
  std::string texture_of(const std::string& chooser) {
    return h.object(chooser + "Star")->get<hm::MeshRenderer>()->material().main_texture;
  }
};

struct ChooserCase {
  const char* chooser;
  std::optional<float> best;  // stored best time of its level, none when never finished
  const char* texture;
};

class MenuChooser : public MenuStars, public ::testing::WithParamInterface<ChooserCase> {};

TEST_P(MenuChooser, ShowsTheStarsOfItsLevelsBestTime) {
  const ChooserCase c = GetParam();
  // Each chooser reads its own level's key: the neighbours hold times that would rate otherwise.
  for (int n = 0; n < game::kLevelCount; ++n) h.prefs().set_float(game::best_time_key(0, n), 5000.0f);
  const std::string name = c.chooser;
  // Only L1 to L8 have a level, and the digit is turned into the zero-based key index, so L1 uses
  // key 0. For L9 and A0Maze_play nothing is stored, and their boards must stay as built.
  if (name.size() == 2 && name[1] >= '1' && name[1] <= '8') {
    const int n = name[1] - '1';
    if (c.best) {
      h.prefs().set_float(game::best_time_key(0, n), *c.best);
    } else {
      // Removing the key tests a level with no stored time at all; the L3 row covers a stored 0
      // separately. Both must show stars0.
      h.prefs().delete_key(game::best_time_key(0, n));
    }
  }
  open_menu();
  EXPECT_EQ(texture_of(c.chooser), c.texture);
}

void PrintTo(const ChooserCase& c, std::ostream* out) {
  *out << c.chooser << ", best ";
  if (c.best) *out << *c.best << " s"; else *out << "none";
}

INSTANTIATE_TEST_SUITE_P(Table, MenuChooser,
                         ::testing::Values(ChooserCase{"L1", std::nullopt, "stars0"},
                                           ChooserCase{"L2", 300.0f, "stars1"},
                                           ChooserCase{"L2", 299.0f, "stars2"},
                                           ChooserCase{"L1", 150.0f, "stars3"},
                                           ChooserCase{"L7", 570.0f, "stars3"},
                                           ChooserCase{"L8", 570.0f, "stars1"},
                                           ChooserCase{"L3", 0.0f, "stars0"},
                                           ChooserCase{"L4", -3.0f, "as_built"},
                                           ChooserCase{"L9", 100.0f, "as_built"},
                                           ChooserCase{"A0Maze_play", 100.0f, "as_built"}),
                         [](const auto& p) {
                           std::string best = p.param.best ? std::to_string(static_cast<int>(*p.param.best)) : "none";
                           // Test names may hold only letters, digits and underscores, so -3
                           // becomes m3. The row index at the end keeps names unique.
                           if (best[0] == '-') best[0] = 'm';
                           return std::string(p.param.chooser) + "_" + best + "_" + std::to_string(p.index);
                         });

TEST_F(MenuStars, ABestTimeStoredLaterShowsOnTheNextMenuVisit) {
  open_menu();
  ASSERT_EQ(texture_of("L1"), "stars0");
  h.prefs().set_float(game::best_time_key(0, 0), 140.0f);
  // Ten more steps leave the board at stars0 although 140 s is within level 1's three-star limit;
  // only loading the menu again picks the time up.
  h.step(10);
  EXPECT_EQ(texture_of("L1"), "stars0");
  open_menu();
  EXPECT_EQ(texture_of("L1"), "stars3");
}

}  // namespace
