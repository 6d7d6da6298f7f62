// The level's character set-up: which character object stays, its speed, the Devil flag and the
// default character's shirt.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "control/camera_relative_control.hpp"
#include "flow/inst_character.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace {

// The order matches the fields array in open(), which pairs names and fields by index; a name
// added here needs its field at the same position there.
constexpr std::array<const char*, 6> kObjects{"maze_character",        "maze_character_moro",
                                              "maze_character_doogie", "maze_character_devil",
                                              "maze_character_african", "maze_character_voxelkin"};

// A test stores its prefs first and then calls open(), which loads the level and runs one frame.
// setup and control point into the world loaded last, so each further open() replaces them.
class CharacterSetUp : public ::testing::Test {
protected:
  hm::Harness h;
  game::instCharacter* setup = nullptr;
  game::CameraRelativeControl* control = nullptr;

  // isDevil is a static that outlives a fixture, so process-wide state is reset before each test.
  void SetUp() override { hm::reset_process_state(); }

  // Slot 0 is written without a check, so materials must be at least 1. "skin" marks a texture
  // that the set-up has not replaced.
  static hm::MeshRenderer& part(hm::World& w, const char* name, hm::Object& parent, int materials) {
    auto& r = w.create(name, &parent).add<hm::MeshRenderer>();
    r.materials.assign(static_cast<std::size_t>(materials), hm::Material{});
    r.materials[0].main_texture = "skin";
    return r;
  }

  // A level with the six character objects, each inactive, and the default character's parts.
  void open() {
    h.load(1, "level0", [this](hm::World& w) {
      control = &w.create("Player").add<game::CameraRelativeControl>();
      hm::Object& holder = w.create("Characters");
      auto& c = holder.add<game::instCharacter>();
      hm::Ref<hm::Object>* fields[] = {&c.maze_character,         &c.maze_character_moro,
                                       &c.maze_character_doogie,  &c.maze_character_devil,
                                       &c.maze_character_african, &c.maze_character_voxelkin};
      for (std::size_t i = 0; i < kObjects.size(); ++i) {
        hm::Object& o = w.create(kObjects[i], &holder);
        // Starting inactive makes the later active_self() check meaningful: the kept object can be
        // active only because the set-up turned it on.
        o.set_active(false);
        *fields[i] = &o;
      }
      hm::Object& maze = *c.maze_character.get();
      c.maze_tulow = &part(w, "maze_tulow", maze, 1).object();
      // An arm has two slots, its skin in 0 and the shirt in 1, while the torso has the shirt in
      // its single slot 0.
      c.maze_rekaL = &part(w, "maze_rekaL", maze, 2).object();
      c.maze_rekaP = &part(w, "maze_rekaP", maze, 2).object();
      c.speedScript = control;
      c.tulowTexture = "tulow";
      c.rekaTexture = "reka";
      c.tulowTexture_brazil = "tulow_brazil";
      c.rekaTexture_brazil = "reka_brazil";
      c.tulowTexture_turkey = "tulow_turkey";
      c.rekaTexture_turkey = "reka_turkey";
      c.tulowTexture_mexico = "tulow_mexico";
      c.rekaLTexture_mexico = "rekaL_mexico";
      c.rekaPTexture_mexico = "rekaP_mexico";
      c.tulowTexture_russia = "tulow_russia";
      c.rekaTexture_russia = "reka_russia";
      // Indonesia has a torso texture but none for the arms, so its case below expects the plain
      // "reka" on both.
      c.tulowTexture_indo = "tulow_indo";
      setup = &c;
    });
    // The builder only wires the fields; the results are read after this first frame.
    h.step();
  }

  // Tests a name before it is used: texture() and the active_self() checks dereference the found
  // object directly.
  bool exists(const char* name) const { return h.object(name) != nullptr; }
  std::string texture(const char* name, std::size_t slot) const {
    return h.object(name)->get<hm::MeshRenderer>()->materials[slot].main_texture;
  }
};

