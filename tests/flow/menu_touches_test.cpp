/*
 * Drives the menu's touch handler end to end: fingers are placed at screen positions computed from
 * the camera, frames are stepped, and the outcome is read from prefs, logged events, object states
 * and textures. The fixture builds a small menu, and its open() wires the handler, applies a
 * test's own settings and runs the first frame. Prefs that describe the player's stored state
 * therefore have to be set before open(), and prices or addresses go in through its configure
 * callback. A tap takes three frames, because a finger must come down, rest and lift.
 * Parameterized fixtures repeat the same flow for shirts, purchases, power-up switches and stored
 * shirts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "control/swipe_manager.hpp"
#include "flow/gui_controller.hpp"
#include "flow/menu_touches_cs.hpp"
#include "flow/shirt_checker_cs.hpp"
#include "platform/core/log.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/services/analytics.hpp"
#include "platform/services/url_opener.hpp"

namespace {

using game::menuTouchesCS;

// The menu's tappable objects, one cell of a grid in front of the camera each; the variants of
// one item (locked, select, off, on) share a cell, as in the menu, so a tap on the cell hits
// whichever is shown.
const std::vector<std::vector<std::string>> kCells = {
    {"L1"}, {"L2"}, {"L3"}, {"L4"}, {"L5"}, {"L6"}, {"L7"}, {"L8"}, {"L9"}, {"L10"}, {"L11"},
    {"A0Maze_play"}, {"A11Soldier_play"}, {"A0Maze_Brazil"}, {"A0Maze_Turkey"}, {"A0Maze_Mexico"},
    {"A0Maze_Russia"}, {"A0Maze_Indonesia"}, {"A0Maze_Normal"},
    {"A2African_unlock", "A2African_play"}, {"A33Voxelkin_unlock", "A33Voxelkin_play"},
    {"A44Doogie_unlock", "A44Doogie_play"}, {"A55Ghost_unlock", "A55Ghost_play"},
    {"A77Shield_unlock", "A77Shield_OFF", "A77Shield_ON"}, {"A88SS_unlock", "A88SS_OFF", "A88SS_ON"},
    {"A9_unlock"}, {"A6_watch"}};

// The 27 cells fill four rows of seven, the last with six. build_objects() centres the grid on
// column 3 and between rows 1 and 2.
constexpr int kColumns = 7;
constexpr hm::Vec2 kEmptySpot{20, 20};  // bottom left corner: no object there

// A small 3D menu: the swipe detector first (its tap flag is read by the handler in the same
// frame), the touch handler, the scene controller with the panels it switches, a main camera and
// the named objects with box colliders; the shirt parts of both default-character models.
class MenuTouches : public ::testing::Test {
protected:
  // The pointers below belong to the world built by open() and are null until it has run.
  hm::Harness h;
  menuTouchesCS* touches = nullptr;
  game::GUIController* gui = nullptr;
  game::SwipeManager* swipe = nullptr;

  void SetUp() override {
    hm::reset_process_state();
    // The log is process-wide: it is silenced here, emptied so that a search finds only messages
    // of the current test, and made audible again in TearDown().
    hm::log::set_quiet(true);
    hm::log::clear();
  }
  void TearDown() override { hm::log::set_quiet(false); }

  // Builds the menu (or, with another index, a level holding the same objects) and runs its
  // first frame. `configure` runs in the builder after the fields are wired.
  void open(int build_index = 0, const std::function<void(menuTouchesCS&)>& configure = {},
            const std::string& handler_name = "LevelChooseTEST") {
    // Index 0 is the menu and a level's name counts from zero, so index 2 loads "level1".
    h.load(build_index, build_index == 0 ? "menu" : "level" + std::to_string(build_index - 1), [&](hm::World& w) {
      swipe = &w.create("SwipeDetector").add<game::SwipeManager>();
      touches = &w.create(handler_name).add<menuTouchesCS>();
      touches->_SwipeManager = swipe;
      build_controller(w);
      build_camera(w);
      build_objects(w);
      build_shirt_parts(w);
      // Running last lets a test override anything wired above, such as setting maze_tulow to null
      // after build_shirt_parts() has filled it.
      if (configure) configure(*touches);
    });
    h.step();
  }

  void build_controller(hm::World& w) {
    gui = &w.create("GUI").add<game::GUIController>();
    gui->Panel_Start = &w.create("Panel_Start");
    gui->Panel_Characters = &w.create("Panel_Characters");
    gui->hedra_points = &w.create("HedraPoints").add<hm::Text>();
    gui->Panel_needmoregems = &w.create("Panel_needmoregems");
    // Starts hidden, so finding it active later proves that a purchase was turned down for lack of
    // points.
    gui->Panel_needmoregems->set_active(false);
  }

  void build_camera(hm::World& w) {
    hm::Object& camera = w.create("Camera_Menu");
    // spot() looks the camera up through hm::main_camera(), so the tests' finger positions are
    // computed from this camera.
    camera.tag = "MainCamera";
    camera.add<hm::Camera>();
  }

  void build_objects(hm::World& w) {
    for (std::size_t i = 0; i < kCells.size(); ++i) {
      // L4 has index 3, so column 3 and row 0 give x = 0 and y = -1.8. The last cell, A6_watch,
      // has index 26: column 5 and row 3 give x = 2.4 and y = 1.8.
      const float x = (static_cast<float>(i % kColumns) - 3.0f) * 1.2f;
      const float y = (static_cast<float>(i / kColumns) - 1.5f) * 1.2f;
      for (std::size_t v = 0; v < kCells[i].size(); ++v) {
        hm::Object& o = w.create(kCells[i][v]);
        o.transform.local_position = {x, y, 10};
        // Cells are 1.2 apart and boxes 0.8 wide, which leaves a gap of 0.4 between neighbours.
        o.add<hm::BoxCollider>().size = {0.8f, 0.8f, 0.8f};
        o.set_active(v == 0);  // the menu content shows the locked variant
      }
    }
    menuTouchesCS& t = *touches;
    // Ordered by level number, as the loop below stores the object for level k at index k - 1.
    const std::array<hm::Ref<hm::Object>*, 11> scales{&t.L1scale, &t.L2scale, &t.L3scale, &t.L4scale,
                                                      &t.L5scale, &t.L6scale, &t.L7scale, &t.L8scale,
                                                      &t.L9scale, &t.L10scale, &t.L11scale};
    // Each scale object is a child of its level object. The tests read the pressed size from the
    // child, while the collider sits on the parent.
    for (int k = 1; k <= 11; ++k) {
      const std::string level = "L" + std::to_string(k);
      *scales[static_cast<std::size_t>(k - 1)] = &w.create(level + "scale", w.find_any(level));
    }
    // Most of the variants looked up here were just made inactive, so the search has to reach
    // inactive objects too.
    const auto find = [&](const char* name) { return hm::Ref<hm::Object>(w.find_any(name)); };
    t.unlockAfrican = find("A2African_unlock");
    t.playAfrican = find("A2African_play");
    t.unlockVoxelkin = find("A33Voxelkin_unlock");
    t.playVoxelkin = find("A33Voxelkin_play");
    t.unlockDoogie = find("A44Doogie_unlock");
    t.playDoogie = find("A44Doogie_play");
    t.unlockGhost = find("A55Ghost_unlock");
    t.playGhost = find("A55Ghost_play");
    t.unlockShield = find("A77Shield_unlock");
    t.OffShield = find("A77Shield_OFF");
    t.OnShield = find("A77Shield_ON");
    t.unlockSuperSpeed = find("A88SS_unlock");
    t.OffSuperSpeed = find("A88SS_OFF");
    t.OnSuperSpeed = find("A88SS_ON");
    t.unlockBannerAds = find("A9_unlock");
    hm::Object& particle = w.create("PointsParticle");
    // Hidden at first, so that its being active shows that points were spent or rewarded.
    particle.set_active(false);
    t.PointsParticle = &particle;
  }

  // Both models' torso and arm parts, each arm with its skin on material 0 and room for the
  // shirt on material 1.
  void build_shirt_parts(hm::World& w) {
    menuTouchesCS& t = *touches;
    // "as_built" marks a slot that nothing has dressed yet, and "skin" marks the arm slot that
    // must keep its texture. The tests tell an untouched part from a dressed one by these two
    // words.
    const auto part = [&](const char* name, bool arm) {
      auto& renderer = w.create(name).add<hm::MeshRenderer>();
      renderer.material(0).main_texture = arm ? "skin" : "as_built";
      if (arm) renderer.material(1).main_texture = "as_built";
      return hm::Ref<hm::Object>(&renderer.object());
    };
    t.maze_tulow = part("maze_tulow", false);
    t.maze_rekaL = part("maze_rekaL", true);
    t.maze_rekaP = part("maze_rekaP", true);
    t.maze_menu_tulow = part("maze_menu_tulow", false);
    t.maze_menu_rekaL = part("maze_menu_rekaL", true);
    t.maze_menu_rekaP = part("maze_menu_rekaP", true);
    t.tulowTexture = "tulow";
    t.rekaTexture = "reka";
    t.tulowTexture_brazil = "tulow_brazil";
    t.rekaTexture_brazil = "reka_brazil";
    t.tulowTexture_turkey = "tulow_turkey";
    t.rekaTexture_turkey = "reka_turkey";
    t.tulowTexture_mexico = "tulow_mexico";
    t.rekaLTexture_mexico = "rekaL_mexico";
    t.rekaPTexture_mexico = "rekaP_mexico";
    t.tulowTexture_russia = "tulow_russia";
    t.rekaTexture_russia = "reka_russia";
    // There are no arm textures for Indonesia, so the tests expect the plain "reka" on the arms
    // together with this torso.
    t.tulowTexture_indonesia = "tulow_indonesia";
  }

  // Where the main camera sees the object of that name, in screen pixels.
  hm::Vec2 spot(const std::string& name) {
    // Uses the same screen size as the harness's input, so the result can be passed straight to
    // touch_begin(). Variants of one item share a position, so the spot of one serves for all of
    // them.
    hm::Camera* camera = hm::main_camera(h.world());
    const hm::Vec3 p = camera->world_to_screen_point(h.object(name)->transform.position(), h.input().screen_size);
    return {p.x, p.y};
  }

  // A finger down on the spot, resting a frame, lifted: the lift is the last frame stepped.
  void tap(const std::string& name, int id = 0) { tap_at(spot(name), id); }
  void tap_at(hm::Vec2 at, int id = 0) {
    // Frame one sees the finger come down, frame two sees it resting and frame three sees the
    // lift. Without the middle frame a level object would not yet be shown as pressed.
    h.touch_begin(id, at);
    h.step();
    h.step();
    h.touch_end(id);
    h.step();
  }

  // Reads the object's own flag. An object whose parent is inactive can still report true here.
  bool active(const std::string& name) { return h.object(name)->active_self(); }
  hm::Vec3 scale_of(const std::string& name) { return h.object(name)->transform.local_scale; }
  std::string texture(const std::string& part, std::size_t slot) {
    return h.object(part)->get<hm::MeshRenderer>()->material(slot).main_texture;
  }
  // Reads the stored total, not the label on screen; tests that care about the label check
  // HedraPoints as well.
  int points() { return h.prefs().get_int("SaveTotalScore"); }
  // Keeps the logged order and leaves nothing out, so comparing with a whole list also catches an
  // extra, a repeated or a misplaced event.
  std::vector<std::string> events() {
    std::vector<std::string> names;
    for (const hm::LoggedEvent& e : hm::analytics(h.world()).events()) names.push_back(e.name);
    return names;
  }
  // Gives "-" for a missing key, so a single comparison can tell an absent key from one stored
  // with the wrong code.
  std::string stored(const std::string& key) { return h.prefs().has_key(key) ? h.prefs().get_string(key) : "-"; }
};

const hm::Vec3 kPressed{0.92f, 0.92f, 0.92f};
const hm::Vec3 kRest{1, 1, 1};

// ---------------------------------------------------------------- level objects

TEST_F(MenuTouches, HoldingOnALevelShrinksItAndReleasingAsATapRestoresItAndStartsTheLevel) {
  h.prefs().set_string("Controls_Joystick", "cojo");
  open();
  h.touch_begin(0, spot("L4"));
  h.step();
  EXPECT_EQ(scale_of("L4scale"), kRest) << "a finger just down is not resting yet";
  h.step();
  EXPECT_EQ(scale_of("L4scale"), kPressed);
  // A neighbour must stay at full size: only the level under the finger is pressed.
  EXPECT_EQ(scale_of("L3scale"), kRest);
  EXPECT_FALSE(gui->level4);
  h.touch_end(0);
  h.step();
  EXPECT_EQ(scale_of("L4scale"), kRest);
  EXPECT_TRUE(gui->level4);
  EXPECT_TRUE(gui->loadOnce) << "the level's load has started";
  // The levels on either side are checked too, so an index that is off by one would show up here.
  EXPECT_FALSE(gui->level3 || gui->level5);
}

TEST_F(MenuTouches, SlidingAwayFromAPressedLevelRestoresEveryLevelAndStartsNothing) {
  open();
  h.touch_begin(0, spot("L4"));
  // One frame for the finger to come down and one for it to rest, after which the level is shown
  // as pressed.
  h.step(2);
  ASSERT_EQ(scale_of("L4scale"), kPressed);
  // A finger resting on another level object is pressed too until the slide is seen.
  h.touch_begin(1, spot("L2"));
  h.step(2);
  ASSERT_EQ(scale_of("L2scale"), kPressed);
  h.touch_move(0, kEmptySpot);
  h.step();
  h.step();  // the frame after the move releases them all
  EXPECT_EQ(scale_of("L4scale"), kRest);
  EXPECT_EQ(scale_of("L2scale"), kRest);
  // Both fingers lift after the slide has released the levels, and neither lift may count as a
  // tap.
  h.touch_end(0);
  h.touch_end(1);
  h.step();
  EXPECT_FALSE(gui->level4);
  EXPECT_FALSE(gui->level2);
}

// A first finger slides on empty space while a second rests on "L2": the slide releases the
// pressed level only when the handler's object has the level chooser's name.
class SlideRelease : public MenuTouches, public ::testing::WithParamInterface<bool> {};

// The sliding finger starts on empty space and never pressed a level itself. If L2 springs back,
// it is because of the slide and not because its own finger moved.
TEST_P(SlideRelease, DependsOnTheHandlersObjectName) {
  const bool chooser = GetParam();
  open(0, {}, chooser ? "LevelChooseTEST" : "MenuTouches");
  h.touch_begin(0, kEmptySpot);
  h.step();
  h.touch_begin(1, spot("L2"));
  // The second finger needs its two frames to press L2 before the slide begins, or there would be
  // nothing to release.
  h.step(2);
  ASSERT_EQ(scale_of("L2scale"), kPressed);
  h.touch_move(0, kEmptySpot + hm::Vec2{300, 0});
  h.step(2);
  EXPECT_EQ(scale_of("L2scale"), chooser ? kRest : kPressed);
}

// Bool() runs the test with false and with true, and the lambda turns each value into a readable
// test name.
INSTANTIATE_TEST_SUITE_P(Names, SlideRelease, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "LevelChooseTEST" : "OtherName"; });

TEST_F(MenuTouches, StorePageLevelObjectsOpenTheirPageAndLogAnEvent) {
  open(0, [](menuTouchesCS& t) {
    t.crossPromoUrlL10 = "https://example.com/other-title";
    t.crossPromoUrlL11 = "file:///home";
  });
  tap("L10");
  tap("L9");   // no page configured: it only springs back
  tap("L11");  // not a web address: refused, not reported as opened
  const auto& requests = hm::url_opener(h.world()).requests();
  // L10 and L11 make a request each and L9 makes none, so the total is two. The refused one still
  // appears in the list, which is why its outcome is checked and the event list holds L10 alone.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].url, "https://example.com/other-title");
  EXPECT_EQ(requests[1].outcome, hm::UrlOutcome::Refused);
  EXPECT_EQ(events(), std::vector<std::string>{"crosspromo_L10"});
  EXPECT_EQ(scale_of("L10scale"), kRest);
  // These three level objects lead out to a page, so tapping them must not start loading a level.
  EXPECT_FALSE(gui->loadOnce);
}

TEST_F(MenuTouches, ATouchOnNothingIsIgnoredAndShowsNoStoredState) {
  // The stored unlock disagrees on purpose with the locked variant that the content shows, so it
  // is visible at which moment the stored state is applied.
  h.prefs().set_string("Unlocked_African", "UnAf");
  open();
  tap_at(kEmptySpot);
  EXPECT_TRUE(active("A2African_unlock")) << "until a touch hits a collider the content's state stands";
  EXPECT_FALSE(active("A2African_play"));
  // L1 has nothing to do with the African item: a hit on any collider is enough to bring the items
  // in line with the prefs.
  tap("L1");
  EXPECT_FALSE(active("A2African_unlock"));
  EXPECT_TRUE(active("A2African_play"));
}

TEST_F(MenuTouches, TouchScreenPositionsAreScaledByTheDebugFactors) {
  open(0, [](menuTouchesCS& t) {
    t.debugSlideX = 2;
    t.debugSlideY = 0.5f;
  });
  const hm::Vec2 at = spot("L4");
  // The finger is placed so that the factors cancel out. A spot at (400, 100) is touched at (200,
  // 200), and 200 * 2 with 200 * 0.5 leads back to (400, 100).
  tap_at({at.x / 2, at.y * 2});
  EXPECT_TRUE(gui->level4);
}

TEST_F(MenuTouches, OutsideTheMenuSceneNothingIsHandled) {
  // The level holds the same objects, camera and handler as the menu, so the build index is the
  // one thing that can make the taps have no effect.
  open(2);
  tap("L4");
  tap("A0Maze_play");
  EXPECT_FALSE(gui->level4);
  EXPECT_FALSE(h.prefs().has_key("Instantiate_Maze"));
  EXPECT_EQ(touches->LoadedLevelID, 2);
}

// ---------------------------------------------------------------- selections

TEST_F(MenuTouches, SelectingTheDefaultCharacterKeepsTheShirt) {
  // The Devil is the selected character and Russia the stored shirt. Choosing the default
  // character must replace the first and keep the second.
  h.prefs().set_string("Instantiate_Devil", "InDe");
  h.prefs().set_string("Instantiate_Russia", "InRuss");
  open();
  // Hidden beforehand, because the panel is built active and the check that it was opened would
  // otherwise pass without any change.
  h.object("Panel_Start")->set_active(false);
  tap("A0Maze_play");
  EXPECT_EQ(stored("Instantiate_Maze"), "InMa");
  EXPECT_EQ(stored("Instantiate_Devil"), "-");
  EXPECT_EQ(stored("Instantiate_Russia"), "InRuss");
  EXPECT_TRUE(active("Panel_Start")) << "back to the start panel";
  EXPECT_FALSE(active("Panel_Characters"));
  EXPECT_EQ(events(), std::vector<std::string>{"game_charMazer"});
}

// Character and shirt are separate choices: picking a shirt clears the other shirt keys but leaves
// the character key, even when that character is not the one wearing it.
TEST_F(MenuTouches, SelectingAShirtKeepsTheCharacterAndDressesBothModels) {
  h.prefs().set_string("Instantiate_Soldier", "InSo");
  h.prefs().set_string("Instantiate_Brazil", "InBraz");
  open();
  tap("A0Maze_Mexico");
  EXPECT_EQ(stored("Instantiate_Soldier"), "InSo");
  EXPECT_EQ(stored("Instantiate_Mexico"), "InMexi");
  EXPECT_EQ(stored("Instantiate_Brazil"), "-");
  // The two prefixes name the parts of both models, so the loop checks that neither keeps its old
  // textures.
  for (const char* model : {"maze_", "maze_menu_"}) {
    const std::string m = model;
    EXPECT_EQ(texture(m + "tulow", 0), "tulow_mexico");
    EXPECT_EQ(texture(m + "rekaL", 1), "rekaL_mexico");
    EXPECT_EQ(texture(m + "rekaP", 1), "rekaP_mexico");
    EXPECT_EQ(texture(m + "rekaL", 0), "skin") << "the arm's own material keeps its texture";
  }
  EXPECT_EQ(events(), std::vector<std::string>{"game_charMazerMexico"});
}

TEST_F(MenuTouches, ATapOnAnUnlockedCharacterSelectsItAndNeverBuysItAgain) {
  // 500 points would cover the price of 100 set below, so a second purchase would go through and
  // leave 400. The unchanged 500 shows that the tap only selected.
  h.prefs().set_int("SaveTotalScore", 500);
  h.prefs().set_string("Unlocked_Doogie", "UnDo");
  h.prefs().set_string("Instantiate_Soldier", "InSo");
  open(0, [](menuTouchesCS& t) { t.scoreDoogie = 100; });
  // The finger lands on the locked variant the content shows; that touch shows the select
  // variant in its place, and the lift taps it.
  tap("A44Doogie_unlock");
  EXPECT_FALSE(active("A44Doogie_unlock"));
  EXPECT_EQ(stored("Instantiate_Doogie"), "InDo");
  EXPECT_EQ(stored("Instantiate_Soldier"), "-");
  EXPECT_EQ(points(), 500);
  EXPECT_EQ(events(), std::vector<std::string>{"game_charDoogie"});
}

TEST_F(MenuTouches, SelectionDuringATrialRestoresThePlayersCharacterFirst) {
  h.prefs().set_string("Instantiate_Soldier", "InSo");
  open();
  // A trial lends the Devil: the player's own Soldier is kept in the restore record.
  gui->Save_Current_Character();
  gui->Reset_All_Characters();
  h.prefs().set_string("Instantiate_Devil", "InDe");

  tap("A0Maze_Turkey");
  EXPECT_EQ(stored("Instantiate_Soldier"), "InSo");
  EXPECT_EQ(stored("Instantiate_Devil"), "-");
  EXPECT_EQ(stored("Instantiate_Turkey"), "InTurk");
  // Restoring the player's own character logs its event first and the selection follows. The
  // brackets keep the commas of the initializer list from splitting the macro's arguments.
  EXPECT_EQ(events(), (std::vector<std::string>{"offers_reset_PlayerPrefs", "game_charMazerTurkey"}));

  gui->Save_Current_Character();
  gui->Reset_All_Characters();
  h.prefs().set_string("Instantiate_Devil", "InDe");
  // This time the tapped character is the one on record. The selection must also use up the
  // restore record, or a later restore could undo a newer choice.
  tap("A11Soldier_play");
  EXPECT_EQ(stored("Instantiate_Soldier"), "InSo");
  EXPECT_EQ(stored("Instantiate_Devil"), "-");
  EXPECT_FALSE(h.prefs().has_key("CharacterToRestore"));
}

struct ShirtCase {
  const char* object;
  const char* key;
  const char* torso;
  const char* left_arm;
  const char* right_arm;
};

// GoogleTest finds this function by argument type and uses it when printing the parameter; without
// it a failure would show the struct as raw bytes.
void PrintTo(const ShirtCase& c, std::ostream* out) { *out << c.object; }

class ShirtSelection : public MenuTouches, public ::testing::WithParamInterface<ShirtCase> {};

TEST_P(ShirtSelection, StoresOnlyItsKeyAndPutsItsTexturesOnBothModels) {
  const ShirtCase c = GetParam();
  // Every shirt key is stored at the start, so the tap has to remove all the others and not just
  // the one it replaces.
  for (const game::ShirtEntry& s : game::kShirts) h.prefs().set_string(s.key, s.code);
  open();
  tap(c.object);
  for (const game::ShirtEntry& s : game::kShirts) {
    // The string_view makes this a comparison of text; comparing two character pointers would
    // compare addresses.
    EXPECT_EQ(h.prefs().has_key(s.key), s.key == std::string_view(c.key)) << s.key;
  }
  for (const char* model : {"maze_", "maze_menu_"}) {
    const std::string m = model;
    EXPECT_EQ(texture(m + "tulow", 0), c.torso);
    EXPECT_EQ(texture(m + "rekaL", 1), c.left_arm);
    EXPECT_EQ(texture(m + "rekaP", 1), c.right_arm);
  }
}

// The object names also serve as test names, which GoogleTest requires to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    EveryShirt, ShirtSelection,
    ::testing::Values(ShirtCase{"A0Maze_Brazil", "Instantiate_Brazil", "tulow_brazil", "reka_brazil", "reka_brazil"},
                      ShirtCase{"A0Maze_Turkey", "Instantiate_Turkey", "tulow_turkey", "reka_turkey", "reka_turkey"},
                      ShirtCase{"A0Maze_Mexico", "Instantiate_Mexico", "tulow_mexico", "rekaL_mexico", "rekaP_mexico"},
                      ShirtCase{"A0Maze_Russia", "Instantiate_Russia", "tulow_russia", "reka_russia", "reka_russia"},
                      ShirtCase{"A0Maze_Indonesia", "Instantiate_Indonesia", "tulow_indonesia", "reka", "reka"},
                      ShirtCase{"A0Maze_Normal", "Instantiate_Normal", "tulow", "reka", "reka"}),
    [](const auto& p) { return std::string(p.param.object); });

// ---------------------------------------------------------------- purchases

struct PurchaseCase {
  const char* object;                       // the locked variant tapped
  // A pointer to member lets a single test body set a different price field for each item.
  std::int32_t menuTouchesCS::*price;       // its price field
  std::map<std::string, std::string> keys;  // stored by the purchase
  const char* shown;                        // activated in place of the locked variant; "" none
  const char* event;                        // "" none
};

void PrintTo(const PurchaseCase& c, std::ostream* out) { *out << c.object; }

// Each item runs through the two sides of the price limit: a total equal to the price buys, and a
// total one point lower does not.
class Purchase : public MenuTouches, public ::testing::WithParamInterface<PurchaseCase> {
protected:
  static constexpr std::int32_t kPrice = 120;
  // The total is stored before the menu opens, and only the tapped item's price is set through the
  // member pointer.
  void open_with_points(std::int32_t total) {
    h.prefs().set_int("SaveTotalScore", total);
    const PurchaseCase c = GetParam();
    open(0, [&](menuTouchesCS& t) { t.*c.price = kPrice; });
  }
};

// The boundary case: 120 points against a price of 120 must count as enough and leave exactly 0,
// both in the prefs and on the label.
TEST_P(Purchase, AtAPriceEqualToTheTotalLeavesNoPoints) {
  const PurchaseCase c = GetParam();
  open_with_points(kPrice);
  tap(c.object);
  EXPECT_EQ(points(), 0);
  EXPECT_EQ(h.text_of("HedraPoints"), "0");
  for (const auto& [key, code] : c.keys) EXPECT_EQ(stored(key), code) << key;
  EXPECT_FALSE(active(c.object));
  // Tests the first character, so an empty string means that no variant takes the locked one's
  // place, as with A9_unlock.
  if (*c.shown) {
    EXPECT_TRUE(active(c.shown));
  }
  EXPECT_TRUE(active("PointsParticle"));
  EXPECT_FALSE(active("Panel_needmoregems"));
  EXPECT_EQ(events(), *c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{});
}

// With 119 points against 120 the purchase fails as a whole: no key is stored, no point is taken,
// the locked variant stays and the panel's event is the only one logged.
TEST_P(Purchase, OnePointShortOpensTheNeedMorePanelAndChangesNothing) {
  const PurchaseCase c = GetParam();
  open_with_points(kPrice - 1);
  tap(c.object);
  EXPECT_TRUE(active("Panel_needmoregems"));
  EXPECT_EQ(points(), kPrice - 1);
  for (const auto& [key, code] : c.keys) EXPECT_FALSE(h.prefs().has_key(key)) << key;
  EXPECT_TRUE(active(c.object));
  if (*c.shown) {
    EXPECT_FALSE(active(c.shown));
  }
  EXPECT_FALSE(active("PointsParticle"));
  EXPECT_EQ(events(), (std::vector<std::string>{"panel_needMoreGems"}));
}

// A bought power-up stores its Off key as well, so it starts switched off and shows the OFF
// variant. The Ghost's purchase is logged under the Devil's name, and A9_unlock has neither a
// variant to show nor an event.
INSTANTIATE_TEST_SUITE_P(
    EveryItem, Purchase,
    ::testing::Values(
        PurchaseCase{"A2African_unlock", &menuTouchesCS::scoreAfrican,
                     {{"Unlocked_African", "UnAf"}, {"Achievements_African", "acAf"}}, "A2African_play",
                     "game_charUnlock_African"},
        PurchaseCase{"A33Voxelkin_unlock", &menuTouchesCS::scoreVoxelkin,
                     {{"Unlocked_Voxelkin", "UnVo"}, {"Achievements_Voxelkin", "acVo"}}, "A33Voxelkin_play",
                     "game_charUnlock_Voxelkin"},
        PurchaseCase{"A44Doogie_unlock", &menuTouchesCS::scoreDoogie,
                     {{"Unlocked_Doogie", "UnDo"}, {"Achievements_Doogie", "acDo"}}, "A44Doogie_play",
                     "game_charUnlock_Doogie"},
        PurchaseCase{"A55Ghost_unlock", &menuTouchesCS::scoreGhost,
                     {{"Unlocked_Ghost", "UnGh"}, {"Achievements_Ghost", "acGh"}}, "A55Ghost_play",
                     "game_charUnlock_Devil"},
        PurchaseCase{"A77Shield_unlock", &menuTouchesCS::scoreShield,
                     {{"Unlocked_Shield", "UnSh"}, {"Achievements_Shield", "acSh"}, {"Shield_Off", "ShOf"}},
                     "A77Shield_OFF", "game_charUnlock_Shield"},
        PurchaseCase{"A88SS_unlock", &menuTouchesCS::scoreSuperSpeed,
                     {{"Unlocked_SS", "UnSu"}, {"Achievements_SS", "acSu"}, {"SS_Off", "SSOf"}}, "A88SS_OFF",
                     "game_charunlock_SSpeed"},
        PurchaseCase{"A9_unlock", &menuTouchesCS::scoreBannerAds, {{"Unlocked_BannerAds", "UnBa"}}, "", ""}),
    [](const auto& p) { return std::string(p.param.object); });

TEST_F(MenuTouches, APurchaseByTheFirstTouchAlsoShowsTheOtherItemsAsStored) {
  h.prefs().set_int("SaveTotalScore", 500);
  h.prefs().set_string("Unlocked_Voxelkin", "UnVo");
  h.prefs().set_string("Unlocked_Ghost", "UnGh");
  h.prefs().set_string("Unlocked_Shield", "UnSh");
  // Unlocked and switched on, so the ON variant is expected in the shared cell and not the OFF
  // one.
  h.prefs().set_string("Shield_On", "ShOn");
  h.prefs().set_string("Unlocked_BannerAds", "UnBa");
  open(0, [](menuTouchesCS& t) { t.scoreAfrican = 200; });
  // The first touch of the visit, down and up within one frame.
  h.touch_begin(0, spot("A2African_unlock"));
  // The lift comes before any frame is stepped, so the handler sees the whole touch at once. It
  // must both buy the African for 200, leaving 300 of 500, and apply the stored state to the other
  // items.
  h.touch_end(0);
  h.step();
  EXPECT_EQ(points(), 300);
  EXPECT_TRUE(active("A2African_play"));
  EXPECT_TRUE(active("A33Voxelkin_play"));
  EXPECT_FALSE(active("A33Voxelkin_unlock"));
  EXPECT_TRUE(active("A55Ghost_play"));
  EXPECT_FALSE(active("A44Doogie_play")) << "still locked";
  EXPECT_TRUE(active("A77Shield_ON"));
  EXPECT_FALSE(active("A77Shield_unlock"));
  EXPECT_FALSE(active("A9_unlock"));
}

// Both taps land on the same cell. The first buys for 100 and leaves 400 with the Maze still
// selected; the second hits the variant now shown, selects it and must leave the 400 unchanged.
TEST_F(MenuTouches, ABoughtCharacterIsSelectedWithTheNextTapNotTheBuyingOne) {
  h.prefs().set_int("SaveTotalScore", 500);
  h.prefs().set_string("Instantiate_Maze", "InMa");
  open(0, [](menuTouchesCS& t) { t.scoreVoxelkin = 100; });
  tap("A33Voxelkin_unlock");
  EXPECT_EQ(stored("Instantiate_Maze"), "InMa");
  tap("A33Voxelkin_play");
  EXPECT_EQ(stored("Instantiate_Voxelkin"), "InVk");
  EXPECT_EQ(points(), 400);
}

// Subtracting a price of -30 from 50 would raise the total to 80, so the tap must change nothing.
// The logged message gives the field and its value, which points to the setting that needs
// correcting.
TEST_F(MenuTouches, ANegativePriceIsRefusedNamingItsField) {
  h.prefs().set_int("SaveTotalScore", 50);
  open(0, [](menuTouchesCS& t) { t.scoreDoogie = -30; });
  tap("A44Doogie_unlock");
  EXPECT_EQ(points(), 50);
  EXPECT_FALSE(h.prefs().has_key("Unlocked_Doogie"));
  EXPECT_TRUE(hm::log::contains("scoreDoogie is -30"));
}

// ---------------------------------------------------------------- power-up switches

struct SwitchCase {
  const char* name;
  const char* unlock_key;
  const char* on_key;
  const char* off_key;
  // Its position is used for both taps, whichever variant is showing at the time.
  const char* cell;  // the locked variant, where the switch sits
  const char* off_object;
  const char* on_object;
  const char* event;
};

void PrintTo(const SwitchCase& c, std::ostream* out) { *out << c.name; }

class PowerUpSwitch : public MenuTouches, public ::testing::WithParamInterface<SwitchCase> {};

// Exactly one of the On and Off keys is present after each tap, and the variant shown agrees with
// it. The first tap turns Off into On, the second turns it back.
TEST_P(PowerUpSwitch, SwitchingOnLogsItsEventAndSwitchingOffLogsNothing) {
  const SwitchCase c = GetParam();
  h.prefs().set_string(c.unlock_key, "x");
  h.prefs().set_string(c.off_key, "x");
  open();
  // Computed once, since the locked, OFF and ON variants share this position and each tap meets
  // whichever one is active.
  const hm::Vec2 at = spot(c.cell);
  tap_at(at);  // the touch that lands on the locked variant shows the off switch, then taps it
  EXPECT_TRUE(h.prefs().has_key(c.on_key));
  EXPECT_FALSE(h.prefs().has_key(c.off_key));
  EXPECT_TRUE(active(c.on_object));
  EXPECT_FALSE(active(c.off_object));
  EXPECT_FALSE(active(c.cell));
  EXPECT_EQ(events(), std::vector<std::string>{c.event});

  tap_at(at);
  EXPECT_FALSE(h.prefs().has_key(c.on_key));
  EXPECT_TRUE(h.prefs().has_key(c.off_key));
  EXPECT_TRUE(active(c.off_object));
  EXPECT_FALSE(active(c.on_object));
  // The list still holds the single event of the first tap; a report for switching off would make
  // it two entries long.
  EXPECT_EQ(events(), std::vector<std::string>{c.event}) << "switching off is not reported";
}

INSTANTIATE_TEST_SUITE_P(Both, PowerUpSwitch,
                         ::testing::Values(SwitchCase{"Shield", "Unlocked_Shield", "Shield_On", "Shield_Off",
                                                      "A77Shield_unlock", "A77Shield_OFF", "A77Shield_ON",
                                                      "game_charShield"},
                                           SwitchCase{"SuperSpeed", "Unlocked_SS", "SS_On", "SS_Off", "A88SS_unlock",
                                                      "A88SS_OFF", "A88SS_ON", "game_charSSpeed"}),
                         [](const auto& p) { return std::string(p.param.name); });

// The detector's tap flag stays set until the next first finger comes down. A second finger
// resting on a switch must not take the first finger's tap as its own, frame after frame.
TEST_F(MenuTouches, ATapBelongsToTheFingerThatLiftedNotToAFingerStillResting) {
  h.prefs().set_string("Unlocked_Shield", "UnSh");
  h.prefs().set_string("Shield_Off", "ShOf");
  open();
  // This finger touches nothing, so its tap has no object of its own and any change to the switch
  // would have to come from the second finger.
  h.touch_begin(0, kEmptySpot);
  h.step();
  h.touch_begin(1, spot("A77Shield_unlock"));
  h.step();
  h.touch_end(0);  // a tap on nothing
  h.step();
  // The rest of the test has meaning only while the flag is still set, so it stops here if the
  // flag is clear.
  ASSERT_TRUE(swipe->itsTap);
  // Together with the frame of the lift this makes six frames with the flag set. One flip per
  // frame would end on Off again, so the key alone could look right; the empty event list rules
  // that out.
  h.step(5);
  EXPECT_TRUE(h.prefs().has_key("Shield_Off"));
  EXPECT_TRUE(events().empty());
  // The resting finger's own lift is the tap that counts, and it switches the shield on once.
  h.touch_end(1);  // now this finger taps
  h.step();
  EXPECT_TRUE(h.prefs().has_key("Shield_On"));
  EXPECT_EQ(events(), std::vector<std::string>{"game_charShield"});
}

// ---------------------------------------------------------------- extra points

TEST_F(MenuTouches, TheWatchObjectAsksForTheExtraPointsVideo) {
  open();
  tap("A6_watch");
  // The tap only records which reward is wanted. The total stays 0 until RewardExtraPoints() is
  // called.
  EXPECT_EQ(game::GUIController::myRewardIs.get(), "extrapoints");
  EXPECT_EQ(points(), 0) << "the points come with the video's reward";
}

TEST_F(MenuTouches, TheExtraPointsRewardAddsExactlyTenEachTime) {
  h.prefs().set_int("SaveTotalScore", 35);
  open();
  // Confirms that the static Instance refers to the handler built by this test and not to one from
  // an earlier world.
  ASSERT_EQ(menuTouchesCS::Instance->get(), touches);
  touches->RewardExtraPoints();
  EXPECT_EQ(points(), 45);
  EXPECT_EQ(h.text_of("HedraPoints"), "45");
  EXPECT_TRUE(active("PointsParticle"));
  // A second reward straight afterwards, with no frame in between, must add its own ten: 35, then
  // 45, then 55.
  touches->RewardExtraPoints();
  EXPECT_EQ(points(), 55);
}

TEST_F(MenuTouches, TheExtraPointsRewardDoesNotWrapAFullTotal) {
  // Four below the maximum, so adding ten would pass it by six. The total has to stop at the
  // maximum instead of overflowing a signed 32-bit value.
  h.prefs().set_int("SaveTotalScore", std::numeric_limits<std::int32_t>::max() - 4);
  open();
  touches->RewardExtraPoints();
  EXPECT_EQ(points(), std::numeric_limits<std::int32_t>::max());
}

// ---------------------------------------------------------------- the stored shirt

struct StoredShirtCase {
  const char* name;
  // Stored in the order listed. Where there are two, the shirt expected to win is stored second,
  // so being stored first cannot be what decides.
  std::vector<const char*> keys;
  const char* torso;
  const char* right_arm;
};

void PrintTo(const StoredShirtCase& c, std::ostream* out) { *out << c.name; }

class StoredShirt : public MenuTouches, public ::testing::WithParamInterface<StoredShirtCase> {};

TEST_P(StoredShirt, IsPutOnBothModelsWhenTheMenuStarts) {
  const StoredShirtCase c = GetParam();
  for (const char* key : c.keys) h.prefs().set_string(key, "x");
  // The checker is added in the configure callback, after the textures and parts are wired, and
  // does its work in the first frame. No tap is made in this test.
  open(0, [&](menuTouchesCS& t) { t.object().add<game::shirtCheckerCS>()._menutouches = &t; });
  for (const char* model : {"maze_", "maze_menu_"}) {
    const std::string m = model;
    EXPECT_EQ(texture(m + "tulow", 0), c.torso);
    EXPECT_EQ(texture(m + "rekaP", 1), c.right_arm);
  }
  // Dressing the models at the start is display only: losing keys stay stored next to the winning
  // one, and no selection event is logged.
  for (const char* key : c.keys) EXPECT_TRUE(h.prefs().has_key(key)) << "no key changes";
  EXPECT_TRUE(events().empty());
}

// Without any key the plain shirt is put on, the same result as with the Normal key. The other
// cases fix the precedence: Brazil before Turkey, Mexico before Russia, Indonesia before Normal.
INSTANTIATE_TEST_SUITE_P(
    Order, StoredShirt,
    ::testing::Values(StoredShirtCase{"None", {}, "tulow", "reka"},
                      StoredShirtCase{"NormalOnly", {"Instantiate_Normal"}, "tulow", "reka"},
                      StoredShirtCase{"Mexico", {"Instantiate_Mexico"}, "tulow_mexico", "rekaP_mexico"},
                      StoredShirtCase{"BrazilBeforeTurkey", {"Instantiate_Turkey", "Instantiate_Brazil"},
                                      "tulow_brazil", "reka_brazil"},
                      StoredShirtCase{"MexicoBeforeRussia", {"Instantiate_Russia", "Instantiate_Mexico"},
                                      "tulow_mexico", "rekaP_mexico"},
                      StoredShirtCase{"IndonesiaBeforeNormal", {"Instantiate_Normal", "Instantiate_Indonesia"},
                                      "tulow_indonesia", "reka"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(MenuTouches, WithoutThePlayerTorsoTheShirtCheckerChangesNothing) {
  h.prefs().set_string("Instantiate_Brazil", "InBraz");
  open(0, [](menuTouchesCS& t) {
    // The configure callback runs after build_shirt_parts(), so this removes a reference that was
    // already filled in.
    t.maze_tulow = nullptr;
    t.object().add<game::shirtCheckerCS>()._menutouches = &t;
  });
  // The menu model's parts are all wired and Brazil is stored, yet they keep "as_built": a missing
  // player torso stops the dressing of both models, not just the player's.
  EXPECT_EQ(texture("maze_menu_tulow", 0), "as_built");
  EXPECT_EQ(texture("maze_menu_rekaL", 1), "as_built");
}

}  // namespace
