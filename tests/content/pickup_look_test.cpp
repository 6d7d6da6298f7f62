// The look of a level's pickups: the shape bobs on a child of its own while the pickup keeps its
// place and spins only in sight, and taking a pickup sets off sparks and rising points that
// clean themselves up.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/level/level_scene.hpp"
#include "content/procedural/assets.hpp"
#include "pickups/gem_blue.hpp"
#include "pickups/gem_counter.hpp"
#include "pickups/gem_diamond.hpp"
#include "pickups/pickup_look.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/shadow_caster.hpp"
#include "platform/ui/widgets.hpp"
#include "platform/ui/world_anchor.hpp"
#include "progress/score_counter.hpp"

namespace {

// One of each pickup between the start line and the exit.
constexpr const char* kMaze =
    "level 2\n"
    "cell 3\n"
    "origin 0 0\n"
    "theme desert\n"
    "grid\n"
    "#######\n"
    "#..E..#\n"
    "#.###.#\n"
    "#.o.D.#\n"
    "###S###\n"
    "#.P.B.#\n"
    "#######\n";

// Each test gets a newly built level 2 from the small maze above, reached through the headless
// harness. The tests never call a pickup directly: they move the player, step the world and look
// at the objects that result.
class PickupLook : public ::testing::Test {
protected:
  hm::Harness h;

  // The assets are registered before the level is built, and the tests later look up the same
  // meshes by their asset names. A maze that fails to parse ends SetUp with a fatal failure, so
  // the test body does not run.
  void SetUp() override {
    hm::reset_process_state();
    content::register_procedural_assets(h.world());
    auto maze = content::maze::parse_maze(kMaze, "small.txt");
    ASSERT_TRUE(maze.ok()) << maze.error().to_string();
    // The builder captures its own copy of the maze, so it does not depend on this function's
    // local variable.
    h.load(2, "level1", [m = *maze](hm::World& w) { content::build_level(w, m); });
    h.step(2);
  }

  // The objects of that name alive now.
  std::vector<hm::Object*> all(const char* name) {
    // The pointers are borrowed from the world and last only as long as their objects, so callers
    // ask again after steps that may remove some.
    std::vector<hm::Object*> found;
    for (const auto& o : h.world().objects()) {
      if (o->name == name) found.push_back(o.get());
    }
    return found;
  }

