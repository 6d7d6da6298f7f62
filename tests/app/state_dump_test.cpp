// The state dump: labels by their path below the scene, so none hides another; the scene, the
// clock, what the player can see and press, the analytics record, and where the picture shows
// the runner.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "automation/state_dump.hpp"
#include "platform/headless/harness.hpp"
#include "platform/input/keys.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/shadow_caster.hpp"
#include "platform/services/analytics.hpp"
#include "platform/ui/widgets.hpp"

namespace {

TEST(StateDump, LabelsGoByTheirPathBelowTheScene) {
  hm::Harness h;
  h.prefs().set_int("Lives", 3);
  h.load(1, "level0", [](hm::World& world) {
    auto labelled = [&](const char* name, hm::Object* parent, const char* text) -> hm::Object& {
      hm::Object& o = world.create(name, parent);
      o.add<hm::Text>().text = text;
      return o;
    };
    hm::Object& canvas = world.create("Canvas");
    hm::Object& jump = world.create("Jump_Joy", &canvas);
    labelled("Caption", &jump, "JUMP");
    hm::Object& turn = world.create("Joystick_180button", &canvas);
    labelled("Caption", &turn, "180");
    labelled("Score", nullptr, "12");
    hm::Object& stars = world.create("Stars", &canvas);
    labelled("Star", &stars, "1");
    labelled("Star", &stars, "2");
    labelled("Star", &stars, "3");
  });
  const auto dump = nlohmann::ordered_json::parse(automation::state_dump(h.world()));
  EXPECT_EQ(dump["prefs"], nlohmann::json::parse(R"({"Lives": 3})"));
  EXPECT_EQ(dump["labels"], nlohmann::ordered_json::parse(R"({"Canvas/Jump_Joy/Caption": "JUMP",
    "Canvas/Joystick_180button/Caption": "180", "Score": "12", "Canvas/Stars/Star": "1", "Canvas/Stars/Star#2": "2",
    "Canvas/Stars/Star#3": "3"})"));
}

}  // namespace

