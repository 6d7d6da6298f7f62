#pragma once
// The state a support request needs, as one JSON object: every preference key with its value
// ("prefs") and the text of every interface label ("labels") keyed by its path below the scene,
// the names of its parents and its own joined by '/' ("Canvas/Jump_Joy/Caption"), so that two
// labels of the same name never hide each other. Should two siblings share a name, the later
// ones get "#2", "#3", … after their path, in the order the scene made them.
#include <string>

#include "platform/core/fwd.hpp"

namespace automation {

std::string state_dump(const hm::World& world);

// "Canvas/Jump_Joy/Caption" for the Caption below Jump_Joy below the top-level Canvas.
std::string object_path(const hm::Object& object);

}  // namespace automation
