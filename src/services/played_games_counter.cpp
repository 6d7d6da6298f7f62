/*
 * Adds one to a process-wide count on the component's first frame.
 */
#include "services/played_games_counter.hpp"

namespace game {

void playedGamesCounter::on_first_frame() { played_games_count += 1; }

}  // namespace game
