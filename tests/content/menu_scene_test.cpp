// The menu scene as built from code: every object the menu's components look up by name, the
// wiring of the scene controller and the touch handler, the buttons' operations, the first view
// as the store says, a few player paths through it, and the menu file's error handling.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "content/level/level_theme.hpp"
#include "content/loading_screen.hpp"
#include "content/maze/level_targets.hpp"
#include "content/menu/menu_config.hpp"
#include "content/menu/menu_parts.hpp"
#include "content/menu/menu_scene.hpp"
#include "content/procedural/assets.hpp"
#include "control/music_switcher.hpp"
#include "control/swipe_manager.hpp"
#include "flow/back_key.hpp"
#include "flow/gui_controller.hpp"
#include "flow/menu_touches_cs.hpp"
#include "flow/roster.hpp"
#include "flow/shirt_checker_cs.hpp"
#include "platform/core/log.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/ui/keyboard_target.hpp"
#include "progress/set_star_level.hpp"

namespace {

using content::MenuConfig;

// Builds the menu in a headless harness, drives it with synthetic taps and button presses, and
// checks the object tree, the wiring, the stored keys and the menu file parser. open() loads the
// menu as scene 0, so a test that needs a given store writes h.prefs() before that call. tap()
// goes through the main camera and the touch input, click() goes by a button's name, and both step
// a frame so the result can be read on the next line. The parser tests need no scene and work on
// text or a path. With HM_HAS_WINDOW a second fixture draws the same menu and reads the pixels
// where taps land.
class MenuScene : public ::testing::Test {
protected:
  hm::Harness h;

  void open(const MenuConfig& config = {}) {
    // The reset comes before assets, scenes and components are set up, so components with a static
    // Instance, which the wiring test reads, come up after it.
    hm::reset_process_state();
    content::register_procedural_assets(h.world());
    // A level scene to load into, so a load from the menu can run to its end.
    h.world().scenes().add(3, "level2", [](hm::World& w) { w.create("LevelTwoMarker"); });
    // config is captured by value: for open() without arguments it refers to a temporary that dies
    // with the call, and the builder must not depend on that.
    h.load(0, "menu", [config](hm::World& w) { content::build_menu(w, config); });
    // One frame runs before a test looks, so the "first view" checked below is the state after the
    // components have had a frame, not the bare result of build_menu.
    h.step();
  }

  hm::Object& must(std::string_view name) {
    hm::Object* o = h.object(name);
    EXPECT_NE(o, nullptr) << name;
    static hm::Object* none = nullptr;
    return o ? *o : *none;
  }

  // False for a hidden object, for one under a hidden parent and for a name that does not exist. A
  // check that something is not shown therefore does not prove that it is there.
  bool shown(std::string_view name) {
    hm::Object* o = h.object(name);
    return o && o->active_in_hierarchy();
  }

  // A finger on the point where the main camera sees the object's collider, lifted a frame
  // later: a tap, as a player gives it.
  void tap(std::string_view name) {
    hm::Object& o = must(name);
    // ASSERT_ leaves only this helper, not the test that called it: the tap is skipped and
    // reported, and the test goes on with its next line.
    ASSERT_TRUE(o.active_in_hierarchy()) << name << " is not on screen";
    hm::Camera* camera = hm::main_camera(h.world());
    ASSERT_NE(camera, nullptr);
    // The collider's center is in the object's own space, so it has to go through the transform
    // before the camera can project it. The collider must sit on the named object itself, which
    // the first test checks.
    const hm::Vec3 at = o.transform.transform_point(o.get<hm::BoxCollider>()->center);
    const hm::Vec3 p = camera->world_to_screen_point(at, h.input().screen_size);
    // Begin and end carry the same finger id, 1, and the step between them puts them in separate
    // frames. The step after the lift gives the touch handler a frame to act on it before the test
    // reads the result.
    h.touch_begin(1, {p.x, p.y});
    h.step();
    h.touch_end(1);
    h.step();
  }

  // Goes by name alone and gives no screen position, so where a button lies plays no part here.
  // The world's objects, which are found by a ray, need tap() instead.
  void click(std::string_view name) {
    ASSERT_TRUE(h.press_button(name)) << name;
    h.step();
  }
};

// Every name the menu's components and scripts look up.
const std::vector<std::string>& tapped_objects() {
  // Built once, on the first call, and kept for the whole run, so the returned reference stays
  // valid.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (int k = 1; k <= 11; ++k) n.push_back("L" + std::to_string(k));
    for (const auto& c : game::kCharacters) {
      n.emplace_back(c.select_object);
      // A character with no unlock object adds only its select object; an empty name in the list
      // would make the lookup in the collider test fail.
      if (!c.unlock_object.empty()) n.emplace_back(c.unlock_object);
    }
    for (const auto& s : game::kShirts) n.emplace_back(s.object);
    for (const auto& p : game::kPowerUps) {
      // Each power-up has three objects to tap: its off state, its on state and its unlock.
      n.emplace_back(p.off_object);
      n.emplace_back(p.on_object);
      n.emplace_back(p.unlock_object);
    }
    n.emplace_back("A9_unlock");
    n.emplace_back("A6_watch");
    return n;
  }();
  return names;
}

TEST_F(MenuScene, EveryTappedObjectHasItsColliderAndTakesTheKeyboardFocus) {
  open();
  for (const std::string& name : tapped_objects()) {
    // Puts the object's name into each failure message of this round, since the checks below do
    // not print it themselves.
    SCOPED_TRACE(name);
    hm::Object& o = must(name);
    EXPECT_NE(o.get<hm::BoxCollider>(), nullptr);
    EXPECT_NE(o.get<hm::KeyboardTarget>(), nullptr);
    // The ray must hit the named object itself, not a part below it.
    for (auto* collider : o.get_all_in_children<hm::Collider>()) EXPECT_EQ(&collider->object(), &o);
  }
}

