#pragma once
// What the game has on the game-services platform, as its screens list it: the eight levels'
// leaderboards of best times (titled as the level chooser names the levels) and the six
// achievements, with the ids of the build settings.
#include <array>
#include <string>

#include "platform/services/game_services.hpp"

namespace hm {
class Settings;
}

namespace content::menu {

hm::GameServicesCatalogue game_services_catalogue(const hm::Settings& settings,
                                                  const std::array<std::string, 8>& level_names);

}  // namespace content::menu
