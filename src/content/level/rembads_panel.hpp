#pragma once
// The remove-banner-ads popup on the level's canvas, in the look of the ghost panel:
//
//   rembads_panel — the maze dimmed behind a card: "REMOVE BANNER ADS", a line saying that one
//     video takes the banners away until the game is closed, then
//     rembads_video_button — "▶ WATCH VIDEO" (Hub_Rewarded_Show_Rembads_Video)
//     rembads_nothanks_button — "No thanks": dismissed, not offered again in this run
//       (Hub_Panel_Dismiss_Banner_Ads)
//     rembads_close_button — "✕" at the card's upper right corner: closed for this level visit
//       (Exit_RemoveBannerAds_Panel)
//
// Hidden until the scene's timeInGame opens it through the scene controller.
#include "platform/core/fwd.hpp"

namespace game {
class ScriptHub;
}

namespace content {

hm::Object& build_rembads_panel(hm::World& world, hm::Object& canvas, game::ScriptHub& hub);

}  // namespace content
