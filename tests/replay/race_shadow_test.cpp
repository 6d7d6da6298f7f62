// Racing the best run in a real level, headless. The help path bot runs level 1 with no best
// run, recorded as the game records it; the recorder keeps it as the best. A second,
// identical bot run then has the shadow runner beside it: where the track says, when the track
// says, facing the way it went, running while it runs; and the run itself comes out exactly as
// the one without a shadow (every runner position, the points, the time, the gems). With the
// setting off there is no shadow. Splits against the best run show at each checkpoint.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "content/level/level_help_path.hpp"
#include "platform/audio/audio.hpp"
#include "platform/headless/harness.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/interface_input.hpp"
#include "replay/run_recorder.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/shadow_caster.hpp"
#include "platform/services/user_data_folder.hpp"
#include "prefs/temp_dir.hpp"
#include "progress/star_rating.hpp"
#include "support/control_modes.hpp"
#include "replay/race_runs.hpp"

namespace {

using race_test::RunLog;

constexpr int kLevel = 1;

class RaceTheBest : public ::testing::Test {
protected:
  hm::testing::TempDir dir;

  // A fresh game (process state, store) whose data folder is the test's, with the level loaded.
  std::unique_ptr<hm::Harness> open_level(const std::function<void(hm::Preferences&)>& store = {}) {
    auto h = std::make_unique<hm::Harness>();
    hm::testing::prepare_levels(*h, hm::testing::Mode::Joystick);
    h->prefs().set_string("RC_CONF_GHOSTSOFF", "1");
    if (store) store(h->prefs());
    hm::user_data_folder(h->world()).use(dir.path());
    EXPECT_TRUE(h->world().load_scene_now(kLevel));
    return h;
  }

  // The bot's run of the level. `recorded`: as the game plays it, with the run recorder taking
  // every frame (and keeping the run as the best when it is).
  RunLog run(const std::function<void(hm::Preferences&)>& store = {}, int after = 30, bool recorded = false) {
    auto h = std::make_unique<hm::Harness>();
    hm::testing::prepare_levels(*h, hm::testing::Mode::Joystick);
    h->prefs().set_string("RC_CONF_GHOSTSOFF", "1");
    if (store) store(h->prefs());
    hm::World& world = h->world();
    hm::user_data_folder(world).use(dir.path());
    replay::RunRecorder* recorder = recorded ? &replay::run_recorder(world) : nullptr;
    EXPECT_TRUE(world.load_scene_now(kLevel));
    const int limit = static_cast<int>(game::star_thresholds(kLevel)->three_stars * 1.5f * 60);
    const float delta = h->frame_delta;
    return race_test::run_with_bot(
        world,
        [&](automation::Bot& bot) {
          if (!recorder) return automation::play_frame(world, bot, delta);
          // The game's frame loop: the bot, the interface step, the recorder, the step.
          hm::input(world).begin_frame();
          bot.drive(world);
          hm::interface_input_step(world);
          recorder->capture(world, delta);
          world.step_frame(delta);
        },
        limit, after);
  }

