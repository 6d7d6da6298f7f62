/*
 * Runs one ghost's encounter from the runner's touch to its outcome. on_trigger_enter chooses by
 * shield and score: DestroyGhost finishes by itself, while the two score branches fight, register
 * with the ghostController and open a panel. on_frame then polls the controller's signals and ends
 * the wait through ContinueDestroyGhost or KillPlayer. stage_ ties these together, since on_frame
 * holds a joystick runner as long as it reads Fighting or Waiting.
 */
#include "pickups/ghost.hpp"

#include "control/ultimate_controller.hpp"
#include "flow/control_choice.hpp"
#include "pickups/gem_blue.hpp"
#include "pickups/ghost_controller.hpp"
#include "pickups/pickup_motion.hpp"
#include "platform/core/object.hpp"
#include "progress/score_counter.hpp"

namespace game {

void ghost::show_fight() {
  hm::Object* fight = fightParticle.get();
  if (!fight) return;
  // The brawl cloud rises between the ghost and the runner.
  const hm::Object* group = ghost_parent.get();
  const hm::Object* runner = player.get();
  if (group && runner) {
    // The midpoint is taken on x and z only, with the height from the ghost's group: x of 2 and 6
    // puts the cloud at 4. If either object is gone, the cloud shows where it already stands.
    const hm::Vec3 a = group->transform.position(), b = runner->transform.position();
    fight->transform.set_position({(a.x + b.x) / 2, a.y, (a.z + b.z) / 2});
  }
  fight->set_active(true);
}

void ghost::hold_runner(bool hold) {
  // Does nothing in swipe mode, where the callers stop the runner through isMovementEnabled
  // instead.
  if (!joystick_mode(prefs())) return;
  UltimateController* joystick = UltimateController::Instance->get();
  if (!joystick) return;
  if (hold) {
    joystick->StopMoveBecausePopup();
  } else {
    joystick->StartMoveBecausePopup();
  }
}

// A missing swipe controller or exit timer counts as a level still running, so the ghost can still
// catch the runner.
bool ghost::level_over() const {
  const CameraRelativeControl* swipe = CameraRelativeControlScript.get();
  const EndTimer2* exit = swipe ? swipe->EndTimer2Script.get() : nullptr;
  return exit && exit->EndOfLevel;
}

void ghost::on_trigger_enter(hm::Collider& other) {
  if (!pickup::is_player(other) || doOnce || level_over()) return;
  // The shield is tested before the score, so a shielded runner gets no panel whatever the points.
  // Otherwise a score of exactly kPrice already takes the DestroyGhost20p branch.
  if (GemBlue::shieldOnBool) {
    start(DestroyGhost());
  } else if (scoreCounter::score >= 0 && scoreCounter::score < kPrice) {
    start(LackOf20p());
  } else if (scoreCounter::score >= kPrice) {
    start(DestroyGhost20p());
  } else {
    return;  // a negative score starts nothing
  }
  // Reached only when an encounter has started, so a touch at a negative score leaves the ghost
  // able to react to a later one.
  doOnce = true;
}

void ghost::on_frame() {
  // The fight and the open panel hold a joystick runner every frame: something else that frees
  // it meanwhile (the map view closing) must not let it walk away from the ghost.
  if (stage_ == Stage::Fighting || stage_ == Stage::Waiting) hold_runner(true);
  ghostController* controller = ghostController::Instance->get();
  if (!controller) return;
  // Only a ghost whose encounter waits on the panel takes the panel's signals.
  if (!controller->waits_on_panel(*this)) return;
  // The rescue is tested first: if both signals are set, the ghost is released and KillPlayer does
  // not start.
  if (controller->SavedFromGhost) {
    ContinueDestroyGhost();
    return;
  }
  if (controller->PlayerKilled) {
    start(KillPlayer());
    // Uses up the signal, so that later frames do not start KillPlayer again.
    controller->PlayerKilled = false;
  }
}

hm::Sequence ghost::DestroyGhost() {
  if (killedAndRestart) co_return;
  stage_ = Stage::Fighting;
  if (CameraRelativeControl* swipe = CameraRelativeControlScript.get()) {
    swipe->moveForward = false;
    swipe->isMovementEnabled = false;
  }
  hold_runner(true);
  if (musicSwitcher* sound = musicSwitcherScript.get()) sound->CartoonFightSound();
  show_fight();
  if (hm::Object* body = ghost_main.get()) body->destroy(kMainAfterShield);
  co_await hm::wait(kShieldFight);
  hm::set_active(fightParticle, false);
  if (CameraRelativeControl* swipe = CameraRelativeControlScript.get()) swipe->isMovementEnabled = true;
  // The stage has to leave Fighting along with the release, or the next on_frame would hold the
  // joystick runner again.
  stage_ = Stage::Beaten;
  hold_runner(false);
  hm::set_active(ghost_main, false);
  hm::set_active(soulParticle, true);
  if (hm::Object* group = ghost_parent.get()) group->destroy(kSoulAfterShield);
}

void ghost::begin_fight() {
  stage_ = Stage::Fighting;
  if (musicSwitcher* sound = musicSwitcherScript.get()) sound->CartoonFightSound();
  if (CameraRelativeControl* swipe = CameraRelativeControlScript.get()) {
    swipe->moveForward = false;
    swipe->isMovementEnabled = false;
  }
  hold_runner(true);
  show_fight();
}

hm::Sequence ghost::DestroyGhost20p() { return FightThenPanel(&ghostController::Panel_Ghost_20p); }

hm::Sequence ghost::LackOf20p() { return FightThenPanel(&ghostController::Panel_Ghost_NoPoints); }

// Shared by both score branches, which differ only in the panel they pass as a member pointer. The
// sequence ends once the panel is open, and on_frame takes over from there.
hm::Sequence ghost::FightThenPanel(void (ghostController::*open_panel)()) {
  if (killedAndRestart) co_return;
  begin_fight();
  co_await hm::wait(kPanelFight);
  hm::set_active(fightParticle, false);
  stage_ = Stage::Waiting;
  if (ghostController* controller = ghostController::Instance->get()) {
    // Registers this ghost before the panel opens, so that waits_on_panel can tell whose encounter
    // the panel's signals belong to.
    controller->caught_by(*this);
    (controller->*open_panel)();
  }
}

void ghost::ContinueDestroyGhost() {
  if (killedAndRestart) return;
  if (hm::Object* body = ghost_main.get()) {
    // The destruction is delayed by kMainAfterSave, so the body is also deactivated to disappear
    // at once.
    body->destroy(kMainAfterSave);
    body->set_active(false);
  }
  hm::set_active(soulParticle, true);
  if (CameraRelativeControl* swipe = CameraRelativeControlScript.get()) swipe->isMovementEnabled = true;
  stage_ = Stage::Released;
  hold_runner(false);
  if (ghostController* controller = ghostController::Instance->get()) controller->released(*this);
  if (hm::Object* group = ghost_parent.get()) group->destroy(kGroupAfterSave);
}

hm::Sequence ghost::KillPlayer() {
  if (killedAndRestart) co_return;
  // Set before the first wait: from here on DestroyGhost, FightThenPanel and ContinueDestroyGhost
  // return at once, and a second KillPlayer does too.
  killedAndRestart = true;
  stage_ = Stage::Killer;
  // Gives up the panel claim before the waits, so the controller need not track this ghost while
  // the death effects play.
  if (ghostController* controller = ghostController::Instance->get()) controller->released(*this);
  hm::set_active(player, false);
  hm::set_active(playerBlob, false);
  hm::set_active(explosionParticle, true);
  co_await hm::wait(kPlayerSoulDelay);
  hm::set_active(soulPlayerParticle, true);
  co_await hm::wait(kKillerLinger);
}

}  // namespace game
