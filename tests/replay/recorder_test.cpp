// The recorder: what a level's run is recorded as (the header from the store as the level reads
// it, the clock and the store at the build, every frame's input and the buttons pressed, the
// track at 0.1 s of timer time), kept when the exit finishes the level and dropped otherwise.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "automation/run_summary.hpp"
#include "flow/control_choice.hpp"
#include "progress/end_timer2.hpp"
#include "progress/score_counter.hpp"
#include "replay/replay_scene.hpp"

namespace {

namespace rr = content::replay;
using replay::TrackSampler;

struct SampleStep {
  bool running;
  float t;
  hm::Vec3 at;
};
struct TrackCase {
  const char* name;
  std::vector<SampleStep> steps;
  std::vector<hm::Vec3> expected;
};

void PrintTo(const TrackCase& c, std::ostream* os) { *os << c.name; }

class TrackSampling : public ::testing::TestWithParam<TrackCase> {};

TEST_P(TrackSampling, SamplesEveryTenthOfATimerSecond) {
  TrackSampler sampler(0.1f);
  for (const SampleStep& s : GetParam().steps) sampler.sample(s.running, s.t, s.at);
  const auto& got = sampler.positions();
  ASSERT_EQ(got.size(), GetParam().expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_FLOAT_EQ(got[i].x, GetParam().expected[i].x) << i;
    EXPECT_FLOAT_EQ(got[i].y, GetParam().expected[i].y) << i;
    EXPECT_FLOAT_EQ(got[i].z, GetParam().expected[i].z) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrackSampling,
    ::testing::Values(
        // Standing before the start line: no samples until the timer runs; sample 0 is where the
        // runner stood last, and the first running frame's samples come between the two.
        TrackCase{"FromTheStandingPosition",
                  {{false, 0, {9, 9, 9}}, {false, 0, {0, 0, 0}}, {true, 0.15f, {0, 0, 1.5f}}},
                  {{0, 0, 0}, {0, 0, 1}}},
        // Frames of 0.04 s: samples fall between them and are interpolated.
        TrackCase{"InterpolatedBetweenFrames",
                  {{false, 0, {0, 0, 0}}, {true, 0.04f, {0.4f, 0, 0}}, {true, 0.08f, {0.8f, 0, 0}},
                   {true, 0.12f, {1.2f, 0, 0}}, {true, 0.21f, {3.0f, 0, 0}}},
                  {{0, 0, 0}, {1.0f, 0, 0}, {2.8f, 0, 0}}},
        // A paused game holds the timer: nothing new, however many frames.
        TrackCase{"NothingWhileTheTimerStands",
                  {{false, 0, {0, 0, 0}}, {true, 0.05f, {0, 0, 0.5f}}, {true, 0.05f, {0, 0, 0.5f}},
                   {true, 0.05f, {0, 0, 0.5f}}, {true, 0.1f, {0, 0, 1}}},
                  {{0, 0, 0}, {0, 0, 1}}},
        // Kept to the millimetre.
        TrackCase{"ToTheMillimetre",
                  {{false, 0, {1.23449f, -0.0004f, 2.0006f}}, {true, 0.01f, {1.23449f, -0.0004f, 2.0006f}}},
                  {{1.234f, 0, 2.001f}}}),
    [](const ::testing::TestParamInfo<TrackCase>& param) { return std::string(param.param.name); });

TEST(SteadyStick, SmallChangesKeepTheValueTheGameReadsAndRestAndFullTravelAreExact) {
  struct Case {
    hm::Vec2 wanted, held, expected;
  };
  const float step = 1.0f / replay::kStickSteps;
  for (const Case& c : {
           Case{{0.3f, 0.9f}, {0, 0}, {std::round(0.3f * 1024) / 1024, std::round(0.9f * 1024) / 1024}},
           Case{{0.5f + 0.003f, 0.25f}, {0.5f, 0.25f}, {0.5f, 0.25f}},      // a tremor: as before
           Case{{0.5f + 0.01f, 0.25f}, {0.5f, 0.25f}, {0.509765625f, 0.25f}},  // a move: rounded
           Case{{0, 0}, {0.002f, -0.003f}, {0, 0}},                          // let go: at rest at once
           Case{{1, -1}, {0.996f, -0.997f}, {1, -1}},                       // full travel exactly
       }) {
    const hm::Vec2 got = replay::steady_stick(c.wanted, c.held);
    EXPECT_EQ(got.x, c.expected.x) << c.wanted.x << " held " << c.held.x;
    EXPECT_EQ(got.y, c.expected.y) << c.wanted.y << " held " << c.held.y;
    EXPECT_EQ(std::fmod(got.x, step), 0.0f);
  }
}

TEST(RecordedHeader, TakesTheCharacterShirtModeAndPowerUpsAsTheLevelReadsThem) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> keys;  // string keys stored
    const char* character;
    const char* shirt;
    const char* mode;
    bool shield, speed;
  };
  for (const Case& c : {
           Case{"fresh", {}, "", "Instantiate_Normal", "swipe", false, false},
           Case{"joystick", {{"Controls_Joystick", "cojo"}}, "", "Instantiate_Normal", "joystick", false, false},
           // The level picks the first of its lookup order: the Maze before the Devil.
           Case{"two characters", {{"Instantiate_Devil", "InDe"}, {"Instantiate_Maze", "InMa"}}, "Instantiate_Maze",
                "Instantiate_Normal", "swipe", false, false},
           Case{"shirt", {{"Instantiate_Russia", "InRuss"}, {"Instantiate_Turkey", "InTurk"}}, "", "Instantiate_Turkey",
                "swipe", false, false},
           Case{"power-ups", {{"Shield_On", "ShOn"}, {"SS_On", "SSOn"}, {"Controls_Swipe", "cosw"}}, "",
                "Instantiate_Normal", "swipe", true, true},
           Case{"off", {{"Shield_Off", "ShOf"}, {"SS_Off", "SSOf"}}, "", "Instantiate_Normal", "swipe", false, false},
       }) {
    SCOPED_TRACE(c.name);
    hm::Harness h;
    for (const auto& [key, value] : c.keys) h.prefs().set_string(key, value);
    const rr::RunReplayHeader header = replay::header_for_level(h.world(), 5);
    EXPECT_EQ(header.level, 5);
    EXPECT_EQ(header.character, c.character);
    EXPECT_EQ(header.shirt, c.shirt);
    EXPECT_EQ(header.control_mode, c.mode);
    EXPECT_EQ(header.shield, c.shield);
    EXPECT_EQ(header.speed, c.speed);
    EXPECT_EQ(header.stored.size(), c.keys.size());
  }
}

