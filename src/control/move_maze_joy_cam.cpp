/*
 * Shifts the player once, relative to where the scene placed it; the level index is recorded
 * first, even when the key or the player is absent.
 */
#include "control/move_maze_joy_cam.hpp"

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/prefs/preferences.hpp"

namespace game {

void moveMaze_joyCam::on_first_frame() {
  currentLevelID = world().active_scene_index();
  if (!prefs().has_key("Controls_Joystick")) return;
  hm::Object* player = playerObj.get();
  if (!player) return;
  if (currentLevelID == 1) player->transform.translate({0, 0, 19});
  if (currentLevelID == 3) player->transform.translate({0, 0, 5});
}

}  // namespace game
