// The settings, credits, shop and rate panels in the real window: the game binary runs the menu
// under a display (Xvfb in CI), a script clicks the way to the panel as a player does, and the
// screenshot must show what the panel is for. Where to look comes from the same menu built here,
// headless, with the panel open: the rectangles its layout gives each widget at that window size.
// With HM_KEEP_SCREENSHOTS=DIR the pictures are kept there, to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "content/menu/menu_scene.hpp"
#include "content/procedural/assets.hpp"
#include "flow/gui_controller.hpp"
#include "platform/core/process_state.hpp"
#include "platform/ui/ui_tree.hpp"
#include "prefs/temp_dir.hpp"
#include "support/picture.hpp"
#include "support/run_binary.hpp"
#include "support/ui_rects.hpp"
#include "support/window_shot.hpp"
#include "window/world_fixture.hpp"

namespace hm {
namespace {

using testing::Picture;

bool yellow(Vec3 p) { return p.r > 0.7f && p.g > 0.6f && p.b < 0.45f; }
bool green(Vec3 p) { return p.g > p.r + 0.2f && p.g > p.b + 0.1f; }
bool blue(Vec3 p) { return p.b > p.r + 0.25f && p.b > p.g; }
bool orange(Vec3 p) { return p.r > 0.75f && p.g > 0.4f && p.g < 0.7f && p.b < 0.25f; }
bool grey(Vec3 p) { return p.b >= p.r && p.b - p.r < 0.2f && p.r > 0.25f && p.r < 0.5f; }
bool light(Vec3 p) { return (p.r + p.g + p.b) / 3 > 0.6f; }

class SettingsWindow : public testing::WorldTest {
protected:
  hm::testing::TempDir dir;

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the window test runs under Xvfb";
    reset_process_state();
    content::register_procedural_assets(world);
    world.scenes().add(0, "menu", [](World& w) { content::build_menu(w, {}); });
    ASSERT_TRUE(world.load_scene_now(0));
    step();
  }

  game::GUIController& gui() { return *game::GUIController::Instance->get(); }

  // The rectangles of the menu's widgets as they are now, in pixels of a window of `screen`.
  std::map<std::string, Rect> layout(Vec2 screen) {
    return testing::ui_rects(world, screen);
  }

  void store_pref(const std::string& name, const std::string& set) {
    const auto r = testing::run_binary("--store '" + (dir / (name + ".sqlite")).string() + "' prefs set " + set);
    ASSERT_EQ(r.exit_code, 0) << r.out;
  }

  Picture shoot(const std::string& name, const std::string& script, const std::string& extra = "") {
    std::ofstream(dir / (name + ".jsonl")) << script;
    // Consent is beside the point: the region without the dialog. Its start-up splash covers the
    // menu for 4.5 s, so the picture is taken once it has gone; the script's clicks reach the
    // panels under it.
    return testing::window_screenshot(dir.path(),
                                      "--no-vsync --set consent.region=other --max-seconds 6 --script '" +
                                          (dir / (name + ".jsonl")).string() + "' " + extra,
                                      name);
  }

