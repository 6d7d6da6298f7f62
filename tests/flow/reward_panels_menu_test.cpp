// The reward panels in the menu as the game builds it, reached the way a player reaches them:
// the Play button, a tap on a locked character, the panels' own buttons.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "content/menu/menu_config.hpp"
#include "content/menu/menu_scene.hpp"
#include "content/procedural/assets.hpp"
#include "flow/gui_controller.hpp"
#include "flow/offer_random.hpp"
#include "platform/core/log.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"
#include "platform/input/keys.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/texture.hpp"
#include "platform/ui/interface_input.hpp"
#include "platform/ui/ui_tree.hpp"
#include "platform/ui/widgets.hpp"
#include "services/splash_screen.hpp"
#include "support/fake_ads.hpp"

namespace {

class RewardPanelsMenu : public ::testing::Test {
protected:
  hm::Harness h;
  hm::FakeAdBackend* ad = nullptr;

  void open(content::MenuConfig config = {}) {
    hm::reset_process_state();
    // A menu visit after the start-up splash has run in this run: the offer waits for it.
    game::splash_screen::normalSplashDone = true;
    hm::log::clear();
    content::register_procedural_assets(h.world());
    game::seed_offer_random(7);
    ad = test::start_fake_ad_network(h.world());
    h.load(0, "menu", [config](hm::World& w) { content::build_menu(w, config); });
    h.step();
  }

  bool shown(std::string_view name) const {
    const hm::Object* o = h.object(name);
    return o && o->active_in_hierarchy();
  }

  void click(std::string_view name) {
    ASSERT_TRUE(h.press_button(name)) << name << " is not a live button";
    h.step();
  }

