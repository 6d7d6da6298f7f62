/*
 * Turns three messages into cross-fades on the model's Animator. Stop and run fade at once, while
 * a jump starts one of two sequences, which then look at the mover once per frame until it lands.
 * The messages are bound in the constructor, but the handlers have no effect while anim2 is empty.
 */
#include "control/animations_maze.hpp"

#include "control/ultimate_controller.hpp"
#include "platform/core/object.hpp"

namespace game {

animationsMaze::animationsMaze() {
  handle("Move_Stop", [this] { Move_Stop(); });
  handle("Move_Run", [this] { Move_Run(); });
  handle("Move_Jump", [this] { Move_Jump(); });
}

void animationsMaze::on_first_frame() {
  anim2 = hm::Ref<hm::Animator>(object().get<hm::Animator>());
  if (hm::Animator* a = anim2.get()) a->play("idle");
}

void animationsMaze::Move_Stop() {
  if (hm::Animator* a = anim2.get()) a->cross_fade("idle", kFade);
}

void animationsMaze::Move_Run() {
  if (hm::Animator* a = anim2.get()) a->cross_fade("run", kFade);
}

void animationsMaze::Move_Jump() {
  hm::Animator* a = anim2.get();
  if (!a) return;
  // The clip showing at take-off decides how the jump ends; if neither clip is playing, no
  // sequence starts.
  if (a->is_playing("run")) {
    start(Move_Run_AfterJump());
  } else if (a->is_playing("idle")) {
    start(Move_Idle_AfterJump());
  }
}

bool animationsMaze::grounded() const {
  const UltimateController* controller = CRC.get();
  const hm::CharacterMover* mover = controller ? controller->character.get() : nullptr;
  return !mover || mover->is_grounded();
}

hm::Sequence animationsMaze::Move_Run_AfterJump() {
  // Right after the message the mover can still count as grounded, and without this pause the loop
  // could take that for the landing.
  co_await hm::wait(kTakeOff);
  for (;;) {
    if (grounded()) {
      if (hm::Animator* a = anim2.get()) a->cross_fade("run", kFade);
      co_return;
    }
    if (hm::Animator* a = anim2.get()) a->cross_fade("jump", kFade);
    co_await hm::next_frame();
  }
}

hm::Sequence animationsMaze::Move_Idle_AfterJump() {
  co_await hm::wait(kTakeOff);
  while (!grounded()) {
    if (hm::Animator* a = anim2.get()) a->cross_fade("jump", kFade);
    co_await hm::next_frame();
  }
  // If the run clip is playing at the landing it is kept, so the character does not drop to idle
  // in mid-run.
  if (hm::Animator* a = anim2.get()) a->cross_fade(a->is_playing("run") ? "run" : "idle", kFade);
}

}  // namespace game
