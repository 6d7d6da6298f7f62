#pragma once
// The no-video popup of the menu and the levels, `nointernet_panel`: a small card in the middle
// of the screen over the scene's interface: "Sorry!", then "No video available right now. Try
// again later." It is a notice, not a dialog: it holds no button and lets touches through, and the scene
// controller shows it for two seconds when a rewarded video was asked for and none could be had.
// Built inactive, on a canvas of its own.
#include "platform/core/fwd.hpp"

namespace content {

hm::Object& build_no_video_popup(hm::World& world);

}  // namespace content
