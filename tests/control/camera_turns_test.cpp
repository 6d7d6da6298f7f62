// The follow cameras through the player's own input, on every maze. Joystick mode: a script holds
// the stick, pulls it back until the camera dummy has stepped back, clicks the 180 button, runs
// the other way and steps back again. Swipe mode: swipes that start the run, turn the runner
// round and to either side. The camera must keep showing the runner (at least 97 % of the frames,
// and as often without the sight cut) and never stand inside a wall, and the script must really
// have made the steps back and the turns.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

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
#include "support/control_modes.hpp"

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

// A 300-pixel swipe in the middle of the screen, then `wait` frames.
std::string swipe(int dx, int dy, int wait) {
  return R"({"touches": [{"id": 0, "phase": "began", "x": 640, "y": 300}]})"
         "\n"
         R"({"touches": [{"id": 0, "phase": "moved", "x": )" +
         std::to_string(640 + dx) + R"(, "y": )" + std::to_string(300 + dy) +
         "}]}\n"
         R"({"touches": [{"id": 0, "phase": "ended"}], "repeat": )" +
         std::to_string(wait) + "}\n";
}

// Up to run, down to turn round, right and left, down again, and a tap to stop.
std::string swipe_turns() {
  return R"({"repeat": 30})"
         "\n" +
         swipe(0, 300, 60) + swipe(0, -300, 60) + swipe(300, 0, 60) + swipe(-300, 0, 60) + swipe(0, -300, 60) +
         swipe(-300, 0, 60) + swipe(0, -300, 60) +
         R"({"touches": [{"id": 0, "phase": "began", "x": 640, "y": 300}]})"
         "\n"
         R"({"touches": [{"id": 0, "phase": "ended"}], "repeat": 30})"
         "\n";
}

using hm::testing::Mode;

struct TurnCase {
  int level_index;
  Mode mode;
};

std::string name_of(const TurnCase& c) {
  return hm::testing::mode_name(c.mode) + "Level" + std::to_string(c.level_index);
}
void PrintTo(const TurnCase& c, std::ostream* out) { *out << name_of(c); }

class CameraTurns : public ::testing::TestWithParam<TurnCase> {
protected:
  hm::Harness h;

  void SetUp() override {
    hm::testing::prepare_levels(h, GetParam().mode);
  }
};

TEST_P(CameraTurns, KeepTheRunnerInSight) {
  const TurnCase& c = GetParam();
  auto parsed = hm::parse_input_script(c.mode == Mode::Joystick ? kTurnsAndStepsBack : swipe_turns(), "turns.jsonl");
  ASSERT_TRUE(std::holds_alternative<std::vector<hm::ScriptFrame>>(parsed)) << std::get<hm::ScriptError>(parsed).message;
  hm::ScriptPlayer script(std::get<std::vector<hm::ScriptFrame>>(std::move(parsed)));
  bool playing = true;
  h.automation = [&](hm::World& w) { playing = script.apply(w); };

  ASSERT_TRUE(h.world().load_scene_now(c.level_index));
  hm::Object* player = h.object("Player");
  ASSERT_NE(player, nullptr);
  const auto* controller = player->get<game::UltimateController>();
  const hm::Object* dummy = h.object("CameraDummy");
  automation::RunnerVisibility sight;
  sight.scene_changed(h.world());
  const test::CameraClearance clearance(h.world(), *player);
  ASSERT_GT(clearance.solids(), 0u);
  const hm::Vec3 first_facing = player->transform.forward();

  std::string first_time_inside;
  int steps_back = 0;  // frames the dummy spent stepped back, facing forward and turned
  int steps_back_turned = 0;
  bool turned = false;
  bool faced_back = false;  // swipe mode: the runner faced the other way
  for (int frame = 0; playing && frame < 2000; ++frame) {
    h.step();
    sight.sample(h.world());
    const hm::Camera* camera = hm::main_camera(h.world());
    ASSERT_NE(camera, nullptr);
    if (const std::string wall = clearance.inside(*camera); !wall.empty() && first_time_inside.empty()) {
      first_time_inside = "frame " + std::to_string(frame) + ": " + wall;
    }
    turned = turned || controller->turned;
    if (dummy->transform.local_position.z == -10.0f) ++(controller->turned ? steps_back_turned : steps_back);
    faced_back = faced_back || glm::dot(player->transform.forward(), first_facing) < -0.9f;
  }
  ASSERT_TRUE(script.failure() == std::nullopt) << script.failure()->message;
  if (c.mode == Mode::Joystick) {
    EXPECT_TRUE(turned) << "the 180 button turned the view";
    EXPECT_FALSE(controller->turned || controller->isTurning) << "and the second click turned it back";
    EXPECT_GT(steps_back, 0) << "the dummy stepped back";
    EXPECT_GT(steps_back_turned, 0) << "the dummy stepped back after the turn";
  } else {
    EXPECT_TRUE(faced_back) << "a swipe down turned the runner round";
  }
  EXPECT_EQ(first_time_inside, "") << "the camera stood inside a wall";
  EXPECT_GE(sight.fraction().value_or(0), 0.97) << sight.frames_seen() << " of " << sight.frames_counted();
  EXPECT_GE(sight.clear_fraction().value_or(0), 0.97) << sight.frames_clear() << " of " << sight.frames_counted();
}

std::vector<TurnCase> every_maze_in_both_modes() {
  std::vector<TurnCase> cases;
  for (Mode mode : {Mode::Joystick, Mode::Swipe}) {
    for (int level = content::kFirstLevelIndex; level <= content::kLastLevelIndex; ++level) cases.push_back({level, mode});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryMaze, CameraTurns, ::testing::ValuesIn(every_maze_in_both_modes()),
                         [](const auto& p) { return name_of(p.param); });

}  // namespace
