#pragma once
// A bare level for the pickups: the player (a character mover tagged "Player") with the shield
// and flame visuals below it, both controllers on objects of their own (so nothing moves the
// player but the test), the character set-up, a main camera and the sound player. Pickups are
// added by the test where it wants them; the player is put onto one to take it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/camera_relative_control.hpp"
#include "control/music_switcher.hpp"
#include "control/ultimate_controller.hpp"
#include "flow/inst_character.hpp"
#include "pickups/gem_blue.hpp"
#include "pickups/gem_counter.hpp"
#include "pickups/gem_diamond.hpp"
#include "pickups/gem_diamond_cs.hpp"
#include "pickups/gem_sound.hpp"
#include "pickups/shield_from_prefs.hpp"
#include "platform/audio/audio.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/camera.hpp"
#include "progress/score_counter.hpp"

namespace test {

enum class Pickup { Gem, Blue, Diamond };

class PickupScene : public ::testing::Test {
protected:
  // The character's, distinct from every default; a test that needs it sets it after the first
  // frame, where the character set-up (with no character stored) has put 4.5.
  static constexpr float kNormalSpeed = 6.0f;

  hm::Harness h;
  hm::Object* player = nullptr;
  hm::Object* shield = nullptr;
  hm::Object* flame = nullptr;
  hm::Object* shieldPrefs = nullptr;
  game::musicSwitcher* sound = nullptr;
  game::CameraRelativeControl* swipe = nullptr;
  game::UltimateController* joystick = nullptr;
  game::instCharacter* character = nullptr;

  void SetUp() override {
    hm::reset_process_state();
    h.frame_delta = 0.02f;  // one physics step per frame; 7 s and 20 s fall on whole frames
  }

  // Builds the level; preference keys the first frames read must be set before.
  // `with_shield_from_prefs` adds the level's shieldFromPrefs.
  void open(bool with_shield_from_prefs = true) {
    h.load(1, "level0", [this, with_shield_from_prefs](hm::World& w) {
      player = &w.create("Player");
      player->tag = "Player";
      player->transform.local_position = {0, 1, -20};
      auto& mover = player->add<hm::CharacterMover>();
      mover.radius = 0.4f;
      mover.height = 1.8f;
      shield = &w.create("Shield", player);
      shield->set_active(false);
      shieldPrefs = &w.create("ShieldPrefs", player);
      shieldPrefs->set_active(false);
      flame = &w.create("Flame", player);
      flame->set_active(false);

      hm::Object& camera = w.create("MainCamera");
      camera.tag = "MainCamera";
      camera.transform.local_position = {0, 50, -500};  // away from everything
      camera.add<hm::Camera>();

      swipe = &w.create("SwipeControl").add<game::CameraRelativeControl>();
      joystick = &w.create("JoystickControl").add<game::UltimateController>();
      character = &w.create("Characters").add<game::instCharacter>();

      hm::Object& sounds = w.create("Music");
      sounds.add<hm::AudioSource>();
      sound = &sounds.add<game::musicSwitcher>();
      sound->gemsound = clip("gem");
      sound->shieldsound = clip("shield");
      sound->speedsound = clip("speed");

      if (with_shield_from_prefs) {
        auto& restore = w.create("ShieldFromPrefs").add<game::shieldFromPrefs>();
        restore.shieldPrefs = shieldPrefs;
        restore.musicSwitcherScript = sound;
      }
    });
  }

  // A pickup with a unit trigger box and its burst effect (inactive) as first child. The diamond
  // carries both of its components, in the given order.
  hm::Object& add_pickup(Pickup kind, hm::Vec3 at, std::string name = "Pickup", bool joystick_side_first = false) {
    hm::World& w = h.world();
    hm::Object& o = w.create(name);
    o.transform.local_position = at;
    auto& trigger = o.add<hm::BoxCollider>();
    trigger.is_trigger = true;
    hm::Object& burst = w.create(name + "Burst", &o);
    burst.set_active(false);
    switch (kind) {
      case Pickup::Gem:
        o.add<game::GemCounter>();
        o.add<game::GemSound>().musicSwitcherScript = sound;
        break;
      case Pickup::Blue: {
        auto& blue = o.add<game::GemBlue>();
        blue.shield = shield;
        blue.musicSwitcherScript = sound;
        break;
      }
      case Pickup::Diamond: {
        if (joystick_side_first) o.add<game::gemDiamondCS>();
        auto& diamond = o.add<game::GemDiamond>();
        diamond.musicSwitcherScript = sound;
        diamond.CameraRelativeControlScript = swipe;
        diamond.instCharacterScript = character;
        diamond.flame = flame;
        if (!joystick_side_first) o.add<game::gemDiamondCS>();
        break;
      }
    }
    return o;
  }

  // Puts the player onto the pickup; the take happens in this frame's physics step.
  // Returns the game time of that frame.
  double touch(const hm::Object& pickup) {
    player->transform.set_position(pickup.transform.position());
    h.step();
    return h.world().precise_time();
  }
  void move_player_away() { player->transform.set_position({0, 1, -20}); }

  // Steps to the first frame whose game time is at or past `t`. (A frame of 0.02f is a hair
  // shorter than 0.02 s, so "350 frames" is not quite 7 s.) Checks just before a moment use a
  // margin of more than one frame.
  void step_until_time(double t) {
    while (h.world().precise_time() < t) h.step();
  }

  bool exists(const char* name) const { return h.object(name) != nullptr; }
  hm::Object* burst_of(const char* name) const { return h.object(std::string(name) + "Burst"); }

  std::vector<std::string> one_shots() {
    std::vector<std::string> names;
    for (const auto& e : hm::audio(h.world()).events()) {
      if (e.kind == hm::AudioEvent::Kind::OneShot) names.push_back(e.clip);
    }
    return names;
  }

private:
  hm::ClipHandle clip(const char* name) {
    return hm::clips(h.world()).add(hm::AudioClip{name, 22050, std::vector<float>(2205, 0.0f)});
  }
};

}  // namespace test