  // A finger on the point where the main camera sees the object's collider, lifted a frame later.
  void tap(std::string_view name) {
    hm::Object* o = h.object(name);
    ASSERT_TRUE(o && o->active_in_hierarchy()) << name;
    hm::Camera* camera = hm::main_camera(h.world());
    ASSERT_NE(camera, nullptr);
    const hm::Vec3 at = o->transform.transform_point(o->get<hm::BoxCollider>()->center);
    const hm::Vec3 p = camera->world_to_screen_point(at, h.input().screen_size);
    h.touch_begin(1, {p.x, p.y});
    h.step();
    h.touch_end(1);
    h.step();
  }
};

TEST_F(RewardPanelsMenu, PlayMakesTheOfferWithAPictureThatIsDrawnAndNoThanksLeadsToTheChooser) {
  h.prefs().set_string("RCONF_TEST_OFFERS", "rcto");
  h.prefs().set_int("TimesLaunched", 3);
  for (const char* key : {"Unlocked_African", "Unlocked_Doogie", "Unlocked_Voxelkin", "Unlocked_Shield", "Unlocked_SS"}) {
    h.prefs().set_string(key, "x");
  }
  open();
  ad->rewarded_is_available = true;
  click("Play");
  ASSERT_TRUE(shown("testOfferPanel"));
  EXPECT_EQ(h.text_of("test_character_name"), "TEST DEVIL SKIN");
  ASSERT_TRUE(shown("test_offer_devil"));
  const hm::TextureHandle picture = hm::textures(h.world()).get(h.object("test_offer_devil")->get<hm::Image>()->sprite);
  ASSERT_NE(picture, nullptr);
  EXPECT_GT(picture->pixel(picture->width / 2, picture->height / 2).a, 0.9f) << "a picture, not a clear square";
  EXPECT_TRUE(shown("Panel_Start")) << "the offer lies over the start view";

  click("testoffer_close_button");
  EXPECT_FALSE(shown("testOfferPanel"));
  EXPECT_TRUE(shown("Panel_ChooseLevel"));
}

TEST_F(RewardPanelsMenu, ALockedCharacterBeyondThePointsOpensNeedMoreWithItsVideoWhileOneCanBeHad) {
  content::MenuConfig config;
  config.prices.scoreAfrican = 120;
  h.prefs().set_int("SaveTotalScore", 40);
  open(config);
  click("Characters");
  tap("A2African_unlock");
  ASSERT_TRUE(shown("Panel_needmoregems"));
  EXPECT_FALSE(shown("Button_needmoregems_RV")) << "no video to be had";
  click("needmoregems_ok_button");
  EXPECT_FALSE(shown("Panel_needmoregems"));

  ad->rewarded_is_available = true;
  tap("A2African_unlock");
  ASSERT_TRUE(shown("Panel_needmoregems"));
  ASSERT_TRUE(shown("Button_needmoregems_RV"));
  click("Button_needmoregems_RV");
  EXPECT_EQ(test::call_count(*ad, "show_rewarded Rewarded_ExtraPoints_needmore"), 1);
}

// While a panel is open the 3D menu under it takes no taps: a tap meant for the panel must not
// buy what lies under it.
TEST_F(RewardPanelsMenu, TheMenuUnderAnOpenPanelTakesNoTaps) {
  content::MenuConfig config;
  config.prices.scoreAfrican = 120;
  open(config);
  click("Characters");
  tap("A2African_unlock");
  ASSERT_TRUE(shown("Panel_needmoregems"));
  h.prefs().set_int("SaveTotalScore", 500);
  tap("A2African_unlock");
  EXPECT_FALSE(h.prefs().has_key("Unlocked_African"));
  EXPECT_EQ(h.prefs().get_int("SaveTotalScore"), 500);

  h.press("pause");  // Esc closes the panel, and the menu takes taps again
  h.step();
  EXPECT_FALSE(shown("Panel_needmoregems"));
  EXPECT_TRUE(shown("Panel_Characters")) << "only the panel closed";
  tap("A2African_unlock");
  EXPECT_TRUE(h.prefs().has_key("Unlocked_African"));
}

TEST_F(RewardPanelsMenu, TheCongratulationsPanelOpensAtTheStartAndItsClaimPaysOnce) {
  for (int level = 0; level < 8; ++level) h.prefs().set_float("0HScoreLevel" + std::to_string(level), 40);
  h.prefs().set_int("SaveTotalScore", 90);
  open();
  ASSERT_TRUE(shown("Panel_Congrats"));
  EXPECT_EQ(h.text_of("congrats_hedra_points"), "90");
  click("congrats_claim_button");
  EXPECT_EQ(h.prefs().get_int("SaveTotalScore"), 1090);
  EXPECT_EQ(h.text_of("congrats_hedra_points"), "1090");
  EXPECT_TRUE(shown("Congrats_effects"));
  h.press_button("congrats_claim_button");  // greyed now
  h.step();
  EXPECT_EQ(h.prefs().get_int("SaveTotalScore"), 1090);
  h.step_seconds(4.1f);
  EXPECT_FALSE(shown("Panel_Congrats"));
  EXPECT_EQ(h.prefs().get_int("SaveTotalScore"), 1090);
}

// The keyboard stays on an open panel: Enter takes the panel's own action, never the Play
// button that held the focus under it; once the panel is gone the menu's buttons are back.
TEST_F(RewardPanelsMenu, TheKeyboardFocusStaysOnAnOpenPanel) {
  for (int level = 0; level < 8; ++level) h.prefs().set_float("0HScoreLevel" + std::to_string(level), 40);
  open();
  ASSERT_TRUE(shown("Panel_Congrats"));
  // Below and left of the claim button, its card's lowest, lies only the menu under the panel.
  auto focused = [&] {
    const hm::FocusCandidate* c = hm::interface_input(h.world()).focus().current();
    return c && c->object ? c->object->name : std::string("none");
  };
  for (hm::Key key : {hm::Key::Down, hm::Key::Down, hm::Key::Left}) {
    h.key(key);
    h.step(2);
    EXPECT_EQ(focused(), "congrats_claim_button");
  }
  h.key(hm::Key::Enter);
  h.step(3);
  EXPECT_EQ(h.prefs().get_int("SaveTotalScore", 0), 1000) << "Enter claimed";
  EXPECT_FALSE(shown("Panel_ChooseLevel")) << "and pressed nothing under the panel";
  h.step_seconds(4.2f);
  ASSERT_FALSE(shown("Panel_Congrats"));
  h.key(hm::Key::Enter);  // the focus is back on the menu: Play
  h.step(3);
  EXPECT_TRUE(shown("Panel_ChooseLevel"));
}

// The Play button lies under the congratulations card: a tap there, beside the card's own
// buttons, must not start the game under the panel.
TEST_F(RewardPanelsMenu, ATapOnThePanelPressesNothingUnderIt) {
  for (int level = 0; level < 8; ++level) h.prefs().set_float("0HScoreLevel" + std::to_string(level), 40);
  open();
  ASSERT_TRUE(shown("Panel_Congrats"));
  std::optional<hm::Rect> play;
  for (const hm::UiItem& item : hm::collect_ui(h.world(), h.input().screen_size)) {
    if (item.object->name == "Play") play = item.pixels;
  }
  ASSERT_TRUE(play);
  h.touch_begin(1, {play->x + 8, play->y + play->height - 8});  // a corner, clear of the claim button
  h.step();
  h.touch_end(1);
  h.step();
  EXPECT_FALSE(shown("Panel_ChooseLevel"));
  EXPECT_TRUE(shown("Panel_Congrats"));
}

}  // namespace
