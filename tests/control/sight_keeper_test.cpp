// The sight keeper: walls that stand between the camera and the runner's thighs, waist or head are
// faded (eased in, and out again once they no longer hide it), the window's sight cut points at
// the runner, and the runner counts as seen through the faded walls only.
//
// The fixture: a runner (a mover 1.8 high, radius 0.4) standing on a floor at the origin, and a
// camera 6 back and 5 up, looking along +z and down at it, with the keeper on it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "automation/runner_visibility.hpp"
#include "control/sight_keeper.hpp"
#include "physics/physics_fixture.hpp"
#include "platform/physics/character_mover.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/faded_occluder.hpp"
#include "platform/render/light.hpp"

namespace {

constexpr float kDt = 1.0f / 60.0f;

class SightKeeperTest : public test::PhysicsTest {
public:
  using test::PhysicsTest::box;
  using test::PhysicsTest::mover;

  hm::Object* runner = nullptr;
  hm::Object* camera_object = nullptr;
  game::SightKeeper* keeper = nullptr;

  // A wall tagged as the mazes tag theirs, `size` at `centre`.
  hm::Object& wall(const char* name, hm::Vec3 centre, hm::Vec3 size) {
    hm::Object& o = box(name, centre, size).object();
    o.tag = "StopMovement";
    return o;
  }
  const hm::FadedOccluder* fade_on(const hm::Object& o) {
    const auto* fade = o.get<hm::FadedOccluder>();
    return fade && fade->live() ? fade : nullptr;
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) world.step_frame(kDt);
  }
  int seen(automation::Fades fades) {
    return automation::points_seen(world, *camera_object->get<hm::Camera>(), *runner, {1280, 720}, fades);
  }

protected:
  void SetUp() override {
    box("Floor", {0, -0.1f, 0}, {40, 0.2f, 40});
    runner = &place("Runner", {0, 0.9f, 0});
    auto& body = runner->add<hm::CharacterMover>();
    body.radius = 0.4f;
    body.height = 1.8f;
    camera_object = &place("Camera", {0, 5, -6}, {35, 0, 0});
    camera_object->add<hm::Camera>();
    keeper = &camera_object->add<game::SightKeeper>();
    keeper->runner = runner;
    world.settle();
  }
};

TEST_F(SightKeeperTest, PointsTheSightCutAtTheRunnersBody) {
  frames(1);
  const hm::SightCutout& sight = hm::render_settings(world).sight;
  EXPECT_TRUE(sight.enabled);
  EXPECT_NEAR(sight.target.x, 0, 1e-4f);
  EXPECT_NEAR(sight.target.y, 0.9f, 1e-4f) << "the capsule's centre";
  EXPECT_NEAR(sight.target.z, 0, 1e-4f);
  EXPECT_NEAR(sight.radius, 0.9f + keeper->radius_margin, 1e-4f) << "half the body's height and the margin";
  EXPECT_TRUE(keeper->fading().empty()) << "nothing hides the runner";
}

TEST_F(SightKeeperTest, FadesAWallThatHidesTheRunnerAndBringsItBackOnceItNoLongerDoes) {
  hm::Object& hiding = wall("Wall", {0, 2, -2}, {6, 4, 0.8f});
  hm::Object& behind = wall("Behind", {0, 2, 2}, {6, 4, 0.8f});
  frames(2);  // the fade is added in the first frame and live from the next
  ASSERT_NE(fade_on(hiding), nullptr);
  EXPECT_LT(fade_on(hiding)->amount, 0.5f) << "it eases in";
  EXPECT_EQ(seen(automation::Fades::Open), 0) << "not open before it is half through";
  frames(10);  // 0.18 s, longer than the fade-in
  EXPECT_EQ(fade_on(hiding)->amount, 1.0f);
  EXPECT_EQ(fade_on(behind), nullptr) << "a wall behind the runner hides nothing";
  EXPECT_GT(seen(automation::Fades::Open), 0) << "seen through the cut";
  EXPECT_EQ(seen(automation::Fades::Solid), 0) << "without the cut the wall hides it";

  // The camera goes round to the other side: now the other wall hides the runner.
  camera_object->transform.local_position = {0, 5, 6};
  camera_object->transform.set_local_euler_angles({35, 180, 0});
  frames(5);
  ASSERT_NE(fade_on(hiding), nullptr) << "it eases out";
  EXPECT_GT(fade_on(hiding)->amount, 0.0f);
  EXPECT_LT(fade_on(hiding)->amount, 1.0f);
  ASSERT_NE(fade_on(behind), nullptr);
  frames(30);  // 0.5 s, longer than the fade-out
  EXPECT_EQ(fade_on(hiding), nullptr) << "switched off once solid again";
  EXPECT_EQ(fade_on(behind)->amount, 1.0f);
  EXPECT_EQ(keeper->fading(), std::vector<hm::FadedOccluder*>{behind.get<hm::FadedOccluder>()});

  camera_object->transform.local_position = {0, 5, -6};  // back: the first wall's fade comes back
  camera_object->transform.set_local_euler_angles({35, 0, 0});
  frames(12);
  ASSERT_NE(fade_on(hiding), nullptr);
  EXPECT_EQ(fade_on(hiding)->amount, 1.0f);
  frames(30);
  EXPECT_EQ(fade_on(behind), nullptr);
}

