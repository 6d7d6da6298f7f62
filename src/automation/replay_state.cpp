/*
 * Reports the playback and the camera of a replay as ordered JSON, stopping after "active" when no
 * replay runs.
 */
#include "automation/replay_state.hpp"

#include <cmath>

#include "platform/core/world.hpp"
#include "replay/replay_camera.hpp"
#include "replay/replay_playback.hpp"

namespace automation {
namespace {

// Gives the nearest multiple of unit, halves away from zero: 12.346 with unit 0.01 becomes 1234.6,
// then 1235, then 12.35.
double rounded(double v, double unit) { return std::round(v / unit) * unit; }

nlohmann::ordered_json vector_of(const hm::Vec3& v) {
  // A braced list of plain numbers becomes a JSON array, not an object.
  return {rounded(v.x, 0.01), rounded(v.y, 0.01), rounded(v.z, 0.01)};
}

}  // namespace

nlohmann::ordered_json replay_state(hm::World& world) {
  nlohmann::ordered_json out;
  const replay::ReplayPlayback& playback = replay::replay_playback(world);
  out["active"] = playback.active();
  if (!playback.active()) return out;
  out["paused"] = playback.paused();
  out["speed"] = playback.speed();
  out["position"] = rounded(playback.position(), 0.001);
  out["length"] = rounded(playback.length(), 0.001);
  out["at_end"] = playback.at_end();
  // Both branches are wrapped because a conditional expression needs one common type.
  out["mismatch"] = playback.mismatch() ? nlohmann::ordered_json(*playback.mismatch()) : nlohmann::ordered_json(nullptr);
  const replay::FreeCamera& camera = replay::free_camera(world);
  out["camera"] = camera.on() ? "free" : "run";
  if (camera.on()) {
    const hm::ViewPose pose = camera.pose();
    out["free_camera"] = {{"position", vector_of(pose.position)}, {"forward", vector_of(pose.rotation * hm::kForward)}};
  }
  return out;
}

}  // namespace automation