TEST_F(MenuScene, LevelObjectsHaveScaleObjectsAndTheirStars) {
  open();
  for (int k = 1; k <= 11; ++k) {
    const std::string name = "L" + std::to_string(k);
    SCOPED_TRACE(name);
    hm::Object& level = must(name);
    // The part that shrinks is a child named after its level, "L3scale" under "L3" for example.
    // The touch handler's L1scale to L11scale fields refer to objects with these names.
    hm::Object* scale = level.find_child(name + "scale");
    ASSERT_NE(scale, nullptr);
    auto* stars = level.get<game::setStarLevel>();
    if (k > 8) {
      EXPECT_EQ(stars, nullptr) << "the cross-promotion objects show no stars";
      // L9 to L11 end here, because the star checks below would fail on a component they must not
      // have.
      continue;
    }
    ASSERT_NE(stars, nullptr);
    ASSERT_NE(stars->Star.get(), nullptr);
    EXPECT_EQ(stars->Star->name, "Star");
    EXPECT_TRUE(scale->is_ancestor_of(*stars->Star.get())) << "the stars shrink with the press feedback";
    EXPECT_NE(stars->Star->get<hm::MeshRenderer>(), nullptr);
    // The index into kStars is the number in the field's name, so three gold stars are entry 3.
    EXPECT_EQ(stars->StarGold3, content::asset::kStars[3]);
  }
}

// Each level's podium is built of its level's theme: walls on the sides and in the little maze
// on top, the floor (the lava level: its lava) on top, and a rim of its own colour.
TEST_F(MenuScene, EveryPodiumShowsItsLevelsTheme) {
  open();
  // Holds the rim colours of the podiums already passed. Each new rim is compared with all of them
  // before it is added, so it never meets itself, and the eight levels give 0 + 1 + ... + 7 = 28
  // comparisons, one for each pair.
  std::vector<hm::Color> rims;
  for (int k = 1; k <= 8; ++k) {
    const std::string name = "L" + std::to_string(k);
    SCOPED_TRACE(name);
    // The theme is taken from the level's own data and not from a list here, so a level that
    // changes its theme must change its podium with it.
    const auto theme = content::maze::level_targets(k).theme;
    const content::LevelTheme& look = content::level_theme(theme);
    hm::Object* scale = must(name).find_child(name + "scale");
    ASSERT_NE(scale, nullptr);
    // Gives null when the child or its renderer is missing, so that the ASSERT below stops the
    // test before a material is read. Only the first material of a part is looked at.
    const auto material_of = [&](const char* part) -> const hm::Material* {
      hm::Object* o = scale->find_child(part);
      return o && o->get<hm::MeshRenderer>() ? &o->get<hm::MeshRenderer>()->materials.at(0) : nullptr;
    };
    const hm::Material* side = material_of("Podium");
    const hm::Material* top = material_of("PodiumTop");
    const hm::Material* wall = material_of("MiniWall");
    const hm::Material* rim = material_of("PodiumRim");
    ASSERT_TRUE(side && top && wall && rim);
    EXPECT_EQ(side->main_texture, look.wall.main_texture);
    EXPECT_EQ(wall->main_texture, look.wall.main_texture);
    const hm::Material& floor = theme == content::maze::Theme::Volcano ? look.ground : look.grass;
    EXPECT_EQ(top->main_texture, floor.main_texture);
    EXPECT_EQ(top->color, floor.color);
    for (const hm::Color& other : rims) EXPECT_NE(rim->color, other) << "two podiums share a rim colour";
    rims.push_back(rim->color);
  }
}