  void expect_settings_panel(const Picture& pic, const std::map<std::string, Rect>& rects) {
    EXPECT_GT(pic.share(rects.at("SettingsTitle"), yellow), 0.04f) << "no SETTINGS title";
    EXPECT_GT(pic.share(rects.at("Button_Audio_Mute"), green), 0.5f) << "the sound button is not green (on)";
    EXPECT_GT(pic.share(rects.at("Audio_Mute_Text"), light), 0.03f) << "no \"Audio ON\"";
    EXPECT_GT(pic.share(rects.at("ControlsJoystick_settingsPanel"), green), 0.5f) << "the stored mode is not tinted active";
    EXPECT_GT(pic.share(rects.at("ControlsSwipe_settingsPanel"), blue), 0.5f) << "the other mode is not tinted inactive";
    EXPECT_GT(pic.share(rects.at("Box"), light), 0.6f) << "no checkbox";
    EXPECT_GT(pic.share(rects.at("AppVersion_text"), light), 0.02f) << "no version line";
    EXPECT_GT(pic.share(rects.at("Button_Privacy"), grey), 0.4f) << "no PRIVACY button";
    EXPECT_GT(pic.share(rects.at("Button_Community"), blue), 0.4f) << "no page buttons";
  }
};

TEST_F(SettingsWindow, TheSettingsPanelShowsSoundControlsPrivacyAndVersion) {
  prefs.set_string("Controls_Joystick", "cojo");
  gui().Open_Settings_Menu();
  const auto rects = layout({1280, 720});
  store_pref("settings_panel", "Controls_Joystick string cojo");
  const Picture pic = shoot("settings_panel", "{\"repeat\": 20}\n{\"click\": \"Button_Settings\"}\n");
  ASSERT_EQ(pic.width, 1280);
  expect_settings_panel(pic, rects);
}

// An upright phone-shaped window: the canvas is at its narrowest, 720 reference pixels wide.
TEST_F(SettingsWindow, TheSettingsPanelFitsTheNarrowestCanvas) {
  prefs.set_string("Controls_Joystick", "cojo");
  gui().Open_Settings_Menu();
  const auto rects = layout({540, 960});
  store_pref("settings_narrow", "Controls_Joystick string cojo");
  const Picture pic = shoot("settings_narrow", "{\"repeat\": 20}\n{\"click\": \"Button_Settings\"}\n", "--windowed 540x960");
  ASSERT_EQ(pic.width, 540);
  expect_settings_panel(pic, rects);
}

TEST_F(SettingsWindow, TheCreditsRollOverTheirPicture) {
  gui().Open_Settings_Menu();
  gui().Open_Credits();
  const auto rects = layout({1280, 720});
  const Picture pic = shoot("credits",
                            "{\"repeat\": 20}\n{\"click\": \"Button_Settings\"}\n{\"repeat\": 5}\n"
                            "{\"click\": \"Button_Credits\"}\n");
  EXPECT_GT(pic.share(rects.at("CreditsTitle"), yellow), 0.04f) << "no CREDITS title";
  EXPECT_GT(pic.share(rects.at("credits_close"), grey), 0.4f) << "no BACK button";
  EXPECT_GT(pic.share(rects.at("CreditsRoll"), light), 0.004f) << "no credit lines in the roll";
}

TEST_F(SettingsWindow, TheShopOffersTheBannerFreeVideo) {
  hm::set_active(gui().Panel_Start, false);
  hm::set_active(gui().Panel_Shop, true);
  const auto rects = layout({1280, 720});
  // The ads on, so a rewarded video loads and the shop can offer it.
  store_pref("shop", "GDPR_Accept string gacc");
  store_pref("shop", "RCONF_IRONSOURCE_ENABLED string rciron");
  // Videos load at once, so one is there when the shop opens however fast the frames run.
  const Picture pic = shoot("shop", "{\"repeat\": 30}\n{\"click\": \"Button_Shop\"}\n", "--set ads.load_seconds=0");
  EXPECT_GT(pic.share(rects.at("ShopTitle"), yellow), 0.04f) << "no SHOP title";
  EXPECT_GT(pic.share(rects.at("OfferBadge"), orange), 0.5f) << "no WATCH VIDEO badge";
  EXPECT_GT(pic.share(rects.at("OfferTitle"), light), 0.03f) << "no offer title";
}

TEST_F(SettingsWindow, TheRatePanelAsksForARating) {
  gui().Open_Rate();
  const auto rects = layout({1280, 720});
  const Picture pic = shoot("rate_panel",
                            "{\"repeat\": 20}\n{\"click\": \"Button_Settings\"}\n{\"repeat\": 5}\n"
                            "{\"click\": \"Button_RateUs\"}\n");
  EXPECT_GT(pic.share(rects.at("RateTitle"), yellow), 0.04f) << "no title";
  EXPECT_GT(pic.share(rects.at("RateStars"), yellow), 0.1f) << "no stars";
  EXPECT_GT(pic.share(rects.at("rate_high"), green), 0.5f) << "no high-rating button";
  EXPECT_GT(pic.share(rects.at("rate_low"), grey), 0.4f) << "no low-rating button";
}

}  // namespace
}  // namespace hm
