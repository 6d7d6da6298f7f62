#include <gtest/gtest.h>

#include "automation/help_path_bot.hpp"
#include "content/procedural/assets.hpp"
#include "content/scenes.hpp"
#include "flow/control_choice.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"
#include "progress/best_time_keys.hpp"
#include "progress/end_timer2.hpp"
#include "progress/score_counter.hpp"
#include "progress/star_rating.hpp"

namespace {

class BotRun : public ::testing::TestWithParam<int> {};

// The bot follows the help path with the joystick, as a player who knows the way would: every
// maze must be finishable in three-star time, and the finish must land in the store.
TEST_P(BotRun, FinishesTheMazeWithThreeStars) {
  const int level_index = GetParam();
  hm::reset_process_state();
  hm::Harness h;
  game::choose_joystick_controls(h.prefs());
  content::register_procedural_assets(h.world());
  content::register_scenes(h.world().scenes());
  ASSERT_TRUE(h.world().load_scene_now(level_index));
  automation::HelpPathBot bot(automation::HelpPathBot::markers_of(h.world()));
  ASSERT_FALSE(bot.arrived()) << "the level has a help path";
  game::EndTimer2* exit = h.object("Exit")->get<game::EndTimer2>();
  const auto limits = game::star_thresholds(level_index);
  ASSERT_TRUE(limits);
  const int frame_limit = static_cast<int>(limits->three_stars * 1.5f * 60);
  for (int frame = 0; frame < frame_limit && !exit->EndOfLevel; ++frame) {
    bot.drive(h.world());
    h.step();
  }
  ASSERT_TRUE(exit->EndOfLevel) << "the bot did not reach the exit";
  EXPECT_EQ(game::stars_for_time(level_index, exit->score, game::StarView::EndPanel), 3) << exit->score << " s";
  const int n = level_index - 1;
  EXPECT_EQ(h.prefs().get_float(game::best_time_key(0, n)), exit->score);
  EXPECT_EQ(h.prefs().get_string(game::best_time_text_key(0, n)), exit->scoreHMS);
  EXPECT_EQ(h.prefs().get_int("SaveTotalScore"), game::scoreCounter::score.get());
  EXPECT_GT(game::scoreCounter::score.get(), 0) << "gems lie along the way";
  EXPECT_EQ(h.prefs().has_key("ShowRateRequest"), n == 0 || n == 2 || n == 4 || n == 7);
}

INSTANTIATE_TEST_SUITE_P(EveryMaze, BotRun, ::testing::Range(content::kFirstLevelIndex, content::kLastLevelIndex + 1),
                         [](const auto& p) { return "Level" + std::to_string(p.param); });

}  // namespace
