// The settings, credits and shop panels of the menu as the game builds it: what the settings
// panel shows from the store, what its buttons change, the credits and back, the three pages,
// the shop's one offer, and that every panel fits the narrowest canvas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/menu/credits_roll.hpp"
#include "flow/settings_menu_scene.hpp"
#include "platform/core/app_version.hpp"
#include "platform/core/settings.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/widgets.hpp"

namespace {

using test::ServicePanels;

// Clicks through the settings, credits, shop and rate panels of the real menu scene and checks
// what is visible, stored, logged or opened. Values are put in the store before the menu is built
// or the panel opened, because a panel shows what it finds at that time; later clicks change the
// store and the open panel together. Button colours are compared with the controller's own active
// and inactive tints, and two parameterised suites run tables of cases. The last test opens no
// panel and works on computed rectangles.
hm::Color colour(const hm::Image* image) { return image ? image->color : hm::Color{}; }

// Compares exactly, with no tolerance. That works because the colours compared are copies of the
// same values and not results of arithmetic.
bool same(hm::Color a, hm::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TEST_F(ServicePanels, TheSettingsButtonOpensThePanelInPlaceOfTheStartPanel) {
  open_menu();
  click("Button_Settings");
  EXPECT_TRUE(shown("Panel_Settings"));
  EXPECT_FALSE(shown("Panel_Start"));
  EXPECT_EQ(event_count("panel_settings"), 1);
  EXPECT_EQ(h.text_of("AppVersion_text"), "VER. " + std::string(hm::app_version()));
  click("settings_close");
  EXPECT_FALSE(shown("Panel_Settings"));
  EXPECT_TRUE(shown("Panel_Start"));
}

TEST_F(ServicePanels, MutedTheSoundLineSaysOffWithTheInactiveTint) {
  h.prefs().set_string("Mute", "Muting");
  open_menu();
  click("Button_Settings");
  EXPECT_EQ(h.text_of("Audio_Mute_Text"), "Audio OFF");
  // The tint is compared with the controller's own field, so changing the palette does not break
  // the test.
  EXPECT_TRUE(same(colour(gui().Button_Audio_Mute.get()), gui().inactiveButtonColor));

  // The button is the menu's sound switch; the line follows at once.
  click("Button_Audio_Mute");
  // Sound on is the absence of the key, not another value in it: each click either removes Mute or
  // stores it.
  EXPECT_FALSE(h.prefs().has_key("Mute"));
  EXPECT_EQ(h.text_of("Audio_Mute_Text"), "Audio ON");
  EXPECT_TRUE(same(colour(gui().Button_Audio_Mute.get()), gui().activeButtonColor));
  click("Button_Audio_Mute");
  EXPECT_TRUE(h.prefs().has_key("Mute"));
  EXPECT_EQ(h.text_of("Audio_Mute_Text"), "Audio OFF");
  // active_self is asked because the start panel is hidden behind the settings; shown() looks at
  // the whole hierarchy and would be false for both switches.
  EXPECT_TRUE(h.object("Button_Mute")->active_self()) << "the start panel's switch shows the muted state too";
  EXPECT_FALSE(h.object("Button_UnMute")->active_self());
}

TEST_F(ServicePanels, WithNoControlModeStoredTheTintsStayAndNoEventGoes) {
  open_menu();
  // Both colours are read before the panel opens, as the check is that opening it leaves them
  // alone, whatever they are.
  const hm::Color joystick = colour(gui().ControlsJoystick_settingsPanel.get());
  const hm::Color swipe = colour(gui().ControlsSwipe_settingsPanel.get());
  click("Button_Settings");
  EXPECT_TRUE(same(colour(gui().ControlsJoystick_settingsPanel.get()), joystick));
  EXPECT_TRUE(same(colour(gui().ControlsSwipe_settingsPanel.get()), swipe));
  EXPECT_EQ(event_count("controls_joystick"), 0);
  EXPECT_EQ(event_count("controls_swipe"), 0);
}

// The stored mode is tinted active at every opening and reported; a choice on the panel stores
// the mode as the control choice panel does and the tints follow.
TEST_F(ServicePanels, TheStoredControlModeIsTintedAndAChoiceSwitchesIt) {
  // Stored before the menu is built, so the opening finds a mode to tint and logs
  // controls_joystick once.
  h.prefs().set_string("Controls_Joystick", "cojo");
  open_menu();
  click("Button_Settings");
  EXPECT_TRUE(same(colour(gui().ControlsJoystick_settingsPanel.get()), gui().activeButtonColor));
  EXPECT_TRUE(same(colour(gui().ControlsSwipe_settingsPanel.get()), gui().inactiveButtonColor));
  EXPECT_EQ(event_count("controls_joystick"), 1);

  click("ControlsSwipe_settingsPanel");
  EXPECT_TRUE(h.prefs().has_key("Controls_Swipe"));
  // The two mode keys exclude each other: storing one removes the other, so a later opening finds
  // a single mode to tint.
  EXPECT_FALSE(h.prefs().has_key("Controls_Joystick"));
  EXPECT_EQ(h.prefs().get_string("Controls_ignoreRconf"), "no_rconf");
  EXPECT_TRUE(same(colour(gui().ControlsSwipe_settingsPanel.get()), gui().activeButtonColor));
  EXPECT_TRUE(same(colour(gui().ControlsJoystick_settingsPanel.get()), gui().inactiveButtonColor));
  // Two events come from one click: game_swipe for the choice, and controls_swipe for the mode now
  // shown, the counterpart of what the opening logged for the joystick.
  EXPECT_EQ(event_count("game_swipe"), 1);
  EXPECT_EQ(event_count("controls_swipe"), 1);

  click("ControlsJoystick_settingsPanel");
  EXPECT_TRUE(h.prefs().has_key("Controls_Joystick"));
  EXPECT_TRUE(same(colour(gui().ControlsJoystick_settingsPanel.get()), gui().activeButtonColor));
}

// One row of the privacy table: what is in the store and whether the box must then be checked.
// Text means the character "1" stored as a string, not as an integer.
struct CheckboxCase {
  const char* name;
  enum class Stored { Missing, Zero, One, Two, Text } stored;
  bool checked;
};

// Adds the table parameter to the panel fixture, so every row runs with a fresh fixture of its
// own.
class PrivacyCheckboxes : public ServicePanels, public ::testing::WithParamInterface<CheckboxCase> {};

// Checked exactly when the stored integer is 1; both boxes read their own key.
TEST_P(PrivacyCheckboxes, ShowTheStoredChoice) {
  using Stored = CheckboxCase::Stored;
  const CheckboxCase& c = GetParam();
  const char* keys[] = {"GDPR_PersonalAds", "GDPR_Analytics"};
  // Each round tests one key and uses keys[1 - i] for the other box: in round 0 the ads key is
  // tested and analytics is 1, in round 1 the reverse.
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(keys[i]);
    // Both keys are removed first, or the 1 given to the other box in round 0 would still be there
    // when round 1 tests that key as missing.
    h.prefs().delete_key(keys[0]);
    h.prefs().delete_key(keys[1]);
    h.prefs().set_int(keys[1 - i], 1);  // the other box checked, so the two cannot be mixed up
    switch (c.stored) {
      case Stored::Missing: break;
      case Stored::Zero: h.prefs().set_int(keys[i], 0); break;
      case Stored::One: h.prefs().set_int(keys[i], 1); break;
      case Stored::Two: h.prefs().set_int(keys[i], 2); break;
      // A string "1" must not count as the integer 1, so the box stays unchecked.
      case Stored::Text: h.prefs().set_string(keys[i], "1"); break;
    }
    // Built anew in each round, so the panel reads the keys just written and not the state of the
    // round before.
    open_menu();
    click("Button_Settings");
    const std::string box = i == 0 ? "pp_ads" : "pp_anal";
    const std::string other = i == 0 ? "pp_anal" : "pp_ads";
    EXPECT_EQ(shown(box + "_checked"), c.checked);
    // The two looks are separate objects and exactly one may be visible; checking both catches a
    // box that shows two or none.
    EXPECT_EQ(shown(box + "_unchecked"), !c.checked);
    EXPECT_TRUE(shown(other + "_checked"));
    EXPECT_FALSE(shown(other + "_unchecked"));
  }
}

INSTANTIATE_TEST_SUITE_P(Table, PrivacyCheckboxes,
                         ::testing::Values(CheckboxCase{"Missing", CheckboxCase::Stored::Missing, false},
                                           CheckboxCase{"Zero", CheckboxCase::Stored::Zero, false},
                                           CheckboxCase{"One", CheckboxCase::Stored::One, true},
                                           CheckboxCase{"Two", CheckboxCase::Stored::Two, false},
                                           CheckboxCase{"TextOne", CheckboxCase::Stored::Text, false}),
                         [](const ::testing::TestParamInfo<CheckboxCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

// Each box is a button of its own, bound to the privacy operation that switches it.
TEST_F(ServicePanels, TheCheckboxesAndThePrivacyButtonCallThePrivacyOperations) {
  open_menu();
  // The pairs cross over on purpose: the checked look switches its choice off and the unchecked
  // look switches it on.
  const struct {
    const char* name;
    const char* operation;
  } expected[] = {{"pp_ads_checked", "PP_Ads_Disable"},   {"pp_ads_unchecked", "PP_Ads_Enable"},
                  {"pp_anal_checked", "PP_Anal_Disable"}, {"pp_anal_unchecked", "PP_Anal_Enable"},
                  {"Button_Privacy", "Open_PP_Panel"}};
  for (const auto& e : expected) {
    const hm::Object* o = h.object(e.name);
    ASSERT_NE(o, nullptr) << e.name;
    const auto* button = o->get<hm::Button>();
    ASSERT_NE(button, nullptr) << e.name;
    // Only the bound name is compared and nothing is clicked, so the test does not depend on what
    // the operations do.
    EXPECT_EQ(button->operation, e.operation) << e.name;
  }
}

TEST_F(ServicePanels, TheCreditsOpenOverTheSettingsAndGoBackToThem) {
  open_menu();
  click("Button_Settings");
  click("Button_Credits");
  EXPECT_TRUE(shown("Panel_Credits"));
  EXPECT_TRUE(shown("Panel_CreditsImage"));
  // Both panels underneath are hidden while the credits are open, and closing them brings back the
  // settings, not the start panel.
  EXPECT_FALSE(shown("Panel_Settings"));
  EXPECT_FALSE(shown("Panel_Start"));
  EXPECT_EQ(event_count("panel_credits"), 1);

  const auto* roll = h.object("CreditsRoll")->get<content::menu::CreditsRoll>();
  ASSERT_NE(roll, nullptr);
  const float before = roll->risen();
  h.step_seconds(2);
  // A margin of 50 over two seconds shows steady movement without tying the test to an exact
  // speed.
  EXPECT_GT(roll->risen(), before + 50) << "the roll rises";

  click("credits_close");
  EXPECT_FALSE(shown("Panel_Credits"));
  EXPECT_FALSE(shown("Panel_CreditsImage"));
  EXPECT_TRUE(shown("Panel_Settings"));
  EXPECT_FALSE(shown("Panel_Start"));

  // Esc goes back the same way, then out of the settings.
  click("Button_Credits");
  // Each press goes back one level only: the first leaves the credits for the settings, the second
  // the settings for the start panel. A press that closed both would fail the check in between.
  h.press("pause");
  h.step();
  EXPECT_TRUE(shown("Panel_Settings"));
  EXPECT_FALSE(shown("Panel_Credits"));
  h.press("pause");
  h.step();
  EXPECT_TRUE(shown("Panel_Start"));
  EXPECT_FALSE(shown("Panel_Settings"));
}

// One page of the settings panel: the button to click, the setting that holds its address and the
// event logged afterwards.
struct PageCase {
  const char* button;
  const char* setting;
  const char* event;
};

class SettingsPages : public ServicePanels, public ::testing::WithParamInterface<PageCase> {};

// Each page opens the address of its setting (here given as --set would), then logs its event.
TEST_P(SettingsPages, OpenTheirSettingsAddress) {
  const PageCase& c = GetParam();
  // The button's name is part of the address, so a button that opened another page's setting would
  // give a different text.
  const std::string url = std::string("https://pages.example/") + c.button;
  // Asserted because a refused setting would leave the page on another address and make the later
  // failure hard to read.
  ASSERT_EQ(hm::settings(h.world()).set(std::string(c.setting) + "=" + url), "");
  open_menu();
  click("Button_Settings");
  click(c.button);
  // The whole list is compared, so one click must open exactly one page.
  EXPECT_EQ(urls_opened(), std::vector<std::string>{url});
  EXPECT_EQ(events().back(), c.event);
  EXPECT_TRUE(shown("Panel_Settings")) << "the panel stays";
}

INSTANTIATE_TEST_SUITE_P(Table, SettingsPages,
                         ::testing::Values(PageCase{"Button_Videos", "urls.video_channel", "youtube_url_opened"},
                                           PageCase{"Button_MoreGames", "urls.more_games", "moregames_url_opened"},
                                           PageCase{"Button_Community", "urls.social_page", "facebook_url_opened"}),
                         [](const ::testing::TestParamInfo<PageCase>& param_info) {
                           return std::string(param_info.param.button);
                         });

TEST_F(ServicePanels, RateUsOpensTheRatePanelInPlaceOfTheSettings) {
  open_menu();
  click("Button_Settings");
  click("Button_RateUs");
  EXPECT_TRUE(shown("Panel_Rate"));
  EXPECT_FALSE(shown("Panel_Settings"));
  EXPECT_FALSE(shown("Panel_Start"));
  click("rate_close");
  // Closing the rate panel leads to the start panel even though it was opened from the settings,
  // unlike the credits.
  EXPECT_TRUE(shown("Panel_Start"));
}

// ---------------------------------------------------------------- the shop

TEST_F(ServicePanels, TheShopOffersTheVideoWhileOneCanBeHad) {
  // The offer needs a video to be available and the banners not yet removed. This test meets both
  // conditions; the next two each take one away.
  ad->rewarded_is_available = true;
  open_menu();
  click("Button_Shop");
  EXPECT_TRUE(shown("Panel_Shop"));
  EXPECT_FALSE(shown("Panel_Start"));
  EXPECT_EQ(event_count("panel_shop"), 1);
  EXPECT_TRUE(shown("Shop_Button_Remove_Banners_for_Session"));
  EXPECT_FALSE(shown("Shop_Empty_text"));
  click("shop_close");
  EXPECT_FALSE(shown("Panel_Shop"));
  EXPECT_TRUE(shown("Panel_Start"));
}

TEST_F(ServicePanels, AfterTheBannersWereRemovedTheShopShowsOnlyTheEmptyText) {
  ad->rewarded_is_available = true;
  // A video is available here, so only this flag can hide the offer. It is static and belongs to
  // the run, not to the scene, so the menu built next still sees it.
  game::timeInGame::bannerAdsRemoved = true;  // earned earlier in this run
  open_menu();
  click("Button_Shop");
  EXPECT_FALSE(shown("Shop_Button_Remove_Banners_for_Session"));
  EXPECT_TRUE(shown("Shop_Empty_text"));
}

TEST_F(ServicePanels, WithNoVideoTheShopShowsOnlyTheEmptyText) {
  // No video is announced to the fake network, which leaves the shop nothing to offer although the
  // banners are still there.
  open_menu();
  click("Button_Shop");
  EXPECT_FALSE(shown("Shop_Button_Remove_Banners_for_Session"));
  EXPECT_TRUE(shown("Shop_Empty_text"));
}

// The video watched from the shop removes the banners for the run, and the open shop says it
// has nothing more; the offer stays away for the rest of the visit.
TEST_F(ServicePanels, TheVideoWatchedFromTheShopEmptiesIt) {
  ad->rewarded_is_available = true;
  open_menu();
  click("Button_Shop");
  click("Shop_Button_Remove_Banners_for_Session");
  // The click only asks for the video, under the placement that names the reward. The reward
  // follows once the video has been watched to its end.
  EXPECT_EQ(test::call_count(*ad, "show_rewarded Rewarded_RemoveBannerAds"), 1);
  watch_video_to_end();
  EXPECT_TRUE(game::timeInGame::bannerAdsRemoved);
  // Checked without closing the shop first: the reward has to refresh the panel that is already
  // open.
  EXPECT_FALSE(shown("Shop_Button_Remove_Banners_for_Session"));
  EXPECT_TRUE(shown("Shop_Empty_text"));
  click("shop_close");
  // Opening the shop again works out the offer afresh. The fake still has a video available, so it
  // is the removed banners that keep the offer away.
  click("Button_Shop");
  EXPECT_FALSE(shown("Shop_Button_Remove_Banners_for_Session"));
}

// ---------------------------------------------------------------- layout

// Every panel's card and buttons lie inside the canvas at the widest and the narrowest shape the
// scaler gives (1280 × 720 and 720 wide), and no two buttons of one panel overlap.
TEST_F(ServicePanels, ThePanelsFitTheWidestAndTheNarrowestCanvas) {
  h.prefs().set_string("Controls_Joystick", "cojo");
  open_menu();
  // Wide, tall and narrow, and last both narrow and low: at 720 x 600 a card must fit the smallest
  // width and the smallest height at once.
  for (const hm::Rect canvas : {hm::Rect{0, 0, 1280, 720}, hm::Rect{0, 0, 720, 1280}, hm::Rect{0, 0, 720, 600}}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(canvas.width)) + "x" + std::to_string(static_cast<int>(canvas.height)));
    for (const char* panel : {"Panel_Start", "Panel_Settings", "Panel_Credits", "Panel_Shop", "Panel_Rate"}) {
      SCOPED_TRACE(panel);
      const hm::Object* root = h.object(panel);
      ASSERT_NE(root, nullptr);
      std::vector<std::pair<std::string, hm::Rect>> buttons;
      for (const hm::Button* b : root->get_all_in_children<hm::Button>()) {
        // The panel's root can be a button itself and covers what lies on it, so it would count as
        // overlapping every other button.
        if (&b->object() == root) continue;  // the backdrop
        // The place is computed for the given canvas, so three shapes can be tried without
        // resizing a window or opening the panels.
        const hm::Rect r = hm::layout_rect(b->object(), canvas);
        EXPECT_GE(r.x, 0) << b->object().name;
        EXPECT_GE(r.y, 0) << b->object().name;
        EXPECT_LE(r.x + r.width, canvas.width) << b->object().name;
        EXPECT_LE(r.y + r.height, canvas.height) << b->object().name;
        buttons.emplace_back(b->object().name, r);
      }
      for (std::size_t i = 0; i < buttons.size(); ++i) {
        // Starting at i + 1 takes each pair once and never compares a button with itself.
        for (std::size_t j = i + 1; j < buttons.size(); ++j) {
          const hm::Rect& a = buttons[i].second;
          const hm::Rect& b = buttons[j].second;
          const bool same_spot = a == b;  // the two looks of one checkbox
          // The strict comparisons let buttons touch: one from x 0 with width 100 and one starting
          // at x 100 do not overlap, since 100 < 100 is false. Both axes must overlap for a clash.
          const bool overlap = a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
          EXPECT_TRUE(same_spot || !overlap) << buttons[i].first << " and " << buttons[j].first;
        }
      }
    }
  }
}

}  // namespace
