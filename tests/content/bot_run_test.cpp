// The bots play the real mazes the way a player who knows the way would: the joystick bot
// pushes the stick along the help path, the swipe bot swipes at its corners. With the ghosts
// switched off ("RC_CONF_GHOSTSOFF") every maze must be finishable in three-star time in both
// control modes and with every character's speed, and the finish must land in the store. All
// the way the camera must keep the runner in sight (at least 97 % of the frames, the walls the
// sight cut opens counted as open; and as often without any cut) and never stand inside a wall.
//
// With the ghosts on, the level bot (the same runner bots, answering the ghosts as a player
// does) must finish every maze in both modes: the ghosts the levels send down the route meet it,
// it pays where it has the points, restarts where it has not (level 3) and fetches the gems it
// lacked on the next run; with the permanent shield it beats them without a panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "automation/detour_plan.hpp"
#include "automation/help_path_bot.hpp"
#include "automation/level_bot.hpp"
#include "automation/runner_visibility.hpp"
#include "automation/swipe_bot.hpp"
#include "content/procedural/assets.hpp"
#include "content/scenes.hpp"
#include "control/camera_relative_control.hpp"
#include "control/ultimate_controller.hpp"
#include "flow/control_choice.hpp"
#include "flow/roster.hpp"
#include "platform/core/log.hpp"
#include "platform/core/process_state.hpp"
#include "platform/core/ref.hpp"
#include "platform/headless/harness.hpp"
#include "progress/best_time_keys.hpp"
#include "progress/end_timer2.hpp"
#include "progress/score_counter.hpp"
#include "progress/star_rating.hpp"
#include "support/camera_clearance.hpp"
#include "support/control_modes.hpp"
#include "support/run_binary.hpp"

namespace {

using hm::testing::Mode;

struct BotCase {
  int level_index;
  Mode mode;
  game::Character character = game::Character::Maze;
  bool super_speed = false;  // "SS_On": speed 8 for the whole level
};

std::string name_of(const BotCase& c) {
  static constexpr const char* kNames[] = {"Maze", "Soldier", "African", "Voxelkin", "Doogie", "Devil"};
  std::string name = hm::testing::mode_name(c.mode) + "Level" + std::to_string(c.level_index);
  if (c.character != game::Character::Maze) name += kNames[static_cast<int>(c.character)];
  if (c.super_speed) name += "SuperSpeed";
  return name;
}

void PrintTo(const BotCase& c, std::ostream* out) { *out << name_of(c); }

class BotRun : public ::testing::TestWithParam<BotCase> {
protected:
  hm::Harness h;

  void SetUp() override {
    const BotCase& c = GetParam();
    hm::testing::prepare_levels(h, c.mode);
    h.prefs().set_string("RC_CONF_GHOSTSOFF", "1");
    const game::CharacterEntry& who = game::entry_of(c.character);
    h.prefs().set_string(std::string(who.select_key), std::string(who.code));
    if (!who.unlock_key.empty()) h.prefs().set_string(std::string(who.unlock_key), std::string(who.unlock_code));
    if (c.super_speed) {
      h.prefs().set_string("Unlocked_SS", "UnSu");
      h.prefs().set_string("SS_On", "SSOn");
    }
  }

  std::unique_ptr<automation::Bot> bot_for(Mode mode) {
    auto markers = automation::HelpPathBot::markers_of(h.world());
    if (mode == Mode::Joystick) return std::make_unique<automation::HelpPathBot>(std::move(markers));
    return std::make_unique<automation::SwipeBot>(std::move(markers));
  }