  static float fastest(const RunLog& log) {
    float v = 0;
    for (std::size_t i = 1; i < log.frames.size(); ++i) {
      v = std::max(v, glm::length(log.frames[i].runner - log.frames[i - 1].runner) * 60.0f);
    }
    return v;
  }
};

TEST_F(RaceTheBest, TheShadowRunsTheBestRunAgainAndTheRunStaysAsItWas) {
  const RunLog first = run({}, 30, true);
  ASSERT_TRUE(first.frames.back().finished) << first.summary;
  ASSERT_FALSE(first.frames.back().shadow) << "a shadow without a best run";
  ASSERT_EQ(first.checkpoint_times.size(), static_cast<std::size_t>(replay::kRaceLegs));
  // The recorder kept the run as the level's best, its track where the runner was.
  const auto kept = content::replay::read_replay_file(replay::best_run_path(dir / "replays", kLevel));
  ASSERT_TRUE(kept) << kept.error().message;
  const content::replay::RaceTrack track = kept->track;
  const content::replay::RaceTrack logged = race_test::track_of(first);
  ASSERT_EQ(track.positions.size(), logged.positions.size());
  for (std::size_t k = 0; k < track.positions.size(); ++k) {
    ASSERT_LT(glm::length(track.positions[k] - logged.positions[k]), 0.0015f) << "sample " << k;
  }
  EXPECT_EQ(track.checkpoint_times, first.checkpoint_times);

  const RunLog second = run({}, 30, true);
  const RunLog off = run([](hm::Preferences& p) { p.set_int("RaceShadowRunner", 0); }, 30, true);

  // The shadow changes nothing in the run.
  EXPECT_EQ(second.summary, first.summary);
  EXPECT_EQ(off.summary, first.summary);
  EXPECT_EQ(second.points, first.points);
  EXPECT_EQ(second.exit_time, first.exit_time);
  EXPECT_EQ(second.checkpoint_times, first.checkpoint_times);
  ASSERT_EQ(second.frames.size(), first.frames.size());
  for (std::size_t i = 0; i < first.frames.size(); ++i) {
    ASSERT_EQ(second.frames[i].runner, first.frames[i].runner) << "the runner went elsewhere at frame " << i;
  }
  for (const auto& f : off.frames) ASSERT_FALSE(f.shadow) << "a shadow with the setting off";

  // Where and when: the track has a sample every 0.1 s of timer time. At frames whose timer
  // reading falls within a quarter frame of a sample time the shadow stands on that sample, so
  // it is where the first run's runner was at that frame up to the ground the runner covers in
  // a quarter frame either way (2 × v / 240) and the millimetre the track is kept to. At any
  // other frame it is on the straight line between the two samples around it, each within
  // v × 0.1 of the runner, so within that of it.
  const float v = fastest(first);
  ASSERT_GT(v, 1.0f);
  const float at_sample = 2 * v / 240 + 0.001f;
  const float between = v * track.interval + 0.001f;
  int on_sample = 0;
  for (std::size_t i = 0; i < second.frames.size(); ++i) {
    const auto& f = second.frames[i];
    ASSERT_TRUE(f.shadow) << "no shadow at frame " << i;
    const hm::Vec3 was = first.frames[i].runner;
    if (!f.started) {
      EXPECT_LT(glm::length(*f.shadow - track.positions.front()), 1e-4f) << "frame " << i << ": not at the start";
      EXPECT_FALSE(f.shadow_runs) << "frame " << i << ": runs before the timer";
      continue;
    }
    if (f.finished) {
      EXPECT_LT(glm::length(*f.shadow - track.positions.back()), v / 60 + 0.001f) << "frame " << i << ": not at the end";
      continue;
    }
    const float k = std::round(f.time / track.interval);
    if (std::abs(f.time - k * track.interval) <= 1.0f / 240) {
      ++on_sample;
      EXPECT_LT(glm::length(*f.shadow - was), at_sample) << "frame " << i << " at timer " << f.time;
    }
    EXPECT_LT(glm::length(*f.shadow - was), between) << "frame " << i << " at timer " << f.time;
  }
  EXPECT_GT(on_sample, static_cast<int>(track.positions.size()) / 2) << "few frames fell on sample times";
  EXPECT_FALSE(second.frames.back().shadow_runs) << "still running once the track is over";

  // Facing and running: wherever the first run's runner ran on (0.3 over six frames),
  // the shadow faces that way and plays its run.
  const float track_end = static_cast<float>(track.positions.size() - 1) * track.interval;
  int moving = 0, facing = 0, running = 0;
  for (std::size_t i = 3; i + 3 < second.frames.size(); ++i) {
    const auto& f = second.frames[i];
    // The track ends at its last sample, up to a sample's time before the exit.
    if (!f.started || f.finished || f.time >= track_end) continue;
    hm::Vec3 way = first.frames[i + 3].runner - first.frames[i - 3].runner;
    way.y = 0;
    if (glm::length(way) < 0.3f) continue;
    ++moving;
    if (glm::dot(glm::normalize(way), f.shadow_forward) > 0.8f) ++facing;
    if (f.shadow_runs) ++running;
  }
  ASSERT_GT(moving, 100);
  EXPECT_GE(facing, moving * 95 / 100) << "faced the way it went in " << facing << " of " << moving << " frames";
  EXPECT_EQ(running, moving) << "the run animation stopped while the shadow moved";

  // Level with the best run at every checkpoint.
  std::vector<std::string> splits;
  for (const auto& f : second.frames) {
    if (!f.split.empty() && (splits.empty() || f.split != splits.back())) splits.push_back(f.split);
  }
  EXPECT_EQ(splits, std::vector<std::string>{"0.00"}) << "an identical run is level at each checkpoint";
}

// The shadow is only a picture: nothing the level's colliders, tags, sounds or shadows could
// meet, every surface see-through.
TEST_F(RaceTheBest, TheShadowIsOnlyAPicture) {
  const RunLog first = run({}, 0);
  race_test::keep_as_best(dir.path(), race_test::best_run_of(kLevel, first, race_test::track_of(first)));
  auto h = open_level();
  const replay::ShadowRunner* shadow = replay::shadow_runner(h->world());
  ASSERT_NE(shadow, nullptr);
  const hm::Object& root = shadow->object();
  std::vector<const hm::Object*> all{&root};
  for (std::size_t i = 0; i < all.size(); ++i) {
    for (const hm::Object* child : all[i]->children()) all.push_back(child);
  }
  int surfaces = 0;
  for (const hm::Object* o : all) {
    EXPECT_EQ(o->tag, "") << o->name;
    EXPECT_EQ(o->get<hm::Collider>(), nullptr) << o->name;
    EXPECT_EQ(o->get<hm::AudioSource>(), nullptr) << o->name;
    EXPECT_EQ(o->get<hm::ShadowCaster>(), nullptr) << o->name;
    if (const auto* look = o->get<hm::MeshRenderer>()) {
      for (const hm::Material& m : look->materials) {
        ++surfaces;
        EXPECT_TRUE(m.transparent()) << o->name << " is drawn solid";
      }
    }
  }
  EXPECT_GT(surfaces, 5) << "the shadow has no body";
  EXPECT_EQ(h->world().find_with_tag("Player")->name, "Player");
}

// Ahead of the best run the split is green with a minus, behind it red with a plus; each shows
// for about three seconds and then goes.
struct SplitCase {
  const char* name;
  float best_later_by;  // the best run's checkpoint readings, later than this run's by so much
  const char* text;
  hm::Color colour;
};

class RaceSplitsShown : public RaceTheBest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(RaceSplitsShown, EachCheckpointShowsTheDifferenceForAboutThreeSeconds) {
  const RunLog first = run({}, 0);
  auto best = race_test::best_run_of(kLevel, first, race_test::track_of(first));
  for (float& t : best.track.checkpoint_times) t += GetParam().best_later_by;
  race_test::keep_as_best(dir.path(), best);
  const RunLog second = run();
  // Each stretch of frames with a split on the HUD: its first timer reading and its length.
  struct Shown { float from; int frames; std::string text; hm::Color colour; };
  std::vector<Shown> shown;
  bool was = false;
  for (const auto& f : second.frames) {
    if (!f.split.empty() && !was) shown.push_back({f.time, 0, f.split, f.split_colour});
    if (!f.split.empty()) ++shown.back().frames;
    was = !f.split.empty();
  }
  // The exit's split shows until the end panel takes the HUD away.
  ASSERT_EQ(shown.size(), static_cast<std::size_t>(replay::kRaceLegs));
  for (std::size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].text, GetParam().text);
    EXPECT_EQ(shown[i].colour, GetParam().colour);
    EXPECT_NEAR(shown[i].from, first.checkpoint_times[i], 1.0f / 30) << "checkpoint " << i;
    if (i + 1 < shown.size()) {
      EXPECT_NEAR(shown[i].frames, replay::kSplitSeconds * 60, 2) << "checkpoint " << i;
    } else {
      EXPECT_GT(shown[i].frames, 0);
      EXPECT_LE(shown[i].frames, replay::kSplitSeconds * 60 + 2);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Splits, RaceSplitsShown,
                         ::testing::Values(SplitCase{"Ahead", 1.24f, "-1.24", replay::kAheadColour},
                                           SplitCase{"Behind", -0.5f, "+0.50", replay::kBehindColour}),
                         [](const ::testing::TestParamInfo<SplitCase>& p) { return std::string(p.param.name); });

// No shadow and no splits where there is nothing to race or racing is switched off; the level
// plays on either way.
struct NoShadowCase {
  const char* name;
  std::function<void(const std::filesystem::path& folder, const content::replay::RunReplay& best)> prepare;
  std::function<void(hm::Preferences&)> store;
  bool splits;  // the splits still show: they need only a best run
};

class NoShadow : public RaceTheBest, public ::testing::WithParamInterface<NoShadowCase> {};

TEST_P(NoShadow, TheLevelHasNone) {
  const RunLog first = run({}, 0);
  GetParam().prepare(dir.path(), race_test::best_run_of(kLevel, first, race_test::track_of(first)));
  auto h = open_level(GetParam().store);
  EXPECT_EQ(replay::shadow_runner(h->world()), nullptr);
  EXPECT_EQ(replay::race_splits(h->world()) != nullptr, GetParam().splits);
  ASSERT_NE(replay::race_checkpoints(h->world()), nullptr) << "the checkpoints are in every level";
  EXPECT_EQ(replay::race_checkpoints(h->world())->points.size(), static_cast<std::size_t>(replay::kRaceLegs));
}

void keep(const std::filesystem::path& folder, const content::replay::RunReplay& best) {
  race_test::keep_as_best(folder, best);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoShadow,
    ::testing::Values(
        NoShadowCase{"NoBestRun", [](const auto&, const auto&) {}, {}, false},
        NoShadowCase{"SettingOff", keep, [](hm::Preferences& p) { p.set_int("RaceShadowRunner", 0); }, true},
        NoShadowCase{"DamagedBestRun",
                     [](const std::filesystem::path& folder, const content::replay::RunReplay&) {
                       std::filesystem::create_directories(folder / "replays");
                       std::ofstream(replay::best_run_path(folder / "replays", kLevel), std::ios::binary) << "HMRR\x02garbage";
                     },
                     {}, false},
        NoShadowCase{"BestRunWithoutTrack",
                     [](const std::filesystem::path& folder, content::replay::RunReplay best) {
                       best.track.positions.clear();
                       race_test::keep_as_best(folder, best);
                     },
                     {}, true}),
    [](const ::testing::TestParamInfo<NoShadowCase>& p) { return std::string(p.param.name); });

}  // namespace

