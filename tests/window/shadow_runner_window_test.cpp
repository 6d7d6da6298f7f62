// The shadow runner in the real window (Xvfb in CI): level 1 with a best run 0.6 s faster than
// the bot, which runs it again. Just after the second checkpoint the picture must show the
// shadow where the main camera sees it, beside the runner: see-through and pale blue
// over the maze (the same frame with the setting off shows the maze there), and the split under
// the clock, "+0.60" in red.
#ifdef HM_HAS_WINDOW
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "content/procedural/assets.hpp"
#include "content/scenes.hpp"
#include "flow/control_choice.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"
#include "platform/render/camera.hpp"
#include "platform/sdl/sdl_frontend.hpp"
#include "platform/services/user_data_folder.hpp"
#include "platform/ui/ui_tree.hpp"
#include "prefs/temp_dir.hpp"
#include "progress/star_rating.hpp"
#include "replay/race_runs.hpp"
#include "support/control_modes.hpp"
#include "support/held_video.hpp"
#include "support/picture.hpp"
#include "window/world_fixture.hpp"

namespace hm {
namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kLevel = 1;
constexpr float kAhead = 0.6f;
constexpr std::size_t kCheckpoint = 2;  // the picture is taken just after the second

struct Shot {
  testing::Picture picture;
  std::optional<Vec3> feet, head;    // the shadow on the screen, pixels from the bottom left
  Vec3 runner_head{0, 0, 0};
  std::string split;
  Rect split_rect;
};

class ShadowRunnerWindow : public ::testing::Test {
protected:
  testing::TempDir dir;

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the window test runs under Xvfb";
    ASSERT_TRUE(testing::hold_video_system()) << SDL_GetError();
  }

  static void prepare(World& world) {
    reset_process_state();
    content::register_procedural_assets(world);
    content::register_scenes(world.scenes());
    game::choose_joystick_controls(world.prefs());
    world.prefs().set_string("RC_CONF_GHOSTSOFF", "1");
  }

  // The bot's run headless, kept as a best run kAhead seconds faster.
  void keep_a_faster_best_run() {
    Harness h;
    prepare(h.world());
    ASSERT_TRUE(h.world().load_scene_now(kLevel));
    const int limit = static_cast<int>(game::star_thresholds(kLevel)->three_stars * 1.5f * 60);
    const auto run = race_test::run_with_bot(
        h.world(), [&](automation::Bot& bot) { automation::play_frame(h.world(), bot, h.frame_delta); }, limit);
    ASSERT_TRUE(run.frames.back().finished);
    race_test::keep_as_best(dir.path(), race_test::ahead_by(race_test::best_run_of(kLevel, run, race_test::track_of(run)), kAhead));
  }

  // The bot runs the level in the window until `extra` frames after the first checkpoint.
  Shot shoot(bool shadow_on, int extra, const std::string& name) {
    Preferences prefs{std::make_unique<MemoryStore>()};
    World world{prefs};
    Shot shot;
    auto front = open_window({.width = kWidth, .height = kHeight, .fullscreen = false, .vsync = false,
                              .antialiasing = AntiAliasing::Off});
    EXPECT_NE(front, nullptr);
    if (!front) return shot;
    prepare(world);
    if (!shadow_on) prefs.set_int("RaceShadowRunner", 0);
    user_data_folder(world).use(dir.path());
    EXPECT_TRUE(world.load_scene_now(kLevel));
    automation::HelpPathBot bot(automation::HelpPathBot::markers_of(world));
    const replay::RaceCheckpoints* checkpoints = replay::race_checkpoints(world);
    // Up to the checkpoint without drawing (the same frames, only faster under a software GL),
    // then the last frames in the window.
    for (int frame = 0; frame < 6000 && checkpoints && checkpoints->times.size() < kCheckpoint; ++frame) {
      automation::play_frame(world, bot, 1.0f / 60.0f);
    }
    EXPECT_TRUE(checkpoints && checkpoints->times.size() == kCheckpoint) << "the bot did not get there";
    for (int frame = 0; frame < extra; ++frame) {
      EXPECT_TRUE(front->begin_frame(world));
      bot.drive(world);
      front->finish_input(world);
      world.step_frame(1.0f / 60.0f);
      front->end_frame(world);
    }
    const auto file = dir / (name + ".png");
    EXPECT_TRUE(front->save_screenshot(file));
    if (const char* keep = std::getenv("HM_KEEP_SCREENSHOTS")) {
      std::filesystem::copy_file(file, std::filesystem::path(keep) / (name + ".png"),
                                 std::filesystem::copy_options::overwrite_existing);
    }
    shot.picture = testing::load_png(file).value_or(testing::Picture{});
    const Camera* camera = main_camera(world);
    if (const replay::ShadowRunner* shadow = replay::shadow_runner(world); shadow && camera) {
      const Vec3 at = shadow->object().transform.position();
      shot.feet = camera->world_to_screen_point(at - Vec3{0, 0.9f, 0}, {kWidth, kHeight});
      shot.head = camera->world_to_screen_point(at + Vec3{0, 0.8f, 0}, {kWidth, kHeight});
    }
    if (camera) {
      shot.runner_head = camera->world_to_screen_point(world.find_with_tag("Player")->transform.position() + Vec3{0, 0.8f, 0},
                                                       {kWidth, kHeight});
    }
    for (const UiItem& item : collect_ui(world, {kWidth, kHeight})) {
      if (item.object->name == "RaceSplitText" && item.object->active_in_hierarchy()) {
        shot.split = item.text->text;
        shot.split_rect = item.pixels;
      }
    }
    return shot;
  }
};

