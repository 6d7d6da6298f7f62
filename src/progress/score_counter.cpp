/*
 * Changes the shared level score; a gem's gain also refreshes the points label when a clock
 * exists.
 */
#include "progress/score_counter.hpp"

#include "pickups/gem_counter.hpp"
#include "progress/timer.hpp"

namespace game {

void scoreCounter::UpdateScore() {
  score += GemCounter::add10p.get();
  if (timer* clock = timer::Instance.get().get()) clock->UpdateScoreTxT();
}

void scoreCounter::SubtractScore() { score -= 20; }

}  // namespace game
