// The settings panel's SHADOW RUNNER checkbox in the menu as the game builds it: ticked while
// the stored "RaceShadowRunner" is absent or not 0, a click stores the other state, and the tick
// follows the store however the value changed.
#include <gtest/gtest.h>

#include "flow/settings_menu_scene.hpp"
#include "platform/prefs/preferences.hpp"

namespace {

class RaceSetting : public test::ServicePanels {};

TEST_F(RaceSetting, TheShadowRunnerCheckboxShowsAndSwitchesTheStoredSetting) {
  open_menu();
  click("Button_Settings");
  ASSERT_TRUE(shown("RaceShadowRunner_toggle"));
  const hm::Object* tick = h.object("RaceShadowRunner_toggle")->find_child("Tick");
  ASSERT_NE(tick, nullptr);
  EXPECT_TRUE(tick->active_in_hierarchy()) << "absent reads as on";
  click("RaceShadowRunner_toggle");
  EXPECT_EQ(h.prefs().get_int("RaceShadowRunner", -1), 0);
  EXPECT_FALSE(tick->active_in_hierarchy());
  click("RaceShadowRunner_toggle");
  EXPECT_EQ(h.prefs().get_int("RaceShadowRunner", -1), 1);
  EXPECT_TRUE(tick->active_in_hierarchy());
  // Any value but 0 is on; a change from elsewhere shows at once.
  h.prefs().set_int("RaceShadowRunner", 0);
  h.step();
  EXPECT_FALSE(tick->active_in_hierarchy());
  h.prefs().set_int("RaceShadowRunner", 7);
  h.step();
  EXPECT_TRUE(tick->active_in_hierarchy());
}

}  // namespace
