#pragma once
// The ghost panel on the level's canvas (its buttons call the canvas's ScriptHub):
//
//   PanelGhost — the maze dimmed behind a card: "A GHOST GOT YOU!", then
//     button_20p_normal — "SAVE ME 20 ◆": pay 20 points (Hub_Ghost_SaveMe20p)
//     button_20p_gray — the same, greyed out, with "You need 20 points" below; it does nothing
//     continueRVads_button — "▶ VIDEO" at the lower left (Hub_Ghost_ShowVideoAd)
//     restart_button — "RESTART" at the lower right beside the video button, in the middle
//       without it (Hub_Ghost_restartLevel)
//
// Hidden until a ghost's fight ends; ghostController switches the buttons.
#include "platform/core/fwd.hpp"

namespace game {
class ScriptHub;
}

namespace content {

struct GhostPanel {
  hm::Object* panel = nullptr;
  hm::Object* pay = nullptr;
  hm::Object* pay_gray = nullptr;
  hm::Object* video = nullptr;
  hm::Object* restart = nullptr;
};

GhostPanel build_ghost_panel(hm::World& world, hm::Object& canvas, game::ScriptHub& hub);

}  // namespace content
