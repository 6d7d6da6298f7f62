// Level 1's first-run hints as a player meets them: the level built as the game builds it, the
// runner played by the bots through real touches and the joystick, the hint pictures read from
// what the interface draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "automation/bot.hpp"
#include "automation/help_path_bot.hpp"
#include "automation/swipe_bot.hpp"
#include "content/level/level_hints.hpp"
#include "content/maze/help_path.hpp"
#include "content/maze/maze_file.hpp"
#include "control/infographics3d.hpp"
#include "control/touch_camera.hpp"
#include "platform/physics/colliders.hpp"
#include "progress/timer.hpp"
#include "platform/ui/ui_tree.hpp"
#include "support/control_modes.hpp"

namespace {

using game::infographics3d;
using hm::testing::Mode;

constexpr const char* kGestureCards[] = {"HintCard_Up",    "HintCard_Down",  "HintCard_Stop",
                                         "HintCard_RunOn", "HintCard_Right", "HintCard_Left"};

// The names of the hint cards and map cards drawn in the last frame's interface.
std::vector<std::string> drawn_cards(hm::World& world) {
  std::vector<std::string> names;
  for (const hm::UiItem& item : hm::collect_ui(world, hm::input(world).screen_size)) {
    const std::string& name = item.object->name;
    if (name.rfind("HintCard_", 0) == 0 || name.rfind("MapHint_", 0) == 0) names.push_back(name);
  }
  return names;
}

bool drawn(hm::World& world, const std::string& name) {
  const auto names = drawn_cards(world);
  return std::find(names.begin(), names.end(), name) != names.end();
}

struct RunCase {
  const char* name;
  Mode mode;
  bool seen;  // "FirstTimeInfo" stored before the run
};

void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

class LevelOneHints : public ::testing::TestWithParam<RunCase> {
protected:
  hm::Harness h;
  void SetUp() override {
    hm::testing::prepare_levels(h, GetParam().mode);
    if (GetParam().seen) h.prefs().set_string(infographics3d::kSeenKey, "FiTi");
    ASSERT_TRUE(h.world().load_scene_now(1));
  }
};

// Runs the level's bot past the sixth hint spot and writes down the cards in the order they
// first show, with the frame "FirstTimeInfo" appeared in and the frame the left card first showed.
TEST_P(LevelOneHints, ShowOnlyInSwipeModeTheFirstTime) {
  const RunCase& c = GetParam();
  auto markers = automation::HelpPathBot::markers_of(h.world());
  ASSERT_FALSE(markers.empty());
  std::unique_ptr<automation::Bot> bot;
  if (c.mode == Mode::Joystick) {
    bot = std::make_unique<automation::HelpPathBot>(markers);
  } else {
    bot = std::make_unique<automation::SwipeBot>(markers);
  }
  auto maze = content::maze::load_level(1);
  ASSERT_TRUE(maze);
  const hm::Vec3 last_spot = maze->hints.back().spot.position;
  hm::Object* player = h.object("Player");
  std::vector<std::string> order;
  int seen_written = -1, left_shown = -1, past_last_spot = -1;
  const bool had_key = h.prefs().has_key(infographics3d::kSeenKey);
  for (int frame = 0; frame < 60 * 40 && (past_last_spot < 0 || frame < past_last_spot + 120); ++frame) {
    automation::play_frame(h.world(), *bot, 1.0f / 60);
    for (const std::string& name : drawn_cards(h.world())) {
      if (std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);
    }
    // The card itself, switched on by its hint (the stack of cards draws it from the next frame).
    if (left_shown < 0 && h.object("HintCard_Left") && h.object("HintCard_Left")->active_self()) left_shown = frame;
    if (!had_key && seen_written < 0 && h.prefs().has_key(infographics3d::kSeenKey)) seen_written = frame;
    const hm::Vec3 p = player->transform.position();
    if (past_last_spot < 0 && glm::distance(hm::Vec2(p.x, p.z), hm::Vec2(last_spot.x, last_spot.z)) < 1.0f) {
      past_last_spot = frame;
    }
  }
  ASSERT_GE(past_last_spot, 0) << "the bot did not reach the last hint spot";
  EXPECT_TRUE(drawn_cards(h.world()).empty()) << "every card has gone once its gesture was made";
  if (c.mode == Mode::Joystick || c.seen) {
    EXPECT_TRUE(order.empty()) << order.front();
    EXPECT_EQ(h.prefs().has_key(infographics3d::kSeenKey), c.seen);
    return;
  }
  // The bot swipes up at the start, runs through the yard without stopping (so the stop hint
  // goes when it leaves the volume, untapped), and turns right and then left.
  EXPECT_EQ(order, (std::vector<std::string>{"HintCard_Up", "HintCard_Down", "HintCard_Stop", "HintCard_Right",
                                             "HintCard_Left"}));
  EXPECT_EQ(h.prefs().get_string(infographics3d::kSeenKey), "FiTi");
  EXPECT_EQ(seen_written, left_shown) << "written the moment the left hint shows";
  EXPECT_NE(h.object(infographics3d::kDestroy), nullptr) << "the marker after the left hint finds them seen and stays";
}

INSTANTIATE_TEST_SUITE_P(Runs, LevelOneHints,
                         ::testing::Values(RunCase{"SwipeFirstTime", Mode::Swipe, false},
                                           RunCase{"SwipeSeen", Mode::Swipe, true},
                                           RunCase{"JoystickFirstTime", Mode::Joystick, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// A tap at the centre of the named button as the interface draws it.
void click(hm::Harness& h, const std::string& name) {
  for (const hm::UiItem& item : hm::collect_ui(h.world(), h.input().screen_size)) {
    if (item.object->name != name || !item.button) continue;
    h.touch_begin(0, item.pixels.center());
    h.step();
    h.touch_end(0);
    h.step(2);
    return;
  }
  ADD_FAILURE() << "no button " << name << " on screen";
}

struct MapCase {
  const char* name;
  Mode mode;
  bool seen;  // "FirstTimeInfo2D" stored before the run
};

void PrintTo(const MapCase& c, std::ostream* out) { *out << c.name; }

class LevelMapHint : public ::testing::TestWithParam<MapCase> {
protected:
  hm::Harness h;
  game::TouchCamera* camera = nullptr;
  void SetUp() override {
    hm::testing::prepare_levels(h, GetParam().mode);
    if (GetParam().seen) h.prefs().set_string(infographics3d::kMapSeenKey, "FiTi2D");
    ASSERT_TRUE(h.world().load_scene_now(1));
    h.step(3);
    hm::Object* map_camera = h.object("MapCamera");
    ASSERT_NE(map_camera, nullptr);
    camera = map_camera->get<game::TouchCamera>();
    ASSERT_NE(camera, nullptr);
  }
};

TEST_P(LevelMapHint, DragThenPinchOverTheOpenMapOnce) {
  const MapCase& c = GetParam();
  EXPECT_FALSE(drawn(h.world(), "MapHint_Drag")) << "nothing of the map hint while running";
  EXPECT_EQ(h.prefs().has_key(infographics3d::kMapSeenKey), c.seen) << "not written before the map opens";
  click(h, "ButtonMap");
  ASSERT_TRUE(h.object("MapRig")->active_self()) << "the map is open";
  const bool due = c.mode == Mode::Swipe && !c.seen;
  EXPECT_EQ(drawn(h.world(), "MapHint_Drag"), due);
  EXPECT_FALSE(drawn(h.world(), "MapHint_Pinch"));
  EXPECT_EQ(h.prefs().has_key(infographics3d::kMapSeenKey), due || c.seen);
  camera->touching = true;  // the player has panned
  h.step();
  EXPECT_FALSE(drawn(h.world(), "MapHint_Drag"));
  EXPECT_EQ(drawn(h.world(), "MapHint_Pinch"), due);
  // Closed, the map's pictures go with it; opened again, the hint goes on where it was.
  click(h, "ButtonMap_Off");
  EXPECT_FALSE(h.object("MapRig")->active_self());
  EXPECT_FALSE(drawn(h.world(), "MapHint_Pinch"));
  click(h, "ButtonMap");
  EXPECT_EQ(drawn(h.world(), "MapHint_Pinch"), due);
  camera->pinching = true;  // two fingers on the map
  h.step();
  EXPECT_TRUE(drawn_cards(h.world()).empty());
  EXPECT_EQ(h.object(infographics3d::kMap) == nullptr, due) << "the map hint goes at the first two-finger touch";
}

INSTANTIATE_TEST_SUITE_P(Runs, LevelMapHint,
                         ::testing::Values(MapCase{"SwipeFirstTime", Mode::Swipe, false},
                                           MapCase{"SwipeSeen", Mode::Swipe, true},
                                           MapCase{"JoystickFirstTime", Mode::Joystick, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// The marker over the start line goes as the runner crosses it, with its column of light on the
// last four levels, in both modes.
struct StartCase {
  int level;
  Mode mode;
};
std::string name_of(const StartCase& c) { return hm::testing::mode_name(c.mode) + "Level" + std::to_string(c.level); }
void PrintTo(const StartCase& c, std::ostream* out) { *out << name_of(c); }

class StartArrow : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartArrow, GoesWhenTheRunnerCrossesTheStartLine) {
  const StartCase& c = GetParam();
  hm::Harness h;
  hm::testing::prepare_levels(h, c.mode);
  ASSERT_TRUE(h.world().load_scene_now(c.level));
  auto markers = automation::HelpPathBot::markers_of(h.world());
  std::unique_ptr<automation::Bot> bot;
  if (c.mode == Mode::Joystick) {
    bot = std::make_unique<automation::HelpPathBot>(markers);
  } else {
    bot = std::make_unique<automation::SwipeBot>(markers);
  }
  hm::Object* arrow = h.object("StartArrow");
  ASSERT_NE(arrow, nullptr);
  hm::Object* rays = h.object("StartRays");
  EXPECT_EQ(rays != nullptr, c.level >= 5);
  const game::timer* clock = h.object("StartLine")->get<game::timer>();
  int crossed = -1;
  for (int frame = 0; frame < 60 * 30 && (crossed < 0 || frame < crossed + 30); ++frame) {
    if (crossed < 0) {
      ASSERT_TRUE(arrow->active_self()) << "frame " << frame;
      if (rays) {
        ASSERT_TRUE(rays->active_self()) << "frame " << frame;
      }
    }
    automation::play_frame(h.world(), *bot, 1.0f / 60);
    if (crossed < 0 && clock->timerStart) crossed = frame;
  }
  ASSERT_GE(crossed, 0) << "the runner did not cross the start line";
  EXPECT_FALSE(arrow->active_self());
  if (rays) {
    EXPECT_FALSE(rays->active_self());
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, StartArrow,
                         ::testing::Values(StartCase{1, Mode::Swipe}, StartCase{4, Mode::Joystick},
                                           StartCase{5, Mode::Swipe}, StartCase{8, Mode::Joystick}),
                         [](const auto& p) { return name_of(p.param); });

// The plan of level 1: the roles in the order the route meets the spots, and volumes that keep
// clear of the start line and of each other.
TEST(LevelOneHintPlan, TeachesTheYardMovesThenTheTurnsTheRouteTakes) {
  auto maze = content::maze::load_level(1);
  ASSERT_TRUE(maze);
  auto route = content::maze::find_help_path(*maze);
  ASSERT_TRUE(route);
  const auto plan = content::plan_hints(*maze, *route);
  std::vector<std::string> roles;
  for (const auto& h : plan) roles.push_back(std::to_string(h.number) + " " + content::hint_object_name(h.role));
  EXPECT_EQ(roles, (std::vector<std::string>{"1 infographics_UP", "2 infographics_DOWN", "3 infographics_STOP",
                                             "4 infographics_RIGHT", "5 infographics_LEFT", "6 infographics_Destroy"}));
  auto inside = [](const content::PlannedHint& h, content::maze::Cell c) {
    return c.col >= h.first.col && c.col <= h.last.col && c.row >= h.first.row && c.row <= h.last.row;
  };
  EXPECT_TRUE(inside(plan[0], maze->spawn.cell)) << "the runner starts in the swipe-up hint";
  for (const auto& h : plan) {
    EXPECT_TRUE(inside(h, h.spot)) << h.number;
    for (const auto& cell : maze->start_line.cells) {
      EXPECT_FALSE(inside(h, cell.cell)) << "hint " << h.number << " reaches the start line";
    }
    for (const auto& other : plan) {
      if (&other == &h) continue;
      const bool apart = h.last.col < other.first.col || other.last.col < h.first.col || h.last.row < other.first.row ||
                         other.last.row < h.first.row;
      EXPECT_TRUE(apart) << "hints " << h.number << " and " << other.number << " overlap";
    }
  }
  // The turn hints point where the route goes on from the corner after them.
  for (const auto& h : plan) {
    if (h.role != content::HintRole::Left && h.role != content::HintRole::Right) continue;
    ASSERT_TRUE(h.corner) << h.number;
    const auto at = std::find(route->cells.begin(), route->cells.end(), *h.corner);
    ASSERT_NE(at, route->cells.end());
    ASSERT_NE(at + 1, route->cells.end());
    EXPECT_EQ((content::maze::Cell{(at + 1)->col - at->col, (at + 1)->row - at->row}), h.way_on);
  }
}

}  // namespace
