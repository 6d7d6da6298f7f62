#pragma once
// The scene flow on small scenes: a menu (index 0) with the controller's panels, cameras and
// buttons as plain objects, and eight levels (indices 1 … 8, "level0" … "level7") each with the
// controller's level objects, a runner on a floor (both controllers, as the levels have them),
// the exit with its end panel, the levels-started counter and the Esc key. The ad network runs on a recording fake, so a
// test reads what the controller asked of it, in order.
//
// One physics step per frame, so frame counts are physics-step counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ads/turn_off_banner_end_level.hpp"
#include "content/level/points_burst.hpp"
#include "content/menu/menu_build.hpp"
#include "control/camera_relative_control.hpp"
#include "control/smooth_follow_m3.hpp"
#include "control/smooth_follow_with_camera_bumper.hpp"
#include "control/swipe_manager.hpp"
#include "control/ultimate_controller.hpp"
#include "flow/back_key.hpp"
#include "flow/gui_controller.hpp"
#include "platform/audio/audio.hpp"
#include "platform/core/log.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"
#include "platform/physics/character_mover.hpp"
#include "platform/render/camera.hpp"
#include "platform/services/analytics.hpp"
#include "progress/end_level.hpp"
#include "progress/end_timer2.hpp"
#include "services/played_games_counter.hpp"
#include "support/fake_ads.hpp"
#include "support/reward_routing.hpp"
#include "support/solid_box.hpp"

namespace test {

class FlowScene : public ::testing::Test {
public:
  static constexpr float kDt = 0.02f;
  static constexpr int kLevels = 8;

protected:
  hm::Harness h;
  // The ad network, started with all three units on a fake backend that records what the game
  // asked of it ("show_banner", "show_interstitial ", "show_rewarded P", …). An interstitial is
  // ready unless a test says otherwise, so each interstitial request shows as a call.
  hm::FakeAdBackend* ad = nullptr;
  // Whether level scenes get the help path: its button and labels, its panel and the path.
  bool level_help_button = false;
  // Whether the scenes get the game's reward panels (the menu's congratulations, need-more-points
  // and offer panels, the level's points burst) in place of the bare burst effect.
  bool reward_panels = false;

  // The runner of the level built last.
  hm::Object* player = nullptr;
  game::UltimateController* joystick = nullptr;
  game::CameraRelativeControl* swipe = nullptr;
  game::SwipeManager* detector = nullptr;
  game::EndTimer2* exit = nullptr;

  void SetUp() override {
    hm::reset_process_state();
    hm::log::clear();
    h.frame_delta = kDt;
    ad = start_fake_ad_network(h.world());
    ad->interstitial_is_ready = true;

    h.world().scenes().add(0, "menu", [this](hm::World& w) { build_menu(w); });
    for (int i = 1; i <= kLevels; ++i) {
      h.world().scenes().add(i, "level" + std::to_string(i - 1), [this](hm::World& w) { build_level(w); });
    }
    h.input().register_joystick("Movement");
  }

  long ad_count(std::string_view call) const { return test::call_count(*ad, call); }

  // Builds the scene of `index` and runs its first frame.
  void open(int index) {
    h.world().load_scene_now(index);
    h.step();
  }

  game::GUIController& gui() {
    game::GUIController* g = game::GUIController::Instance->get();
    if (!g) throw std::runtime_error("no scene controller");
    return *g;
  }

  bool active(std::string_view name) const {
    const hm::Object* o = h.object(name);
    return o && o->active_self();
  }

  // Steps until the pending load has replaced the scene (or `max_frames` pass).
  bool finish_load(int max_frames = 200) {
    const long loads = loads_started();
    return h.step_until([&] { return loads_started() > loads && !h.world().loading(); }, max_frames);
  }
  long loads_started() const { return scene_builds_; }

  std::vector<std::string> events() {
    std::vector<std::string> names;
    for (const hm::LoggedEvent& e : hm::analytics(h.world()).events()) names.push_back(e.name);
    return names;
  }
  long event_count(std::string_view name) {
    const auto all = events();
    return std::count(all.begin(), all.end(), name);
  }

  // A rewarded video the player watches to its end: the network reports it, and the game's
  // rewarded-video handler (made at the first video) routes the reward to the stored kind's
  // completion.
  void watch_video_to_end(const std::string& placement = "") {
    ensure_reward_routing(h.world(), [this] { h.step(); });
    post_watched_video(*ad, placement);
    h.step();
  }

  void press_escape() {
    h.press("pause");
    h.step();
  }

private:
  long scene_builds_ = 0;

  static hm::Object& panel(hm::World& w, const char* name, bool on, hm::Object* parent = nullptr) {
    hm::Object& o = w.create(name, parent);
    o.set_active(on);
    return o;
  }

