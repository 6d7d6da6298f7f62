// The playback: a recorded run played again frame by frame comes out as it did (the runner at
// the same place after every frame, the same outcome) in a copy of the recorded store, with the
// player's store and clock back afterwards; speed and pause by display time; seeking plays from
// the start; a run that does not come out as recorded says so, and one of another version is
// checked before it is shown.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "automation/run_summary.hpp"
#include "platform/core/app_version.hpp"
#include "platform/services/analytics.hpp"
#include "platform/services/game_services.hpp"
#include "progress/end_timer2.hpp"
#include "replay/replay_scene.hpp"

namespace {

namespace rr = content::replay;

bool same_bits(hm::Vec3 a, hm::Vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::vector<std::string> store_lines(const hm::Preferences& prefs) {
  std::vector<std::string> lines;
  for (const hm::PrefEntry& e : prefs.entries()) lines.push_back(e.key);
  return lines;
}

class ReplayPlaying : public test::ReplayScene {
protected:
  rr::RunReplay run;
  std::vector<hm::Vec3> recorded;

  void SetUp() override {
    ReplayScene::SetUp();
    recorded = play_the_lane();
    run = kept();
    ASSERT_FALSE(run.frames.empty());
    world.load_scene_now(0);
  }

  // Starts the replay and plays the frames that load its level.
  void start(rr::RunReplay replay, replay::PlaybackOrigin origin = replay::PlaybackOrigin::Menu) {
    ASSERT_EQ(playback.start(world, std::move(replay), origin), "");
    for (int i = 0; i < 10 && !playback.playing(); ++i) frame();
    ASSERT_TRUE(playback.playing());
  }
};

TEST_F(ReplayPlaying, TheRunComesOutAsRecordedFrameByFrame) {
  h.prefs().set_int("SaveTotalScore", 999);  // the watcher's own progress, not the run's
  const auto player_store = store_lines(h.prefs());
  const int player_points = h.prefs().get_int("SaveTotalScore");
  const hm::WorldClock player_clock = world.clock();
  start(run);
  while (!playback.at_end()) {
    const std::size_t index = playback.frames_played();
    frame();
    if (!same_bits(player_position(), recorded[index])) {
      ADD_FAILURE() << "the runner went elsewhere in frame " << index;
      break;
    }
  }
  EXPECT_EQ(playback.frames_played(), run.frames.size());
  EXPECT_FALSE(playback.mismatch().has_value()) << *playback.mismatch();
  EXPECT_TRUE(automation::find_exit(world)->EndOfLevel);
  EXPECT_EQ(h.prefs().get_int("SaveTotalScore"), run.header.outcome.points) << "the run paid into the recorded store's copy";
  EXPECT_FALSE(recorder.recording());
  EXPECT_EQ(replay::recent_runs(replay::replays_folder(world)).size(), 1u) << "nothing is recorded while a replay plays";

  playback.stop(world);
  frames(10);
  EXPECT_EQ(world.active_scene_index(), 0) << "from the menu, back to the menu";
  EXPECT_EQ(store_lines(h.prefs()), player_store);
  EXPECT_EQ(h.prefs().get_int("SaveTotalScore"), player_points);
  EXPECT_GE(world.clock().unscaled_time, player_clock.unscaled_time);
  EXPECT_LT(world.clock().unscaled_time, player_clock.unscaled_time + 1.0) << "the clock came back";
}

// A replay, perhaps another player's file, is a re-run: what its level logs or reports while it
// plays reaches no outside service; once it stops the game's own events and scores go out again.
TEST_F(ReplayPlaying, TheOutsideServicesDoNotHearTheWatchedRun) {
  hm::Analytics& analytics = hm::analytics(world);
  hm::GameServices& services = hm::game_services(world);
  start(run);
  analytics.log_event("game_level1", true);
  services.report_score("hm_lb_level1_times", 1234);
  services.report_progress("hm_ach_shield", 100);
  ASSERT_FALSE(analytics.events().empty());
  EXPECT_EQ(analytics.events().back().fate, hm::EventFate::Discarded);
  EXPECT_TRUE(services.record().scores.empty());
  EXPECT_TRUE(services.record().progress.empty());

  playback.stop(world);
  frames(10);
  analytics.log_event("game_level0", true);
  services.report_score("hm_lb_level0_times", 99);
  EXPECT_EQ(analytics.events().back().fate, hm::EventFate::Sent);
  EXPECT_EQ(services.record().scores.size(), 1u);
}

TEST_F(ReplayPlaying, SpeedAndPauseGoByDisplayTime) {
  struct Case {
    float speed;
    bool paused;
    int display_frames;
    std::size_t played;
  };
  for (const Case& c : {Case{1, false, 30, 30}, Case{2, false, 30, 60}, Case{4, false, 30, 120}, Case{0.5f, false, 30, 15},
                        Case{1, true, 30, 0}}) {
    SCOPED_TRACE(c.speed);
    start(run);
    playback.set_speed(c.speed);
    playback.set_paused(c.paused);
    const hm::Vec3 before = player_position();
    for (int i = 0; i < c.display_frames; ++i) frame(std::nullopt, false, /*one_recorded_frame=*/false);
    EXPECT_EQ(playback.frames_played(), c.played);
    EXPECT_NEAR(playback.position(), static_cast<double>(c.played) * kDt, 1e-6);
    if (c.played > 0) {
      EXPECT_TRUE(same_bits(player_position(), recorded[c.played - 1]));
    } else {
      EXPECT_TRUE(same_bits(player_position(), before)) << "paused: the world stands";
    }
    playback.stop(world);
    frames(10);
  }
}

TEST_F(ReplayPlaying, SeekingPlaysTheRunFromItsStartToThatSecond) {
  start(run);
  playback.set_speed(4);
  for (int i = 0; i < 20; ++i) frame(std::nullopt, false, false);
  ASSERT_EQ(playback.frames_played(), 80u);
  // Back, back, to the start, forward; each to the first frame that begins at or after it.
  for (double share : {0.3, 0.1, 0.0, 0.9}) {
    const double to = share * playback.length();
    SCOPED_TRACE(to);
    std::size_t target = 0;
    for (double at = 0; target < run.frames.size() && at + 1e-9 < to; ++target) at += run.frames[target].unscaled_dt;
    playback.seek(world, to);
    EXPECT_NEAR(playback.position(), to, kDt) << "the new place shows at once";
    frame(std::nullopt, false, false);
    EXPECT_EQ(playback.frames_played(), target);
    if (target > 0) {
      EXPECT_TRUE(same_bits(player_position(), recorded[target - 1])) << "the same run up to there";
    }
  }
  // On to the end from there: the same outcome.
  playback.set_speed(1);
  while (!playback.at_end()) frame();
  EXPECT_FALSE(playback.mismatch().has_value()) << *playback.mismatch();
}

TEST_F(ReplayPlaying, ARunThatDoesNotComeOutAsRecordedSaysSoAtItsEnd) {
  rr::RunReplay other = run;
  other.header.outcome.points += 5;
  start(other);
  while (!playback.at_end()) frame();
  ASSERT_TRUE(playback.mismatch().has_value());
  const std::string& text = *playback.mismatch();
  EXPECT_NE(text.find("does not play back as it was recorded"), std::string::npos) << text;
  EXPECT_NE(text.find("recorded by this version, " + std::string(hm::app_version())), std::string::npos) << text;
}

TEST_F(ReplayPlaying, AnotherVersionIsPlayedThroughBeforeItIsShown) {
  struct Case {
    const char* name;
    int extra_points;
    bool plays;
  };
  for (const Case& c : {Case{"still the same run", 0, true}, Case{"another run now", 5, false}}) {
    SCOPED_TRACE(c.name);
    rr::RunReplay older = run;
    older.header.game_version = "0.0.9";
    older.header.outcome.points += c.extra_points;
    start(older);
    frame();  // the check runs in the first frame of the standing level
    if (c.plays) {
      EXPECT_FALSE(playback.mismatch().has_value()) << *playback.mismatch();
      EXPECT_EQ(playback.frames_played(), 1u) << "shown from its start";
      while (!playback.at_end()) frame();
      EXPECT_FALSE(playback.mismatch().has_value());
    } else {
      ASSERT_TRUE(playback.mismatch().has_value());
      EXPECT_NE(playback.mismatch()->find("recorded by version 0.0.9, this game is version " + std::string(hm::app_version())),
                std::string::npos)
          << *playback.mismatch();
      EXPECT_TRUE(playback.paused()) << "nothing else is shown in its place";
    }
    playback.stop(world);
    frames(10);
  }
}

TEST_F(ReplayPlaying, TheWatcherSeesItsOwnInputFirstAndGetsItBack) {
  start(run);
  // The replay's controls cover the game and keep the watcher's finger from it (withheld by
  // the interface step until it ends); whatever the step left is what the watcher's frame sees
  // and what comes back after the recorded frames.
  std::vector<std::vector<int>> seen;
  std::vector<std::vector<int>> left;
  std::vector<std::vector<int>> back;
  auto ids = [](const hm::Input& in) {
    std::vector<int> out;
    for (const hm::Touch& t : in.touches) out.push_back(t.id);
    return out;
  };
  playback.watcher_frame = [&](hm::World& w, float dt) {
    EXPECT_EQ(dt, kDt);
    seen.push_back(ids(hm::input(w)));
  };
  for (int i = 0; i < 70; ++i) {
    hm::Input& in = h.input();
    in.begin_frame();
    if (i == 0) in.apply_touch(7, hm::TouchPhase::Began, {10, 10});
    hm::interface_input_step(world);
    left.push_back(ids(in));
    playback.play_frame(world, kDt, true);
    back.push_back(ids(in));
  }
  EXPECT_EQ(seen, left);
  EXPECT_EQ(back, left) << "the watcher's touches, never the run's";
  EXPECT_EQ(playback.frames_played(), 70u) << "the recorded tap on Boost at frame 60 still played";
}

TEST_F(ReplayPlaying, AReplayThatCannotBePlayedChangesNothing) {
  struct Case {
    const char* name;
    void (*damage)(rr::RunReplay&);
    const char* says;
  };
  for (const Case& c : {Case{"no frames", [](rr::RunReplay& r) { r.frames.clear(); }, "holds no frames"},
                        Case{"a level this game lacks", [](rr::RunReplay& r) { r.header.level = 8; }, "no level 8"},
                        Case{"out of bounds", [](rr::RunReplay& r) { r.frames[0].joysticks.clear(); }, "cannot be played"}}) {
    SCOPED_TRACE(c.name);
    rr::RunReplay bad = run;
    c.damage(bad);
    const auto before = store_lines(h.prefs());
    const std::string problem = playback.start(world, bad, replay::PlaybackOrigin::Menu);
    EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
    EXPECT_FALSE(playback.active());
    EXPECT_EQ(store_lines(h.prefs()), before);
    EXPECT_EQ(world.active_scene_index(), 0);
  }
}

}  // namespace
