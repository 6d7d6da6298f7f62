// Esc (or the gamepad's Start): pause and resume in a level, one panel back in the menu.
#include <gtest/gtest.h>

#include <functional>

#include "flow_scene.hpp"

namespace {

// Presses the pause key once in a small level or menu scene, then checks which panels and cameras
// are active, the time scale and the scene index. Both fixtures build on FlowScene, whose open()
// replaces the scene and runs its first frame, and whose press_escape() runs one more. Preferences
// that steer a scene are therefore stored before the call that reads them.
class BackKeyInLevel : public test::FlowScene {
protected:
  void SetUp() override {
    FlowScene::SetUp();
    h.prefs().set_string("Controls_Joystick", "cojo");
    open(2);
  }
  // Needs both signs, so a false result does not prove that time runs again; tests that care check
  // time_scale separately.
  bool paused() { return h.world().time().time_scale == 0.0f && active("Panel_Pause"); }
};

TEST_F(BackKeyInLevel, PausesWhilePlayingAndResumesWhilePaused) {
  press_escape();
  EXPECT_TRUE(paused());
  EXPECT_FALSE(active("OnScreen_GUI"));
  // Three more frames without a new press: a key handled twice would have resumed the game here.
  h.step(3);
  EXPECT_TRUE(paused()) << "one press acts once";
  press_escape();
  EXPECT_FALSE(paused());
  EXPECT_EQ(h.world().time().time_scale, 1.0f);
  EXPECT_TRUE(active("OnScreen_GUI"));
  // The whole list is compared, so resuming must log nothing.
  EXPECT_EQ(events(), (std::vector<std::string>{"panel_pause"}));
}

TEST_F(BackKeyInLevel, WithTheMapOpenItClosesTheMapInsteadOfPausing) {
  gui().Map_Enable();
  press_escape();
  EXPECT_FALSE(active("CameraMap"));
  EXPECT_TRUE(active("CameraPlayer"));
  EXPECT_FALSE(paused());
  EXPECT_FALSE(joystick->stopMovingPopup);
}

TEST_F(BackKeyInLevel, DoesNothingUnderTheEndPanel) {
  // Set by hand instead of walking the runner to the exit; the next frame lets the end panel
  // appear.
  exit->EndOfLevel = true;
  h.step();
  ASSERT_TRUE(active("EndPanel"));
  press_escape();
  EXPECT_FALSE(active("Panel_Pause"));
  EXPECT_EQ(h.world().time().time_scale, 1.0f);
}

TEST_F(BackKeyInLevel, DoesNothingWhileTheLevelIsLeft) {
  gui().Load_ID_NextLevel();
  press_escape();
  EXPECT_FALSE(active("Panel_Pause"));
  // finish_load() counts scene builds from its own call, so the press's single frame must not
  // already have completed the load.
  ASSERT_TRUE(finish_load());
  EXPECT_EQ(h.world().active_scene_index(), 3);
}

class BackKeyInMenu : public test::FlowScene {
protected:
  void SetUp() override {
    FlowScene::SetUp();
    open(0);
  }
};

TEST_F(BackKeyInMenu, GoesBackOnePanel) {
  struct Case {
    const char* name;
    std::function<void(game::GUIController&)> open_panel;
    std::vector<const char*> on;
    std::vector<const char*> off;
  };
  const Case cases[] = {
      {"characters", [](game::GUIController& g) { g.Open_Characters(); }, {"Panel_Start", "Camera_Menu"},
       {"Panel_Characters", "Camera_ChooseLevel", "Button_Back_characters", "HedraObj"}},
      {"level chooser", [](game::GUIController& g) { g.Open_ChooseLevel1(); }, {"Panel_Start", "Camera_Menu"},
       {"Panel_ChooseLevel", "Camera_ChooseLevel", "Button_Back_chooselevels", "HedraObj"}},
      // A level tapped before any control mode: back shows the chooser again.
      {"control choice",
       [](game::GUIController& g) {
         g.Open_ChooseLevel1();
         g.Level2_button();
       },
       {"Panel_ChooseLevel", "Camera_ChooseLevel", "Button_Back_chooselevels"},
       {"Panel_Controls", "Panel_Start"}},
      {"start panel", [](game::GUIController&) {}, {"Panel_Start", "Camera_Menu", "Button_UnMute"},
       {"Panel_ChooseLevel", "Panel_Characters", "Panel_Controls", "Camera_ChooseLevel"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a freshly built menu, because the previous one left other panels open.
    open(0);
    c.open_panel(gui());
    press_escape();
    for (const char* name : c.on) EXPECT_TRUE(active(name)) << name;
    for (const char* name : c.off) EXPECT_FALSE(active(name)) << name;
    EXPECT_EQ(h.world().active_scene_index(), 0);
    EXPECT_EQ(h.world().time().time_scale, 1.0f);
  }
}

TEST_F(BackKeyInMenu, DoesNothingWhileALevelLoads) {
  // With a control mode stored, the level button starts a load; without one it opens
  // Panel_Controls, as in the "control choice" case.
  h.prefs().set_string("Controls_Swipe", "cosw");
  gui().Open_ChooseLevel1();
  gui().Level6_button();
  press_escape();
  // Going back would have closed this panel, as the "level chooser" case shows.
  EXPECT_TRUE(active("Panel_ChooseLevel"));
  ASSERT_TRUE(finish_load());
  EXPECT_EQ(h.world().active_scene_index(), 6);
}

}  // namespace