namespace {

// The pause panel stops game time: the split on the HUD waits with it, and so does the shadow.
TEST_F(RaceTheBest, ThePauseHoldsTheSplitAndTheShadow) {
  const RunLog first = run({}, 0);
  race_test::keep_as_best(dir.path(), race_test::best_run_of(kLevel, first, race_test::track_of(first)));
  auto h = open_level();
  hm::World& world = h->world();
  automation::HelpPathBot bot(automation::HelpPathBot::markers_of(world));
  const replay::RaceSplits* splits = replay::race_splits(world);
  ASSERT_NE(splits, nullptr);
  for (int i = 0; i < 6000 && !splits->showing(); ++i) automation::play_frame(world, bot, h->frame_delta);
  ASSERT_TRUE(splits->showing()) << "no split at the first checkpoint";
  automation::play_frame(world, bot, h->frame_delta);
  const hm::Vec3 shadow_at = replay::shadow_runner(world)->object().transform.position();
  world.set_time_scale(0);
  for (int i = 0; i < 300; ++i) automation::play_frame(world, bot, h->frame_delta);
  EXPECT_TRUE(splits->showing()) << "the split went during the pause";
  EXPECT_EQ(replay::shadow_runner(world)->object().transform.position(), shadow_at) << "the shadow ran on in the pause";
  world.set_time_scale(1);
  int frames = 0;
  while (splits->showing() && frames < 600) {
    automation::play_frame(world, bot, h->frame_delta);
    ++frames;
  }
  EXPECT_NEAR(frames, replay::kSplitSeconds * 60 - 1, 3) << "the split's time did not resume where it stopped";
}

}  // namespace

