// Whether the main camera sees the runner, and the share of a level's frames in which it does.
//
// The fixture: a runner tagged "Player" (a mover 1.8 high, radius 0.4) standing on a floor at the
// origin, and a camera tagged "MainCamera" behind and above it, 6 units back and 2 up, looking
// along +z and a little down, so the whole runner is in the picture.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "automation/run_summary.hpp"
#include "automation/runner_visibility.hpp"
#include "physics/physics_fixture.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/faded_occluder.hpp"
#include "progress/end_timer2.hpp"

namespace {

class SightFixture : public test::PhysicsTest {
public:
  // For the table's scene builders.
  using test::PhysicsTest::box;
  using test::PhysicsTest::mover;
  using test::PhysicsTest::world;

  hm::Object* runner = nullptr;
  hm::Object* camera_object = nullptr;
  hm::Camera* camera = nullptr;

protected:
  void SetUp() override {
    box("Floor", {0, -0.1f, 0}, {40, 0.2f, 40});
    runner = &place("Runner", {0, 0.9f, 0});
    runner->tag = "Player";
    auto& body = runner->add<hm::CharacterMover>();
    body.radius = 0.4f;
    body.height = 1.8f;
    camera_object = &place("Camera", {0, 2, -6}, {10, 0, 0});
    camera_object->tag = "MainCamera";
    camera = &camera_object->add<hm::Camera>();
  }