TEST_F(MenuScene, ControllerAndTouchHandlerAreWiredToTheScene) {
  open();
  auto* gui = must("GUIController").get<game::GUIController>();
  ASSERT_NE(gui, nullptr);
  EXPECT_EQ(game::GUIController::Instance->get(), gui);
  // Pairs each reference of the controller with the name of the object it must hold. A reference
  // that is set but points to another panel fails too, which a null check alone would let through.
  const std::vector<std::pair<const char*, const hm::Object*>> panels = {
      {"Panel_Start", gui->Panel_Start.get()},
      {"Panel_ChooseLevel", gui->Panel_ChooseLevel.get()},
      {"Camera_ChooseLevel", gui->Camera_ChooseLevel.get()},
      {"Camera_Menu", gui->Camera_Menu.get()},
      {"Panel_Characters", gui->Panel_Characters.get()},
      {"Button_Back_chooselevels", gui->Button_Back_chooselevels.get()},
      {"Button_Back_characters", gui->Button_Back_characters.get()},
      {"HedraObj", gui->HedraObj.get()},
      {"Panel_Controls", gui->Panel_Controls.get()},
      {"LoadingScreen", gui->LoadingScreen.get()},
      {"Button_Mute", gui->Button_Mute.get()},
      {"Button_UnMute", gui->Button_UnMute.get()},
  };
  for (const auto& [name, object] : panels) {
    // Must end the test on null, because the next line reads the object's name.
    ASSERT_NE(object, nullptr) << name;
    EXPECT_EQ(object->name, name);
  }
  ASSERT_NE(gui->hedra_points.get(), nullptr);
  EXPECT_EQ(gui->hedra_points->object().name, "hedra_points");
  EXPECT_EQ(gui->ControlsJoystick->object().name, "Controls_Joystick");
  EXPECT_EQ(gui->ControlsSwipe->object().name, "Controls_Swipe");
  EXPECT_NE(gui->_asorce.get(), nullptr);
  EXPECT_TRUE(gui->sound_gems != nullptr);
  EXPECT_NE(must("GUIController").get<game::BackKey>(), nullptr);

  hm::Object& chooser = must("LevelChooseTEST");
  auto* touches = chooser.get<game::menuTouchesCS>();
  ASSERT_NE(touches, nullptr);
  ASSERT_NE(touches->_SwipeManager.get(), nullptr);
  // Both components have to sit on one object, or their places in the component list compared
  // below would say nothing about their order.
  EXPECT_EQ(&touches->_SwipeManager->object(), &chooser);
  // The detector runs before the handler, so a tap is seen in the frame the finger lifts.
  const auto& parts = chooser.components();
  // Compares the positions of the two components in the list. The handler is known to be there
  // from the ASSERT above, and a missing SwipeManager would give end(), which is not less than the
  // handler's position, so that fails as well.
  EXPECT_LT(std::find_if(parts.begin(), parts.end(), [](auto& c) { return dynamic_cast<game::SwipeManager*>(c.get()); }),
            std::find_if(parts.begin(), parts.end(), [](auto& c) { return dynamic_cast<game::menuTouchesCS*>(c.get()); }));
  // The handler keeps its eleven scale objects in separate fields. The table makes them reachable
  // by number, with level k at index k - 1.
  const hm::Ref<hm::Object>* scales[11] = {&touches->L1scale, &touches->L2scale, &touches->L3scale, &touches->L4scale,
                                           &touches->L5scale, &touches->L6scale, &touches->L7scale, &touches->L8scale,
                                           &touches->L9scale, &touches->L10scale, &touches->L11scale};
  for (int k = 1; k <= 11; ++k) {
    ASSERT_NE(scales[k - 1]->get(), nullptr) << k;
    EXPECT_EQ((*scales[k - 1])->name, "L" + std::to_string(k) + "scale");
  }
  // Holds pointers to the Ref fields, so the loop needs two steps: ref->get() for the null check,
  // then (*ref)-> for the object. The names differ from the fields' names here, so this table is
  // the record of which object belongs to which field.
  const std::vector<std::pair<const char*, const hm::Ref<hm::Object>*>> objects = {
      {"A2African_unlock", &touches->unlockAfrican},     {"A33Voxelkin_unlock", &touches->unlockVoxelkin},
      {"A44Doogie_unlock", &touches->unlockDoogie},      {"A55Ghost_unlock", &touches->unlockGhost},
      {"A77Shield_unlock", &touches->unlockShield},      {"A88SS_unlock", &touches->unlockSuperSpeed},
      {"A9_unlock", &touches->unlockBannerAds},          {"A2African_play", &touches->playAfrican},
      {"A33Voxelkin_play", &touches->playVoxelkin},      {"A44Doogie_play", &touches->playDoogie},
      {"A55Ghost_play", &touches->playGhost},            {"A77Shield_OFF", &touches->OffShield},
      {"A77Shield_ON", &touches->OnShield},              {"A88SS_OFF", &touches->OffSuperSpeed},
      {"A88SS_ON", &touches->OnSuperSpeed},              {"PointsParticle", &touches->PointsParticle},
      {"maze_tulow", &touches->maze_tulow},              {"maze_rekaL", &touches->maze_rekaL},
      {"maze_rekaP", &touches->maze_rekaP},              {"maze_menu_tulow", &touches->maze_menu_tulow},
      {"maze_menu_rekaL", &touches->maze_menu_rekaL},    {"maze_menu_rekaP", &touches->maze_menu_rekaP},
  };
  for (const auto& [name, ref] : objects) {
    ASSERT_NE(ref->get(), nullptr) << name;
    EXPECT_EQ((*ref)->name, name);
  }
  // Arms carry the shirt on their second material.
  for (const auto* arm : {touches->maze_rekaL.get(), touches->maze_menu_rekaP.get()}) {
    EXPECT_GE(arm->get<hm::MeshRenderer>()->materials.size(), 2u) << arm->name;
  }
  // open() was called without a config, so the handler must carry the default prices. A config
  // with other prices is tried in the buying test.
  const content::MenuPrices prices;
  EXPECT_EQ(touches->scoreAfrican, prices.scoreAfrican);
  EXPECT_EQ(touches->scoreGhost, prices.scoreGhost);
  EXPECT_EQ(touches->scoreBannerAds, prices.scoreBannerAds);
  EXPECT_FALSE(touches->tulowTexture_brazil.empty());
  EXPECT_FALSE(touches->tulowTexture_indonesia.empty());
  EXPECT_FALSE(touches->crossPromoUrlL9.empty());
  EXPECT_FALSE(touches->crossPromoUrlL11.empty());
  EXPECT_NEAR(touches->newScale.x, 0.92f, 1e-6f);

  // The checker is looked for by its component type across the whole world, so the test does not
  // depend on the name of the object that holds it.
  bool checker = false;
  for (const auto& o : h.world().objects()) {
    if (auto* c = o->get<game::shirtCheckerCS>()) checker = c->_menutouches.get() == touches;
  }
  EXPECT_TRUE(checker);
  auto* music = game::musicSwitcher::Instance->get();
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->menuMusic != nullptr);
  EXPECT_TRUE(music->object().get<hm::AudioSource>()->is_playing()) << "the menu's music plays from the first frame";
}

