/*
 * Scales the turn by the frame's time, so its speed does not depend on the frame rate.
 */
#include "pickups/gem_diamond_menu.hpp"

#include "platform/core/object.hpp"
#include "platform/core/time.hpp"
#include "pickups/pickup_motion.hpp"

namespace game {

void GemDiamondmenu::on_frame() { pickup::spin_about_world_up(transform(), kSpinRate, time().delta); }

}  // namespace game
