#pragma once
// One builder per character of the roster besides the default runner (character_model.hpp).
// Each returns the model object: it stands on the parent's origin facing +z, carries the
// Animator with "idle", "run" and "jump" for its rig, and names its parts with its own prefix.
#include "platform/core/fwd.hpp"

namespace content {

hm::Object& build_soldier(hm::World& world, hm::Object& parent);
hm::Object& build_african(hm::World& world, hm::Object& parent);
hm::Object& build_voxelkin(hm::World& world, hm::Object& parent);
hm::Object& build_doogie(hm::World& world, hm::Object& parent);
hm::Object& build_devil(hm::World& world, hm::Object& parent);

}  // namespace content
