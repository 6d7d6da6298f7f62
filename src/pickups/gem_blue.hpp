#pragma once
// The blue gem: the shield. Taken while the shield is off, it switches the shield on for 20 s
// (ghosts are harmless meanwhile) and stays alive, flying off, until the shield ends. Taken
// while a shield is already on, it only sparkles and flies off: the running shield is not
// extended.
#include "control/music_switcher.hpp"
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/process_state.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/sequence.hpp"

namespace game {

class GemBlue : public hm::Component {
public:
  // The shield is on; read by the ghosts. Reset at every level start by shieldFromPrefs.
  static inline hm::Static<bool> shieldOnBool{false};

  bool shouldFlyUp = false;
  hm::Vec3 targetPosition{0, 0, 0};
  hm::Vec3 currentPosition{0, 0, 0};
  hm::Ref<hm::Object> shield;  // the shield visual around the player
  bool GemBlueCulling = false;  // a camera sees it
  hm::Ref<musicSwitcher> musicSwitcherScript;

  static constexpr float kSpinRate = 50.0f;         // degrees per second
  static constexpr float kShieldSeconds = 20.0f;
  static constexpr float kDestroyDelay = 1.8f;      // a gem that gave no shield

  // Ends the shield this gem gave, and the gem with it.
  hm::Sequence ShieldOff();

  void on_first_frame() override;
  void on_frame() override;
  void on_trigger_enter(hm::Collider& other) override;
  void on_became_visible() override { GemBlueCulling = true; }
  void on_became_invisible() override { GemBlueCulling = false; }

private:
  void TakeBurst();

  hm::Ref<hm::Object> fireworks_effects;
  bool doOnce = false;  // this gem has been taken
};

}  // namespace game
