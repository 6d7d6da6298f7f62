// The real menu under a full-screen ad card: the level chooser's 3D levels (whose taps the
// menu's touch handler reads itself), Esc (back one panel) and the keyboard focus on the
// menu's buttons and levels all stay with the card while it shows, and are the menu's again
// once the card is closed.
#include <gtest/gtest.h>

#include <string_view>

#include "content/menu/menu_scene.hpp"
#include "content/procedural/assets.hpp"
#include "platform/core/log.hpp"
#include "platform/core/object.hpp"
#include "platform/core/process_state.hpp"
#include "platform/desktop/desktop_ad_network.hpp"
#include "platform/headless/harness.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/render/camera.hpp"
#include "platform/services/ad_network.hpp"

namespace {

class AdCardOverMenu : public ::testing::Test {
protected:
  hm::Harness h;
  hm::AdNetwork& ads = hm::ad_network(h.world());

  void SetUp() override {
    hm::log::set_quiet(true);
    hm::reset_process_state();
    content::register_procedural_assets(h.world());
    h.world().scenes().add(3, "level2", [](hm::World& w) { w.create("LevelTwoMarker"); });
    h.load(0, "menu", [](hm::World& w) { content::build_menu(w, {}); });
    h.step();
    ads.set_backend(hm::make_desktop_ad_network(h.world(), {}));
    ads.init("85460dcd", hm::AdUnit::RewardedVideo);
    h.step(40);
    ASSERT_TRUE(h.press_button("Play"));
    h.step();
    ASSERT_TRUE(shown("Panel_ChooseLevel"));
  }
  void TearDown() override { hm::log::set_quiet(false); }

  bool shown(std::string_view name) {
    hm::Object* o = h.object(name);
    return o && o->active_in_hierarchy();
  }

  // A finger where the main camera sees the level object, lifted a frame later.
  void tap(std::string_view name) {
    hm::Object* o = h.object(name);
    ASSERT_TRUE(o && o->active_in_hierarchy()) << name;
    hm::Camera* camera = hm::main_camera(h.world());
    ASSERT_NE(camera, nullptr);
    const hm::Vec3 p =
        camera->world_to_screen_point(o->transform.transform_point(o->get<hm::BoxCollider>()->center), h.input().screen_size);
    h.touch_begin(1, {p.x, p.y});
    h.step();
    h.touch_end(1);
    h.step();
  }
  void key(hm::Key k) {
    h.key(k);
    h.step();
  }
};

TEST_F(AdCardOverMenu, TheMenuHearsNothingUnderTheCardAndEverythingAfterIt) {
  ads.show_rewarded("Rewarded_ExtraPoints_menu");
  h.step();
  ASSERT_TRUE(ads.full_screen());

  tap("L3");
  EXPECT_FALSE(shown("Panel_Controls")) << "the tap on a level behind the card reached the menu";
  key(hm::Key::Escape);
  EXPECT_TRUE(shown("Panel_ChooseLevel")) << "Esc went back a panel behind the card";
  for (hm::Key k : {hm::Key::Down, hm::Key::Down, hm::Key::Left, hm::Key::Left, hm::Key::Down}) key(k);
  EXPECT_TRUE(ads.full_screen()) << "the arrows alone press nothing";
  key(hm::Key::Enter);
  EXPECT_FALSE(ads.full_screen()) << "Enter pressed the card's close button, the only one it can reach";
  EXPECT_TRUE(shown("Panel_ChooseLevel"));
  EXPECT_FALSE(shown("Panel_Controls"));

  tap("L3");
  EXPECT_TRUE(shown("Panel_Controls")) << "the card gone, the level takes the tap";
}

}  // namespace
