#pragma once
// One ghost of a level, on its group object (`ghost_parent`), next to the trigger volume that
// reaches the runner. When the runner (the collider tagged "Player") enters that volume the
// encounter runs once:
//  - shield on (GemBlue::shieldOnBool): a 2.4 s fight, then the ghost turns into its soul and
//    goes (`DestroyGhost`); the shield is not used up;
//  - shield off, 20 points or more: a 1.3 s fight, then the ghost panel with the usable pay
//    button (`DestroyGhost20p`);
//  - shield off, 0 to 19 points: the same with the pay button greyed out (`LackOf20p`);
//  - a negative score starts nothing.
// A runner who has crossed the exit is out of reach: no encounter starts after the level's end
// (the end panel is up). During the fight and while the panel is open the runner stands still: in swipe mode through
// the swipe controller's `moveForward` / `isMovementEnabled`, in joystick mode through the
// joystick controller's popup hold, whatever device steers it.
//
// The panel's choice comes back through ghostController's two signals, which only a ghost whose
// encounter waits on the panel takes (another ghost that is still hunting keeps hunting): saved
// (`ContinueDestroyGhost`: the ghost goes and the runner may move again) or restart
// (`KillPlayer`: the runner explodes and its soul rises while the level reloads).
#include "control/camera_relative_control.hpp"
#include "control/music_switcher.hpp"
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/sequence.hpp"

namespace game {

class ghost : public hm::Component {
public:
  hm::Ref<hm::Object> ghost_main;    // the body
  hm::Ref<hm::Object> ghost_parent;  // the whole group, removed at the end
  hm::Ref<hm::Object> player;
  hm::Ref<hm::Object> playerBlob;    // the runner's shadow blob
  hm::Ref<hm::Object> fightParticle;
  hm::Ref<hm::Object> soulParticle;
  hm::Ref<hm::Object> soulPlayerParticle;
  hm::Ref<hm::Object> explosionParticle;
  hm::Ref<CameraRelativeControl> CameraRelativeControlScript;
  hm::Ref<musicSwitcher> musicSwitcherScript;
  bool killedAndRestart = false;  // this ghost has killed the runner; it does nothing more

  // Where the ghost stands in its life, for the state dump and the bots.
  enum class Stage { Hunting, Fighting, Beaten, Waiting, Released, Killer };
  Stage stage() const { return stage_; }
  // The encounter has started (this ghost no longer hunts and never meets the runner again).
  bool encounter_started() const { return doOnce; }
  // The runner has crossed the exit: the level is over and no ghost meets it any more.
  bool level_over() const;

  hm::Sequence DestroyGhost();
  hm::Sequence DestroyGhost20p();
  hm::Sequence LackOf20p();
  hm::Sequence KillPlayer();
  void ContinueDestroyGhost();

  void on_trigger_enter(hm::Collider& other) override;
  void on_frame() override;

  static constexpr float kShieldFight = 2.4f;
  static constexpr float kMainAfterShield = 3.8f;   // ghost_main goes this long after the fight began
  static constexpr float kSoulAfterShield = 1.4f;   // the group goes this long after the soul shows
  static constexpr float kPanelFight = 1.3f;
  static constexpr float kMainAfterSave = 1.2f;
  static constexpr float kGroupAfterSave = 1.3f;
  static constexpr float kPlayerSoulDelay = 0.3f;
  static constexpr float kKillerLinger = 3.0f;
  static constexpr int kPrice = 20;

private:
  // The fight's opening shared by the two panel sequences.
  void begin_fight();
  void show_fight();
  // Holds or frees the joystick-mode runner (the popup hold).
  void hold_runner(bool hold);

  bool doOnce = false;
  Stage stage_ = Stage::Hunting;
};

}  // namespace game
