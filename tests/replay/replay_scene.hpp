#pragma once
// A small world to record and replay runs in: an empty menu (index 0) and the minimal lane as
// level 3 (index 4, "level3"), where the runner follows the "Movement" stick and a "Boost"
// button on the level's canvas doubles its speed for good. Frames run as the app's loop runs
// them: the input, the interface step, then the recorder's capture and the World's step, or the
// playback's frame in their place.
#include <gtest/gtest.h>

#include <vector>

#include "content/minimal_level.hpp"
#include "content/ui_pieces.hpp"
#include "platform/core/log.hpp"
#include "platform/core/object.hpp"
#include "platform/core/process_state.hpp"
#include "platform/core/time.hpp"
#include "platform/headless/harness.hpp"
#include "platform/physics/character_mover.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/services/user_data_folder.hpp"
#include "platform/ui/interface_input.hpp"
#include "prefs/temp_dir.hpp"
#include "progress/score_counter.hpp"
#include "replay/replay_library.hpp"
#include "replay/replay_playback.hpp"
#include "replay/run_recorder.hpp"

namespace test {

// Runs the way the stick points (y forward), at `speed` units a second.
class StickRunner : public hm::Component {
public:
  float speed = 4.0f;
  void on_physics_step() override {
    auto* mover = object().get<hm::CharacterMover>();
    const hm::Vec2 stick = hm::input(world()).joystick("Movement");
    if (mover) mover->move(hm::Vec3{stick.x, -0.5f, stick.y} * speed * time().delta);
  }
};

class ReplayScene : public ::testing::Test {
protected:
  static constexpr float kDt = 1.0f / 60.0f;
  static constexpr int kLevel = 4;

  hm::testing::TempDir dir;
  hm::Harness h;
  hm::World& world = h.world();
  replay::RunRecorder& recorder = replay::run_recorder(world);
  replay::ReplayPlayback& playback = replay::replay_playback(world);

  void SetUp() override {
    hm::reset_process_state();
    hm::log::clear();
    hm::user_data_folder(world).use(dir.path());
    world.scenes().add(0, "menu", [](hm::World& w) { w.create("MenuFloor"); });
    world.scenes().add(kLevel, "level3", [](hm::World& w) {
      game::scoreCounter::score = 0;  // as the game's controller does at every scene start
      content::build_minimal_level(w);
      hm::Object* player = w.find("Player");
      auto& runner = player->add<StickRunner>();
      hm::Object* canvas = w.find("Canvas");
      content::text_button(w, *canvas, "Boost", {{0.5f, 0.5f}, {0, 0}, {300, 200}}, "BOOST", "Boost",
                           [&runner] { runner.speed = 8.0f; });
    });
    h.input().register_joystick("Movement");
    world.load_scene_now(0);
    frames(3);
  }

  hm::Vec3 player_position() {
    const hm::Object* player = world.find_with_tag("Player");
    return player ? player->transform.position() : hm::Vec3{0, 0, 0};
  }

  // One frame of the app's loop; `stick` and `tap` are the devices' input for it.
  void frame(std::optional<hm::Vec2> stick = std::nullopt, bool tap = false, bool one_recorded_frame = true) {
    hm::Input& in = h.input();
    in.begin_frame();
    if (stick) in.set_joystick("Movement", *stick);
    if (tap) hm::interface_input(world).tap(in.screen_size * 0.5f);
    hm::interface_input_step(world);
    if (playback.active()) {
      playback.play_frame(world, kDt, one_recorded_frame);
    } else {
      recorder.capture(world, kDt);
      world.step_frame(kDt);
    }
  }
  void frames(int count, std::optional<hm::Vec2> stick = std::nullopt) {
    for (int i = 0; i < count; ++i) frame(stick);
  }

  // A run of the lane from the menu: a few frames standing, then up the lane with a slight
  // weave and a tap on Boost on the way; the positions after each recorded frame.
  std::vector<hm::Vec3> play_the_lane() {
    world.load_scene_async(kLevel);
    for (int i = 0; i < 10 && world.active_scene_index() != kLevel; ++i) frame();
    std::vector<hm::Vec3> positions;
    for (int i = 0; i < 900 && recorder.recording(); ++i) {
      const float weave = (i / 40) % 2 == 0 ? 0.25f : -0.25f;
      frame(i < 5 ? hm::Vec2{0, 0} : hm::Vec2{weave + 0.001f * static_cast<float>(i % 7), 1.0f}, i == 60);
      positions.push_back(player_position());
    }
    return positions;
  }

  // The run the recorder kept last.
  content::replay::RunReplay kept() {
    auto read = content::replay::read_replay_file(recorder.last_kept());
    EXPECT_TRUE(read) << recorder.last_kept() << ": " << read.error().message;
    return read ? read.value() : content::replay::RunReplay{};
  }
};

}  // namespace test