  void build_menu(hm::World& w) {
    ++scene_builds_;
    hm::Object& ui = w.create("Interface");
    hm::Object& g = w.create("GUIController");
    auto& c = g.add<game::GUIController>();
    g.add<game::BackKey>();
    c.Panel_Start = &panel(w, "Panel_Start", true, &ui);
    c.Panel_ChooseLevel = &panel(w, "Panel_ChooseLevel", false, &ui);
    c.Panel_Characters = &panel(w, "Panel_Characters", false, &ui);
    c.Camera_ChooseLevel = &panel(w, "Camera_ChooseLevel", false);
    c.Camera_Menu = &panel(w, "Camera_Menu", true);
    c.Button_Back_chooselevels = &panel(w, "Button_Back_chooselevels", false, &ui);
    c.Button_Back_characters = &panel(w, "Button_Back_characters", false, &ui);
    hm::Object& hedra = panel(w, "HedraObj", false, &ui);
    c.HedraObj = &hedra;
    c.hedra_points = &w.create("hedra_points", &hedra).add<hm::Text>();
    hm::Object& controls = panel(w, "Panel_Controls", false, &ui);
    c.Panel_Controls = &controls;
    c.ControlsJoystick = &w.create("ControlsJoystick", &controls).add<hm::Image>();
    c.ControlsSwipe = &w.create("ControlsSwipe", &controls).add<hm::Image>();
    c.LoadingScreen = &panel(w, "LoadingScreen", false, &ui);
    c.Button_Mute = &panel(w, "Button_Mute", false, &ui);
    c.Button_UnMute = &panel(w, "Button_UnMute", true, &ui);
    c._asorce = &g.add<hm::AudioSource>();
    c.sound_gems = std::make_shared<const hm::AudioClip>(hm::AudioClip{"gems", 22050, std::vector<float>(2205, 0.0f)});
    if (reward_panels) content::menu::build_reward_panels(w, c);
  }

  void build_level(hm::World& w) {
    ++scene_builds_;
    test::solid_box(w, "Floor", {0, -0.5f, 0}, {200, 1, 200});
    hm::Object& p = w.create("Player");
    p.tag = "Player";
    p.transform.local_position = {0, 1, 0};
    auto& mover = p.add<hm::CharacterMover>();
    mover.radius = 0.4f;
    mover.height = 2.0f;
    auto& ultimate = p.add<game::UltimateController>();
    auto& relative = p.add<game::CameraRelativeControl>();
    hm::Object& turner = w.create("Turner", &p);
    ultimate.playerObject = &turner;

    hm::Object& camera = w.create("CameraPlayer");
    camera.tag = "MainCamera";
    camera.transform.local_position = {0, 3, -4};
    camera.add<hm::Camera>();
    auto& m3 = camera.add<game::SmoothFollowM3>();
    auto& bumper = camera.add<game::SmoothFollowWithCameraBumper>();
    bumper.target = &p;
    hm::Object& map = w.create("CameraMap");
    map.add<hm::Camera>();
    map.set_active(false);

    auto& swipes = w.create("SwipeManager").add<game::SwipeManager>();
    relative.SwipeManagerScript = &swipes;

    hm::Object& exit_object = w.create("Exit");
    exit_object.transform.local_position = {0, 1, 80};
    auto& end = exit_object.add<game::EndTimer2>();
    relative.EndTimer2Script = &end;

    hm::Object& ui = w.create("Interface");
    hm::Object& end_panel = panel(w, "EndPanel", false, &ui);
    end_panel.add<game::turnOffBannerEndLevel>();
    auto& end_level = w.create("EndLevel").add<game::EndLevel>();
    end_level.EndTimer2Script = &end;
    end_level.endlevelGUI = &end_panel;

    hm::Object& g = w.create("GUIController");
    auto& c = g.add<game::GUIController>();
    g.add<game::BackKey>();
    c.Panel_Pause = &panel(w, "Panel_Pause", false, &ui);
    hm::Object& on_screen = panel(w, "OnScreen_GUI", true, &ui);
    c.OnScreen_GUI = &on_screen;
    c.CameraPlayer = &camera;
    c.CameraMap = &map;
    c.ButtonMap = &panel(w, "ButtonMap", true, &on_screen);
    c.ButtonMap_Off = &panel(w, "ButtonMap_Off", false, &ui);
    c.Joystick_Obj = &panel(w, "Joystick_Obj", true, &on_screen);
    c.Joystick_180button = &panel(w, "Joystick_180button", true, &on_screen);
    c.Jump_Joy = &panel(w, "Jump_Joy", true, &on_screen);
    c.Jump_Swipe = &panel(w, "Jump_Swipe", true, &on_screen);
    c._UltimateController = &ultimate;
    c._SwipeManager = &swipes;
    c._SmoothFollowWithCameraBumper = &bumper;
    c._SmoothFollowM3 = &m3;
    c.LoadingScreen = &panel(w, "LoadingScreen", false, &ui);
    if (reward_panels) {
      content::wire_points_burst(c, content::build_points_burst(w, ui));
    } else {
      c.hedra_ingame_effects = &panel(w, "hedra_ingame_effects", true, &ui);
    }
    w.create("PlayedGamesCounter").add<game::playedGamesCounter>();
    if (level_help_button) {
      hm::Object& button = panel(w, "HelpPathButton", true, &on_screen);
      c.HelpPathButton = &button;
      c.HelpPathLeft_text = &w.create("HelpPathLeft_text", &button).add<hm::Text>();
      c.HelpPath_GetMore_text = &w.create("HelpPath_GetMore_text", &button).add<hm::Text>();
      hm::Object& help_panel = panel(w, "Panel_HelpPath", false, &ui);
      c.Panel_HelpPath = &help_panel;
      c.HelpPath_RewardedUnlocks_text = &w.create("HelpPath_RewardedUnlocks_text", &help_panel).add<hm::Text>();
      c.HelpPath = &panel(w, "HelpPath", false);
    }

    player = &p;
    joystick = &ultimate;
    swipe = &relative;
    detector = &swipes;
    exit = &end;
  }
};

}  // namespace test