namespace {

hm::Object& panel(hm::World& world, const char* name, hm::Object* parent) {
  hm::Object& o = world.create(name, parent);
  o.add<hm::RectLayout>();
  return o;
}

hm::Object& button(hm::World& world, const char* name, hm::Object* parent) {
  hm::Object& o = panel(world, name, parent);
  o.add<hm::Button>();
  return o;
}

// What the player sees: open panels and the buttons on them, under live canvases only. A closed
// panel hides its buttons, a lone image is no panel, and a 3D object with a button component
// outside any canvas is not part of the interface.
TEST(StateDump, ListsTheActivePanelsAndButtonsBelowEveryLiveCanvas) {
  hm::Harness h;
  h.load(3, "level2", [](hm::World& world) {
    hm::Object& canvas = world.create("Canvas");
    canvas.add<hm::Canvas>();
    hm::Object& pause = panel(world, "Panel_Pause", &canvas);
    button(world, "Resume", &pause);
    hm::Object& menu = button(world, "MainMenu", &pause);
    world.create("Caption", &menu).add<hm::Text>().text = "MENU";
    panel(world, "Backdrop", &canvas);  // a leaf: an image, not a panel
    hm::Object& end = panel(world, "EndLevelPanel", &canvas);
    button(world, "Next", &end);
    end.set_active(false);
    button(world, "Hidden", &canvas).get<hm::Button>()->set_enabled(false);
    button(world, "Map", &canvas);

    hm::Object& off = world.create("SecondCanvas");
    off.add<hm::Canvas>().set_enabled(false);
    button(world, "OnADisabledCanvas", &off);
    button(world, "L1", nullptr);  // a 3D object in the scene
  });
  const auto dump = nlohmann::ordered_json::parse(automation::state_dump(h.world()));
  EXPECT_EQ(dump["active"], nlohmann::ordered_json::parse(
                                R"(["Canvas/Panel_Pause", "Canvas/Panel_Pause/Resume", "Canvas/Panel_Pause/MainMenu", "Canvas/Map"])"));
  EXPECT_EQ(dump["scene"], nlohmann::ordered_json::parse(R"({"index": 3, "name": "level2"})"));
}

TEST(StateDump, ShowsTheTimeScaleAndEveryLoggedEventInOrder) {
  hm::Harness h;
  h.load(0, "menu", [](hm::World&) {});
  h.world().set_time_scale(0);
  struct Service : hm::AnalyticsSink {
    void log_event(std::string_view) override {}
  };
  hm::analytics(h.world()).set_sink(std::make_unique<Service>());
  hm::analytics(h.world()).log_event("game_charMazer", false);
  hm::analytics(h.world()).log_event("game_level1", true);
  hm::analytics(h.world()).log_event("game_charMazer", false);
  const auto dump = nlohmann::ordered_json::parse(automation::state_dump(h.world()));
  EXPECT_EQ(dump["time_scale"], 0.0);
  EXPECT_EQ(dump["events"], nlohmann::ordered_json::parse(R"([{"name": "game_charMazer", "sent": false, "fate": "dropped"},
    {"name": "game_level1", "sent": true, "fate": "sent"}, {"name": "game_charMazer", "sent": false, "fate": "dropped"}])"));
  EXPECT_EQ(dump["scene"], nlohmann::ordered_json::parse(R"({"index": 0, "name": "menu"})"));
  EXPECT_EQ(dump["active"], nlohmann::ordered_json::array());
}

// Where the keyboard focus sits: nowhere while nothing can take it, else the path of the item.
TEST(StateDump, NamesTheObjectTheKeyboardFocusSitsOn) {
  hm::Harness h;
  h.load(0, "menu", [](hm::World& world) {
    hm::Object& canvas = world.create("Canvas");
    canvas.add<hm::Canvas>();
    button(world, "Play", &canvas).get<hm::Button>()->default_focus = true;
    button(world, "Characters", &canvas);
  });
  h.step();
  h.key(hm::Key::Down);  // the first key wakes the focus on the default button; nothing lies below
  h.step();
  EXPECT_EQ(nlohmann::json::parse(automation::state_dump(h.world()))["focus"], "Canvas/Play");
  h.world().find("Canvas")->set_active(false);  // nothing left to take it
  h.step();
  EXPECT_TRUE(nlohmann::json::parse(automation::state_dump(h.world()))["focus"].is_null());
}

// Where the picture shows the runner: a camera 10 behind a runner standing on a floor, both on
// the middle line of the picture; the feet below the head on screen, the floor under the feet,
// the shadow's edge to the right. Without a main camera there is no view.
TEST(StateDump, SaysWhereThePictureShowsTheRunnerAndTheFloorUnderIt) {
  hm::Harness h;
  h.load(1, "level0", [](hm::World& world) {
    world.create("Floor").add<hm::BoxCollider>().size = {20, 0.2f, 20};
    hm::Object& runner = world.create("Runner");
    runner.tag = "Player";
    runner.transform.local_position = {0, 1.1f, 0};
    auto& body = runner.add<hm::CapsuleCollider>();
    body.radius = 0.4f;
    body.height = 1.8f;
    runner.add<hm::ShadowCaster>().radius = 0.5f;
    hm::Object& eye = world.create("Camera");
    eye.tag = "MainCamera";
    eye.transform.local_position = {0, 1.1f, -10};
    eye.add<hm::Camera>();
  });
  h.step();
  const auto view = nlohmann::json::parse(automation::state_dump(h.world()))["view"];
  ASSERT_TRUE(view.is_object()) << view.dump();
  EXPECT_EQ(view["screen"], nlohmann::json::parse("[1280, 720]"));
  const auto& feet = view["runner"][0];
  const auto& head = view["runner"][2];
  EXPECT_EQ(feet[0], 640);
  EXPECT_EQ(view["runner"][1], nlohmann::json::parse("[640, 360]")) << "the waist, on the middle line";
  EXPECT_GT(feet[1].get<int>(), head[1].get<int>()) << "rows count from the top";
  EXPECT_EQ(view["ground"][0], 640);
  EXPECT_GT(view["ground"][1].get<int>(), feet[1].get<int>());
  EXPECT_GT(view["shadow_edge"][0].get<int>(), 640);
  EXPECT_EQ(view["shadow_edge"][1], view["ground"][1]);

  h.world().find("Camera")->set_active(false);
  h.step();
  EXPECT_TRUE(nlohmann::json::parse(automation::state_dump(h.world()))["view"].is_null());
}

}  // namespace
