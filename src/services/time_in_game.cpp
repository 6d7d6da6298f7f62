#include "services/time_in_game.hpp"

namespace game {

void timeInGame::on_create() { Instance = hm::Ref<timeInGame>(this); }

}  // namespace game
