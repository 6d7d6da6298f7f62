// GA, the level-start report, and the composed events of a restart as the real level scenes
// log them.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "flow/gui_controller.hpp"
#include "platform/core/world.hpp"
#include "platform/headless/harness.hpp"
#include "platform/services/analytics.hpp"
#include "services/firebase_init_bfr.hpp"
#include "services/ga.hpp"
#include "support/control_modes.hpp"

namespace {

using Strings = std::vector<std::string>;

// Takes the names in the order events() holds them, whatever the fate of each event, so comparing
// with a whole list also fails on an extra or repeated one.
Strings names(hm::World& world) {
  Strings out;
  for (const auto& e : hm::analytics(world).events()) out.push_back(e.name);
  return out;
}

// One scene name and the event its start must log; the empty event stands for both an empty log
// and a nullopt from level_event.
struct SceneCase {
  const char* scene;
  const char* event;  // "" for none
};

class GaByScene : public ::testing::TestWithParam<SceneCase> {};

// GA on the first frame of a scene of that name: the digit of "level0" … "level7" is the
// event's; any other name logs nothing.
TEST_P(GaByScene, LogsTheLevelStartOfItsSceneName) {
  // isFirebaseInit is static and outlives a Harness, so it is set after the reset, which could
  // otherwise undo it.
  hm::reset_process_state();
  game::firebase_init_bfr::isFirebaseInit = true;
  hm::Harness h;
  // The index stays 2 for every case and only the name varies: "level7" must still give
  // game_level7, which shows that the digit comes from the name.
  h.load(2, GetParam().scene, [](hm::World& world) { world.create("GA").add<game::GA>(); });
  h.step();
  EXPECT_EQ(h.object("GA")->get<game::GA>()->currentLevelGA, GetParam().scene);
  const std::string event = GetParam().event;
  EXPECT_EQ(names(h.world()), event.empty() ? Strings{} : Strings{event});
  EXPECT_EQ(game::GA::level_event(GetParam().scene), event.empty() ? std::nullopt : std::optional<std::string>(event));
}

// The refused names sit at the edges of the rule: a digit just past 7, no digit, two digits, a
// capital letter, and a prefix before "level".
INSTANTIATE_TEST_SUITE_P(Scenes, GaByScene,
                         ::testing::Values(SceneCase{"level0", "game_level0"}, SceneCase{"level3", "game_level3"},
                                           SceneCase{"level7", "game_level7"}, SceneCase{"level8", ""},
                                           SceneCase{"level", ""}, SceneCase{"level10", ""}, SceneCase{"menu", ""},
                                           SceneCase{"Level1", ""}, SceneCase{"xlevel1", ""}),
                         [](const auto& param_info) {
                           // GoogleTest takes only ASCII letters, digits and underscores in a case
                           // name, and names must be unique within the suite, so two scenes
                           // differing only in replaced characters would clash.
                           std::string name = param_info.param.scene;
                           for (char& c : name) {
                             if (c < '0' || (c > '9' && c < 'A') || (c > 'Z' && c < 'a') || c > 'z') c = '_';
                           }
                           return name;
                         });

TEST(GaInLevels, EveryLevelSceneReportsItsStartOnceAndOnlyAfterTheGuard) {
  hm::Harness h;
  hm::testing::prepare_levels(h, hm::testing::Mode::Joystick);
  ASSERT_TRUE(h.world().load_scene_now(1));
  h.step();
  EXPECT_EQ(hm::analytics(h.world()).events().at(0).name, "game_level0");
  EXPECT_EQ(hm::analytics(h.world()).events().at(0).fate, hm::EventFate::Dropped) << "no consent, no service";
  game::firebase_init_bfr::isFirebaseInit = true;
  // Scene indices run one ahead of the digit: index 2 expects game_level1 and index 8 game_level7.
  // Three frames per scene let a report repeated on each frame show up as a count above 1.
  for (int index = 2; index <= 8; ++index) {
    ASSERT_TRUE(h.world().load_scene_now(index));
    h.step(3);
    const std::string expected = "game_level" + std::to_string(index - 1);
    long count = 0;
    for (const auto& e : hm::analytics(h.world()).events()) count += e.name == expected && e.sent();
    EXPECT_EQ(count, 1) << expected;
  }
}

// Restarting level 3 (scene "level2", index 3): the general event, the composed one with the
// level index, the load, and the level's start again.
TEST(GaInLevels, ARestartOfLevelThreeLogsTheComposedEventsThenTheLevelStart) {
  hm::Harness h;
  hm::testing::prepare_levels(h, hm::testing::Mode::Joystick);
  game::firebase_init_bfr::isFirebaseInit = true;
  ASSERT_TRUE(h.world().load_scene_now(3));
  h.step(5);
  ASSERT_EQ(names(h.world()), Strings{"game_level2"});
  game::GUIController* gui = game::GUIController::Instance->get();
  ASSERT_NE(gui, nullptr);
  gui->Load_ID_SameLevel();
  // The restart finishes over later frames, so the test steps until a fifth event arrives, for at
  // most 600 steps, and then compares the whole list. The composed events end in the scene index
  // 3, the level start in the 2 of "level2".
  ASSERT_TRUE(h.step_until([&] { return names(h.world()).size() >= 5; }, 600)) << ::testing::PrintToString(names(h.world()));
  EXPECT_EQ(names(h.world()), (Strings{"game_level2", "game_reloadLevelInGame", "game_reloadLevelInGame_3",
                                       "game_loadlevel_3", "game_level2"}));
  EXPECT_EQ(h.world().active_scene_name(), "level2");
}

}  // namespace
