#pragma once
// The minimal lane in a harness, with helpers to put the player on either side of the start
// line, the score pads and the exit.
#include <gtest/gtest.h>

#include "content/minimal_level.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"
#include "progress/end_timer2.hpp"
#include "progress/score_counter.hpp"
#include "progress/timer.hpp"

namespace test {

class MinimalLevel : public ::testing::Test {
protected:
  hm::Harness h;
  game::timer* clock = nullptr;
  game::EndTimer2* exit = nullptr;
  hm::Object* player = nullptr;

  void SetUp() override { open("level3"); }

  // Builds the lane as the scene of that name (the exit reads the scene name).
  void open(const std::string& scene_name, int build_index = 4) {
    hm::reset_process_state();
    h.frame_delta = 0.02f;  // one physics step per frame keeps crossings on known frames
    h.load(build_index, scene_name, [](hm::World& w) { content::build_minimal_level(w); });
    clock = h.object("StartLine")->get<game::timer>();
    exit = h.object("Exit")->get<game::EndTimer2>();
    player = h.object("Player");
  }

  void place_player_at_z(float z) {
    player->transform.set_position({0, 1.0f, z});
  }
  // Moves the player past the start line; the clock starts in the next physics step.
  void cross_start_line() {
    place_player_at_z(content::kMinimalLevel.start_line_z);
    h.step();
    place_player_at_z(content::kMinimalLevel.start_line_z + 2);
  }
  void reach_exit() {
    place_player_at_z(content::kMinimalLevel.exit_z);
    h.step();
    place_player_at_z(content::kMinimalLevel.exit_z + 2);
    h.step();
  }
};

}  // namespace test