// The display model's parts carry the menu's names; its idle clip must still move them.
TEST_F(MenuScene, TheRenamedDisplayModelStillBreathes) {
  open();
  // The first view keeps Panel_Characters hidden, so it is opened first and the frames below run
  // with that view on show.
  click("Characters");
  hm::Object& arm = must("maze_menu_rekaL");
  std::set<float> angles;
  for (int frame = 0; frame < 90; ++frame) {
    // Rounded to a tenth of a degree, so that float noise does not count as movement: 12.31 and
    // 12.34 both become 12.3 and take one place in the set. More than three different values over
    // the 90 frames are needed to pass.
    angles.insert(std::round(arm.transform.local_euler_angles().x * 10) / 10);
    h.step();
  }
  EXPECT_GT(angles.size(), 3u) << "the arm never swung";
}

TEST_F(MenuScene, EveryButtonCallsANamedOperation) {
  open();
  // Compared in both directions: a button whose operation is not in this set fails inside the
  // loop, and an entry without a button fails at the end. A new button with a new operation
  // therefore needs its name added here.
  const std::set<std::string> operations = {"Play_Button",       "Open_Characters", "Exit_Characters",
                                            "Exit_chooselevels", "Mute_Sound",      "Controls_Joystick",
                                            "Controls_Swipe",    "Choose_Level",    "Exit_Controls",
                                            // The reward panels.
                                            "Congrats_Claim_Reward", "Congrats_Exit_Panel", "NeedGems_button_Video_Ad",
                                            "NeedGems_button_OK", "ShowRewardedAd_TestOffer_Button",
                                            "Exit_OneTime_Offer_Panel",
                                            // The game services.
                                            "LeaderboardsButton", "AchievementsButton",
                                            // The privacy panel.
                                            "PP_GDPR", "PP_GDPR_ADS", "PP_GDPR_ADS_ANALYTICS", "ShowPrivacyOptionsForm",
                                            "Exit_PP_Panel",
                                            // The settings, credits, shop and rate panels.
                                            "Open_Settings_Menu", "Exit_Settings_Menu", "Open_Shop_Menu",
                                            "Exit_Shop_Menu", "PP_Ads_Disable", "PP_Ads_Enable", "PP_Anal_Disable",
                                            "PP_Anal_Enable", "Open_PP_Panel", "Open_YT_Page", "Open_Tavoro_Page",
                                            "Open_FB_Page", "Open_Credits", "Exit_Credits", "Open_Rate",
                                            "ShowRewardedAd_rembads_Button", "Rate_openHighRate", "Rate_openLowRate",
                                            "Exit_Rate",
                                            // The race against the best run.
                                            "Toggle_Shadow_Runner",
                                            // The level chooser's best runs.
                                            "Watch_Best_Run", "Previous_Best_Run", "Next_Best_Run"};
  std::set<std::string> seen;
  // The walk takes in hidden panels as well. Only the start view is up at this point, yet
  // operations of the other panels, such as Exit_Characters, have to be found.
  for (const auto& o : h.world().objects()) {
    if (auto* b = o->get<hm::Button>()) {
      // A panel's backdrop: it only stops taps from reaching the buttons under the panel.
      if (!b->interactable && !b->on_click) continue;
      EXPECT_TRUE(operations.contains(b->operation)) << o->name << " calls \"" << b->operation << "\"";
      EXPECT_TRUE(static_cast<bool>(b->on_click)) << o->name;
      // A set, so several buttons that share one operation count once.
      seen.insert(b->operation);
    }
  }
  EXPECT_EQ(seen, operations) << "every operation the menu offers has its button";
}

TEST_F(MenuScene, FirstViewIsTheStartPanelWithTheMenuCamera) {
  open();
  EXPECT_TRUE(shown("Panel_Start"));
  for (const char* hidden : {"Panel_ChooseLevel", "Panel_Characters", "Panel_Controls", "LoadingScreen", "HedraObj",
                             "Button_Back_chooselevels", "Button_Back_characters", "Camera_ChooseLevel", "Button_Mute"}) {
    EXPECT_FALSE(shown(hidden)) << hidden;
  }
  EXPECT_TRUE(shown("Button_UnMute")) << "sound is on";
  ASSERT_NE(hm::main_camera(h.world()), nullptr);
  EXPECT_EQ(hm::main_camera(h.world())->object().name, "Camera_Menu");
}

TEST_F(MenuScene, PlayShowsTheLevelChooserThroughTheOtherCameraAndBackReturns) {
  open();
  click("Play");
  EXPECT_TRUE(shown("Panel_ChooseLevel"));
  EXPECT_TRUE(shown("Button_Back_chooselevels"));
  EXPECT_TRUE(shown("HedraObj"));
  EXPECT_FALSE(shown("Panel_Start"));
  // tap() projects through whichever camera is the main one, so the level taps in the tests below
  // depend on this switch having happened.
  EXPECT_EQ(hm::main_camera(h.world())->object().name, "Camera_ChooseLevel");
  // The level's name and points show under it, pinned to where the camera sees it.
  EXPECT_NE(h.text_of("Text")->find("Hedge Garden"), std::string::npos);
  click("Button_Back_chooselevels");
  EXPECT_TRUE(shown("Panel_Start"));
  EXPECT_EQ(hm::main_camera(h.world())->object().name, "Camera_Menu");
}