  // The speed the runner of the stored mode runs at.
  float runner_speed() {
    hm::Object* player = h.object("Player");
    return GetParam().mode == Mode::Joystick ? player->get<game::UltimateController>()->speed
                                             : player->get<game::CameraRelativeControl>()->speed;
  }
};

TEST_P(BotRun, FinishesTheMazeWithThreeStars) {
  const BotCase& c = GetParam();
  ASSERT_TRUE(h.world().load_scene_now(c.level_index));
  ASSERT_FALSE(automation::HelpPathBot::markers_of(h.world()).empty()) << "the level has a help path";
  auto bot = bot_for(c.mode);
  game::EndTimer2* exit = h.object("Exit")->get<game::EndTimer2>();
  const auto limits = game::star_thresholds(c.level_index);
  ASSERT_TRUE(limits);
  const int frame_limit = static_cast<int>(limits->three_stars * 1.5f * 60);
  float fastest = 0;
  automation::RunnerVisibility sight;
  sight.scene_changed(h.world());
  const test::CameraClearance clearance(h.world(), *h.object("Player"));
  std::string first_time_inside;
  for (int frame = 0; frame < frame_limit && !exit->EndOfLevel; ++frame) {
    automation::play_frame(h.world(), *bot, h.frame_delta);
    sight.sample(h.world());
    fastest = std::max(fastest, runner_speed());
    const hm::Camera* camera = hm::main_camera(h.world());
    if (const std::string wall = camera ? clearance.inside(*camera) : ""; !wall.empty() && first_time_inside.empty()) {
      first_time_inside = "frame " + std::to_string(frame) + ": " + wall;
    }
  }
  EXPECT_EQ(first_time_inside, "") << "the camera stood inside a wall";
  EXPECT_GE(sight.fraction().value_or(0), 0.97) << sight.frames_seen() << " of " << sight.frames_counted();
  EXPECT_GE(sight.clear_fraction().value_or(0), 0.97) << sight.frames_clear() << " of " << sight.frames_counted();
  if (c.super_speed) {
    EXPECT_EQ(fastest, 8.0f) << "the run went at the power-up's speed";
  }
  ASSERT_TRUE(exit->EndOfLevel) << "the bot did not reach the exit";
  EXPECT_EQ(game::stars_for_time(c.level_index, exit->score, game::StarView::EndPanel), 3) << exit->score << " s";
  const int n = c.level_index - 1;
  EXPECT_EQ(h.prefs().get_float(game::best_time_key(0, n)), exit->score);
  EXPECT_EQ(h.prefs().get_string(game::best_time_text_key(0, n)), exit->scoreHMS);
  EXPECT_EQ(h.prefs().get_int("SaveTotalScore"), game::scoreCounter::score.get());
  EXPECT_GT(game::scoreCounter::score.get(), 0) << "gems lie along the way";
  EXPECT_EQ(h.prefs().has_key("ShowRateRequest"), n == 0 || n == 2 || n == 4 || n == 7);
}

std::vector<BotCase> every_maze_in_both_modes() {
  std::vector<BotCase> cases;
  for (Mode mode : {Mode::Joystick, Mode::Swipe}) {
    for (int level = content::kFirstLevelIndex; level <= content::kLastLevelIndex; ++level) cases.push_back({level, mode});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryMaze, BotRun, ::testing::ValuesIn(every_maze_in_both_modes()),
                         [](const auto& p) { return name_of(p.param); });

// Every character in both modes, each on another maze, and the permanent speed power-up (the
// fastest run there is) in both modes. All eight mazes times six characters times two modes
// would be 96 full runs; each character's speed only matters in the turns, which every maze has
// plenty of, so each (character, mode) pair runs once, on a maze of its own in each mode.
std::vector<BotCase> every_character_in_both_modes() {
  using game::Character;
  return {
      {2, Mode::Joystick, Character::Soldier},  {3, Mode::Joystick, Character::African},
      {4, Mode::Joystick, Character::Voxelkin}, {5, Mode::Joystick, Character::Doogie},
      {6, Mode::Joystick, Character::Devil},    {7, Mode::Swipe, Character::Soldier},
      {8, Mode::Swipe, Character::African},     {1, Mode::Swipe, Character::Voxelkin},
      {2, Mode::Swipe, Character::Doogie},      {3, Mode::Swipe, Character::Devil},
      {7, Mode::Joystick, Character::Devil, true}, {6, Mode::Swipe, Character::Doogie, true},
  };
}

INSTANTIATE_TEST_SUITE_P(EveryCharacter, BotRun, ::testing::ValuesIn(every_character_in_both_modes()),
                         [](const auto& p) { return name_of(p.param); });

// One run of a level with the ghosts on, as --bot plays it: the level bot of the scene, made
// again when the level reloads after a restart, with one memory for the whole run.
struct GhostCase {
  int level_index;
  Mode mode;
  std::string answers;  // what the bot does at each encounter (LevelBot::answers)
  bool shield = false;  // the permanent shield ("Shield_On")
};

std::string name_of(const GhostCase& c) {
  return hm::testing::mode_name(c.mode) + "Level" + std::to_string(c.level_index) + (c.shield ? "Shield" : "");
}
void PrintTo(const GhostCase& c, std::ostream* out) { *out << name_of(c); }

class GhostRun : public ::testing::TestWithParam<GhostCase> {
protected:
  hm::Harness h;

  void SetUp() override {
    hm::testing::prepare_levels(h, GetParam().mode);
    if (GetParam().shield) h.prefs().set_string("Shield_On", "ShOn");
  }

  struct Outcome {
    bool finished = false;
    float time = 0;
    int loads = 0;
    std::string answers;  // of every run of the level, in order
  };

  // Plays the level until its exit or `seconds` of game time, through every reload.
  Outcome play(automation::RunMemory& memory, float seconds) {
    Outcome out;
    hm::Ref<game::EndTimer2> exit;
    std::unique_ptr<automation::Bot> bot;
    automation::LevelBot* level_bot = nullptr;
    const int frames = static_cast<int>(seconds * 60);
    for (int frame = 0; frame < frames; ++frame) {
      if (!exit && !h.world().loading()) {
        // A new scene: the first, or the level again after a restart.
        if (level_bot) out.answers += level_bot->answers();
        hm::Object* e = h.object("Exit");
        if (!e) break;
        exit = hm::Ref<game::EndTimer2>(e->get<game::EndTimer2>());
        bot = automation::level_bot(h.world(), &memory);
        level_bot = dynamic_cast<automation::LevelBot*>(bot.get());
        if (!level_bot) break;
        ++out.loads;
      }
      if (exit && exit->EndOfLevel) {
        out.finished = true;
        out.time = exit->score;
        break;
      }
      if (bot && exit) {
        automation::play_frame(h.world(), *bot, h.frame_delta);
      } else {
        h.step();
      }
    }
    if (level_bot) out.answers += level_bot->answers();
    return out;
  }
};

TEST_P(GhostRun, FinishesTheMazeAnsweringEveryGhost) {
  const GhostCase& c = GetParam();
  ASSERT_TRUE(h.world().load_scene_now(c.level_index));
  const auto limits = game::star_thresholds(c.level_index);
  ASSERT_TRUE(limits);
  automation::RunMemory memory;
  const Outcome run = play(memory, limits->three_stars * 3);
  ASSERT_TRUE(run.finished) << "the bot did not reach the exit; its answers: " << run.answers;
  EXPECT_EQ(run.answers, c.answers) << "S shield, P paid, R restarted, X gave up";
  const auto restarts = static_cast<int>(std::count(c.answers.begin(), c.answers.end(), 'R'));
  EXPECT_EQ(run.loads, 1 + restarts);
  EXPECT_EQ(memory.restarts(c.level_index), restarts);
  const int n = c.level_index - 1;
  EXPECT_EQ(h.prefs().get_float(game::best_time_key(0, n)), run.time);
  EXPECT_EQ(h.prefs().get_int("SaveTotalScore"), game::scoreCounter::score.get()) << "the points left after paying";
  ::testing::Test::RecordProperty("finish_seconds", std::to_string(run.time));
  std::printf("level %d, %s: finished in %.2f s, answers \"%s\"\n", c.level_index, hm::testing::mode_name(c.mode).c_str(),
              static_cast<double>(run.time), run.answers.c_str());
}

// What the bot meets on each level (see tools/maze_gen.cpp, ghost_plan): level 1's ghosts never
// catch a runner on the route, level 2 has one to pay, level 3's first comes before 20 points
// (a restart, then the gems fetched pay for it), every other ghost is met with points to pay.
std::vector<GhostCase> every_maze_with_ghosts() {
  const std::vector<std::string> answers{"", "P", "RPPP", "PPP", "PPP", "PPPP", "PPPP", "PPPP"};
  std::vector<GhostCase> cases;
  for (Mode mode : {Mode::Joystick, Mode::Swipe}) {
    for (int level = content::kFirstLevelIndex; level <= content::kLastLevelIndex; ++level)
      cases.push_back({level, mode, answers[static_cast<std::size_t>(level - 1)]});
    cases.push_back({4, mode, "SSS", true});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryMaze, GhostRun, ::testing::ValuesIn(every_maze_with_ghosts()),
                         [](const auto& p) { return name_of(p.param); });

// A restart that could not end otherwise is not made: when the run already fetched every gem
// the side passages before the ghost's trigger hold (here the bot is told so, running the plain
// route: level 3 itself has gems enough there) and still comes short, or the level was
// restarted kMaxRestarts times, the bot leaves the panel open rather than restart for ever.
struct GiveUpCase {
  const char* name;
  bool nothing_more_before_the_ghost;
  int restarts;  // earlier restarts (asking for gems before the route's first cell: none)
  const char* says;
};

class GhostRunGiveUp : public ::testing::TestWithParam<GiveUpCase> {};

TEST_P(GhostRunGiveUp, TheBotStopsRestartingWhereAnotherRunCouldNotDoBetter) {
  const GiveUpCase& c = GetParam();
  hm::Harness h;
  hm::testing::prepare_levels(h, Mode::Joystick);
  ASSERT_TRUE(h.world().load_scene_now(3));
  auto maze = content::maze::load_level(3);
  ASSERT_TRUE(maze.ok());
  auto path = content::maze::find_help_path(*maze);
  ASSERT_TRUE(path.ok());
  std::size_t first_trigger = 0;
  while (maze->tile(path->cells[first_trigger]) != content::maze::Tile::GhostRelease) ++first_trigger;
  automation::RunMemory memory;
  for (int i = 0; i < c.restarts; ++i) memory.restarted(3, 0, 0);
  const int restarts_before = memory.restarts(3);
  std::unique_ptr<automation::Bot> bot;
  if (c.nothing_more_before_the_ghost) {
    bot = std::make_unique<automation::LevelBot>(
        std::make_unique<automation::HelpPathBot>(automation::HelpPathBot::markers_of(h.world())), nullptr, 3, *maze, *path,
        &memory, std::vector<std::size_t>{first_trigger});
  } else {
    bot = automation::level_bot(h.world(), &memory);
  }
  auto* level_bot = dynamic_cast<automation::LevelBot*>(bot.get());
  ASSERT_NE(level_bot, nullptr);
  hm::log::clear();
  for (int frame = 0; frame < 60 * 60 && level_bot->answers().empty(); ++frame) automation::play_frame(h.world(), *bot, h.frame_delta);
  EXPECT_EQ(level_bot->answers(), "X");
  EXPECT_TRUE(hm::log::contains(c.says)) << "the log says why";
  for (int frame = 0; frame < 120; ++frame) automation::play_frame(h.world(), *bot, h.frame_delta);
  ASSERT_NE(h.object("PanelGhost"), nullptr);
  EXPECT_TRUE(h.object("PanelGhost")->active_in_hierarchy()) << "the panel waits; no restart was clicked";
  EXPECT_EQ(memory.restarts(3), restarts_before);
}

INSTANTIATE_TEST_SUITE_P(
    Level3, GhostRunGiveUp,
    ::testing::Values(GiveUpCase{"NoMoreGemsBeforeTheGhost", true, 0, "already fetched every gem it could"},
                      GiveUpCase{"TooManyRestarts", false, automation::LevelBot::kMaxRestarts, "5 times; it does not restart again"}),
    [](const auto& c) { return std::string(c.param.name); });

// The game's own --bot keeps what it learnt across the reload: level 3 is restarted once, then
// finished with the ghost paid for.
TEST(GhostRunBinary, TheBotRestartsLevel3OnceAndFinishesIt) {
  const std::string store = ::testing::TempDir() + "ghost_run_binary.sqlite";
  std::remove(store.c_str());
  const auto r = hm::testing::run_binary("--store '" + store + "' --headless --level 3 --bot");
  std::remove(store.c_str());
  ASSERT_EQ(r.exit_code, 0) << r.out;
  EXPECT_NE(r.out.find("bot: restarts the level"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("bot: run 2 of level 3 fetches 2 gems"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("bot: pays 20 points"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("{\"level\":3,\"time\":"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("\"clock\":\"\""), std::string::npos) << "the level was finished: " << r.out;
}

}  // namespace
