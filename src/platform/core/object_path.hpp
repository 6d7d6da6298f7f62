#pragma once
// Naming an object by where it sits: its name below its parents' names, "Canvas/Pause/Button".
// Where several objects share that path, the second and later ones (in creation order) carry
// "#2", "#3" …, so every object of a scene has a path of its own as long as the scene is built
// the same way. Run replays name the buttons a run pressed this way.
#include <string>
#include <string_view>

#include "platform/core/fwd.hpp"

namespace hm {

// The names from the root down, joined by "/" (no "#n").
std::string object_path(const Object& object);
// The path with its "#n" where another object (active or not, not being destroyed) before it has the same path.
std::string unique_object_path(const World& world, const Object& object);
// The object (not being destroyed) with that unique path, or nullptr.
Object* find_by_unique_path(const World& world, std::string_view path);

}  // namespace hm
