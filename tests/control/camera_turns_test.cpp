// The joystick-mode camera through the player's own input: a script that holds the stick,
// pulls it back until the camera dummy has stepped back, clicks the 180 button, runs the other
// way and steps back again, on every maze. The camera must keep showing the runner (at least 97 %
// of the frames, and as often without the sight cut) and never stand inside a wall, and the
// script must really have made the steps back and the turns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>

#include "automation/runner_visibility.hpp"
#include "content/procedural/assets.hpp"
#include "content/scenes.hpp"
#include "control/ultimate_controller.hpp"
#include "flow/control_choice.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"
#include "platform/headless/input_script.hpp"
#include "platform/render/camera.hpp"
#include "support/camera_clearance.hpp"

namespace {

// Stick and button lines, one frame each unless repeated, at 60 frames a second.
constexpr const char* kTurnsAndStepsBack = R"(
{"repeat": 30}
{"joystick": [0, 1], "repeat": 90}
# towards the camera: the dummy steps back to 10 behind within 1.1 s
{"joystick": [0, -1], "repeat": 120}
{"joystick": [0.7, -0.7], "repeat": 60}
{"joystick": [0, 1], "repeat": 90}
{"click": "Joystick_180button"}
{"repeat": 40}
{"joystick": [0, 1], "repeat": 90}
{"joystick": [0, -1], "repeat": 120}
{"joystick": [-1, 0], "repeat": 60}
# turning back while walking towards the camera
{"click": "Joystick_180button"}
{"joystick": [0, -1], "repeat": 90}
{"joystick": [1, 0.3], "repeat": 60}
{"joystick": [0, 0], "repeat": 30}
)";

class CameraTurns : public ::testing::TestWithParam<int> {
protected:
  hm::Harness h;

  void SetUp() override {
    hm::reset_process_state();
    game::choose_joystick_controls(h.prefs());
    content::register_procedural_assets(h.world());
    content::register_scenes(h.world().scenes());
  }
};

TEST_P(CameraTurns, KeepTheRunnerInSightThroughTurnsAndStepsBack) {
  auto parsed = hm::parse_input_script(kTurnsAndStepsBack, "turns.jsonl");
  ASSERT_TRUE(std::holds_alternative<std::vector<hm::ScriptFrame>>(parsed)) << std::get<hm::ScriptError>(parsed).message;
  hm::ScriptPlayer script(std::get<std::vector<hm::ScriptFrame>>(std::move(parsed)));
  bool playing = true;
  h.automation = [&](hm::World& w) { playing = script.apply(w); };

  ASSERT_TRUE(h.world().load_scene_now(GetParam()));
  hm::Object* player = h.object("Player");
  ASSERT_NE(player, nullptr);
  const auto* controller = player->get<game::UltimateController>();
  const hm::Object* dummy = h.object("CameraDummy");
  automation::RunnerVisibility sight;
  sight.scene_changed(h.world());
  const test::CameraClearance clearance(h.world(), *player);
  ASSERT_GT(clearance.solids(), 0u);

  std::string first_time_inside;
  int steps_back = 0;  // frames the dummy spent stepped back, facing forward and turned
  int steps_back_turned = 0;
  bool turned = false;
  for (int frame = 0; playing && frame < 2000; ++frame) {
    h.step();
    const long clear_before = sight.frames_clear();
    sight.sample(h.world());
    if (std::getenv("CAM_DEBUG") && sight.frames_clear() == clear_before) {
      const hm::Vec3 c = hm::main_camera(h.world())->transform().position();
      const hm::Vec3 p = player->transform.position();
      std::printf("frame %d cam %.2f %.2f %.2f player %.2f %.2f %.2f dz %.2f turned %d turning %d\n", frame, c.x, c.y, c.z, p.x, p.y, p.z,
                  dummy->transform.local_position.z, controller->turned, controller->isTurning);
    }
    const hm::Camera* camera = hm::main_camera(h.world());
    ASSERT_NE(camera, nullptr);
    if (const std::string wall = clearance.inside(*camera); !wall.empty() && first_time_inside.empty()) {
      first_time_inside = "frame " + std::to_string(frame) + ": " + wall;
    }
    turned = turned || controller->turned;
    if (dummy->transform.local_position.z == -10.0f) ++(controller->turned ? steps_back_turned : steps_back);
  }
  ASSERT_TRUE(script.failure() == std::nullopt) << script.failure()->message;
  EXPECT_TRUE(turned) << "the 180 button turned the view";
  EXPECT_FALSE(controller->turned || controller->isTurning) << "and the second click turned it back";
  EXPECT_GT(steps_back, 0) << "the dummy stepped back";
  EXPECT_GT(steps_back_turned, 0) << "the dummy stepped back after the turn";
  EXPECT_EQ(first_time_inside, "") << "the camera stood inside a wall";
  EXPECT_GE(sight.fraction().value_or(0), 0.97) << sight.frames_seen() << " of " << sight.frames_counted();
  EXPECT_GE(sight.clear_fraction().value_or(0), 0.97) << sight.frames_clear() << " of " << sight.frames_counted();
}

INSTANTIATE_TEST_SUITE_P(EveryMaze, CameraTurns,
                         ::testing::Range(content::kFirstLevelIndex, content::kLastLevelIndex + 1),
                         [](const auto& p) { return "Level" + std::to_string(p.param); });

}  // namespace