// What the keeper leaves standing: only walls and solid props ("StopMovement") that hide the
// thighs, the waist or the head are faded.
struct LeftCase {
  const char* name;
  std::function<hm::Object&(SightKeeperTest&)> build;
};

void PrintTo(const LeftCase& c, std::ostream* out) { *out << c.name; }

class LeftStanding : public SightKeeperTest, public ::testing::WithParamInterface<LeftCase> {};

TEST_P(LeftStanding, IsNotFaded) {
  hm::Object& o = GetParam().build(*this);
  frames(12);
  EXPECT_EQ(fade_on(o), nullptr);
  EXPECT_TRUE(keeper->fading().empty());
}

using K = SightKeeperTest;
INSTANTIATE_TEST_SUITE_P(
    Table, LeftStanding,
    ::testing::Values(
        LeftCase{"wall_beside_the_lines", [](K& k) -> hm::Object& { return k.wall("Wall", {4, 2, -2}, {2, 4, 0.8f}); }},
        // The lines to the waist cross z = -0.5 at 1.25, to the thighs at 0.95 and to the feet
        // at 0.5: a kerb hides the feet alone.
        LeftCase{"kerb_hiding_the_feet", [](K& k) -> hm::Object& { return k.wall("Kerb", {0, 0.4f, -0.5f}, {6, 0.8f, 0.2f}); }},
        LeftCase{"untagged_body_between", [](K& k) -> hm::Object& { return k.mover("Ghost", {0, 1, -2}).object(); }},
        LeftCase{"trigger_between",
                 [](K& k) -> hm::Object& {
                   hm::Object& gem = k.wall("Gem", {0, 1.5f, -2}, {2, 3, 0.2f});
                   gem.get<hm::BoxCollider>()->is_trigger = true;
                   return gem;
                 }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SightKeeperTest, SwitchedOffOrWithoutItsRunnerItDropsTheCutAndEveryFade) {
  hm::Object& hiding = wall("Wall", {0, 2, -2}, {6, 4, 0.8f});
  frames(12);
  ASSERT_NE(fade_on(hiding), nullptr);

  camera_object->set_active(false);  // the map view switches the player's camera off
  frames(1);
  EXPECT_FALSE(hm::render_settings(world).sight.enabled);
  EXPECT_EQ(fade_on(hiding), nullptr);
  EXPECT_EQ(seen(automation::Fades::Open), 0);

  camera_object->set_active(true);
  frames(12);
  ASSERT_NE(fade_on(hiding), nullptr) << "back with the camera";

  runner->set_active(false);
  frames(1);
  EXPECT_FALSE(hm::render_settings(world).sight.enabled);
  EXPECT_EQ(fade_on(hiding), nullptr);
}

TEST_F(SightKeeperTest, CutsThroughEveryWallOnTheLine) {
  hm::Object& near = wall("Near", {0, 2, -4}, {6, 4, 0.8f});
  hm::Object& far = wall("Far", {0, 2, -2}, {6, 4, 0.8f});
  frames(12);
  EXPECT_NE(fade_on(near), nullptr);
  EXPECT_NE(fade_on(far), nullptr);
  EXPECT_GT(seen(automation::Fades::Open), 0);
}

}  // namespace
