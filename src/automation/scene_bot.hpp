#pragma once
// The bot that fits the scene a run is in:
//  - in the menu, the menu bot, which starts level 1 as a new player does;
//  - in a level, the level bot (level_bot.hpp): the runner bot of the stored control mode (the
//    joystick bot while "Controls_Joystick" exists, the swipe bot otherwise) on the level's help
//    path, answering the ghosts as a player does. `memory` carries what the bots of one run
//    learnt across the scenes (why a level was restarted); null for a bot of one scene only;
//  - none where there is no help path to follow (with a warning naming the scene).
// Each of them rests while an interstitial covers the game, and closes it (ad_closer.hpp).
#include <memory>

#include "automation/bot.hpp"
#include "platform/core/fwd.hpp"

namespace automation {

class RunMemory;
std::unique_ptr<Bot> scene_bot(const hm::World& world, RunMemory* memory = nullptr);

}  // namespace automation