TEST_F(MenuScene, ALevelTapWithoutAModeAsksForOneThenLoadsBehindTheLoadingCard) {
  open();
  click("Play");
  // The store holds no control key in this test, which is why the tap opens the control choice and
  // does not start the load.
  tap("L3");
  EXPECT_TRUE(shown("Panel_Controls")) << "no control mode is stored yet";
  EXPECT_FALSE(must("Choose_Level").get<hm::Button>()->interactable) << "Play waits for a choice, greyed out";
  click("Controls_Swipe");
  // One frame more than click() has already stepped, so the controller has had a further update
  // after the choice before its buttons are read.
  h.step();
  EXPECT_TRUE(must("Choose_Level").get<hm::Button>()->interactable);
  EXPECT_TRUE(h.prefs().has_key("Controls_Swipe"));
  EXPECT_EQ(must("Controls_Swipe").get<hm::Image>()->color, game::GUIController::kChosenTint) << "the choice tints at once";
  EXPECT_EQ(must("Controls_Joystick").get<hm::Image>()->color, game::GUIController::kOtherTint);
  click("Choose_Level");
  ASSERT_TRUE(h.step_until([&] { return shown("LoadingScreen"); }, 120));
  // Keeps the widest bar seen over the load. It starts at -1, so a bar that was never found and a
  // bar that stayed at width 0 both fail the last check.
  float shown_progress = -1;
  ASSERT_TRUE(h.step_until(
      [&] {
        // Sampled on each round before the end of the load is tested. The lookup may find nothing,
        // since the bar belongs to the menu scene and goes when the next scene replaces it.
        if (auto* fill = h.object("LoadingBarFill")) shown_progress = std::max(shown_progress, fill->get<hm::RectLayout>()->size.x);
        // The marker is created only by scene 3 from open(), so its presence proves that the tap
        // on L3 led to that scene and that the load ran to its end.
        return h.object("LevelTwoMarker") != nullptr;
      },
      120));
  EXPECT_GT(shown_progress, 0) << "the bar followed the load";
}

// Closing the control choice without choosing must leave the player a way on: the level tap
// hid the chooser and its back button, so the close returns to the chooser.
TEST_F(MenuScene, ClosingTheControlChoiceReturnsToTheLevelChooser) {
  open();
  click("Play");
  tap("L3");
  ASSERT_TRUE(shown("Panel_Controls"));
  click("Exit_Controls");
  EXPECT_FALSE(shown("Panel_Controls"));
  EXPECT_TRUE(shown("Panel_ChooseLevel"));
  EXPECT_TRUE(shown("Button_Back_chooselevels"));
  tap("L3");
  EXPECT_TRUE(shown("Panel_Controls")) << "a level can be tapped again";
  // The second close has to bring the chooser back as the first did; the back button pressed next
  // belongs to that view.
  click("Exit_Controls");
  click("Button_Back_chooselevels");
  EXPECT_TRUE(shown("Panel_Start"));
}

TEST_F(MenuScene, LoadingCardNamesTheLevelBeingLoaded) {
  open();
  // The load is started directly on the world, so the controller is not involved. That is why the
  // card is switched on by hand below, and the step then lets it write its text while scene 3 is
  // still the target.
  h.world().load_scene_async(3);
  auto* card = must("LoadingScreen").get<content::LoadingCard>();
  ASSERT_NE(card, nullptr);
  must("LoadingScreen").set_active(true);
  h.step();
  // The two escaped bytes are the UTF-8 form of the middle dot. The space after them ends the
  // second hex escape, which would otherwise take in any hex digit that followed.
  EXPECT_EQ(h.text_of("LoadingLevelName"), "Level 3 \xC2\xB7 Rainy Ruins");
  EXPECT_EQ(card->title_of(0), "Main menu");
}

TEST_F(MenuScene, LockedItemsShowAsTheStoreSaysFromTheFirstView) {
  // Written before open(), since the point is that the menu comes up in this state without a tap.
  h.prefs().set_string("Unlocked_African", "UnAf");
  h.prefs().set_string("Unlocked_Shield", "UnSh");
  h.prefs().set_string("Shield_On", "ShOn");
  h.prefs().set_string("Unlocked_BannerAds", "UnBa");
  h.prefs().set_string("Mute", "Muting");
  open();
  click("Characters");
  // African is unlocked, so its play object shows in place of the lock; Voxelkin has no key and
  // shows the reverse. Shield is unlocked and on, so only its ON object shows. Super speed is
  // still locked, which hides both its ON and its OFF. A9_unlock disappears once the banner ads
  // key is stored.
  const std::vector<std::pair<const char*, bool>> expected = {
      {"A2African_play", true},   {"A2African_unlock", false},  {"A33Voxelkin_play", false},
      {"A33Voxelkin_unlock", true}, {"A77Shield_unlock", false}, {"A77Shield_ON", true},
      {"A77Shield_OFF", false},   {"A88SS_unlock", true},       {"A88SS_OFF", false},
      {"A88SS_ON", false},        {"A9_unlock", false},
  };
  for (const auto& [name, on] : expected) EXPECT_EQ(shown(name), on) << name;
  // Back to the start view first, because the mute buttons are read there.
  click("Button_Back_characters");
  EXPECT_TRUE(shown("Button_Mute")) << "sound is off";
  EXPECT_FALSE(shown("Button_UnMute"));
}

TEST_F(MenuScene, BuyingWithATapSpendsThePriceAndHidesItsLabel) {
  MenuConfig config;
  // Price and score are both 120, the edge case: having exactly the price is enough, and the
  // purchase leaves 0.
  config.prices.scoreAfrican = 120;
  h.prefs().set_int("SaveTotalScore", 120);
  open(config);
  click("Characters");
  EXPECT_EQ(h.text_of("hedra_points"), "120");
  hm::Object* price = nullptr;
  for (const auto& o : h.world().objects()) {
    if (o->name == "A2African_unlock_Label") price = o.get();
  }
  ASSERT_NE(price, nullptr);
  EXPECT_NE(price->find_child("Text")->get<hm::Text>()->text.find("120"), std::string::npos);
  // The label object stays while its content is switched on and off, so the first child's own
  // state is read. active_self() leaves the parents out, so a hidden panel could not pass for a
  // hidden price.
  EXPECT_TRUE(price->children().front()->active_self());
  tap("A2African_unlock");
  EXPECT_EQ(h.prefs().get_int("SaveTotalScore"), 0);
  EXPECT_TRUE(shown("A2African_play"));
  // A further frame beyond those in tap(), so that the label and the score text have been updated
  // after the purchase.
  h.step();
  EXPECT_FALSE(price->children().front()->active_self()) << "the price goes with the lock";
  EXPECT_EQ(h.text_of("hedra_points"), "0");
}

