#include <gtest/gtest.h>

#include "pickup_scene.hpp"

namespace {

using Gem = test::PickupScene;

TEST_F(Gem, PointsCountWhenTheFlyingGemHasLeftThePlayerNotAtFirstContact) {
  open();
  game::GemCounter::add10p = 1;  // every gem puts its value back to 5 on its first frame
  hm::Object& gem = add_pickup(test::Pickup::Gem, {0, 1, 10}, "Gem");
  h.step();
  auto* counter = gem.get<game::GemCounter>();

  touch(gem);
  EXPECT_TRUE(counter->GemRedStop);
  EXPECT_TRUE(counter->shouldFlyUp);
  EXPECT_TRUE(burst_of("Gem")->active_self());
  EXPECT_EQ(game::scoreCounter::score.get(), 0) << "nothing is counted at first contact";
  EXPECT_EQ(one_shots(), (std::vector<std::string>{"gem"}));

  // The gem rises 0.6 a frame; the player's capsule reaches 0.9 above the gem's centre, the
  // gem's box 0.5 below it, so it is clear of the player after the third frame.
  h.step(2);
  EXPECT_EQ(game::scoreCounter::score.get(), 0);
  h.step();
  EXPECT_EQ(game::scoreCounter::score.get(), 5);
  EXPECT_FALSE(counter->GemRedStop);
  const double counted_at = h.world().precise_time();

  // Counted once, however long the player stays; the gem goes 1.8 s after the count.
  step_until_time(counted_at + 1.77);
  ASSERT_TRUE(exists("Gem"));
  EXPECT_EQ(game::scoreCounter::score.get(), 5);
  step_until_time(counted_at + 1.8);
  EXPECT_FALSE(exists("Gem"));
  EXPECT_EQ(game::scoreCounter::score.get(), 5);
}

TEST_F(Gem, EachGemOfALevelAddsFive) {
  open();
  const float zs[] = {10, 20, 30};
  for (float z : zs) add_pickup(test::Pickup::Gem, {0, 1, z}, "Gem" + std::to_string(static_cast<int>(z)));
  h.step();
  for (float z : zs) {
    touch(*h.object("Gem" + std::to_string(static_cast<int>(z))));
    h.step(10);
  }
  EXPECT_EQ(game::scoreCounter::score.get(), 15);
}

// Anything but the player passing through a pickup (a ghost, a thrown object, an untagged
// mover) leaves it alone.
struct Passer {
  const char* name;
  test::Pickup kind;
  const char* tag;
  bool joystick_mode = false;
};

class NotThePlayer : public test::PickupScene, public ::testing::WithParamInterface<Passer> {};

TEST_P(NotThePlayer, TakesNothing) {
  const Passer c = GetParam();
  if (c.joystick_mode) h.prefs().set_string("Controls_Joystick", "cojo");
  open();
  hm::Object& pickup = add_pickup(c.kind, {0, 1, 10}, "Pickup");
  hm::Object& other = h.world().create("Other");
  other.tag = c.tag;
  other.transform.local_position = {0, 1, 5};
  other.add<hm::CharacterMover>();
  h.step();
  const float swipe_speed = swipe->speed;
  const float joystick_speed = joystick->speed;

  other.transform.set_position({0, 1, 10});
  h.step(3);
  other.transform.set_position({0, 1, 5});  // and out again
  h.step(3);

  EXPECT_FALSE(burst_of("Pickup")->active_self());
  EXPECT_EQ(pickup.transform.position(), (hm::Vec3{0, 1, 10}));
  EXPECT_EQ(game::scoreCounter::score.get(), 0);
  EXPECT_FALSE(game::GemBlue::shieldOnBool.get());
  EXPECT_FALSE(shield->active_self());
  EXPECT_FALSE(flame->active_self());
  EXPECT_EQ(swipe->speed, swipe_speed);
  EXPECT_EQ(joystick->speed, joystick_speed);
  EXPECT_TRUE(one_shots().empty());

  // The player still takes it afterwards.
  touch(pickup);
  EXPECT_TRUE(burst_of("Pickup")->active_self());
}

void PrintTo(const Passer& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(Table, NotThePlayer,
                         ::testing::Values(Passer{"GemByGhost", test::Pickup::Gem, "Ghost"},
                                           Passer{"GemByUntagged", test::Pickup::Gem, ""},
                                           Passer{"BlueByGhost", test::Pickup::Blue, "Ghost"},
                                           Passer{"BlueByLowercasePlayer", test::Pickup::Blue, "player"},
                                           Passer{"DiamondByGhost", test::Pickup::Diamond, "Ghost"},
                                           Passer{"DiamondByGhostJoystick", test::Pickup::Diamond, "Ghost", true}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
