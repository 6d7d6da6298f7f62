#include "control/touch_camera.hpp"

namespace game {

// Pan, pinch and the borders arrive with the map camera's own work; until then the map stays
// where the level puts it.
void TouchCamera::MapBorders() {}
void TouchCamera::on_first_frame() {}
void TouchCamera::on_frame() {}

}  // namespace game