TEST_F(MenuScene, ChoosingACharacterShowsItOnTheStartView) {
  h.prefs().set_string("Unlocked_Ghost", "UnGh");
  open();
  click("Characters");
  tap("A55Ghost_play");
  // The stored key does not follow the object's name: choosing A55Ghost_play writes
  // Instantiate_Devil.
  EXPECT_TRUE(h.prefs().has_key("Instantiate_Devil"));
  EXPECT_TRUE(shown("Panel_Start")) << "a choice goes back to the start view";
  h.step();
  // The hero models all share one name, so a lookup by name cannot tell them apart. The walk
  // collects their states in the world's order.
  std::vector<bool> heroes;
  for (const auto& o : h.world().objects()) {
    if (o->name == "Hero") heroes.push_back(o->active_self());
  }
  // Six models, one for each character, with the ghost last. Comparing the whole list also proves
  // that the five others are switched off.
  EXPECT_EQ(heroes, (std::vector<bool>{false, false, false, false, false, true}));
}

// The menu file.
struct ConfigCase {
  // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
  // and underscores only.
  const char* name;
  const char* text;
  const char* fault;  // a piece of the message naming the key
  // False where the valid rest of a faulty entry may still be taken: name_not_text has seven good
  // names beside the bad one, so its list need not equal the default.
  bool defaults_kept;
};

class MenuFile : public ::testing::TestWithParam<ConfigCase> {};

// The seven prices are all different, so a value read into the wrong field shows up. Only L10 is
// given under cross_promotion, which leaves L9 to test that an entry not given keeps its default.
constexpr const char* kGood = R"({
  "prices": {"scoreAfrican": 1, "scoreVoxelkin": 2, "scoreDoogie": 3, "scoreGhost": 4, "scoreShield": 5,
             "scoreSuperSpeed": 6, "scoreBannerAds": 7},
  "press_scale": 0.9,
  "level_names": ["a", "b", "c", "d", "e", "f", "g", "h"],
  "cross_promotion": [{"object": "L10", "title": "T", "url": "https://x.example/t"}]
})";

TEST(MenuFileRead, AGoodFileGivesItsValuesAndNoProblems) {
  const auto read = content::parse_menu_config(kGood, "menu.json");
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(read.problems.empty()) << read.problems.front();
  EXPECT_EQ(read.config.prices.scoreAfrican, 1);
  EXPECT_EQ(read.config.prices.scoreBannerAds, 7);
  EXPECT_FLOAT_EQ(read.config.press_scale, 0.9f);
  EXPECT_EQ(read.config.level_names[7], "h");
  // Entries are placed by their object and not by their position in the file: L9 is index 0, so
  // L10, though listed first, lands at index 1.
  EXPECT_EQ(read.config.cross_promotion[1].url, "https://x.example/t");
  EXPECT_EQ(read.config.cross_promotion[0].url, MenuConfig{}.cross_promotion[0].url) << "entries not given keep theirs";
}

TEST_P(MenuFile, AFaultIsNamedWithFileAndKeyAndTheDefaultStays) {
  const ConfigCase& c = GetParam();
  const auto read = content::parse_menu_config(c.text, "data/menu.json");
  ASSERT_FALSE(read.problems.empty());
  bool named = false;
  // Each message must begin with the file's path, but only one has to name the expected fault,
  // because a file can give several. The missing_price text, for example, holds one price and
  // leaves out six.
  for (const auto& p : read.problems) {
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins with"
    // and a path further along in the message does not count.
    EXPECT_EQ(p.rfind("data/menu.json", 0), 0u) << p;
    named = named || p.find(c.fault) != std::string::npos;
  }
  EXPECT_TRUE(named) << read.problems.front();
  const MenuConfig defaults;
  if (c.defaults_kept) {
    EXPECT_EQ(read.config.prices.scoreDoogie, defaults.prices.scoreDoogie);
    EXPECT_EQ(read.config.level_names, defaults.level_names);
    EXPECT_EQ(read.config.cross_promotion[0].url, defaults.cross_promotion[0].url);
  }
}

