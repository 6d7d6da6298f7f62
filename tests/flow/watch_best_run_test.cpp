// The level chooser's best times and its "watch best run" bar, headless on the menu the game
// builds: what the podiums say, for which level the button shows (kept runs, none, a damaged
// file), how a finger and the keyboard pick the level, and what a press does.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "flow/gui_controller.hpp"
#include "platform/input/keys.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/screen_targets.hpp"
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

// A touch that begins on a button is the button's: with the bar moved over level 7's podium, a
// click on its › steps the bar and starts no level.
TEST_F(WatchBestRun, ATapOnTheBarOverAPodiumStartsNoLevel) {
  keep_best_run(2);
  keep_best_run(6);
  open_chooser();
  std::string why;
  const auto podium = hm::screen_point_of(h.world(), *h.object("L7"), why);
  ASSERT_TRUE(podium) << why;
  // The › sits 28 pixels left of the card's right edge and 74 above its bottom (1280x720: one
  // reference pixel a pixel).
  h.object("BestRunBar")->get<hm::RectLayout>()->offset = {podium->x + 28 - 1280, podium->y - 74};
  h.step();
  ASSERT_EQ(play("{\"click\": \"BestRun_next\"}\n{\"repeat\": 3}\n"), "");
  EXPECT_EQ(bar().selected, 6);
  const game::GUIController& gui = *game::GUIController::Instance->get();
  EXPECT_FALSE(gui.level7) << "the tap went through to the podium";
  EXPECT_FALSE(gui.loadOnce);
  EXPECT_TRUE(shown("Panel_ChooseLevel"));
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
                          Damage{"Truncated", good.substr(0, good.size() / 2)},
                          Damage{"AnotherLevelsRun", content::replay::encode(a_run(6))}}) {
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

// A start the playback refuses (here a run with no frames, which reads but cannot play) shows
// why on the notice card, and the chooser stays as it was.
TEST_F(WatchBestRun, AStartThePlaybackRefusesSaysWhyAndStaysInTheChooser) {
  content::replay::RunReplay empty = a_run(5);
  empty.frames.clear();
  keep(empty);
  h.prefs().set_int("SaveTotalScore", 340);
  open_chooser();
  const auto before = h.prefs().entries();
  ASSERT_TRUE(shown("watch_best_run"));
  ASSERT_EQ(play("{\"click\": \"watch_best_run\"}\n{\"repeat\": 2}\n"), "");
  EXPECT_FALSE(replay::replay_playback(h.world()).active());
  EXPECT_TRUE(shown("BestRunNoticeCard"));
  const std::string why = h.text_of("BestRunNoticeText").value_or("");
  EXPECT_NE(why.find("no frames"), std::string::npos) << why;
  for (std::size_t at = 0, end = 0; at <= why.size(); at = end + 1) {
    end = std::min(why.find('\n', at), why.size());
    EXPECT_LE(end - at, game::BestRunNotice::kLineLength) << "a line wider than the card: " << why;
  }
  EXPECT_TRUE(logged("the best run of level 5 cannot be watched"));
  EXPECT_TRUE(shown("Panel_ChooseLevel"));
  EXPECT_TRUE(shown("watch_best_run"));
  EXPECT_FALSE(shown("LoadingScreen"));
  EXPECT_FALSE(game::GUIController::Instance->get()->loadOnce) << "the podiums still start their levels";
  EXPECT_EQ(game::BestRunBar::returnToLevel, 0);
  h.step_seconds(game::BestRunNotice::kSeconds + 0.2f);
  EXPECT_FALSE(shown("BestRunNoticeCard")) << "the notice goes by itself";
  EXPECT_EQ(h.prefs().entries().size(), before.size());
}

std::string entry_text(const hm::PrefEntry& e) {
  return e.key + "=" + std::visit([](const auto& v) {
    if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) {
      return "\"" + v + "\"";
    } else {
      return std::to_string(v);
    }
  }, e.value);
}

std::vector<std::string> store_lines(const hm::Preferences& store) {
  std::vector<std::string> lines;
  for (const hm::PrefEntry& e : store.entries()) lines.push_back(entry_text(e));
  return lines;
}

// The whole way: a click on the button plays the run in its level on the recorded store, and
// when the playback stops (as its controls' close does) the menu comes back in the chooser on
// that level, without the start-up splash, on the player's own store, which the watched run
// left exactly as it was.
TEST_F(WatchBestRun, WatchingAndStoppingComesBackToTheChooserWithTheStoreUntouched) {
  game::splash_screen::normalSplashDone = false;  // the run's first menu: the splash shows once
  h.prefs().set_string("GDPR_Accept", "gacc");
  h.prefs().set_int("SaveTotalScore", 340);
  h.prefs().set_float("0HScoreLevel3", 61.5f);
  h.prefs().set_string("0HScoreStringLevel3", "0:01:01");
  h.prefs().set_int("TotalScore", 25);
  content::replay::RunReplay run = a_run(4);
  run.header.stored = {{"SaveTotalScore", std::int32_t{5}}, {"Controls_Joystick", std::string("cojo")}};
  keep(run);
  open_menu();
  h.step_seconds(5);
  ASSERT_FALSE(shown("fakeSplash")) << "the start-up splash has run its time";
  ASSERT_EQ(play("{\"click\": \"Play\"}\n{\"repeat\": 3}\n"), "");
  const auto before = store_lines(h.prefs());

  ASSERT_EQ(play("{\"click\": \"watch_best_run\"}\n"), "");
  replay::ReplayPlayback& playback = replay::replay_playback(h.world());
  ASSERT_TRUE(playback.active());
  EXPECT_TRUE(shown("LoadingScreen")) << "the level loads behind the loading screen";
  playback_frames(200);
  ASSERT_TRUE(playback.playing()) << "the level stands";
  EXPECT_EQ(h.world().active_scene_index(), 4);
  EXPECT_NE(h.object("LevelMarker"), nullptr);
  EXPECT_EQ(h.prefs().get_int("SaveTotalScore"), 5) << "the run plays on the store it recorded";
  h.prefs().set_int("SaveTotalScore", 999);  // what the level writes goes to that copy

  playback.stop(h.world());
  ASSERT_TRUE(h.step_until([&] { return h.world().active_scene_index() == 0 && !h.world().loading() && shown("Panel_ChooseLevel"); }, 200));
  h.step(2);
  EXPECT_EQ(store_lines(h.prefs()), before) << "the player's store is as it was before watching";
  EXPECT_FALSE(shown("Panel_Start"));
  EXPECT_FALSE(shown("LoadingScreen"));
  EXPECT_FALSE(shown("fakeSplash")) << "no second splash";
  EXPECT_EQ(bar().selected, 4) << "on the level watched";
  EXPECT_TRUE(shown("watch_best_run"));
  EXPECT_EQ(h.text_of("hedra_points"), "340");
  EXPECT_EQ(game::BestRunBar::returnToLevel, 0) << "only the menu after watching opens in the chooser";
  EXPECT_FALSE(game::GUIController::Instance->get()->loadOnce) << "the podiums start their levels again";
  EXPECT_EQ(play("{\"key\": \"down\"}\n{\"repeat\": 2}\n"), "");
  EXPECT_EQ(focused(), "L4") << "the keys start from the podium watched";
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
