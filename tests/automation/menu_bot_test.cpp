// The menu bot starts level 1 through a menu the way a new player does: Play, the level object,
// the control choice when asked. The menu here is the smallest one with the same names and the
// same kind of input handling as the real one: buttons named by their operation, a 3D level
// object reached by a ray cast through the touch.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "automation/menu_bot.hpp"
#include "flow/control_choice.hpp"
#include "platform/core/log.hpp"
#include "platform/headless/harness.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/camera.hpp"
#include "platform/desktop/desktop_consent.hpp"
#include "platform/services/consent.hpp"
#include "platform/ui/widgets.hpp"
#include "services/cmp.hpp"

namespace {

// What the menu was asked to do, in order.
std::vector<std::string> calls;

// Taps on the level object, as the menu's touch handler finds them: a ray from the main camera
// through a touch that ends. Without a stored control mode the control choice opens first.
class LevelTaps : public hm::Component {
public:
  hm::Ref<hm::Object> controls;
  void on_frame() override {
    for (const hm::Touch& touch : hm::input(world()).touches) {
      if (touch.phase != hm::TouchPhase::Ended) continue;
      const hm::Ray ray = hm::main_camera(world())->screen_point_to_ray(touch.position, hm::input(world()).screen_size);
      hm::RayHit hit;
      if (!hm::physics(world()).raycast(ray.origin, ray.direction, std::numeric_limits<float>::infinity(), hit) ||
          !hit.object || hit.object->name != "L1") {
        continue;
      }
      calls.emplace_back("L1");
      if (game::control_mode_chosen(prefs())) {
        world().load_scene_async(1);
      } else if (hm::Object* panel = controls.get()) {
        panel->set_active(true);
      }
    }
  }
};

hm::Object& button(hm::World& world, const char* name, hm::Object& parent, hm::Vec2 offset, std::function<void()> act) {
  hm::Object& o = world.create(name, &parent);
  o.add<hm::RectLayout>().offset = offset;
  o.get<hm::RectLayout>()->size = {240, 90};
  auto& b = o.add<hm::Button>();
  b.operation = name;
  b.on_click = [name, act = std::move(act)] {
    calls.emplace_back(name);
    act();
  };
  return o;
}

hm::Object& panel(hm::World& world, const char* name, hm::Object& parent) {
  hm::Object& o = world.create(name, &parent);
  auto& layout = o.add<hm::RectLayout>();
  layout.anchor_min = {0, 0};
  layout.anchor_max = {1, 1};
  layout.size = {0, 0};
  return o;
}

void build_menu(hm::World& world) {
  hm::Object& camera = world.create("Camera_Menu");
  camera.tag = "MainCamera";
  camera.transform.local_position = {0, 1, -10};
  camera.add<hm::Camera>();
  // The level object is out of sight until Play shows the level chooser.
  hm::Object& level = world.create("L1");
  level.transform.local_position = {2, 1, 0};
  level.add<hm::BoxCollider>().size = {2, 2, 2};
  level.set_active(false);

  hm::Object& canvas = world.create("Canvas");
  canvas.add<hm::Canvas>();
  hm::Object& start = panel(world, "Panel_Start", canvas);
  hm::Ref<hm::Object> start_ref(&start), level_ref(&level);
  button(world, "Play_Button", start, {0, -200}, [start_ref, level_ref] {
    start_ref.get()->set_active(false);
    level_ref.get()->set_active(true);
  });
  hm::Object& controls = panel(world, "Panel_Controls", canvas);
  hm::World* w = &world;
  button(world, "Controls_Joystick", controls, {-300, 0}, [w] { game::choose_joystick_controls(w->prefs()); });
  button(world, "Choose_Level", controls, {0, -250}, [w] {
    if (game::control_mode_chosen(w->prefs())) w->load_scene_async(1);
  });
  controls.set_active(false);
  camera.add<LevelTaps>().controls = &controls;
}

class MenuBotTest : public ::testing::Test {
protected:
  hm::Harness h;
  automation::MenuBot bot;

  void SetUp() override {
    calls.clear();
    h.world().scenes().add(1, "level0", [](hm::World& world) { world.create("LevelOne"); });
    h.load(0, "menu", build_menu);
  }
  bool play_until_level(int max_frames) {
    for (int frame = 0; frame < max_frames; ++frame) {
      if (h.world().active_scene_index() == 1) return true;
      automation::play_frame(h.world(), bot);
    }
    return h.world().active_scene_index() == 1;
  }
};

TEST_F(MenuBotTest, AFirstStartChoosesTheJoystickWhenTheGameAsks) {
  ASSERT_TRUE(play_until_level(600)) << "calls: " << ::testing::PrintToString(calls);
  EXPECT_EQ(calls, (std::vector<std::string>{"Play_Button", "L1", "Controls_Joystick", "Choose_Level"}));
  EXPECT_TRUE(game::joystick_mode(h.prefs()));
  EXPECT_EQ(bot.step(), automation::MenuBot::Step::Done);
}

TEST_F(MenuBotTest, AStoredModeIsKeptAndTheLevelTapLoadsTheLevel) {
  h.prefs().set_string("Controls_Swipe", "cosw");
  ASSERT_TRUE(play_until_level(600)) << "calls: " << ::testing::PrintToString(calls);
  EXPECT_EQ(calls, (std::vector<std::string>{"Play_Button", "L1"}));
  EXPECT_FALSE(game::joystick_mode(h.prefs()));
  EXPECT_TRUE(h.prefs().has_key("Controls_Swipe"));
}

// A fresh install where consent is required: the dialog comes up over the menu at the first
// frame; the bot waits for the consent check, accepts all and goes on, losing no tap under it.
TEST_F(MenuBotTest, TheConsentDialogIsAcceptedFirst) {
  hm::consent(h.world()).set_backend(hm::make_desktop_consent(h.world(), {.required = true, .folder = {}, .privacy_policy_url = ""}));
  h.world().create("CMP").add<game::CMP>();
  hm::log::clear();
  ASSERT_TRUE(play_until_level(600)) << "calls: " << ::testing::PrintToString(calls);
  EXPECT_EQ(calls, (std::vector<std::string>{"Play_Button", "L1", "Controls_Joystick", "Choose_Level"}));
  EXPECT_EQ(hm::consent(h.world()).choices(), (hm::ConsentChoices{true, true}));
  EXPECT_TRUE(hm::log::contains("bot: accepts the consent dialog"));
}

// A level object the camera cannot see is never tapped blindly; the bot says what it waits for.
TEST_F(MenuBotTest, WaitsForAHiddenLevelObjectAndSaysWhy) {
  hm::Object& wall = h.world().create("Wall");
  wall.transform.local_position = {2, 1, -5};
  wall.add<hm::BoxCollider>().size = {4, 4, 0.5f};
  hm::log::clear();
  for (int frame = 0; frame < automation::MenuBot::kPatienceFrames + 60; ++frame) automation::play_frame(h.world(), bot);
  EXPECT_EQ(calls, (std::vector<std::string>{"Play_Button"}));
  EXPECT_EQ(bot.step(), automation::MenuBot::Step::Level);
  const auto& lines = hm::log::lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().level, hm::log::Level::Warning);
  EXPECT_EQ(lines.back().text, "the menu bot is still waiting for \"L1\" to be touchable: hidden behind \"Wall\"");
}

}  // namespace