  // Puts the player right on the pickup instead of walking there, then runs one step for the level
  // to notice. It needs the level's Player to be present.
  void take(hm::Object& pickup) {
    h.object("Player")->transform.set_position(pickup.transform.position());
    h.step();
  }
};

TEST_F(PickupLook, TheShapeBobsOnAChildWhileThePickupKeepsItsPlaceAndSpinsOnlyInSight) {
  hm::Object* gem = h.object("Gem");
  ASSERT_NE(gem, nullptr);
  ASSERT_GE(gem->children().size(), 2u);
  EXPECT_EQ(gem->children()[0]->name, "Burst") << "the burst stays the first child";
  hm::Object* look = gem->children()[1];
  ASSERT_NE(look->get<hm::MeshRenderer>(), nullptr);
  EXPECT_EQ(look->get<hm::MeshRenderer>()->mesh, hm::meshes(h.world()).get(content::asset::kCutGem));
  EXPECT_NE(look->get<hm::ShadowCaster>(), nullptr);
  EXPECT_EQ(gem->get<hm::MeshRenderer>(), nullptr);

  // The level camera sees the gem: its look's sight reaches the pickup, which spins.
  h.step(30);
  auto* counter = gem->get<game::GemCounter>();
  // This flag stands for being in sight: it must be true while the level camera looks on and false
  // once no camera does.
  ASSERT_TRUE(counter->rotateCulling);
  const hm::Vec3 place = gem->transform.position();
  // Both start far outside any real height, so the first sample replaces them both.
  float low = 1e9f, high = -1e9f;
  for (int i = 0; i < 150; ++i) {
    h.step();
    const float y = look->transform.position().y;
    low = std::min(low, y);
    high = std::max(high, y);
    EXPECT_EQ(gem->transform.position(), place) << "the pickup itself does not bob";
  }
  EXPECT_GT(high - low, 0.15f) << "it bobs";
  EXPECT_LT(high - low, 0.3f) << "gently";

  // No camera sees it: the spin and the bob stop.
  for (hm::Camera* camera : hm::live_cameras(h.world())) camera->set_enabled(false);
  // The flag gets one step to drop before the pose is recorded; after that, ten more steps must
  // leave the turn and the height exactly equal.
  h.step();
  EXPECT_FALSE(counter->rotateCulling);
  const hm::Quat turn = gem->transform.rotation();
  const float y = look->transform.position().y;
  h.step(10);
  EXPECT_EQ(gem->transform.rotation(), turn);
  EXPECT_EQ(look->transform.position().y, y);
}

// The name of the pickup object in the level, and the words its rising label must show.
struct TakeCase {
  const char* pickup;
  const char* text;
};

class TakingAPickup : public PickupLook, public ::testing::WithParamInterface<TakeCase> {};

TEST_P(TakingAPickup, SetsOffSparksAndRisingTextThatCleanUpAfterThemselves) {
  hm::Object* pickup = h.object(GetParam().pickup);
  ASSERT_NE(pickup, nullptr);
  // Copied before the pickup is taken, so the distances below are measured from the original place
  // whatever happens to the pickup.
  const hm::Vec3 spot = pickup->transform.position();
  EXPECT_TRUE(all("PickupSparkles").empty());
  take(*pickup);
  h.step();

  const auto bursts = all("PickupSparkles");
  ASSERT_EQ(bursts.size(), 1u);
  hm::Object& burst = *bursts[0];
  EXPECT_LT(glm::length(burst.transform.position() - spot), 1e-3f) << "where it was taken";
  const hm::MeshHandle spark = hm::meshes(h.world()).get(content::asset::kSparkle);
  ASSERT_EQ(burst.children().size(), static_cast<std::size_t>(game::SparkleBurst::kSparks));
  std::vector<hm::Material> materials;
  for (hm::Object* s : burst.children()) {
    const auto* r = s->get<hm::MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->mesh, spark);
    ASSERT_EQ(r->materials.size(), 1u);
    EXPECT_EQ(r->materials[0].emission, 1) << "sparks glow";
    // Keeps one copy of each different material, compared by value. Twelve sparks in two colours
    // would leave two entries here, while a colour of its own for each would leave twelve.
    if (std::find(materials.begin(), materials.end(), r->materials[0]) == materials.end()) materials.push_back(r->materials[0]);
  }
  EXPECT_LE(materials.size(), 2u) << "a material per spark would be a draw per spark";
  const auto texts = all("PickupText");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->parent(), h.object("PickupLabels"));
  const auto* words = texts[0]->get_in_children<hm::Text>();
  ASSERT_NE(words, nullptr);
  EXPECT_EQ(words->text, GetParam().text);

  // Half way through the sparks' life: they are out and smaller, the text higher.
  const float start_offset = texts[0]->get<hm::WorldAnchor>()->offset.y;
  // Waiting by the world's clock keeps this independent of the step length. The sparks are read
  // through burst afterwards, so the wait has to end before their life does.
  const double half_way = h.world().precise_time() + game::SparkleBurst::kSparkLife / 2;
  while (h.world().precise_time() < half_way) h.step();
  float nearest = 1e9f;
  for (hm::Object* s : burst.children()) {
    // The smallest distance is kept, so a single spark left near the spot fails the check below.
    nearest = std::min(nearest, glm::length(s->transform.position() - spot));
    EXPECT_LT(s->transform.local_scale.x, 0.2f);
  }
  EXPECT_GT(nearest, 0.3f) << "every spark flies out";
  EXPECT_GT(texts[0]->get<hm::WorldAnchor>()->offset.y, start_offset + 0.3f) << "the text rises";

  // All gone after the text's life, whatever the pickup does meanwhile.
  const double end = h.world().precise_time() + game::SparkleBurst::kTextLife;
  while (h.world().precise_time() < end) h.step();
  h.step();
  EXPECT_TRUE(all("PickupSparkles").empty());
  EXPECT_TRUE(all("Spark").empty());
  EXPECT_TRUE(all("PickupText").empty());
}

// GoogleTest finds this by the argument's type and prints the pickup's name in place of raw bytes.
void PrintTo(const TakeCase& c, std::ostream* out) { *out << c.pickup; }

INSTANTIATE_TEST_SUITE_P(Pickups, TakingAPickup,
                         ::testing::Values(TakeCase{"Gem", "+5"}, TakeCase{"BlueGem", "SHIELD"}, TakeCase{"Diamond", "SPEED"}),
                         [](const auto& param_info) { return std::string(param_info.param.pickup); });

TEST_F(PickupLook, AGemStillCountsFiveOnceAndItsBurstComesOnce) {
  hm::Object* gem = h.object("Gem");
  // The score is compared with its value before the take, so the test does not depend on what it
  // starts from.
  const int before = game::scoreCounter::score.get();
  take(*gem);
  // The player is left on the gem's spot for all these steps, so a gem that counted on every touch
  // would add more than five.
  h.step(40);
  EXPECT_EQ(game::scoreCounter::score.get(), before + 5);
  EXPECT_TRUE(gem->children()[0]->active_self()) << "the burst child is on, as when taken";
  EXPECT_EQ(all("PickupSparkles").size() + all("PickupText").size(), 2u) << "one burst, one text";
}

}  // namespace
