/*
 * Keeps the scenes in one list: add replaces an entry with the same build index, and both lookups
 * scan in order and give null when nothing matches.
 */
#include "platform/core/scene.hpp"

#include <algorithm>

namespace hm {

void SceneRegistry::add(int build_index, std::string name, SceneBuilder build) {
  std::erase_if(entries_, [&](const SceneEntry& e) { return e.build_index == build_index; });
  entries_.push_back({build_index, std::move(name), std::move(build)});
}

// The pointer leads into the entries vector, so a later add can invalidate it.
const SceneEntry* SceneRegistry::find(int build_index) const {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const SceneEntry& e) { return e.build_index == build_index; });
  return it == entries_.end() ? nullptr : &*it;
}

const SceneEntry* SceneRegistry::find(std::string_view name) const {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const SceneEntry& e) { return e.name == name; });
  return it == entries_.end() ? nullptr : &*it;
}

}  // namespace hm