bool red(Vec3 p) { return p.r > 0.75f && p.g < 0.55f && p.b < 0.5f; }
// The shadow's tint: its blue well above its red.
bool pale_blue(Vec3 p) { return p.b > p.r + 0.12f && p.b > 0.35f; }

TEST_F(ShadowRunnerWindow, TheShadowRunsAheadSeeThroughWithTheSplitUnderTheClock) {
  keep_a_faster_best_run();
  const Shot on = shoot(true, 20, "shadow_runner_on");
  const Shot off = shoot(false, 20, "shadow_runner_off");
  ASSERT_EQ(on.picture.width, kWidth);
  ASSERT_EQ(off.picture.width, kWidth);
  ASSERT_TRUE(on.feet && on.head) << "no shadow runner";
  EXPECT_FALSE(off.feet) << "a shadow runner with the setting off";

  // In view, beside the runner.
  const Vec3 feet = *on.feet, head = *on.head;
  ASSERT_GT(head.y - feet.y, 20) << "the shadow is too small to see";
  for (const Vec3& p : {feet, head}) {
    EXPECT_TRUE(p.x > 0 && p.x < kWidth && p.y > 0 && p.y < kHeight && p.z > 0) << "off screen at " << p.x << ", " << p.y;
  }
  EXPECT_LT(glm::length(Vec2{head.x - on.runner_head.x, head.y - on.runner_head.y}), 350) << "far from the runner";

  // The body between its feet and head, a third as wide as it is tall: pale blue where the
  // same frame without it has the maze, yet see-through (the maze shows through: the picture
  // there is not one flat colour).
  const float tall = head.y - feet.y;
  const Rect body{feet.x - tall / 6, feet.y + tall * 0.1f, tall / 3, tall * 0.8f};
  const float with = on.picture.share(body, pale_blue), without = off.picture.share(body, pale_blue);
  EXPECT_GT(with - without, 0.3f) << "the shadow's tint covers " << with << " of its body, " << without << " without it";
  int changed = 0, all = 0;
  for (int y = static_cast<int>(body.y); y < static_cast<int>(body.y + body.height); ++y) {
    for (int x = static_cast<int>(body.x); x < static_cast<int>(body.x + body.width); ++x) {
      ++all;
      if (glm::length(on.picture.at(x, y) - off.picture.at(x, y)) > 0.08f) ++changed;
    }
  }
  EXPECT_GT(changed, all / 3) << "the shadow hardly changes the picture";
  // See-through: its pixels still follow the maze's light and dark behind them.
  float darkest = 1, lightest = 0;
  for (int y = static_cast<int>(body.y); y < static_cast<int>(body.y + body.height); ++y) {
    const Vec3 p = on.picture.at(static_cast<int>(feet.x), y);
    const float l = (p.r + p.g + p.b) / 3;
    darkest = std::min(darkest, l);
    lightest = std::max(lightest, l);
  }
  EXPECT_GT(lightest - darkest, 0.05f) << "the shadow is one flat colour";

  // The split: behind the best run by kAhead, in red, under the clock, in both runs.
  for (const Shot* s : {&on, &off}) {
    EXPECT_EQ(s->split, "+0.60");
    EXPECT_GT(s->picture.share(s->split_rect, red), 0.04f) << "the split is hard to read";
    EXPECT_GT(s->split_rect.y, kHeight - 200) << "the split is not near the clock";
  }
}

}  // namespace
}  // namespace hm
#endif