TEST_F(CharacterSetUp, TheSelectedCharacterRunsAtItsSpeedAndTheOthersGo) {
  struct Case {
    const char* key;
    const char* object;
    float speed;
    bool devil;
  };
  const Case cases[] = {
      {"Instantiate_Maze", "maze_character", 4.5f, false},
      {"Instantiate_Soldier", "maze_character_moro", 4.5f, false},
      {"Instantiate_African", "maze_character_african", 5.0f, false},
      {"Instantiate_Voxelkin", "maze_character_voxelkin", 5.5f, false},
      {"Instantiate_Doogie", "maze_character_doogie", 6.0f, false},
      {"Instantiate_Devil", "maze_character_devil", 6.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // The same harness serves all six cases, so the key of the previous case must go or two select
    // keys would compete.
    h.prefs().delete_all();
    // The value is arbitrary: the expected result depends on the key being present, not on its
    // text.
    h.prefs().set_string(c.key, "x");
    // Starting from the opposite value proves that the flag is written both ways. For the Maze it
    // starts true and must end false; for the Devil it starts false and must end true.
    game::instCharacter::isDevil = !c.devil;  // left over from the level before
    open();
    EXPECT_EQ(setup->character_speed, c.speed);
    EXPECT_EQ(control->speed, c.speed);
    EXPECT_EQ(game::instCharacter::isDevil.get(), c.devil);
    for (const char* name : kObjects) {
      const bool kept = std::string_view(name) == c.object;
      // An assertion rather than an expectation, since the next check would dereference a missing
      // object.
      ASSERT_EQ(exists(name), kept) << name;
      if (kept) {
        EXPECT_TRUE(h.object(name)->active_self());
      }
    }
  }
}

// African alone would give speed 5.0 and Doogie 6.0, so 6.0 shows that the choice and the speed
// come from the same key, although African was stored first.
TEST_F(CharacterSetUp, TheFirstSelectKeyInTheLevelsOrderWins) {
  h.prefs().set_string("Instantiate_African", "InAf");
  h.prefs().set_string("Instantiate_Doogie", "InDo");
  open();
  EXPECT_TRUE(exists("maze_character_doogie"));
  EXPECT_FALSE(exists("maze_character_african"));
  EXPECT_EQ(setup->character_speed, 6.0f);
}

// With no key the set-up must leave isDevil alone, so the true set here has to survive the load,
// and no object is removed or activated.
TEST_F(CharacterSetUp, WithoutASelectKeyTheLevelKeepsItsObjectsAndTheControllersSpeed) {
  game::instCharacter::isDevil = true;
  open();
  EXPECT_EQ(setup->character_speed, 4.5f);
  EXPECT_TRUE(game::instCharacter::isDevil.get());
  for (const char* name : kObjects) {
    ASSERT_TRUE(exists(name)) << name;
    EXPECT_FALSE(h.object(name)->active_self()) << name;
  }
  EXPECT_EQ(texture("maze_tulow", 0), "skin");
}

TEST_F(CharacterSetUp, TheDefaultCharacterWearsTheStoredShirt) {
  struct Case {
    const char* shirt;  // nullptr: none stored
    const char* torso;
    const char* left;
    const char* right;
  };
  const Case cases[] = {
      {"Instantiate_Brazil", "tulow_brazil", "reka_brazil", "reka_brazil"},
      {"Instantiate_Turkey", "tulow_turkey", "reka_turkey", "reka_turkey"},
      {"Instantiate_Mexico", "tulow_mexico", "rekaL_mexico", "rekaP_mexico"},
      {"Instantiate_Russia", "tulow_russia", "reka_russia", "reka_russia"},
      {"Instantiate_Indonesia", "tulow_indo", "reka", "reka"},
      {"Instantiate_Normal", "tulow", "reka", "reka"},
      {nullptr, "tulow", "reka", "reka"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shirt ? c.shirt : "no shirt");
    h.prefs().delete_all();
    // The shirt is worn by the default character, so its select key has to be stored in every
    // case, including the one without a shirt.
    h.prefs().set_string("Instantiate_Maze", "InMa");
    if (c.shirt) h.prefs().set_string(c.shirt, "x");
    open();
    EXPECT_EQ(texture("maze_tulow", 0), c.torso);
    EXPECT_EQ(texture("maze_rekaL", 1), c.left);
    EXPECT_EQ(texture("maze_rekaP", 1), c.right);
    EXPECT_EQ(texture("maze_rekaL", 0), "skin") << "the arm's first material is not the shirt";
  }
}

// maze_tulow is a child of maze_character, so choosing the Soldier removes it together with its
// parent and the stored shirt has nothing to be put on.
TEST_F(CharacterSetUp, AShirtShowsOnlyOnTheDefaultCharacter) {
  h.prefs().set_string("Instantiate_Soldier", "InSo");
  h.prefs().set_string("Instantiate_Brazil", "InBraz");
  open();
  EXPECT_FALSE(exists("maze_tulow")) << "went with the default character's object";
}

}  // namespace