  int seen() {
    world.settle();
    return automation::points_seen(world, *camera, *runner, {1280, 720});
  }
};

// A scene around the fixture's runner, and how many of the five points the camera sees in it.
struct SightCase {
  const char* name;
  std::function<void(SightFixture&)> build;
  int points;
};

void PrintTo(const SightCase& c, std::ostream* out) { *out << c.name; }

class SightLines : public SightFixture, public ::testing::WithParamInterface<SightCase> {};

TEST_P(SightLines, CountThePointsTheCameraSees) {
  GetParam().build(*this);
  EXPECT_EQ(seen(), GetParam().points);
}

using F = SightFixture;
// The sight lines cross z = -1 at these heights: feet 0.42, waist (and left, right) 1.08, head
// 1.75; left and right at x = ±0.3 there.
INSTANTIATE_TEST_SUITE_P(
    Table, SightLines,
    ::testing::Values(
        SightCase{"open_view", [](F&) {}, 5},
        SightCase{"wall_between", [](F& f) { f.box("Wall", {0, 2, -3}, {4, 6, 0.2f}); }, 0},
        SightCase{"wall_beside_the_lines", [](F& f) { f.box("Wall", {3, 2, -3}, {2, 6, 0.2f}); }, 5},
        SightCase{"wall_behind_the_runner", [](F& f) { f.box("Wall", {0, 2, 1}, {4, 6, 0.2f}); }, 5},
        SightCase{"low_wall_leaves_the_head",
                  [](F& f) { f.box("Low", {0, 0.7f, -1}, {4, 1.4f, 0.2f}); }, 1},
        SightCase{"post_leaves_left_and_right",
                  [](F& f) { f.box("Post", {0, 2, -1}, {0.3f, 4, 0.2f}); }, 2},
        SightCase{"post_seen_from_the_side_leaves_left_and_right",
                  [](F& f) {
                    // Left and right lie across the view: from the side they are in front of and
                    // behind the runner, not beside it along x.
                    f.camera_object->transform.local_position = {-6, 2, 0};
                    f.camera_object->transform.set_local_euler_angles({10, 90, 0});
                    f.box("Post", {-1, 2, 0}, {0.2f, 4, 0.3f});
                  },
                  2},
        SightCase{"trigger_between",
                  [](F& f) { f.box("Line", {0, 1.25f, -3}, {4, 2.5f, 0.2f}).is_trigger = true; }, 5},
        SightCase{"another_body_between", [](F& f) { f.mover("Ghost", {0, 1, -3}); }, 0},
        SightCase{"the_runners_own_shield",
                  [](F& f) {
                    hm::Object& shield = f.world.create("Shield", f.runner);
                    shield.add<hm::SphereCollider>().radius = 1.2f;
                  },
                  5},
        SightCase{"faded_wall_between",
                  [](F& f) {
                    f.box("Wall", {0, 2, -3}, {4, 6, 0.2f}).object().add<hm::FadedOccluder>();
                  },
                  5},
        SightCase{"wall_still_fading_in",
                  [](F& f) {
                    auto& wall = f.box("Wall", {0, 2, -3}, {4, 6, 0.2f}).object();
                    wall.add<hm::FadedOccluder>().amount = 0.3f;  // not yet half cut away
                  },
                  0},
        SightCase{"wall_no_longer_faded",
                  [](F& f) {
                    auto& wall = f.box("Wall", {0, 2, -3}, {4, 6, 0.2f}).object();
                    wall.add<hm::FadedOccluder>().set_enabled(false);
                  },
                  0},
        SightCase{"camera_inside_a_wall_sees_out",
                  [](F& f) { f.box("Wall", {0, 2, -6}, {2, 2, 2}); }, 5},
        SightCase{"camera_turned_away",
                  [](F& f) { f.camera_object->transform.set_local_euler_angles({10, 180, 0}); }, 0},
        SightCase{"runner_beyond_the_far_plane",
                  [](F& f) { f.camera_object->get<hm::Camera>()->far_clip = 4; }, 0},
        SightCase{"runner_off_the_side_of_the_picture",
                  [](F& f) { f.runner->transform.local_position = {8, 0.9f, 0}; }, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SightFixture, SightPointsSpanTheBodyAcrossTheView) {
  world.settle();
  const auto points = automation::sight_points(*runner, *camera);
  const hm::Vec3 expected[] = {{0, 0.1f, 0}, {0, 0.9f, 0}, {0, 1.7f, 0}, {-0.36f, 0.9f, 0}, {0.36f, 0.9f, 0}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(points[i].x, expected[i].x, 1e-4f);
    EXPECT_NEAR(points[i].y, expected[i].y, 1e-4f);
    EXPECT_NEAR(points[i].z, expected[i].z, 1e-4f);
  }
}

// The tally over frames of a level: an exit and a runner make the scene a level.
class LevelTally : public SightFixture {
protected:
  game::EndTimer2* exit = nullptr;
  hm::BoxCollider* wall = nullptr;
  automation::RunnerVisibility tally;

  void SetUp() override {
    SightFixture::SetUp();
    exit = &place("Exit", {0, 0, 30}).add<game::EndTimer2>();
    wall = &box("Wall", {0, 2, -3}, {4, 6, 0.2f});
    wall->set_enabled(false);
    world.settle();
    tally.scene_changed(world);
  }
  void frames(int count, bool hidden) {
    wall->set_enabled(hidden);
    for (int i = 0; i < count; ++i) tally.sample(world);
  }
  std::string field() {
    const auto line = nlohmann::json::parse(automation::run_summary(world, &tally));
    return line.contains("runner_visible") ? line["runner_visible"].dump() : "absent";
  }
};

TEST_F(LevelTally, CountsTheFramesThatShowTheRunner) {
  ASSERT_TRUE(tally.measuring());
  frames(3, false);
  frames(1, true);
  EXPECT_EQ(tally.frames_counted(), 4);
  EXPECT_EQ(tally.frames_seen(), 3);
  EXPECT_EQ(field(), "0.75");
}

TEST_F(LevelTally, LeavesOutThePauseTheMapViewAndTheEndOfTheLevel) {
  frames(2, false);
  world.set_time_scale(0);  // the pause panel
  frames(5, true);
  world.set_time_scale(1);
  camera_object->set_active(false);  // the map view switches the player's camera off
  frames(5, true);
  camera_object->set_active(true);
  frames(1, true);
  exit->EndOfLevel = true;
  frames(5, true);
  EXPECT_EQ(tally.frames_counted(), 3);
  EXPECT_EQ(tally.frames_seen(), 2);
}

// Seen through a faded wall counts as seen but not as clear: clear frames are those in which the
// camera shows the runner with every wall standing.
TEST_F(LevelTally, FramesSeenOnlyThroughAFadeAreNotClear) {
  frames(2, false);
  auto& fade = wall->object().add<hm::FadedOccluder>();
  world.settle();
  frames(1, true);
  fade.amount = 0.2f;
  frames(1, true);
  EXPECT_EQ(tally.frames_counted(), 4);
  EXPECT_EQ(tally.frames_seen(), 3);
  EXPECT_EQ(tally.frames_clear(), 2);
  const auto line = nlohmann::json::parse(automation::run_summary(world, &tally));
  EXPECT_EQ(line["runner_clear"].dump(), "0.5");
  EXPECT_EQ(line["runner_visible"].dump(), "0.75");
  const std::string text = automation::run_summary(world, &tally);
  EXPECT_NE(text.find(",\"runner_clear\":0.50,\"runner_visible\":0.75}"), std::string::npos)
      << "both with two decimals, the share seen last: " << text;
}

TEST_F(LevelTally, AHiddenOrGoneRunnerIsNotSeen) {
  runner->set_active(false);
  frames(1, false);
  runner->set_active(true);
  frames(1, false);
  runner->destroy();
  world.step_frame(0.02f);  // the destroy takes effect at the end of the frame
  frames(1, false);
  EXPECT_EQ(tally.frames_counted(), 3);
  EXPECT_EQ(tally.frames_seen(), 1);
}

TEST_F(LevelTally, PrintsTwoDecimalsAlwaysAndNullBeforeAnyFrame) {
  EXPECT_EQ(field(), "null") << "a level with no frame counted yet";
  frames(2, false);
  EXPECT_EQ(field(), "1.0") << "parsed back; the text itself keeps both decimals";
  EXPECT_NE(automation::run_summary(world, &tally).find("\"runner_visible\":1.00}"), std::string::npos)
      << automation::run_summary(world, &tally);
  frames(1, true);
  EXPECT_NE(automation::run_summary(world, &tally).find("\"runner_visible\":0.67}"), std::string::npos)
      << automation::run_summary(world, &tally);
}

TEST_F(LevelTally, AnotherSceneStartsOverAndOneWithoutAnExitIsNoLevel) {
  frames(2, true);
  exit->object().destroy();
  world.step_frame(0.02f);
  tally.scene_changed(world);
  EXPECT_FALSE(tally.measuring());
  frames(3, false);
  EXPECT_EQ(tally.frames_counted(), 0);
  EXPECT_EQ(field(), "absent") << "the menu's summary has no such field";
  EXPECT_EQ(automation::run_summary(world, &tally).find("runner_clear"), std::string::npos);
}

}  // namespace
