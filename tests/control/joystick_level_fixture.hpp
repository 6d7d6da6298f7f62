#pragma once
// A flat floor with the joystick-mode player rig, arranged as the levels arrange it (with
// "Controls_Joystick" stored):
//
//   Player (tag "Player": CharacterMover, UltimateController, CameraRelativeControl, AudioSource)
//     Turner           playerObject: what the smooth 180-degree turn drives
//       Model          mazeCharObject: Animator with the character clips, animationsMaze,
//                      a message journal; head, torso, arms and legs below it
//       CameraDummy    cameraDummyObj, resting at local (0, 2, −4)
//   MainCamera (tag "MainCamera": Camera, SmoothFollowM3 chasing the dummy, and a disabled
//               SmoothFollowWithCameraBumper, which still makes the camera a child of Player)
//
// One physics step per frame, so step counts are physics-step counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control/animations_maze.hpp"
#include "control/camera_relative_control.hpp"
#include "control/character_clips.hpp"
#include "control/smooth_follow_m3.hpp"
#include "control/smooth_follow_with_camera_bumper.hpp"
#include "control/ultimate_controller.hpp"
#include "platform/audio/audio.hpp"
#include "platform/core/log.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"
#include "support/solid_box.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/camera.hpp"

namespace test {

// Writes down every movement message that reaches its object.
class MessageJournal : public hm::Component {
public:
  std::vector<std::string> received;
  MessageJournal() {
    for (const char* message : {"Move_Run", "Move_Stop", "Move_Jump"}) {
      handle(message, [this, message] { received.emplace_back(message); });
    }
  }
  long count(const std::string& message) const {
    return std::count(received.begin(), received.end(), message);
  }
};

inline hm::ClipHandle silent_clip(const char* name, float seconds) {
  return std::make_shared<const hm::AudioClip>(
      hm::AudioClip{name, 22050, std::vector<float>(static_cast<std::size_t>(22050 * seconds), 0.0f)});
}

struct RigOptions {
  bool main_camera = true;
  float player_height_above_floor = 0;  // 0: standing on the floor
};

class JoystickLevel : public ::testing::Test {
public:
  static constexpr float kDt = 0.02f;
  static constexpr float kRestZ = -4.0f;
  static constexpr float kStandY = 1.0f;  // player origin when standing (capsule height 2)

protected:
  hm::Harness h;
  hm::Object* player = nullptr;
  hm::Object* turner = nullptr;
  hm::Object* model = nullptr;
  hm::Object* dummy = nullptr;
  hm::Object* camera = nullptr;
  game::UltimateController* controller = nullptr;
  hm::CharacterMover* mover = nullptr;
  hm::AudioSource* source = nullptr;
  hm::Animator* animator = nullptr;
  MessageJournal* journal = nullptr;

  void SetUp() override { hm::reset_process_state(); }

  // Builds the rig (store the preference keys first) and runs the first frame.
  void build(RigOptions options = {}) {
    h.frame_delta = kDt;
    // A joystick level has the mode stored; without it the swipe controller beside the joystick
    // controller would steer and pull the character down as well.
    h.prefs().set_string("Controls_Joystick", "cojo");
    hm::log::clear();
    h.load(2, "level1", [&](hm::World& w) {
      test::solid_box(w, "Floor", {0, -0.5f, 0}, {200, 1, 200});

      hm::Object& p = w.create("Player");
      p.tag = "Player";
      p.transform.local_position = {0, kStandY + options.player_height_above_floor, 0};
      auto& m = p.add<hm::CharacterMover>();
      m.radius = 0.4f;
      m.height = 2.0f;
      auto& c = p.add<game::UltimateController>();
      p.add<game::CameraRelativeControl>();
      auto& s = p.add<hm::AudioSource>();

      hm::Object& t = w.create("Turner", &p);
      hm::Object& mo = w.create("Model", &t);
      auto& a = mo.add<hm::Animator>();
      game::add_character_clips(a);
      mo.add<game::animationsMaze>().CRC = &c;
      auto& j = mo.add<MessageJournal>();
      hm::Object& torso = w.create(game::kPartTorso, &mo);
      torso.transform.local_position = {0, 1.0f, 0};
      w.create(game::kPartHead, &torso).transform.local_position = {0, 0.6f, 0};
      w.create(game::kPartArmLeft, &torso).transform.local_position = {-0.4f, 0.4f, 0};
      w.create(game::kPartArmRight, &torso).transform.local_position = {0.4f, 0.4f, 0};
      w.create(game::kPartLegLeft, &mo).transform.local_position = {-0.15f, 0.6f, 0};
      w.create(game::kPartLegRight, &mo).transform.local_position = {0.15f, 0.6f, 0};

      hm::Object& d = w.create("CameraDummy", &t);
      d.transform.local_position = {0, 2, kRestZ};

      hm::Object& cam = w.create("MainCamera");
      cam.transform.set_position(p.transform.transform_point(d.transform.local_position));
      cam.transform.set_local_euler_angles({15, 0, 0});
      cam.add<hm::Camera>();
      if (options.main_camera) cam.tag = "MainCamera";
      cam.add<game::SmoothFollowM3>().target = &d;
      auto& bumper = cam.add<game::SmoothFollowWithCameraBumper>();
      bumper.target = &p;
      bumper.set_enabled(false);

      c.playerObject = &t;
      c.mazeCharObject = &mo;
      c.cameraDummyObj = &d;
      c._audiosourceJoy = &s;
      c.footsteps_joy = silent_clip("footsteps_joy", 0.5f);
      c.jump_joy = silent_clip("jump_joy", 0.3f);

      player = &p;
      turner = &t;
      model = &mo;
      dummy = &d;
      camera = &cam;
      controller = &c;
      mover = &m;
      source = &s;
      animator = &a;
      journal = &j;
    });
    h.input().register_joystick("Movement");
    h.step();
  }

  void stick(hm::Vec2 position) { h.set_joystick("Movement", position); }

  // Standing still on the floor with the stick released and the journal empty.
  void settle() {
    stick({0, 0});
    h.step(5);
    ASSERT_TRUE(mover->is_grounded());
    journal->received.clear();
  }

  float model_yaw() const { return model->transform.local_euler_angles().y; }
  hm::Vec3 planar(hm::Vec3 v) const { return {v.x, 0, v.z}; }

  long one_shots(const std::string& clip) {
    const auto& events = hm::audio(h.world()).events();
    return std::count_if(events.begin(), events.end(), [&](const hm::AudioEvent& e) {
      return e.kind == hm::AudioEvent::Kind::OneShot && e.clip == clip;
    });
  }
  bool footsteps_playing() {
    return source->is_playing() && source->clip && source->clip->name == "footsteps_joy" && source->loop;
  }
};

}  // namespace test
