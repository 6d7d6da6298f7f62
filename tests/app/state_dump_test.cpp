// The state dump names labels by their path below the scene, so none hides another.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "automation/state_dump.hpp"
#include "platform/headless/harness.hpp"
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
