/*
 * Gathers the race's checkpoints, splits and shadow runner into one JSON object. Each of the three
 * is looked up in the world separately and may be absent, in which case its lists stay empty or
 * its value stays null and the others are still reported. The small helpers round the numbers and
 * project the shadow's position through the main camera.
 */
#include "automation/race_state.hpp"

#include <cmath>

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/render/camera.hpp"
#include "replay/race_checkpoints.hpp"
#include "replay/race_splits.hpp"
#include "replay/shadow_runner.hpp"

namespace automation {
namespace {

// Widening to double before scaling gives short decimals: 3.52f is about 3.51999998, becomes
// 3519.99998 at scale 1000, rounds to 3520 and comes out as 3.52.
double rounded(float v, double scale) { return std::round(static_cast<double>(v) * scale) / scale; }

nlohmann::ordered_json point(hm::Vec3 p) { return {rounded(p.x, 100), rounded(p.y, 100), rounded(p.z, 100)}; }

// The shadow's feet, centre and head as the main camera shows them.
nlohmann::ordered_json screen_of(hm::World& world, hm::Vec3 centre) {
  const hm::Camera* camera = hm::main_camera(world);
  if (!camera) return nullptr;
  const hm::Vec2 screen = hm::input(world).screen_size;
  nlohmann::ordered_json pixels = nlohmann::ordered_json::array();
  // Offsets from the centre along the world's y axis, in the order feet, centre, head.
  for (const float up : {-0.9f, 0.0f, 0.8f}) {
    const hm::Vec3 at = camera->world_to_screen_point(centre + hm::Vec3{0, up, 0}, screen);
    // The projected y counts up from the bottom, so it is flipped: on a screen 720 high, 700
    // becomes 20.
    pixels.push_back({std::lround(at.x), std::lround(screen.y - at.y)});
  }
  return pixels;
}

}  // namespace

nlohmann::ordered_json race_state(hm::World& world) {
  nlohmann::ordered_json state;
  nlohmann::ordered_json points = nlohmann::ordered_json::array();
  nlohmann::ordered_json times = nlohmann::ordered_json::array();
  if (const replay::RaceCheckpoints* checkpoints = replay::race_checkpoints(world)) {
    for (const hm::Vec3& p : checkpoints->points) points.push_back(point(p));
    for (float t : checkpoints->times) times.push_back(rounded(t, 1000));
  }
  state["checkpoints"] = points;
  state["times"] = times;
  nlohmann::ordered_json splits = nlohmann::ordered_json::array();
  nlohmann::ordered_json shown = nullptr;
  if (const replay::RaceSplits* race = replay::race_splits(world)) {
    for (const replay::Split& split : race->splits()) {
      splits.push_back({{"checkpoint", split.checkpoint}, {"difference", rounded(split.difference, 1000)}, {"text", split.text}});
    }
    const hm::Text* text = race->text.get();
    // The split must be showing and its text object active in the hierarchy; a split under a
    // hidden parent is reported as null.
    if (race->showing() && text && text->object().active_in_hierarchy()) shown = text->text;
  }
  state["splits"] = splits;
  state["split_shown"] = shown;
  if (const replay::ShadowRunner* shadow = replay::shadow_runner(world)) {
    state["shadow"] = {{"position", point(shadow->object().transform.position())},
                       {"time", rounded(shadow->shown_time(), 1000)},
                       {"running", shadow->running()},
                       {"screen", screen_of(world, shadow->object().transform.position())}};
  } else {
    state["shadow"] = nullptr;
  }
  return state;
}

}  // namespace automation