class RunRecording : public test::ReplayScene {};

TEST_F(RunRecording, ARunIsKeptFromItsBuildToTheFrameTheExitFinishesIt) {
  h.prefs().set_int("SaveTotalScore", 40);
  game::choose_joystick_controls(h.prefs());
  const hm::WorldClock before_build = world.clock();
  const std::vector<hm::Vec3> positions = play_the_lane();
  ASSERT_FALSE(recorder.recording());
  ASSERT_FALSE(recorder.last_kept().empty()) << "kept as a recent run";
  const auto* exit = automation::find_exit(world);
  ASSERT_TRUE(exit && exit->EndOfLevel);
  const rr::RunReplay run = kept();

  EXPECT_EQ(run.header.level, kLevel);
  EXPECT_EQ(run.header.control_mode, "joystick");
  EXPECT_GT(run.header.clock.unscaled_time, before_build.unscaled_time) << "the clock as the level was built, frames later";
  bool stored_points = false;
  for (const hm::PrefEntry& e : run.header.stored) stored_points = stored_points || e.key == "SaveTotalScore";
  EXPECT_TRUE(stored_points) << "the store as the level found it";
  EXPECT_EQ(run.frames.size(), positions.size()) << "every frame from the build to the finishing one";
  EXPECT_EQ(run.header.outcome.finished, true);
  EXPECT_EQ(run.header.outcome.time, exit->score);
  EXPECT_EQ(run.header.outcome.points, game::scoreCounter::score.get());
  // The stick as the game read it, each frame; the tap on Boost by its path, in the frame the
  // interface step pressed it.
  ASSERT_EQ(run.header.joystick_names, std::vector<std::string>{"Movement"});
  EXPECT_EQ(run.frames[2].joysticks[0], (hm::Vec2{0, 0}));
  EXPECT_EQ(run.frames[10].joysticks[0], replay::steady_stick({0.25f + 0.001f * 5, 1.0f}, {0, 0}));
  EXPECT_EQ(run.frames[11].joysticks[0], run.frames[10].joysticks[0]) << "a tremor below the step is not a change";
  ASSERT_EQ(run.header.click_paths, std::vector<std::string>{"Canvas/Boost"});
  std::vector<std::size_t> clicked;
  for (std::size_t i = 0; i < run.frames.size(); ++i) {
    if (!run.frames[i].clicks.empty()) clicked.push_back(i);
  }
  EXPECT_EQ(clicked, std::vector<std::size_t>{61}) << "the tap began in frame 60 and pressed as it ended";
  EXPECT_EQ(run.frames[60].touches.size(), 1u);
  // The track: from the start line to the exit, one sample per tenth of a timer second.
  EXPECT_EQ(run.track.positions.size(), static_cast<std::size_t>(std::floor(exit->score / 0.1f + 1e-4f)) + 1);
  // (The runner's capsule meets each line's trigger a little before its middle.)
  EXPECT_NEAR(run.track.positions.front().z, content::kMinimalLevel.start_line_z, 1.0f);
  EXPECT_NEAR(run.track.positions.back().z, content::kMinimalLevel.exit_z, 1.0f);
  EXPECT_TRUE(run.track.checkpoint_times.empty()) << "a scene without checkpoints has no times";
  // The level's best too, the first finished run of it.
  EXPECT_TRUE(replay::read_best_run(world, kLevel).has_value());
}

TEST_F(RunRecording, ALevelLeftBeforeItsEndKeepsNothing) {
  world.load_scene_async(kLevel);
  frames(10);
  ASSERT_TRUE(recorder.recording());
  frames(60, hm::Vec2{0, 1});
  world.load_scene_async(0);
  frames(10);
  EXPECT_FALSE(recorder.recording());
  EXPECT_TRUE(recorder.last_kept().empty());
  EXPECT_FALSE(std::filesystem::exists(replay::replays_folder(world)));
}

TEST_F(RunRecording, ARestartRecordsTheNewAttemptAlone) {
  world.load_scene_async(kLevel);
  frames(10);
  frames(30, hm::Vec2{0, 1});
  world.load_scene_async(kLevel);  // the level again, as a restart loads it
  frames(10);
  ASSERT_TRUE(recorder.recording());
  EXPECT_LT(recorder.current()->frames.size(), 10u) << "the first attempt's frames went with it";
}

}  // namespace
