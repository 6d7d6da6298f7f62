/*
 * Moves a capsule against boxes, spheres and other movers, and checks where it stops, what it
 * reports and which velocity it ends up with. MoverTest builds the standard runner. A typical test
 * places its obstacles, calls world.settle(), then calls move() directly, which shifts the runner
 * at once without a world step. Only the velocity test drives the runner from the physics step,
 * through Drive, because velocity depends on the step's time. Expected positions are worked out
 * from the obstacle's near face less the runner's radius and skin.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "physics/physics_fixture.hpp"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr float kRadius = 0.5f;
constexpr float kSkin = 0.02f;
// That is 0.52: against a face at 2.0 the runner's centre comes to rest at 1.48.
constexpr float kRest = kRadius + kSkin;  // how far the capsule's core stays from a surface

hm::Vec3 yawed(float degrees, const hm::Vec3& v) {
  return glm::angleAxis(glm::radians(degrees), hm::kUp) * v;
}

// Drives its mover at a constant velocity from the physics step.
class Drive : public hm::Component {
public:
  // The object must also carry a CharacterMover, which the step fetches and uses without a check.
  // Velocity is in units per second: 30 over a 0.02 s step asks for a move of 0.6.
  explicit Drive(hm::Vec3 velocity) : velocity_(velocity) {}
  void on_physics_step() override {
    object().get<hm::CharacterMover>()->move(velocity_ * time().delta);
  }

private:
  hm::Vec3 velocity_;
};

class MoverTest : public test::PhysicsTest {
protected:
  // The capsule is 2 high in all, so on a floor at y = 0 its centre rests at 1 + 0.02.
  hm::CharacterMover& runner(const hm::Vec3& position) {
    auto& r = mover("Runner", position, kRadius, 2.0f);
    r.skin_width = kSkin;
    return r;
  }
  hm::Vec3 position_of(const hm::CharacterMover& m) const { return m.transform().position(); }
};

// A number as part of a case name, which holds only letters, digits and '_': -0.25 is "minus0p25".
std::string name_part(float value) {
  // Case names must differ, and the stream keeps six significant digits, so values have to differ
  // within those. Stay below 1e6 as well: larger values print with a '+', which is not replaced
  // and may not appear in a name.
  std::ostringstream text;
  text << value;
  std::string name;
  for (const char c : text.str()) name += c == '-' ? "minus" : c == '.' ? "p" : std::string(1, c);
  return name;
}

struct SlideCase {
  float wall_yaw;      // the wall faces the runner from this heading
  float approach;      // angle between the move and the wall's normal, degrees
};

// MoverTest is already a Test, so the parameter comes in through the interface alone.
class MoverSlides : public MoverTest, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(MoverSlides, StopsAtTheWallAndKeepsTheAlongWallPart) {
  const SlideCase& c = GetParam();
  const hm::Vec3 into = yawed(c.wall_yaw, hm::kForward);  // from the runner towards the wall
  const hm::Vec3 along = yawed(c.wall_yaw, hm::kRight);
  box("Wall", into * 2.1f, {40, 3, 0.2f}, {0, c.wall_yaw, 0});  // near face 2 units away
  auto& r = runner({0, 0, 0});
  world.settle();

  const float a = glm::radians(c.approach);
  // Each move is 0.1 long, split into a part towards the wall and a part along it. A hundred of
  // them ask for 10 units. At 60 degrees that is 5 towards the wall, cut off at 1.48, and 8.66
  // along it. At 80 degrees only 1.74 goes towards the wall, just enough to touch it, so a steeper
  // angle or fewer moves would no longer test the stop.
  const hm::Vec3 step = (into * std::cos(a) + along * std::sin(a)) * 0.1f;
  hm::MoveResult last;
  for (int i = 0; i < 100; ++i) last = r.move(step);

  const hm::Vec3 p = position_of(r);
  EXPECT_NEAR(glm::dot(p, into), 2.0f - kRest, 2e-3f);
  // The part along the wall must survive in full, with nothing lost to the contact. The wall
  // reaches 20 units to either side, so the runner cannot slide off its end.
  EXPECT_NEAR(glm::dot(p, along), 10.0f * std::sin(a), 2e-3f);
  EXPECT_NEAR(p.y, 0.0f, 1e-4f);
  // The last move still presses into the wall, so it reports a side contact. There is no floor,
  // and a wall must not count as ground.
  EXPECT_TRUE(last.sides);
  EXPECT_FALSE(last.below);
  EXPECT_FALSE(r.is_grounded());
}

void PrintTo(const SlideCase& c, std::ostream* out) {
  *out << "wall yaw " << c.wall_yaw << ", approach " << c.approach;
}

INSTANTIATE_TEST_SUITE_P(Angles, MoverSlides,
                         ::testing::Values(SlideCase{0, 0}, SlideCase{0, 30}, SlideCase{0, 60},
                                           SlideCase{0, 80}, SlideCase{30, 45},
                                           SlideCase{-60, 20}, SlideCase{90, 70}),
                         [](const auto& p) {
                           return "Wall" + name_part(p.param.wall_yaw) + "_Approach" + name_part(p.param.approach);
                         });

// Sliding along one wall leads straight into the other, so resolving one contact must not push the
// runner through its neighbour. The 40 moves ask for 4 units on each axis, well past the stop at
// 1.48.
TEST_F(MoverTest, StopsInACornerAgainstBothWalls) {
  box("North", {0, 0, 2.1f}, {10, 3, 0.2f});
  box("East", {2.1f, 0, 0}, {0.2f, 3, 10});
  auto& r = runner({0, 0, 0});
  world.settle();
  for (int i = 0; i < 40; ++i) r.move({0.1f, 0, 0.1f});
  EXPECT_NEAR(position_of(r).x, 2.0f - kRest, 2e-3f);
  EXPECT_NEAR(position_of(r).z, 2.0f - kRest, 2e-3f);
}

enum class ObstacleKind { Box, Sphere, MovingSphere, OtherMover };

struct Obstacle {
  const char* name;
  ObstacleKind kind;  // placed straight ahead, centred at z = 3
  // Where the runner's centre must end: the obstacle's near side less kRest. For the box, 3 - 1 =
  // 2 gives 1.48; for a sphere of radius 0.5, 2.5 gives 1.98.
  float stop_z;
};

class MoverObstacles : public MoverTest, public ::testing::WithParamInterface<Obstacle> {};

TEST_P(MoverObstacles, StopsWhereItsSkinMeetsTheObstacle) {
  switch (GetParam().kind) {
    case ObstacleKind::Box: box("Obstacle", {0, 0, 3}, {2, 2, 2}); break;
    case ObstacleKind::Sphere: sphere("Obstacle", {0, 0, 3}, 0.5f); break;
    case ObstacleKind::MovingSphere: sphere("Obstacle", {0, 0, 3}, 0.5f).moving = true; break;
    // Built with the fixture's default size. The expected stop takes its radius to be 0.5 and
    // counts only the runner's own skin, not the obstacle's.
    case ObstacleKind::OtherMover: mover("Obstacle", {0, 0, 3}); break;
  }
  auto& r = runner({0, 0, 0});
  world.settle();
  for (int i = 0; i < 40; ++i) r.move({0, 0, 0.1f});
  EXPECT_NEAR(position_of(r).z, GetParam().stop_z, 2e-3f);
  EXPECT_NEAR(position_of(r).x, 0.0f, 1e-4f);
}

void PrintTo(const Obstacle& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Kinds, MoverObstacles,
    ::testing::Values(Obstacle{"Box", ObstacleKind::Box, 2 - kRest},
                      Obstacle{"Sphere", ObstacleKind::Sphere, 3 - 0.5f - kRest},
                      Obstacle{"MovingSphere", ObstacleKind::MovingSphere, 3 - 0.5f - kRest},
                      Obstacle{"OtherMover", ObstacleKind::OtherMover, 3 - 0.5f - kRest}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

struct TunnelCase {
  hm::Vec3 per_move;
  float start_z;
  // At radius 0.2 the capsule overlaps the 0.2 thick wall over 0.2 + 2 * 0.2 = 0.6 units of
  // travel, no more than a single 0.6 move, so a check of the end position alone could miss the
  // wall.
  float radius = kRadius;
};

class MoverAtSpeed : public MoverTest, public ::testing::WithParamInterface<TunnelCase> {};

TEST_P(MoverAtSpeed, NeverPassesAThinWall) {
  const TunnelCase& c = GetParam();
  box("Wall", {0, 0, 5.1f}, {40, 40, 0.2f});  // 0.2 thick, near face at z = 5
  // Made without runner() because the radius varies, so the skin has to be set by hand to match
  // rest_z.
  auto& r = mover("Runner", {0, 0, c.start_z}, c.radius, 2.0f);
  r.skin_width = kSkin;
  world.settle();
  const float rest_z = 5.0f - c.radius - kSkin;
  for (int i = 0; i < 30; ++i) {
    r.move(c.per_move);
    // Checked after every move, so that a runner which gets through is caught at the move that did
    // it. The bound is 4.48 at radius 0.5 and 4.78 at radius 0.2.
    ASSERT_LE(position_of(r).z, rest_z + 1e-3f) << "after move " << i;
  }
  EXPECT_NEAR(position_of(r).z, rest_z, 2e-3f);
}

void PrintTo(const TunnelCase& c, std::ostream* out) {
  *out << "move (" << c.per_move.x << ", " << c.per_move.y << ", " << c.per_move.z << ") from z " << c.start_z
       << ", radius " << c.radius;
}

// 30 units/s over a 0.02 s step is 0.6 per move; the start offsets put the wall at every point
// of a move. A thin runner would pass the wall within one unsplit move; the last case crosses
// the whole distance in a single call.
INSTANTIATE_TEST_SUITE_P(
    Moves, MoverAtSpeed,
    ::testing::Values(TunnelCase{{0, 0, 0.6f}, 0.0f}, TunnelCase{{0, 0, 0.6f}, 0.25f},
                      TunnelCase{{0, 0, 0.6f}, 0.55f}, TunnelCase{{0.42f, 0, 0.42f}, 0.2f},
                      TunnelCase{{0, -0.1f, 0.6f}, 0.33f}, TunnelCase{{0, 0, 0.6f}, 0.0f, 0.2f},
                      TunnelCase{{0, 0, 0.6f}, 0.1f, 0.2f}, TunnelCase{{0, 0, 0.6f}, 0.3f, 0.2f},
                      TunnelCase{{0, 0, 0.6f}, 0.45f, 0.2f}, TunnelCase{{0, 0, 20}, 0.0f}),
    [](const auto& p) {
      const TunnelCase& c = p.param;
      return "Move_" + name_part(c.per_move.x) + "_" + name_part(c.per_move.y) + "_" + name_part(c.per_move.z) +
             "_From_" + name_part(c.start_z) + "_Radius_" + name_part(c.radius);
    });

TEST_F(MoverTest, VelocityIsTheActualDisplacementOverTheStep) {
  box("Wall", {0, 0, 3.1f}, {40, 3, 0.2f});
  auto& r = runner({0, 0, 0});
  // Each 0.02 s step asks for 0.1 sideways and 0.6 forward. The first step ends at z 0.6, short of
  // the stop at 2.48, so both parts of the velocity come out whole.
  r.object().add<Drive>(hm::Vec3{5, 0, 30});
  world.step_frame(0.02f);
  EXPECT_NEAR(r.velocity().x, 5.0f, 1e-3f);
  EXPECT_NEAR(r.velocity().z, 30.0f, 1e-3f);

  // The stop at 2.48 is reached in the fifth step, so the last step has no forward travel left.
  // Velocity must show what was travelled, not what was asked for.
  world.step_frames(10, 0.02f);  // pressed against the wall, still sliding sideways
  EXPECT_NEAR(r.velocity().x, 5.0f, 1e-3f);
  EXPECT_NEAR(r.velocity().z, 0.0f, 1e-3f);

  // With time stopped the step's delta is 0. The move below still shifts the runner by 1, and the
  // velocity must come out as zero instead of a division by that delta.
  world.set_time_scale(0);
  world.step_frame(0.02f);
  const hm::Vec3 before = position_of(r);
  r.move({1, 0, 0});
  EXPECT_NEAR(position_of(r).x - before.x, 1.0f, 1e-5f) << "moves are immediate";
  EXPECT_EQ(r.velocity(), hm::Vec3(0, 0, 0)) << "no time passed";
}

// The cases bracket the walkable limit between 44 and 50 degrees. Negative tilts check that the
// direction of the slope makes no difference.
struct GroundCase {
  float tilt;  // of the floor, degrees
  bool grounded;
};

class MoverOnGround : public MoverTest, public ::testing::WithParamInterface<GroundCase> {};

TEST_P(MoverOnGround, IsGroundedOnWalkableSlopesOnly) {
  // The tilt is about z, so the floor rises and falls along x and a slide shows up in x.
  box("Floor", {0, 0, 0}, {20, 1, 20}, {0, 0, GetParam().tilt});
  auto& r = runner({0, 3, 0});
  world.settle();
  hm::MoveResult last;
  // Forty moves ask for 4 units down. On the level floor the runner goes from 3 to 1.52, so it has
  // landed after about 15 and the rest press on the ground.
  for (int i = 0; i < 40; ++i) last = r.move({0, -0.1f, 0});
  const hm::Vec3 landed = position_of(r);
  // Ten more downward moves, to compare with the landed position: a walkable slope must hold the
  // runner, a steep one must let it slip.
  for (int i = 0; i < 10; ++i) last = r.move({0, -0.1f, 0});

  EXPECT_EQ(r.is_grounded(), GetParam().grounded);
  EXPECT_EQ(last.below, GetParam().grounded);
  // A slope too steep to stand on is reported as a side contact, like a wall.
  EXPECT_EQ(last.sides, !GetParam().grounded);
  if (GetParam().grounded) {
    // Resting on a walkable slope, gravity does not drag the runner down it.
    EXPECT_NEAR(position_of(r).x, landed.x, 1e-4f);
    EXPECT_NEAR(position_of(r).y, landed.y, 1e-4f);
  } else {
    EXPECT_GT(std::fabs(position_of(r).x - landed.x), 0.1f) << "slides down a steep slope";
  }
}

void PrintTo(const GroundCase& c, std::ostream* out) {
  *out << "tilt " << c.tilt << (c.grounded ? ", grounded" : ", slides");
}

INSTANTIATE_TEST_SUITE_P(Slopes, MoverOnGround,
                         ::testing::Values(GroundCase{0, true}, GroundCase{30, true},
                                           GroundCase{-44, true}, GroundCase{50, false},
                                           GroundCase{-70, false}),
                         [](const auto& p) {
                           return "Tilt" + name_part(p.param.tilt) + (p.param.grounded ? "_Grounded" : "_Slides");
                         });

TEST_F(MoverTest, GroundedOnlyForMovesThatPressOnTheFloor) {
  box("Floor", {0, -0.5f, 0}, {20, 1, 20});  // top at y = 0
  auto& r = runner({0, 6, 0});
  world.settle();

  EXPECT_FALSE(r.move({0, -0.1f, 0}).below) << "high in the air";
  EXPECT_FALSE(r.is_grounded());

  // The way down from 5.9 to 1.02 takes about 49 of these moves; the others press the runner onto
  // the floor.
  for (int i = 0; i < 60; ++i) r.move({0, -0.1f, 0});
  EXPECT_TRUE(r.is_grounded());
  EXPECT_NEAR(position_of(r).y, 1.0f + kSkin, 1e-3f);

  // The small downward part is what keeps the runner grounded while it runs.
  r.move({0.3f, -0.01f, 0});
  EXPECT_TRUE(r.is_grounded()) << "running along the floor";

  // Grounding belongs to the last move, so a move upwards clears it at once.
  r.move({0, 0.4f, 0});
  EXPECT_FALSE(r.is_grounded()) << "jumping off";
}

TEST_F(MoverTest, PushesOutOfWhatItStartsIn) {
  box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  box("Wall", {0, 1, 2.1f}, {20, 4, 0.2f});
  auto& r = runner({3, 0.7f, 1.7f});  // 0.3 into the floor, 0.2 into the wall
  log_on(r.object());
  world.settle();

  // A zero move still resolves overlaps. It lifts the runner from y 0.7 to 1.02 and pushes it back
  // from z 1.7 to 1.48, and both surfaces count as contacts although nothing was asked for.
  const hm::MoveResult result = r.move({0, 0, 0});
  EXPECT_TRUE(result.below);
  EXPECT_TRUE(result.sides);
  EXPECT_NEAR(position_of(r).y, 1.0f + kSkin, 1e-3f);
  EXPECT_NEAR(position_of(r).z, 2.0f - kRest, 1e-3f);
  EXPECT_NEAR(position_of(r).x, 3.0f, 1e-4f);
  // The text after the slash is the other object's tag, which is empty here.
  EXPECT_THAT(take(), ElementsAre("Runner contact Floor/", "Runner contact Wall/"));
}

TEST_F(MoverTest, ReportsEachTouchedColliderOncePerMove) {
  box("North", {0, 0, 2.1f}, {10, 3, 0.2f}).object().tag = "Wall";
  box("East", {2.1f, 0, 0}, {0.2f, 3, 10}).object().tag = "Wall";
  auto& r = runner({1.2f, 0, 1.2f});
  auto& log = log_on(r.object());
  // If a disabled listener were still called, each line below would appear twice.
  log_on(r.object()).set_enabled(false);  // not live: hears nothing
  world.settle();

  r.move({-0.5f, 0, 0});
  EXPECT_THAT(take(), IsEmpty()) << "moving away from everything";

  // Several sub-steps press into both walls; each still gives a single contact.
  const hm::Vec3 push{1.0f, 0, 1.0f};
  // The runner is now at (0.7, 0, 1.2), so this asks for 1.7 and 2.2, past the stop at 1.48 on
  // both axes.
  r.move(push);
  EXPECT_THAT(take(), ElementsAre("Runner contact North/Wall", "Runner contact East/Wall"));
  ASSERT_EQ(log.contacts.size(), 2u);
  const hm::MoverContact& north = log.contacts[0];
  EXPECT_EQ(north.object, world.find("North"));
  // The normal points from the wall back to the runner, and the contact point lies on the wall's
  // face at z = 2, not on the capsule or its skin.
  EXPECT_NEAR(north.normal.z, -1.0f, 1e-4f);
  EXPECT_NEAR(north.point.z, 2.0f, 1e-4f);
  // The length is that of the whole move asked for, about 1.41, and not that of a sub-step or of
  // the shorter way actually travelled.
  EXPECT_NEAR(north.move_length, glm::length(push), 1e-5f);
  EXPECT_NEAR(glm::dot(north.move_direction, glm::normalize(push)), 1.0f, 1e-5f);
  const hm::MoverContact& east = log.contacts[1];
  EXPECT_EQ(east.collider, world.find("East")->get<hm::BoxCollider>());
  EXPECT_NEAR(east.normal.x, -1.0f, 1e-4f);
  EXPECT_NEAR(east.point.x, 2.0f, 1e-4f);
}

TEST_F(MoverTest, PassesTriggersAndItsOwnObjectsColliders) {
  auto& gate = box("Gate", {0, 0, 1.5f}, {4, 3, 0.2f});
  gate.is_trigger = true;
  auto& r = runner({0, 0, 0});
  // This box encloses the whole capsule, so if the mover did not skip colliders on its own object
  // it would be blocked from the start.
  r.object().add<hm::BoxCollider>().size = {1.5f, 2.5f, 1.5f};  // e.g. a carried crate's hull
  log_on(r.object());
  world.settle();

  r.move({0, 0, 3});
  EXPECT_NEAR(position_of(r).z, 3.0f, 1e-5f);
  EXPECT_THAT(take(), IsEmpty());
}

TEST_F(MoverTest, AWallTurnedIntoATriggerStopsBlockingAtOnce) {
  auto& door = box("Door", {0, 0, 1.5f}, {4, 3, 0.2f});
  // The log listens on the door, which is why the line expected at the end starts with Door.
  log_on(door.object());
  auto& r = runner({0, 0, 0});
  world.settle();
  r.move({0, 0, 1});
  ASSERT_NEAR(position_of(r).z, 1.4f - kRest, 1e-3f);

  // No settle or world step follows, so the next move has to see the changed flag by itself.
  door.is_trigger = true;  // the door opens
  r.move({0, 0, 0.5f});
  // The runner goes from 0.88 to 1.38 and its body now reaches into the door, which starts at 1.4.
  // That overlap is what the world step below reports as an enter.
  EXPECT_NEAR(position_of(r).z, 1.4f - kRest + 0.5f, 1e-3f);
  world.step_frame(0.02f);
  EXPECT_THAT(take(), ElementsAre("Door enter Runner/"));
}

TEST_F(MoverTest, MoveOfAMoverThatIsNotLiveDoesNothing) {
  auto& r = runner({0, 0, 0});
  world.settle();
  // Disabled after settling, so this covers a mover that was live before. The comparisons can be
  // exact because nothing at all may change.
  r.set_enabled(false);
  r.move({1, 0, 0});
  EXPECT_EQ(position_of(r), hm::Vec3(0, 0, 0));
  EXPECT_EQ(r.velocity(), hm::Vec3(0, 0, 0));
}

}  // namespace
