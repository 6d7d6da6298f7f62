/*
 * Checks what a ray query reports: whether it hits, which collider, at what distance, and with
 * which point and normal. Colliders are placed through the shared fixture, the world is settled so
 * that they take part in queries, and rays are then cast at known geometry. A table covers single
 * shapes, and separate tests cover reach, triggers, filters, starting inside a body and moved
 * colliders. The last test compares the world's answer with a plain loop over 401 colliders.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "physics/physics_fixture.hpp"
#include "platform/physics/shapes.hpp"

namespace {

class Raycast : public test::PhysicsTest {};

// The tolerance applies to each component separately, so a failure shows which axis is off.
void expect_vec_near(const hm::Vec3& actual, const hm::Vec3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Here distance is in world units whatever the length of direction, and normal is the outward unit
// normal where the ray enters the shape.
struct RayCase {
  const char* name;
  hm::ShapeKind kind;
  hm::Vec3 position;
  hm::Vec3 euler;
  hm::Vec3 origin;
  hm::Vec3 direction;
  float distance;
  hm::Vec3 normal;
};

class RayAgainstShape : public test::PhysicsTest, public ::testing::WithParamInterface<RayCase> {};

// The object's pose and the shape's dimensions are set before settling, because a static collider
// is queried where it stood when it joined.
TEST_P(RayAgainstShape, ReportsEntryPointNormalAndObject) {
  const RayCase& c = GetParam();
  hm::Object& target = place("Target", c.position, c.euler);
  switch (c.kind) {
    case hm::ShapeKind::Box: target.add<hm::BoxCollider>().size = {1, 1, 1}; break;
    case hm::ShapeKind::Sphere: target.add<hm::SphereCollider>().radius = 0.5f; break;
    case hm::ShapeKind::Capsule: target.add<hm::CapsuleCollider>(); break;  // r 0.5, height 2
  }
  world.settle();

  hm::RayHit hit;
  ASSERT_TRUE(physics().raycast(c.origin, c.direction, 100, hit));
  EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
  // The expected point uses the normalised direction since the table holds one of length 2:
  // BoxFromAbove goes from y 5 to the top face at 0.5, which must give 4.5 and not 2.25.
  expect_vec_near(hit.point, c.origin + glm::normalize(c.direction) * c.distance, 1e-4f);
  expect_vec_near(hit.normal, c.normal, 1e-4f);
  EXPECT_EQ(hit.object, &target);
  EXPECT_EQ(hit.collider, target.get<hm::Collider>());
}

// Sine and cosine of 45 degrees, about 0.7071. They form the turned face's normal, and 0.5 /
// kHalfRoot2 is the distance from a unit box's centre to its vertical edge.
const float kHalfRoot2 = std::sqrt(0.5f);

// GoogleTest finds this overload by argument type and prints the case name in failures instead of
// the raw bytes of the struct.
void PrintTo(const RayCase& c, std::ostream* out) { *out << c.name; }

// TurnedBoxFace meets an edge at z 3 - 0.7071 and the 45 degree face recedes by the 0.2 side
// offset, giving about 2.493. SphereOffCentre enters sqrt(0.25 - 0.09) = 0.4 before the centre, so
// at 3.6, with normal (0.3, 0, -0.4) / 0.5. CapsuleUpperCap passes 0.4 above the cap's centre at y
// 0.5, so it enters 0.3 before z 5. LyingCapsuleEnd has its axis along x and its tip at x 1, hence
// 5 - 1 = 4.
INSTANTIATE_TEST_SUITE_P(
    Table, RayAgainstShape,
    ::testing::Values(
        RayCase{"BoxFace", hm::ShapeKind::Box, {0, 0, 3}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, 2.5f, {0, 0, -1}},
        RayCase{"BoxFromAbove", hm::ShapeKind::Box, {1, 0, 1}, {0, 0, 0}, {1.2f, 5, 0.9f}, {0, -2, 0}, 4.5f, {0, 1, 0}},
        RayCase{"TurnedBoxFace", hm::ShapeKind::Box, {0, 0, 3}, {0, 45, 0}, {0.2f, 0, 0}, {0, 0, 1},
                3.0f - 0.5f / kHalfRoot2 + 0.2f, {kHalfRoot2, 0, -kHalfRoot2}},
        RayCase{"SphereCentre", hm::ShapeKind::Sphere, {0, 0, 4}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, 3.5f, {0, 0, -1}},
        RayCase{"SphereOffCentre", hm::ShapeKind::Sphere, {0, 0, 4}, {0, 0, 0}, {0.3f, 0, 0}, {0, 0, 1}, 3.6f, {0.6f, 0, -0.8f}},
        RayCase{"CapsuleSide", hm::ShapeKind::Capsule, {0, 0, 5}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, 4.5f, {0, 0, -1}},
        RayCase{"CapsuleUpperCap", hm::ShapeKind::Capsule, {0, 0, 5}, {0, 0, 0}, {0, 0.9f, 0}, {0, 0, 1}, 4.7f, {0, 0.8f, -0.6f}},
        RayCase{"CapsuleTop", hm::ShapeKind::Capsule, {0, 0, 5}, {0, 0, 0}, {0, 5, 5}, {0, -1, 0}, 4.0f, {0, 1, 0}},
        RayCase{"LyingCapsuleEnd", hm::ShapeKind::Capsule, {0, 0, 0}, {0, 0, 90}, {5, 0, 0}, {-1, 0, 0}, 4.0f, {1, 0, 0}}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// The walls are added out of distance order, so returning the first one registered would fail.
// Each is 0.2 thick, which puts the front of Wall3 at 3 - 0.1 = 2.9.
TEST_F(Raycast, RaycastFindsTheNearestWithinReach) {
  box("Wall7", {0, 0, 7}, {4, 4, 0.2f});
  box("Wall3", {0, 0, 3}, {4, 4, 0.2f});
  box("Wall5", {0, 0, 5}, {4, 4, 0.2f});
  world.settle();

  hm::RayHit hit;
  ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 50, hit));
  EXPECT_EQ(hit.object->name, "Wall3");
  EXPECT_NEAR(hit.distance, 2.9f, 1e-5f);
  ASSERT_TRUE(physics().raycast({0, 0, 4}, {0, 0, 1}, 50, hit));
  EXPECT_EQ(hit.object->name, "Wall5");

  // The two reaches bracket the face at 2.9: 2.8 falls short and 2.91 just gets there.
  EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, 2.8f, hit)) << "out of reach";
  EXPECT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 2.91f, hit));
}

TEST_F(Raycast, RaycastMisses) {
  box("Wall", {0, 0, 3}, {4, 4, 0.2f});
  sphere("Ball", {0, 0, -3}, 0.5f);
  world.settle();

  hm::RayHit hit;
  EXPECT_FALSE(physics().raycast({0, 0, 0}, {1, 0, 0}, 50, hit)) << "between the two";
  // The wall ends at x 2, half its width of 4, and the ball at x 0.5, so these two rays pass close
  // by.
  EXPECT_FALSE(physics().raycast({2.5f, 0, 0}, {0, 0, 1}, 50, hit)) << "beside the wall";
  EXPECT_FALSE(physics().raycast({0.6f, 0, 0}, {0, 0, -1}, 50, hit)) << "beside the ball";
  EXPECT_FALSE(physics().raycast({0, 0, 4}, {0, 0, 1}, 50, hit)) << "behind the wall";
  // A zero vector has no unit form, so this input has to come back as a miss.
  EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 0}, 50, hit)) << "no direction";
  EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, 0, hit)) << "no reach";
}

// One trigger is static and the other moving, so skipping has to work for both kinds.
TEST_F(Raycast, RaycastSkipsTriggersUnlessAsked) {
  box("Wall", {0, 0, 5}, {4, 4, 0.2f});
  auto& gem = sphere("Gem", {0, 0, 2}, 0.5f);
  gem.is_trigger = true;
  auto& flying = sphere("FlyingGem", {0, 0, 1}, 0.2f);
  flying.is_trigger = true;
  flying.moving = true;
  world.settle();

  hm::RayHit hit;
  ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 50, hit));
  EXPECT_EQ(hit.object->name, "Wall");
  ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 50, hit, true));
  EXPECT_EQ(hit.object->name, "FlyingGem");
  // Starts between the two triggers: FlyingGem ends at z 1.2 and Gem begins at 1.5.
  ASSERT_TRUE(physics().raycast({0, 0, 1.3f}, {0, 0, 1}, 50, hit, true));
  EXPECT_EQ(hit.object->name, "Gem");
}

TEST_F(Raycast, AFilteredRayPassesThroughWhatTheFilterRefuses) {
  box("Near", {0, 0, 3}, {4, 4, 0.2f});
  box("Far", {0, 0, 7}, {4, 4, 0.2f});
  auto& gem = sphere("Gem", {0, 0, 1}, 0.5f);
  gem.is_trigger = true;
  mover("Ghost", {0, 0, 5});
  world.settle();

  // The name is captured by value, so the returned filter doesn't refer to a parameter that is
  // already gone.
  const auto not_named = [](std::string name) {
    return hm::PhysicsWorld::RayFilter([name](const hm::Collider& c) { return c.object().name != name; });
  };
  hm::RayHit hit;
  ASSERT_TRUE(physics().raycast_filtered({0, 0, 0}, {0, 0, 1}, 50, hit, {}));
  EXPECT_EQ(hit.object->name, "Gem") << "an empty filter stops at anything, triggers included";
  ASSERT_TRUE(physics().raycast_filtered({0, 0, 0}, {0, 0, 1}, 50, hit, not_named("Gem")));
  EXPECT_EQ(hit.object->name, "Near");
  EXPECT_NEAR(hit.distance, 2.9f, 1e-5f);
  // Refuses the trigger, the near wall and the mover in turn, so the search has to go on past each
  // of them to the face at 7 - 0.1 = 6.9.
  const hm::PhysicsWorld::RayFilter only_far = [](const hm::Collider& c) { return c.object().name == "Far"; };
  ASSERT_TRUE(physics().raycast_filtered({0, 0, 0}, {0, 0, 1}, 50, hit, only_far))
      << "past a refused static wall and a refused body";
  EXPECT_EQ(hit.object->name, "Far");
  EXPECT_NEAR(hit.distance, 6.9f, 1e-5f);
  EXPECT_FALSE(physics().raycast_filtered({0, 0, 0}, {0, 0, 1}, 6.8f, hit, only_far)) << "out of reach";
}

TEST_F(Raycast, RaycastFromInsideABodyIgnoresIt) {
  box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  mover("Runner", {0, 1, 0});
  world.settle();

  hm::RayHit hit;
  // The ray starts at the middle of the runner, which spans y 0 to 2, and the floor's top is 1
  // below.
  ASSERT_TRUE(physics().raycast({0, 1, 0}, {0, -1, 0}, 5, hit));
  EXPECT_EQ(hit.object->name, "Floor");
  EXPECT_NEAR(hit.distance, 1.0f, 1e-5f);
  ASSERT_TRUE(physics().raycast({3, 1, 0}, {-1, 0, 0}, 5, hit)) << "from outside it is solid";
  EXPECT_EQ(hit.object->name, "Runner");
}

TEST_F(Raycast, StaticCollidersKeepTheirPlaceUntilTheyRejoin) {
  auto& wall = box("Wall", {0, 0, 3}, {4, 4, 0.2f});
  auto& door = box("Door", {5, 0, 3}, {2, 4, 0.2f});
  door.moving = true;
  world.settle();

  // Both are moved after settling and no step follows, so the queries below show which position
  // each kind of collider uses.
  wall.transform().local_position = {0, 0, 6};
  door.transform().local_position = {5, 0, 6};
  hm::RayHit hit;
  ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 50, hit));
  EXPECT_NEAR(hit.distance, 2.9f, 1e-5f) << "a static wall is where it joined";
  ASSERT_TRUE(physics().raycast({5, 0, 0}, {0, 0, 1}, 50, hit));
  EXPECT_NEAR(hit.distance, 5.9f, 1e-5f) << "a moving collider is followed";

  // Switching the wall off and on makes it join again at its new place, with its front at 6 - 0.1
  // = 5.9. The query needs no settle in between.
  wall.set_enabled(false);
  wall.set_enabled(true);
  ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 50, hit));
  EXPECT_NEAR(hit.distance, 5.9f, 1e-5f);

  wall.set_enabled(false);
  EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, 50, hit)) << "gone while disabled";
}

// The grid walk must give what testing every collider would: same collider, same distance.
TEST_F(Raycast, GridRaycastAgreesWithTestingEveryCollider) {
  // A fixed seed and a local generator make the sequence of numbers repeatable; the unsigned
  // arithmetic wraps by definition.
  std::uint32_t seed = 12345;
  auto random = [&seed](float lo, float hi) {
    seed = seed * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly, so the fraction is at least 0 and below 1.
    return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  std::vector<hm::Collider*> all;
  for (int i = 0; i < 400; ++i) {
    const hm::Vec3 p{random(-30, 30), random(0, 3), random(-30, 30)};
    if (i % 5 == 0) {
      all.push_back(&sphere("S" + std::to_string(i), p, random(0.2f, 1.0f)));
    } else {
      all.push_back(&box("B" + std::to_string(i), p,
                         {random(0.2f, 4), random(0.5f, 3), random(0.2f, 4)},
                         {0, random(0, 90), 0}));
    }
  }
  all.push_back(&box("Floor", {0, -0.5f, 0}, {80, 1, 80}));  // spans the whole grid
  world.settle();

  std::vector<hm::WorldShape> shapes;
  // Entries share their index with the list of colliders. One snapshot is enough because nothing
  // moves after settling.
  for (hm::Collider* c : all) shapes.push_back(hm::world_shape(*c));

  int hits = 0;
  for (int r = 0; r < 500; ++r) {
    // Origins reach past the area where the shapes are centred, and some lie below y 0, inside the
    // floor, so starts within a collider are compared too.
    const hm::Vec3 origin{random(-35, 35), random(-0.2f, 4), random(-35, 35)};
    const hm::Vec3 dir =
        glm::normalize(hm::Vec3{random(-1, 1), random(-0.3f, 0.1f), random(-1, 1)});
    const float reach = random(5, 60);

    float best = reach;
    hm::Collider* expected = nullptr;
    for (std::size_t i = 0; i < all.size(); ++i) {
      float t = 0;
      hm::Vec3 n;
      // The shrinking limit leaves only closer shapes in play. The first hit is accepted even at
      // exactly the full reach, and on a tie the earlier collider stays.
      if (hm::ray_shape(origin, dir, best, shapes[i], t, n) && (!expected || t < best)) {
        best = t;
        expected = all[i];
      }
    }
    hm::RayHit hit;
    const bool found = physics().raycast(origin, dir, reach, hit);
    // Stops the test on a mismatch, since the lines below read both the hit and the expected
    // collider.
    ASSERT_EQ(found, expected != nullptr) << "ray " << r;
    if (!found) continue;
    ++hits;
    // The two sides normalise the direction differently, which shows at grazing angles.
    EXPECT_NEAR(hit.distance, best, 1e-4f) << "ray " << r;
    EXPECT_EQ(hit.collider, expected) << "ray " << r << " hit " << hit.object->name
                                      << " instead of " << expected->object().name;
  }
  // Agreement on misses alone would prove little, so more than half of the 500 rays must hit.
  EXPECT_GT(hits, 250) << "the rays should mostly hit something";
}

}  // namespace