namespace {

// The shadow is the best run's character, whichever way its header names it; a name the roster
// does not know gets the default runner.
TEST(ShadowRunnerCharacter, FromTheBestRunsHeader) {
  const std::vector<std::pair<std::string, game::Character>> cases{
      {"Instantiate_Devil", game::Character::Devil}, {"InSo", game::Character::Soldier},
      {"maze_character_voxelkin", game::Character::Voxelkin}, {"Instantiate_Maze", game::Character::Maze},
      {"", game::Character::Maze}, {"Instantiate_Nobody", game::Character::Maze}};
  for (const auto& [key, who] : cases) EXPECT_EQ(replay::run_character(key), who) << "\"" << key << "\"";
}

TEST_F(RaceTheBest, TheShadowIsTheBestRunsCharacter) {
  const RunLog first = run({}, 0);
  auto best = race_test::best_run_of(kLevel, first, race_test::track_of(first));
  best.header.character = "Instantiate_Devil";
  race_test::keep_as_best(dir.path(), best);
  auto h = open_level();
  const replay::ShadowRunner* shadow = replay::shadow_runner(h->world());
  ASSERT_NE(shadow, nullptr);
  EXPECT_NE(shadow->object().find_child("devil_cape"), nullptr) << "not the devil";
  EXPECT_EQ(shadow->object().find_child("maze_tulow"), nullptr) << "the default runner's shirt";
}

}  // namespace
