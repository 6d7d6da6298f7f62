/*
 * Fits the disc once on enabling and again each frame, so an opened map need not wait for the next
 * frame to place it.
 */
#include "content/level/map_marker.hpp"

#include "platform/core/object.hpp"
#include "platform/render/camera.hpp"

namespace content {

void MapMarker::on_enable() {
  if (hm::Object* disc = marker.get()) disc->set_active(true);
  fit();
}

void MapMarker::on_disable() {
  if (hm::Object* disc = marker.get()) disc->set_active(false);
}

void MapMarker::on_frame() { fit(); }

void MapMarker::fit() {
  hm::Object* disc = marker.get();
  const hm::Camera* camera = object().get<hm::Camera>();
  if (!disc) return;
  if (const hm::Object* followed = runner.get()) disc->transform.set_position(followed->transform.position() + hm::Vec3{0, height, 0});
  if (!camera || !camera->orthographic()) return;
  // orthographic_size is half the picture's height, hence the 2: size 20 with share 0.045 gives a
  // width of 1.8.
  const float width = 2 * camera->orthographic_size * screen_share;
  disc->transform.local_scale = {width, disc->transform.local_scale.y, width};
}

}  // namespace content
