#pragma once
// The state a support request needs, as one JSON object:
//  - "prefs": every preference key with its value;
//  - "labels": the text of every interface label keyed by its path below the scene, the names of
//    its parents and its own joined by '/' ("Canvas/Jump_Joy/Caption"), so that two labels of
//    the same name never hide each other. Should two siblings share a name, the later ones get
//    "#2", "#3", … after their path, in the order the scene made them;
//  - "scene": {"index": build index, "name": "level3"} of the active scene;
//  - "time_scale": the game clock's scale (0 while paused);
//  - "active": the paths of what the player can see and press below every live Canvas: the
//    active panels (objects with a RectLayout and children) and the active buttons, in scene
//    order (parents before children, earlier siblings first);
//  - "events": every analytics event the run logged, in order, [{"name": …, "sent": false}],
//    the dropped ones too;
//  - "focus": the path of what holds the keyboard focus, or null;
//  - "view": in a level with its main camera live, where the picture shows the runner, in
//    pixels from the top left as in a screenshot: "screen" [w, h], "runner" [[x, y] ×5] (feet,
//    waist, head, left, right), and, when a floor lies below, "ground" (the point under the
//    feet) and "shadow_edge" (the runner's shadow radius to the camera's right of it); null
//    elsewhere;
//  - "settings": the build settings in effect by dotted key (automation/settings_state.hpp).
//  - "ads": the ad network's state (automation/ads_state.hpp).
#include <string>

#include "platform/core/fwd.hpp"

namespace automation {

std::string state_dump(hm::World& world);

// "Canvas/Jump_Joy/Caption" for the Caption below Jump_Joy below the top-level Canvas.
std::string object_path(const hm::Object& object);

}  // namespace automation
