// The level chooser's best times and its "watch best run" bar, headless on the menu the game
// builds: what the podiums say, for which level the button shows (kept runs, none, a damaged
// file), how a finger and the keyboard pick the level, and what a press does.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "flow/gui_controller.hpp"
#include "platform/input/keys.hpp"
#include "platform/prefs/preferences.hpp"
#include "replay/replay_playback.hpp"
#include "watch_best_run_scene.hpp"

namespace test {
namespace {

struct StoredBest {
  const char* name;
  int level;
  bool has_seconds;
  float seconds;
  const char* text;  // nullptr: no text key
  const char* shown;
};

// The record is the seconds key; its text is what the chooser shows, and a record whose text
// is missing, empty or no clock text at all falls back to the seconds.
const StoredBest kStoredBests[] = {
    {"RecordWithItsText", 2, true, 99.47f, "0:01:39", "Best time 0:01:39"},
    {"NoRecord", 1, false, 0, nullptr, "No best time yet"},
    {"TextWithoutARecord", 3, false, 0, "0:00:42", "No best time yet"},
    {"RecordWithoutText", 5, true, 3725.8f, nullptr, "Best time 1:02:05"},
    {"RecordWithAnOverlongText", 7, true, 75.0f, "not a clock text at all, far too long", "Best time 0:01:15"},
    {"LastLevel", 8, true, 40.0f, "0:00:40", "Best time 0:00:40"},
};

TEST_F(WatchBestRun, EachPodiumShowsItsStoredBestTime) {
  for (const StoredBest& s : kStoredBests) {
    const std::string n = std::to_string(s.level - 1);
    if (s.has_seconds) h.prefs().set_float("0HScoreLevel" + n, s.seconds);
    if (s.text) h.prefs().set_string("0HScoreStringLevel" + n, s.text);
  }
  open_chooser();
  for (const StoredBest& s : kStoredBests) {
    const std::string caption = podium_caption(s.level);
    EXPECT_NE(caption.find(s.shown), std::string::npos) << s.name << ": " << caption;
    EXPECT_NE(caption.find(" points\n"), std::string::npos) << s.name << ": the points line stays: " << caption;
  }
}

TEST_F(WatchBestRun, WithoutAnyBestRunTheBarStaysAwayAndAClickFails) {
  h.prefs().set_float("0HScoreLevel2", 80.0f);  // a best time, but no run kept for it
  open_chooser();
  EXPECT_FALSE(shown("BestRunBar"));
  EXPECT_FALSE(shown("watch_best_run"));
  EXPECT_NE(play("{\"click\": \"watch_best_run\"}\n").find("no visible button \"watch_best_run\""), std::string::npos);
}

TEST_F(WatchBestRun, TheBarOffersTheKeptRunsAndTheArrowsStepThroughThem) {
  h.prefs().set_float("0HScoreLevel2", 61.5f);
  h.prefs().set_string("0HScoreStringLevel2", "0:01:01");
  keep_best_run(3);
  keep_best_run(6);
  open_chooser();
  ASSERT_TRUE(shown("BestRunBar"));
  EXPECT_EQ(bar().selected, 3) << "the first level with a run";
  EXPECT_TRUE(shown("watch_best_run"));
  const std::string text = h.text_of("BestRun_text").value_or("");
  EXPECT_NE(text.find("Rainy Ruins"), std::string::npos) << text;
  EXPECT_NE(text.find("0:01:01"), std::string::npos) << text;
  EXPECT_EQ(h.object("watch_best_run")->find_child("Caption")->get<hm::Text>()->text, "watch best run");

  struct Step {
    const char* click;
    int selected;
  };
  for (const Step s : {Step{"BestRun_next", 6}, Step{"BestRun_next", 3}, Step{"BestRun_previous", 6},
                       Step{"BestRun_previous", 3}}) {
    EXPECT_EQ(play(std::string("{\"click\": \"") + s.click + "\"}\n{\"repeat\": 2}\n"), "");
    EXPECT_EQ(bar().selected, s.selected) << "after " << s.click;
    EXPECT_TRUE(shown("watch_best_run"));
  }
  EXPECT_TRUE(shown("Panel_ChooseLevel")) << "a tap on the bar starts no level";
  EXPECT_FALSE(game::GUIController::Instance->get()->loadOnce);
  // Out to the start panel and in again: the bar shows the level it showed.
  EXPECT_EQ(play("{\"click\": \"BestRun_next\"}\n{\"click\": \"Button_Back_chooselevels\"}\n{\"repeat\": 2}\n"
                 "{\"click\": \"Play\"}\n{\"repeat\": 2}\n"),
            "");
  EXPECT_EQ(bar().selected, 6);
}

TEST_F(WatchBestRun, ASingleRunNeedsNoArrows) {
  keep_best_run(8);
  open_chooser();
  EXPECT_EQ(bar().selected, 8);
  EXPECT_TRUE(shown("watch_best_run"));
  EXPECT_FALSE(shown("BestRun_previous"));
  EXPECT_FALSE(shown("BestRun_next"));
}

// A file that does not read counts as no run; the log names it, the rest of the menu works.
TEST_F(WatchBestRun, ADamagedBestRunIsNoRunAndTheLogNamesTheFile) {
  struct Damage {
    const char* name;
    std::string bytes;
  };
  const std::string good = content::replay::encode(a_run(4));
  for (const Damage& d : {Damage{"Empty", ""}, Damage{"NotAReplay", "hello, world"},
                          Damage{"Truncated", good.substr(0, good.size() / 2)}}) {
    SCOPED_TRACE(d.name);
    hm::reset_process_state();
    hm::log::clear();
    game::splash_screen::normalSplashDone = true;
    write_damaged(4, d.bytes);
    keep_best_run(2);
    open_chooser();
    EXPECT_TRUE(logged(best_file(4).string())) << "the log names the damaged file";
    EXPECT_EQ(bar().selected, 2);
    EXPECT_FALSE(shown("BestRun_next")) << "level 4 is not among the runs";
    EXPECT_TRUE(std::filesystem::exists(best_file(4))) << "the damaged file is left as it is";
    // The menu goes on: back to the start panel, into the chooser again.
    EXPECT_EQ(play("{\"click\": \"Button_Back_chooselevels\"}\n{\"repeat\": 2}\n{\"click\": \"Play\"}\n{\"repeat\": 2}\n"), "");
    EXPECT_TRUE(shown("Panel_ChooseLevel"));
  }
}

TEST_F(WatchBestRun, OnlyADamagedRunMeansNoBar) {
  write_damaged(1, "HMRR garbage");
  open_chooser();
  EXPECT_FALSE(shown("BestRunBar"));
  EXPECT_TRUE(logged(best_file(1).string()));
}

// The keys: the bar follows the focus onto podiums with a run and keeps its level over the
// others, so the way down from a podium to the button keeps the level picked.
TEST_F(WatchBestRun, TheKeyboardFocusPicksTheLevelAndReachesTheButton) {
  keep_best_run(1);
  keep_best_run(3);
  open_chooser();
  struct Move {
    const char* key;
    const char* focus;
    int selected;
  };
  for (const Move m : {Move{"right", "L1", 1},    // the first key only shows the focus
                       Move{"right", "L2", 1},    // no run on level 2: the bar keeps level 1
                       Move{"right", "L3", 3}}) {
    EXPECT_EQ(play(std::string("{\"key\": \"") + m.key + "\"}\n{\"repeat\": 2}\n"), "");
    EXPECT_EQ(focused(), m.focus);
    EXPECT_EQ(bar().selected, m.selected) << "focus on " << m.focus;
    EXPECT_TRUE(shown("watch_best_run"));
  }
  for (int i = 0; i < 4 && focused() != "watch_best_run"; ++i) {
    EXPECT_EQ(play("{\"key\": \"down\"}\n{\"repeat\": 2}\n"), "");
  }
  ASSERT_EQ(focused(), "watch_best_run") << "the arrows reach the button";
  EXPECT_EQ(bar().selected, 3) << "the podium passed on the way keeps no level";
  EXPECT_EQ(play("{\"key\": \"enter\"}\n{\"repeat\": 2}\n"), "");
  EXPECT_TRUE(replay::replay_playback(h.world()).active() || shown("BestRunNoticeCard"))
      << "Enter on the button hands the run to the playback";
  EXPECT_TRUE(logged("level 3")) << "the start or its refusal names the level";
}

// A press reads the run again and hands it to the playback; a start that is refused shows why
// on the notice card, and the chooser stays as it was.
TEST_F(WatchBestRun, APressThatCannotStartSaysWhyAndStaysInTheChooser) {
  keep_best_run(5);
  h.prefs().set_int("SaveTotalScore", 340);
  open_chooser();
  const auto before = h.prefs().entries();
  ASSERT_EQ(play("{\"click\": \"watch_best_run\"}\n{\"repeat\": 2}\n"), "");
  if (replay::replay_playback(h.world()).active()) GTEST_SKIP() << "the playback starts: see the round trip";
  EXPECT_TRUE(shown("BestRunNoticeCard"));
  const std::string why = h.text_of("BestRunNoticeText").value_or("");
  EXPECT_FALSE(why.empty());
  for (std::size_t at = 0, end = 0; at <= why.size(); at = end + 1) {
    end = std::min(why.find('\n', at), why.size());
    EXPECT_LE(end - at, game::BestRunNotice::kLineLength) << "a line wider than the card: " << why;
  }
  EXPECT_TRUE(logged("the best run of level 5 cannot be watched"));
  EXPECT_TRUE(shown("Panel_ChooseLevel"));
  EXPECT_TRUE(shown("watch_best_run"));
  EXPECT_EQ(game::BestRunBar::returnToLevel, 0);
  h.step_seconds(game::BestRunNotice::kSeconds + 0.2f);
  EXPECT_FALSE(shown("BestRunNoticeCard")) << "the notice goes by itself";
  EXPECT_EQ(h.prefs().entries().size(), before.size());
}

TEST_F(WatchBestRun, ARunGoneSinceTheChooserOpenedSaysSo) {
  keep_best_run(6);
  open_chooser();
  ASSERT_TRUE(shown("watch_best_run"));
  std::filesystem::remove(best_file(6));
  ASSERT_EQ(play("{\"click\": \"watch_best_run\"}\n{\"repeat\": 2}\n"), "");
  EXPECT_FALSE(replay::replay_playback(h.world()).active());
  EXPECT_TRUE(shown("BestRunNoticeCard"));
  EXPECT_NE(h.text_of("BestRunNoticeText").value_or("").find("level 6"), std::string::npos);
  EXPECT_FALSE(shown("watch_best_run"));
  EXPECT_TRUE(shown("Panel_ChooseLevel"));
}

}  // namespace
}  // namespace test
