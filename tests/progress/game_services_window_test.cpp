// The game services' own screens in the real window (Xvfb in CI), reached as a player reaches
// them: the menu's LEADERBOARDS (or ACHIEVEMENTS), the sign-in card's SIGN IN, then the screen
// with the player's stored best times (or bought items). With HM_KEEP_SCREENSHOTS=DIR the
// pictures are kept there, to look at.
#ifdef HM_HAS_WINDOW
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "prefs/temp_dir.hpp"
#include "support/picture.hpp"
#include "support/run_binary.hpp"
#include "support/window_shot.hpp"

namespace hm::testing {
namespace {

// The screens' layout at 1280×720, where the canvas is the reference size one to one (pixels
// from the bottom left): a 700×580 card in the middle; the leaderboards' rows 46 high from 112
// below its top, the achievements' rows 62 high from 116 below, each 20 in from its sides.
constexpr float kCardLeft = 290, kCardTop = 650, kRowLeft = 310, kRowRight = 970;
Rect board_row(int i) { return {kRowLeft, kCardTop - 112 - 46.0f * static_cast<float>(i) - 42, kRowRight - kRowLeft, 42}; }
Rect board_clock(int i) { return {636, board_row(i).y + 4, 170, 34}; }
Rect board_ms(int i) { return {806, board_row(i).y + 6, 150, 30}; }
Rect achievement_row(int i) { return {kRowLeft, kCardTop - 116 - 62.0f * static_cast<float>(i) - 56, kRowRight - kRowLeft, 56}; }
Rect medal(int i) { return {326, achievement_row(i).y + 10, 36, 36}; }
Rect status(int i) { return {814, achievement_row(i).y + 13, 140, 30}; }

bool ink(Vec3 p) { return p.r < 0.3f && p.g < 0.3f && p.b < 0.35f; }  // the dark text of a kept time
bool soft_ink(Vec3 p) { return p.r > 0.3f && p.r < 0.65f && p.b > p.r + 0.04f && p.b < 0.75f; }
bool light(Vec3 p) { return p.r > 0.8f && p.g > 0.8f && p.b > 0.85f; }
bool gold(Vec3 p) { return p.r > 0.85f && p.g > 0.6f && p.g < 0.9f && p.b < 0.4f; }
bool medal_grey(Vec3 p) { return p.r > 0.5f && p.r < 0.75f && std::abs(p.g - p.r) < 0.06f && p.b > p.r; }
bool green(Vec3 p) { return p.g > 0.45f && p.r < 0.3f && p.b < 0.45f; }

class GameServicesWindow : public ::testing::Test {
protected:
  TempDir dir;

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the window test runs under Xvfb";
  }

  // Keys in the store the window run of `name` uses.
  void prefs_set(const std::string& name, const std::string& key, const std::string& type, const std::string& value) {
    const BinaryOutcome r =
        run_binary("--store '" + (dir / (name + ".sqlite")).string() + "' prefs set " + key + " " + type + " " + value);
    ASSERT_EQ(r.exit_code, 0) << r.out;
  }

  // The menu, a press of `button`, SIGN IN on the card, and the screen a moment later.
  Picture screen_after(const std::string& name, const std::string& button) {
    const auto script = dir / (name + ".jsonl");
    write_file(script, "{\"repeat\": 20}\n{\"click\": \"" + button + "\"}\n{\"repeat\": 10}\n{\"click\": \"gs_sign_in\"}\n"
                       "{\"repeat\": 20}\n");
    return window_screenshot(dir.path(), "--no-vsync --set consent.region=other --frames 60 --script '" + script.string() + "'", name);
  }
};

TEST_F(GameServicesWindow, TheLeaderboardsShowTheStoredBestTimes) {
  prefs_set("gs_leaderboards", "0HScoreLevel0", "float", "95.25");
  prefs_set("gs_leaderboards", "0HScoreLevel1", "float", "77.5");
  prefs_set("gs_leaderboards", "0HScoreLevel4", "float", "128.5");
  const Picture pic = screen_after("gs_leaderboards", "button_lead");
  EXPECT_GT(pic.share({kCardLeft, 70, 700, 580}, light), 0.45f) << "the screen's light card over the menu";
  for (int i : {0, 1, 4}) {
    SCOPED_TRACE("a level with a best time: " + std::to_string(i + 1));
    EXPECT_GT(pic.share(board_clock(i), ink), 0.05f) << "its clock text in dark bold";
    EXPECT_GT(pic.share(board_ms(i), soft_ink), 0.03f) << "its milliseconds";
  }
  for (int i : {2, 3, 5, 6, 7}) {
    SCOPED_TRACE("a level never finished: " + std::to_string(i + 1));
    EXPECT_LT(pic.share(board_clock(i), ink), 0.005f) << "no time in dark";
    EXPECT_GT(pic.share(board_clock(i), soft_ink), 0.02f) << "\"no time yet\" in grey";
    EXPECT_LT(pic.share(board_ms(i), soft_ink), 0.005f) << "no milliseconds";
  }
}

TEST_F(GameServicesWindow, TheAchievementsShowTheBoughtItemsUnlockedAndTheRestLocked) {
  prefs_set("gs_achievements", "Achievements_African", "string", "acAf");
  prefs_set("gs_achievements", "Achievements_Doogie", "string", "acDo");
  prefs_set("gs_achievements", "Achievements_SS", "string", "acSu");
  const Picture pic = screen_after("gs_achievements", "button_achv");
  for (int i : {0, 2, 5}) {
    SCOPED_TRACE("unlocked: row " + std::to_string(i));
    EXPECT_GT(pic.share(medal(i), gold), 0.5f) << "a gold medal";
    EXPECT_GT(pic.share(status(i), green), 0.04f) << "UNLOCKED in green";
  }
  for (int i : {1, 3, 4}) {
    SCOPED_TRACE("locked: row " + std::to_string(i));
    EXPECT_LT(pic.share(medal(i), gold), 0.05f);
    EXPECT_GT(pic.share(medal(i), medal_grey), 0.4f) << "a grey medal";
    EXPECT_LT(pic.share(status(i), green), 0.005f) << "no green";
  }
}

// Until the player answers the card, the busy indicator the press started turns below it: dark
// dots on a light disc (the inversed large style), a quarter of the way up the window.
TEST_F(GameServicesWindow, TheSignInCardWaitsWithTheInversedLargeSpinnerBelowIt) {
  const auto script = dir / "card.jsonl";
  write_file(script, "{\"repeat\": 20}\n{\"click\": \"button_lead\"}\n{\"repeat\": 20}\n");
  const Picture pic = window_screenshot(dir.path(), "--no-vsync --set consent.region=other --frames 45 --script '" + script.string() + "'", "gs_sign_in_card");
  EXPECT_GT(pic.share({340, 256, 600, 20}, light), 0.9f) << "the card's light face under its buttons";
  EXPECT_GT(pic.share({660, 300, 220, 60}, green), 0.5f) << "its green SIGN IN";
  EXPECT_GT(pic.share({615, 155, 50, 50}, light), 0.8f) << "the spinner's light disc";
  EXPECT_GT(pic.share({587, 127, 106, 106}, ink), 0.03f) << "its dark dots";
}

}  // namespace
}  // namespace hm::testing
#endif
