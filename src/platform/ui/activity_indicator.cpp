/*
 * Looks the spinner up among the given world's systems.
 */
#include "platform/ui/activity_indicator.hpp"

#include "platform/core/world.hpp"

namespace hm {

ActivityIndicator& activity_indicator(World& world) { return world.system<ActivityIndicator>(); }

}  // namespace hm