// Each text is wrong in one particular way, and the expected piece names the key, with an index
// for lists. 1e400 is valid JSON grammar but beyond the range of a double, which ends near
// 1.8e308, so it is expected as an overflow and not as a bad price. The function at the end takes
// the test's suffix from the case's name, so a failure reads as .../empty_file and not as a
// number.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuFile,
    ::testing::Values(
        ConfigCase{"broken_json", R"({"prices": {"scoreDoogie": 3,})", "cannot be read as JSON", true},
        ConfigCase{"empty_file", "", "cannot be read as JSON", true},
        ConfigCase{"number_too_large", R"({"prices": {"scoreDoogie": 1e400}})", "number overflow", true},
        ConfigCase{"top_level_list", "[1, 2]", "(top level)", true},
        ConfigCase{"missing_price", R"({"prices": {"scoreAfrican": 1}})", "prices.scoreDoogie: missing", true},
        ConfigCase{"price_as_text", R"({"prices": {"scoreDoogie": "300"}})", "prices.scoreDoogie: must be a whole number", true},
        ConfigCase{"fractional_price", R"({"prices": {"scoreDoogie": 2.5}})", "prices.scoreDoogie: must be a whole number", true},
        ConfigCase{"negative_price", R"({"prices": {"scoreDoogie": -5}})", "prices.scoreDoogie: -5 is outside", true},
        ConfigCase{"prices_not_object", R"({"prices": 5})", "prices: must be an object", true},
        ConfigCase{"misspelt_key", R"({"prises": {}})", "prises: unknown key", true},
        ConfigCase{"press_scale_too_big", R"({"press_scale": 1.5})", "press_scale: must be a number above 0", true},
        ConfigCase{"seven_names", R"({"level_names": ["a","b","c","d","e","f","g"]})", "level_names: must be a list of 8", true},
        ConfigCase{"name_not_text", R"({"level_names": ["a","b","c","d","e","f","g",8]})", "level_names[7]", false},
        ConfigCase{"promotion_unknown_object", R"({"cross_promotion": [{"object": "L12", "title": "x", "url": "https://a.example"}]})",
                   "cross_promotion[0].object", true},
        ConfigCase{"promotion_not_web", R"({"cross_promotion": [{"object": "L9", "title": "x", "url": "file:///etc/passwd"}]})",
                   "cross_promotion[0].url", true},
        ConfigCase{"promotion_missing_title", R"({"cross_promotion": [{"object": "L9", "url": "https://a.example"}]})",
                   "cross_promotion[0].title: missing", true}),
    [](const ::testing::TestParamInfo<ConfigCase>& c) { return std::string(c.param.name); });

TEST(MenuFileRead, AMissingFileIsLoggedAndTheMenuStillBuilds) {
  const auto dir = std::filesystem::temp_directory_path() / "hm_menu_missing";
  const auto read = content::read_menu_config(dir / "menu.json");
  // Exactly one problem: an unreadable file must not also be reported as a file with all its keys
  // missing.
  ASSERT_EQ(read.problems.size(), 1u);
  EXPECT_NE(read.problems[0].find("menu.json: cannot be read"), std::string::npos);
  EXPECT_EQ(read.config.prices.scoreAfrican, MenuConfig{}.prices.scoreAfrican);
}

// The shipped prices: the first unlock takes about the points of the first two levels, and
// everything together about three full plays.
TEST(MenuFileRead, TheShippedFileIsCleanAndItsPricesFitTheGame) {
  const auto read = content::read_menu_config(std::filesystem::path(HM_DATA_DIR) / "menu.json");
  EXPECT_TRUE(read.problems.empty()) << read.problems.front();
  // Keeps the names in the file and those in the code equal; a level renamed in one place has to
  // be renamed in the other.
  EXPECT_EQ(read.config.level_names, content::MenuConfig{}.level_names) << "the shipped names differ from the built-in ones";
  const content::MenuPrices& p = read.config.prices;
  // Listed by hand, so a price added to MenuPrices has to be added here too, or it is left out of
  // both the cheapest and the total.
  const int prices[] = {p.scoreAfrican, p.scoreVoxelkin, p.scoreDoogie, p.scoreGhost,
                        p.scoreShield,  p.scoreSuperSpeed, p.scoreBannerAds};
  const int cheapest = *std::min_element(std::begin(prices), std::end(prices));
  int total = 0;
  for (int price : prices) total += price;
  constexpr int kFirstTwoLevels = 100 + 150;
  constexpr int kFullPlay = 2200;
  // With 250 points for the first two levels, the cheapest price must lie between 250 * 8 / 10 =
  // 200 and 250 * 12 / 10 = 300. Multiplying before dividing keeps the whole-number arithmetic
  // exact.
  EXPECT_GE(cheapest, kFirstTwoLevels * 8 / 10);
  EXPECT_LE(cheapest, kFirstTwoLevels * 12 / 10);
  // Three full plays are 6600 points, so the total must lie between 5940 and 7260, a tenth to
  // either side.
  EXPECT_GE(total, 3 * kFullPlay * 9 / 10);
  EXPECT_LE(total, 3 * kFullPlay * 11 / 10);
}

}  // namespace

#ifdef HM_HAS_WINDOW
#include <cstdlib>
#include <optional>

#include "platform/sdl/sdl_frontend.hpp"
#include "support/held_video.hpp"
#include "support/picture.hpp"
#include "prefs/temp_dir.hpp"

namespace {

// The menu in the real window: the start view, the level chooser and the character chooser,
// each drawn where the touch handler casts its rays. Set HM_MENU_SHOTS to keep the pictures
// (menu_start.png, menu_levels.png, menu_characters.png) for a look.
struct Picture {
  // rgb holds the rows from the top down with three bytes a pixel, width * height * 3 bytes in
  // all.
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  hm::Vec3 at(hm::Vec2 pixel) const {  // origin bottom left, as the screen's
    // Points outside the picture are pulled to its edge, so at() never reads past the buffer, but
    // it does not report such a point either.
    const int x = std::clamp(static_cast<int>(pixel.x), 0, width - 1);
    // Turns the bottom-left origin into the picture's top row first. In a picture 720 high, y =
    // 200 becomes row 719 - 200 = 519, and with x = 640 and a width of 1280 the pixel starts at
    // byte (519 * 1280 + 640) * 3 = 1994880.
    const int y = std::clamp(height - 1 - static_cast<int>(pixel.y), 0, height - 1);
    const unsigned char* p = &rgb[static_cast<std::size_t>((y * width + x) * 3)];
    return hm::Vec3{p[0], p[1], p[2]} / 255.0f;
  }
};

class MenuWindow : public ::testing::Test {
protected:
  hm::Harness h;
  // Declared after the harness and therefore destroyed before it, so the window closes while the
  // world it drew still exists.
  std::unique_ptr<hm::FrontEnd> front;
  hm::testing::TempDir temp;
  // Members are initialised in the order they are declared, so temp has to stay above dir, which
  // reads its path.
  std::filesystem::path dir = std::getenv("HM_MENU_SHOTS") ? std::filesystem::path(std::getenv("HM_MENU_SHOTS")) : temp.path();

