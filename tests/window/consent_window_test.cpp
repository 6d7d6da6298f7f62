// The consent dialog, the splash and the privacy panel in the real window, under a display
// (Xvfb in CI), each reached by a player's taps: the dialog of a fresh install in a region that
// needs consent, its toggles, the splash after the answer, the privacy panel and its privacy
// options, which reopen the dialog with a close button. With HM_KEEP_SCREENSHOTS=DIR the
// pictures are kept there, to look at.
#ifdef HM_HAS_WINDOW
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "content/menu/menu_scene.hpp"
#include "content/procedural/assets.hpp"
#include "flow/gui_controller.hpp"
#include "platform/desktop/desktop_consent.hpp"
#include "platform/services/consent.hpp"
#include "services/splash_screen.hpp"
#include "support/picture.hpp"
#include "window/window_world_fixture.hpp"

namespace hm {
namespace {

bool card_blue(Vec3 p) { return p.b > p.r + 0.05f && p.b < 0.35f && p.r < 0.2f; }
bool white(Vec3 p) { return p.r > 0.8f && p.g > 0.8f && p.b > 0.8f; }
bool grey(Vec3 p) { return p.r > 0.3f && p.r < 0.45f && p.b > p.r && p.b < 0.55f; }
bool green(Vec3 p) { return p.g > 0.5f && p.r < 0.35f && p.b < 0.45f; }
bool action_blue(Vec3 p) { return p.b > 0.75f && p.r < 0.3f && p.g > 0.35f && p.g < 0.6f; }
bool gold(Vec3 p) { return p.r > 0.85f && p.g > 0.6f && p.b < 0.35f; }

class ConsentWindow : public testing::WindowWorldTest {
protected:
  void SetUp() override {
    WindowWorldTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    content::register_procedural_assets(world);
    consent(world).set_backend(make_desktop_consent(world, {.required = true, .folder = dir.path(), .privacy_policy_url = ""}));
    world.scenes().add(0, "menu", [](World& w) { content::build_menu(w, {}); });
  }

  void tap_button(const std::string& name) { WindowWorldTest::tap_button(name, 0.2f); }
};

// The switch of a toggle row: the right end of the row.
Rect switch_of(const Rect& row) { return {row.x + row.width - 130, row.y + 20, 100, row.height - 40}; }

TEST_F(ConsentWindow, TheDialogItsTogglesTheSplashAndThePrivacyPanel) {
  world.load_scene_now(0);
  frames(0.3f);
  {
    SCOPED_TRACE("the dialog");
    const auto pic = shot("consent_dialog");
    auto r = layout();
    ASSERT_TRUE(r.count("ConsentCard")) << "the dialog is up";
    EXPECT_GT(pic.share(r["ConsentCard"], card_blue), 0.3f) << "its card";
    EXPECT_GT(pic.share(r["ConsentTitle"], white), 0.05f) << "its title written";
    EXPECT_GT(pic.share(switch_of(r["consent_personalised_ads"]), grey), 0.3f) << "personalised ads start off";
    EXPECT_GT(pic.share(switch_of(r["consent_analytics"]), grey), 0.3f) << "analytics start off";
    for (const char* b : {"consent_reject", "consent_accept", "consent_accept_all"}) {
      EXPECT_GT(pic.share(r[b], action_blue), 0.4f) << b;
    }
    EXPECT_EQ(r.count("consent_close"), 0u) << "the first dialog has no way around a choice";
    // The whole screen is dimmed: the menu's green Play button does not show through.
    EXPECT_LT(pic.share(r["Play"], green), 0.05f);
  }
  tap_button("consent_analytics");
  {
    SCOPED_TRACE("analytics on");
    const auto pic = shot("consent_dialog_analytics_on");
    auto r = layout();
    EXPECT_GT(pic.share(switch_of(r["consent_analytics"]), green), 0.3f);
    EXPECT_GT(pic.share(switch_of(r["consent_personalised_ads"]), grey), 0.3f);
  }
  tap_button("consent_accept");
  EXPECT_EQ(prefs.get_int("GDPR_Analytics"), 1);
  EXPECT_EQ(prefs.get_int("GDPR_PersonalAds"), 0);
  {
    SCOPED_TRACE("the splash");
    const auto pic = shot("consent_splash");
    auto r = layout();
    EXPECT_FALSE(r.count("ConsentCard")) << "the dialog has gone";
    ASSERT_TRUE(r.count("SplashTitle"));
    EXPECT_GT(pic.share(r["SplashTitle"], gold), 0.08f) << "the game's title in gold";
  }
  frames(4.6f);
  EXPECT_TRUE(game::splash_screen::normalSplashDone);
  game::GUIController::Instance->get()->Open_PP_Panel();
  frames(0.2f);
  {
    SCOPED_TRACE("the privacy panel");
    const auto pic = shot("consent_privacy_panel");
    auto r = layout();
    EXPECT_FALSE(r.count("SplashTitle"));
    ASSERT_TRUE(r.count("ppCard"));
    EXPECT_GT(pic.share(r["ppCard"], card_blue), 0.3f);
    EXPECT_GT(pic.share(r["privacy_options_button"], green), 0.4f) << "the privacy options, consent being required here";
  }
  tap_button("privacy_options_button");
  {
    SCOPED_TRACE("the privacy options");
    const auto pic = shot("consent_privacy_options");
    auto r = layout();
    ASSERT_TRUE(r.count("consent_close"));
    EXPECT_GT(pic.share(switch_of(r["consent_analytics"]), green), 0.3f) << "starts from the choices made";
    EXPECT_GT(pic.share(switch_of(r["consent_personalised_ads"]), grey), 0.3f);
  }
  tap_button("consent_close");
  EXPECT_FALSE(layout().count("ConsentCard"));
  EXPECT_EQ(prefs.get_int("GDPR_Analytics"), 1) << "closing changes nothing";
}

// The game binary in a window, a fresh install: the dialog over the dimmed menu.
TEST(ConsentWindowRun, AFreshInstallOpensOnTheConsentDialog) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the window test runs under Xvfb";
  testing::TempDir dir;
  const auto pic = testing::window_screenshot(dir.path(), "--no-vsync --frames 30", "consent_dialog_run");
  ASSERT_EQ(pic.width, 1280);
  // The card in the middle, three blue buttons across its lower part.
  EXPECT_GT(pic.share({420, 300, 440, 60}, card_blue), 0.2f);
  EXPECT_GT(pic.share({330, 170, 180, 40}, action_blue), 0.5f) << "Reject all";
  EXPECT_GT(pic.share({550, 170, 180, 40}, action_blue), 0.5f) << "Accept selected";
  EXPECT_GT(pic.share({770, 170, 180, 40}, action_blue), 0.5f) << "Accept all";
}

}  // namespace
}  // namespace hm
#endif
