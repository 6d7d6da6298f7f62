// The six character models and the default runner's shirts.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/character/roster_models.hpp"
#include "content/character/shirt_textures.hpp"
#include "content/procedural/assets.hpp"
#include "control/character_clips.hpp"
#include "flow/roster.hpp"
#include "platform/animation/animator.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/prefs/memory_store.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/texture.hpp"

namespace {

using game::Character;

// A bare world without a level, with preferences kept in memory, in which models are built
// straight from the roster. prefs must stay declared before world, because members are initialised
// in that order and world is constructed from it.
class RosterModels : public ::testing::Test {
protected:
  hm::Preferences prefs{std::make_unique<hm::MemoryStore>()};
  hm::World world{prefs};
  hm::Object* stand = nullptr;

  void SetUp() override {
    content::register_procedural_assets(world);
    stand = &world.create("Stand");
  }

  // Without a parent the model goes under Stand. Passing one lets a test keep several bodies
  // apart.
  hm::Object& build(Character who, hm::Object* parent = nullptr) {
    return content::build_roster_character(world, parent ? *parent : *stand, who);
  }

  static std::vector<hm::MeshRenderer*> renderers(const hm::Object& model) {
    return model.get_all_in_children<hm::MeshRenderer>();
  }
  static hm::Bounds bounds(const hm::Object& model) {
    // Starts inside out, so the first box sets both corners. Boxes from 0 to 1 and from 0.9 to 1.8
    // in height merge into 0 to 1.8. These are world bounds, so the parent's position is part of
    // the result, and a model without renderers would come back inside out.
    hm::Bounds all{{1e9f, 1e9f, 1e9f}, {-1e9f, -1e9f, -1e9f}};
    for (const hm::MeshRenderer* r : renderers(model)) {
      const hm::Bounds b = r->world_bounds();
      all.grow(b.min);
      all.grow(b.max);
    }
    return all;
  }
  // Part names below the model, without the character's own prefix, so that the sets compare
  // the bodies and not the naming.
  static std::set<std::string> part_kinds(const hm::Object& model, const std::string& prefix) {
    std::set<std::string> kinds;
    for (const hm::MeshRenderer* r : renderers(model)) {
      std::string name = r->object().name;
      // With the prefix "maze_", "maze_rekaL" becomes "rekaL"; a name without the prefix is kept
      // whole. Being a set, the result holds a repeated name once.
      if (name.starts_with(prefix)) name = name.substr(prefix.size());
      kinds.insert(name);
    }
    return kinds;
  }
};

// What one character is expected to look like. The height limits are inclusive and in world units,
// and prefix is the start of its part names, used both to find the left leg and to strip names for
// comparison.
struct Body {
  Character who;
  const char* name;
  const char* prefix;
  float min_height, max_height;
  std::vector<std::string> extras;  // parts besides the humanoid's six that the clips move
};

// Both per-model tests run once for each row, and the silhouette test compares every pair of rows.
// An extra listed here must have a track in at least one of the idle, run and jump clips.
const std::vector<Body> kBodies{
    {Character::Maze, "Maze", "maze_", 1.7f, 1.9f, {}},
    {Character::Soldier, "Soldier", "soldier_", 1.7f, 1.95f, {}},
    {Character::African, "African", "african_", 1.7f, 1.95f, {}},
    {Character::Voxelkin, "Voxelkin", "voxelkin_", 1.7f, 2.0f, {}},
    {Character::Doogie, "Doogie", "doogie_", 1.4f, 1.8f, {"doogie_tail", "doogie_earL", "doogie_earR"}},
    {Character::Devil, "Devil", "devil_", 1.7f, 2.0f, {"devil_tail", "devil_cape"}},
};

class EachModel : public RosterModels, public ::testing::WithParamInterface<Body> {};

TEST_P(EachModel, StandsOnTheOriginAboutAPersonTallWithItsClipsFittingItsBody) {
  const Body& body = GetParam();
  // The stand is moved before building, so a model placed at the world's origin instead of its
  // parent's would fail the check on x. The height stays at 0, which lets the feet be compared
  // with 0 directly.
  stand->transform.local_position = {3, 0, -2};
  hm::Object& model = build(body.who);
  EXPECT_EQ(model.parent(), stand);

  const hm::Bounds b = bounds(model);
  EXPECT_NEAR(b.min.y, 0.0f, 0.03f) << "feet on the parent's origin";
  EXPECT_GE(b.size().y, body.min_height);
  EXPECT_LE(b.size().y, body.max_height);
  EXPECT_NEAR(b.center().x, 3.0f, 0.15f) << "centred on the parent";
  EXPECT_LT(b.size().x, 1.3f);
  EXPECT_LT(b.size().z, 1.3f);

  // Facing +z: the feet stick out in front of the legs.
  const hm::Object* leg = model.find_child(std::string(body.prefix) + "legL");
  // The leg may carry the body's own prefix or the shared part name, so the second is tried when
  // the first is not found.
  if (!leg) leg = model.find_child(game::kPartLegLeft);
  ASSERT_NE(leg, nullptr);
  // These are the mesh's own bounds, so front and back are measured from the leg's origin.
  // Reaching 0.16 forward and 0.07 back passes, as 0.16 is more than 0.07 + 0.03.
  const hm::Bounds feet = leg->get<hm::MeshRenderer>()->mesh->bounds();
  EXPECT_GT(feet.max.z, -feet.min.z + 0.03f) << "the toes point forward";

  std::size_t triangles = 0;
  for (const hm::MeshRenderer* r : renderers(model)) {
    ASSERT_TRUE(r->mesh) << r->object().name;
    triangles += r->mesh->triangle_count();
    // There may be more materials than submeshes but not fewer, as each submesh needs one.
    EXPECT_GE(r->materials.size(), r->mesh->submesh_count()) << r->object().name << ": a slot without a material";
  }
  EXPECT_LT(triangles, 4000u) << "low-poly";

  const hm::Animator* animator = model.get<hm::Animator>();
  ASSERT_NE(animator, nullptr);
  // Gathers the parts named by the tracks of all three clips. Having a track is enough here;
  // whether the run really moves its parts is the next test's concern.
  std::set<std::string> driven;
  for (const char* clip : {"idle", "run", "jump"}) {
    ASSERT_TRUE(animator->has_clip(clip)) << clip;
    for (const auto& track : animator->clip(clip)->tracks) {
      EXPECT_NE(model.find_child(track.part), nullptr) << clip << " drives " << track.part << ", which the body lacks";
      driven.insert(track.part);
    }
  }
  for (const std::string& extra : body.extras) EXPECT_TRUE(driven.contains(extra)) << extra << " never moves";
}

// Running moves every part it drives away from its rest pose: limbs, ears, tails and capes.
TEST_P(EachModel, TheRunMovesEveryPartItDrives) {
  hm::Object& model = build(GetParam().who);
  hm::Animator* animator = model.get<hm::Animator>();
  struct Rest {
    hm::Object* part;
    hm::Vec3 position;
    hm::Quat rotation;
  };
  // The pose is recorded before the clip plays, since advancing the animator overwrites the local
  // transforms it is compared with.
  std::vector<Rest> rest;
  for (const auto& track : animator->clip("run")->tracks) {
    hm::Object* o = model.find_child(track.part);
    ASSERT_NE(o, nullptr) << track.part;
    rest.push_back({o, o->transform.local_position, o->transform.local_rotation});
  }
  animator->play("run");
  // A plain swing passes through its middle at the start and half way, where a moving limb could
  // look still. An eighth of the way through one sine cycle it is at about 0.71 of its full reach.
  animator->advance(animator->clip("run")->length / 8);
  for (const Rest& r : rest) {
    // The dot product of two unit quaternions is the cosine of half the angle between them, so
    // 0.9999 means a turn of about 1.6 degrees. The absolute value is needed because a quaternion
    // and its negative are the same rotation.
    const bool turned = std::abs(glm::dot(r.part->transform.local_rotation, r.rotation)) < 0.9999f;
    // Either kind of motion will do, so a part that only shifts without turning still counts.
    const bool moved = glm::length(r.part->transform.local_position - r.position) > 0.001f;
    EXPECT_TRUE(turned || moved) << r.part->name;
  }
}

INSTANTIATE_TEST_SUITE_P(Roster, EachModel, ::testing::ValuesIn(kBodies),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// Six bodies, not six recolours: no two share a mesh, their outlines differ in size and each
// pair differs in the parts it is made of or their proportions.
TEST_F(RosterModels, TheSixSilhouettesDiffer) {
  // What is kept of each body for comparison. Meshes are held by address, so two models share one
  // only if they use the very same mesh object, not merely equal shapes.
  struct Built {
    std::string name;
    hm::Vec3 size;
    std::set<const hm::Mesh*> meshes;
    std::set<std::string> kinds;
    std::vector<float> part_heights;
  };
  std::vector<Built> built;
  for (const Body& body : kBodies) {
    // Each body gets a parent of its own, and only its size is used, so it does not matter where
    // the bodies stand.
    hm::Object& model = build(body.who, &world.create(body.name));
    Built b{body.name, bounds(model).size(), {}, part_kinds(model, body.prefix), {}};
    for (const hm::MeshRenderer* r : renderers(model)) {
      b.meshes.insert(r->mesh.get());
      b.part_heights.push_back(r->mesh->bounds().size().y);
    }
    // Sorted so that two bodies are compared by rank, smallest part with smallest, whatever order
    // their renderers come in.
    std::sort(b.part_heights.begin(), b.part_heights.end());
    built.push_back(std::move(b));
  }
  for (std::size_t i = 0; i < built.size(); ++i) {
    // Taking j below i visits each pair once and never compares a body with itself: fifteen pairs
    // for six bodies.
    for (std::size_t j = 0; j < i; ++j) {
      SCOPED_TRACE(built[j].name + " / " + built[i].name);
      for (const hm::Mesh* mesh : built[i].meshes) EXPECT_FALSE(built[j].meshes.contains(mesh)) << "a shared mesh";
      const hm::Vec3 d = glm::abs(built[i].size - built[j].size);
      // One axis is enough: sizes that differ by 0.02, 0.05 and 0.01 pass because of the 0.05.
      EXPECT_GT(std::max({d.x, d.y, d.z}), 0.04f) << "outlines of the same size";
      const bool other_parts = built[i].kinds != built[j].kinds;
      // A different number of parts already settles it, and it also keeps the loop below from
      // running past the shorter list. With equal counts, one pair of heights more than 0.03 apart
      // is enough.
      bool other_proportions = built[i].part_heights.size() != built[j].part_heights.size();
      for (std::size_t k = 0; !other_proportions && k < built[i].part_heights.size(); ++k) {
        other_proportions = std::abs(built[i].part_heights[k] - built[j].part_heights[k]) > 0.03f;
      }
      EXPECT_TRUE(other_parts || other_proportions) << "the same body";
    }
  }
}

// Several models under one player (as a level has them) each animate only their own parts.
TEST_F(RosterModels, ModelsUnderOneParentDoNotDriveEachOthersParts) {
  hm::Object& maze = build(Character::Maze);
  hm::Object& devil = build(Character::Devil);
  std::vector<std::pair<hm::Object*, hm::Quat>> devil_rest;
  // The devil's rotations are recorded before the other model runs. Only the maze runner's
  // animator is advanced and the world is not stepped, so any change in them would come from that
  // animator.
  for (hm::MeshRenderer* r : renderers(devil)) devil_rest.emplace_back(&r->object(), r->object().transform.local_rotation);
  hm::Animator* animator = maze.get<hm::Animator>();
  animator->play("run");
  animator->advance(0.15f);
  for (const auto& [part, rotation] : devil_rest) EXPECT_EQ(part->transform.local_rotation, rotation) << part->name;
}

TEST_F(RosterModels, TheDefaultRunnerWearsTheShirtOnTheTorsoAndTheArmsSecondSlot) {
  hm::Object& maze = build(Character::Maze);
  const content::ShirtTextures& shirts = content::shirt_textures();
  const hm::Object* torso = maze.find_child("maze_tulow");
  ASSERT_NE(torso, nullptr);
  // Materials refer to textures by name, so this compares names and not pixels.
  EXPECT_EQ(torso->get<hm::MeshRenderer>()->materials.at(0).main_texture, shirts.tulowTexture);
  for (const char* arm : {"maze_rekaL", "maze_rekaP"}) {
    SCOPED_TRACE(arm);
    const hm::Object* o = maze.find_child(arm);
    ASSERT_NE(o, nullptr);
    const hm::MeshRenderer* r = o->get<hm::MeshRenderer>();
    // Checked first and fatally, because slot 1 is read just below.
    ASSERT_GE(r->materials.size(), 2u);
    ASSERT_EQ(r->mesh->submesh_count(), 2u);
    EXPECT_EQ(r->materials[1].main_texture, shirts.rekaTexture);
    EXPECT_TRUE(r->materials[0].main_texture.empty()) << "the hand is skin";
    // Slot 1 is the sleeve at the shoulder, slot 0 the forearm and hand below it.
    auto mean_y = [&](std::size_t slot) {
      // A submesh is a run of the index list, so the heights are averaged over indices and a
      // vertex shared by two triangles counts twice. Heights of 0, 0 and -0.3 give -0.1.
      const hm::SubMesh s = r->mesh->submesh(slot);
      float sum = 0;
      for (std::uint32_t k = s.first; k < s.first + s.count; ++k) sum += r->mesh->vertices[r->mesh->indices[k]].y;
      return sum / static_cast<float>(s.count);
    };
    EXPECT_GT(mean_y(1), mean_y(0) + 0.2f);
    // Both sides are booleans: the left arm must have a negative x and the right arm must not, so
    // one line covers both passes of the loop.
    EXPECT_EQ(o->transform.local_position.x < 0, std::string(arm) == "maze_rekaL") << "left arm on the runner's left (−x)";
  }
  // The arm texture is the shirt's own: material colours stay white so the texture shows true.
  EXPECT_EQ(torso->get<hm::MeshRenderer>()->materials[0].color, hm::Color::white());
}

// Every shirt texture is registered, differs from the others and shows its flag's main colour.
TEST_F(RosterModels, TheShirtTexturesAreRegisteredDistinctAndInTheirFlagsColours) {
  const content::ShirtTextures& s = content::shirt_textures();
  // A texture's registered name and the colour that should fill more of it than any other.
  struct Case {
    std::string texture;
    hm::Vec3 main_colour;
  };
  const hm::Vec3 yellow{1, 0.87f, 0}, red{0.85f, 0.05f, 0.1f}, green{0, 0.41f, 0.28f}, white{0.97f, 0.97f, 0.97f},
      blue{0.16f, 0.43f, 0.86f};
  // Mexico is the one flag here with a separate texture for each sleeve, green on the left and red
  // on the right, so it takes three rows.
  const std::vector<Case> cases{
      {s.tulowTexture, blue},           {s.rekaTexture, blue},
      {s.tulowTexture_brazil, yellow},  {s.rekaTexture_brazil, yellow},
      {s.tulowTexture_turkey, red},     {s.rekaTexture_turkey, red},
      {s.tulowTexture_mexico, green},   {s.rekaLTexture_mexico, green},
      {s.rekaPTexture_mexico, red},     {s.tulowTexture_russia, white},
      {s.rekaTexture_russia, white},    {s.tulowTexture_indo, red},
  };
  // Keyed by the whole pixel data, with the texture's name as the value, so a failure can say
  // which earlier picture was repeated.
  std::map<std::vector<std::uint8_t>, std::string> seen;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texture);
    const hm::TextureHandle t = hm::textures(world).get(c.texture);
    ASSERT_TRUE(t);
    // The most common colour of the texture.
    std::map<std::uint32_t, int> counts;
    for (int y = 0; y < t->height; ++y) {
      for (int x = 0; x < t->width; ++x) {
        const hm::Color p = t->pixel(x, y);
        // Packs the colour into one number with eight bits a channel and leaves alpha out. Red 1,
        // green 0.5 and blue 0 become 255, 127 and 0, since the cast drops the fraction. Only
        // exactly equal packed colours are counted together.
        ++counts[static_cast<std::uint32_t>(p.r * 255) << 16 | static_cast<std::uint32_t>(p.g * 255) << 8 |
                 static_cast<std::uint32_t>(p.b * 255)];
      }
    }
    const auto top = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; });
    // Takes the winning key apart again in the same order, red from the top bits, and scales each
    // channel back to between 0 and 1.
    const hm::Vec3 main{static_cast<float>(top->first >> 16 & 255) / 255, static_cast<float>(top->first >> 8 & 255) / 255,
                        static_cast<float>(top->first & 255) / 255};
    // The distance runs over all three channels together: being off by 0.06 in each gives about
    // 0.104 and passes, while 0.07 in each gives about 0.121 and fails.
    EXPECT_LT(glm::length(main - c.main_colour), 0.12f);
    const bool torso = c.texture.find("torso") != std::string::npos;
    if (torso) {
      // emplace adds nothing when the same pixels are already there, so second turns false and the
      // map still holds the first texture's name for the message. Only textures with "torso" in
      // their name are compared this way.
      EXPECT_TRUE(seen.emplace(t->pixels, c.texture).second) << "the same picture as " << seen[t->pixels];
    }
  }
  EXPECT_NE(hm::textures(world).get(s.rekaLTexture_mexico)->pixels, hm::textures(world).get(s.rekaPTexture_mexico)->pixels)
      << "Mexico's sleeves differ left and right";
}

}  // namespace
