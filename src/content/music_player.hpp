#pragma once
// The scene's sound player ("MusicSwitcher"): the music of every theme, of which it plays the one
// of the scene's level index, and the gem sound, on a source of its own. A level wires the rest
// (jingles, footsteps, effects) to it.
#include "platform/core/fwd.hpp"

namespace game {
class musicSwitcher;
}

namespace content {

game::musicSwitcher& build_music_player(hm::World& world);

}  // namespace content