  // Returns false when there is no video system, no window or no loaded scene, and leaves it to
  // the test to fail. It steps no frame itself; shoot() does that.
  bool open() {
    hm::reset_process_state();
    if (!hm::testing::hold_video_system()) return false;
    // The test samples the Play button at a fixed pixel, so this size and that position belong
    // together. Without vsync the frames do not wait for the display.
    front = hm::open_window({.width = 1280, .height = 720, .fullscreen = false, .vsync = false});
    if (!front) return false;
    content::register_procedural_assets(h.world());
    h.world().scenes().add(0, "menu", [](hm::World& w) { content::build_menu(w, MenuConfig{}); });
    return h.world().load_scene_now(0);
  }
  // Runs the given number of frames and then takes the picture, so a view opened just before the
  // call has time to appear. The result is empty when the file cannot be written or read back.
  std::optional<Picture> shoot(const char* name, int frames) {
    for (int f = 0; f < frames; ++f) {
      front->begin_frame(h.world());
      // The step is fixed at a sixtieth of a second, so the pictures do not depend on how fast the
      // machine draws. It sits between begin_frame and end_frame so that the frame shown is the
      // one just computed.
      h.world().step_frame(1.0f / 60.0f);
      front->end_frame(h.world());
    }
    const auto file = dir / name;
    if (!front->save_screenshot(file)) return std::nullopt;
    auto png = hm::testing::load_png(file);
    if (!png) return std::nullopt;
    return Picture{png->width, png->height, std::move(png->rgb)};
  }
  // The same projection as tap() in the headless fixture, so the pixel looked at is the point a
  // finger would be aimed at.
  hm::Vec2 seen_at(std::string_view name) {
    hm::Object* o = h.object(name);
    const hm::Vec3 at = o->transform.transform_point(o->get<hm::BoxCollider>()->center);
    const hm::Vec3 p = hm::main_camera(h.world())->world_to_screen_point(at, hm::input(h.world()).screen_size);
    return {p.x, p.y};
  }
  // Each named object is drawn at the point where a tap finds it: something other than the
  // bare plaza shows there.
  void expect_drawn_where_tapped(const Picture& pic, const std::vector<std::string>& names) {
    // The reference colour is taken from the same picture, because each view has its own camera.
    // At 1280 by 720 the point is (640, 86), low in the middle.
    const hm::Vec3 plaza = pic.at({static_cast<float>(pic.width) * 0.5f, static_cast<float>(pic.height) * 0.12f});
    for (const std::string& name : names) {
      const hm::Vec2 p = seen_at(name);
      // The sides are checked before the colour because at() clamps, and a point off the side
      // would otherwise be judged by an edge pixel.
      EXPECT_GT(p.x, 0) << name;
      EXPECT_LT(p.x, static_cast<float>(pic.width)) << name;
      // The distance is taken over colours from 0 to 1. A grey shift of 12 steps in 255 on all
      // three channels gives about 0.047 * 1.73 = 0.081 and just passes; 11 steps give about 0.075
      // and fail.
      EXPECT_GT(glm::length(pic.at(p) - plaza), 0.08f) << name << " is not drawn where it is tapped";
    }
  }
};

TEST_F(MenuWindow, StartViewAndBothChoosersAreDrawnWhereTheyAreTapped) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the window test runs under Xvfb";
  ASSERT_TRUE(open()) << "no window";
  const auto start = shoot("menu_start.png", 4);
  ASSERT_TRUE(start) << "no picture";
  const hm::Vec3 play = start->at({640, 200});  // the Play button
  // Green must lead red and blue by 0.2 each, which is 51 steps of 255, so a grey or white pixel
  // cannot pass for the button.
  EXPECT_GT(play.g, play.r + 0.2f);
  EXPECT_GT(play.g, play.b + 0.2f);

  // No step is needed after the press, since shoot() runs four frames before it takes the picture.
  ASSERT_TRUE(h.press_button("Play"));
  const auto levels = shoot("menu_levels.png", 4);
  ASSERT_TRUE(levels) << "no picture";
  std::vector<std::string> names;
  for (int k = 1; k <= 11; ++k) names.push_back("L" + std::to_string(k));
  expect_drawn_where_tapped(*levels, names);

  ASSERT_TRUE(h.press_button("Button_Back_chooselevels"));
  ASSERT_TRUE(h.press_button("Characters"));
  const auto characters = shoot("menu_characters.png", 4);
  ASSERT_TRUE(characters) << "no picture";
  // Nothing is bought in this test, so the locked characters and power-ups are looked for by their
  // unlock objects; the play and ON/OFF objects would be hidden.
  names = {"A0Maze_play", "A11Soldier_play", "A2African_unlock", "A33Voxelkin_unlock", "A44Doogie_unlock",
           "A55Ghost_unlock", "A0Maze_Brazil", "A0Maze_Normal", "A77Shield_unlock", "A88SS_unlock", "A9_unlock",
           "A6_watch"};
  expect_drawn_where_tapped(*characters, names);
}

}  // namespace
#endif
