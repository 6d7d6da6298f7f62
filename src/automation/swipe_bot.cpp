#include "automation/swipe_bot.hpp"

#include <cmath>

#include "control/camera_relative_control.hpp"
#include "control/swipe_manager.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "progress/end_timer2.hpp"

namespace automation {
namespace {

// The finger the bot swipes with; well away from the ids a mouse or a test's own fingers use.
constexpr int kFinger = 41;
// A runner that has not moved for this many frames is standing and gets a swipe to run on.
constexpr int kStillFrames = 3;
// A corner closer than this to a standing runner counts as reached.
constexpr float kAtCorner = 0.3f;

hm::Vec3 flat(hm::Vec3 v) { return {v.x, 0, v.z}; }
float ground_distance(hm::Vec3 a, hm::Vec3 b) { return glm::length(flat(a - b)); }

}  // namespace

hm::Vec2 screen_direction(game::Swipe swipe) {
  switch (swipe) {
    case game::Swipe::Up:
      return {0, 1};
    case game::Swipe::Down:
      return {0, -1};
    case game::Swipe::Left:
      return {-1, 0};
    case game::Swipe::Right:
      return {1, 0};
    case game::Swipe::None:
      break;
  }
  return {0, 0};
}

hm::Vec3 ground_axis(hm::Vec3 v) {
  if (std::abs(v.x) < 1e-4f && std::abs(v.z) < 1e-4f) return {0, 0, 0};
  if (std::abs(v.x) >= std::abs(v.z)) return {v.x > 0 ? 1.0f : -1.0f, 0, 0};
  return {0, 0, v.z > 0 ? 1.0f : -1.0f};
}

game::Swipe swipe_between(hm::Vec3 heading, hm::Vec3 wanted) {
  const float along = glm::dot(heading, wanted);
  if (along > 0.5f || glm::length(wanted) < 0.5f) return game::Swipe::Up;
  if (along < -0.5f) return game::Swipe::Down;
  // A turn by +90 degrees about the world vertical (clockwise seen from above) takes a runner
  // facing (x, z) to (z, -x).
  const hm::Vec3 right{heading.z, 0, -heading.x};
  return glm::dot(wanted, right) > 0 ? game::Swipe::Right : game::Swipe::Left;
}

void SwipeBot::drive(hm::World& world) {
  if (gesture_) {
    continue_gesture(world);
    return;
  }
  const hm::Object* player = world.find_with_tag("Player");
  const auto* control = player ? player->get<game::CameraRelativeControl>() : nullptr;
  if (!control) return;
  if (const game::EndTimer2* exit = control->EndTimer2Script.get(); exit && exit->EndOfLevel) return;
  // While the game is paused a swipe would still turn the runner, though it cannot run.
  if (world.time().time_scale <= 0) return;

  const hm::Vec3 here = player->transform.position();
  const hm::Vec3 heading = ground_axis(player->transform.forward());
  const float step = control->speed * world.time().delta;  // the run of one frame
  const bool running = last_position_ && step > 0 && ground_distance(here, *last_position_) > 0.25f * step;
  last_position_ = here;
  still_frames_ = running ? 0 : still_frames_ + 1;

  if (lifted_) {
    ++since_lift_;
    watch_the_turn(heading);
    // The frame after a finger lifts stays free of touches: a touch then would keep the swipe
    // current for one more frame and the runner would turn twice.
    if (lifted_ || since_lift_ < 2) return;
  }

  while (!running && next_ < corners_.size() && ground_distance(here, corners_[next_]) < kAtCorner) ++next_;
  if (arrived()) {
    // The exit cell is the last corner; a runner stopped short of the exit line runs on.
    if (still_frames_ >= kStillFrames) start_gesture(world, game::Swipe::Up, false, heading);
    return;
  }
  const hm::Vec3 corner = corners_[next_];
  const float ahead = glm::dot(flat(corner - here), heading);
  if (running && next_ + 1 == corners_.size() && ahead <= 0) {
    ++next_;  // ran past the last corner, the exit cell
    return;
  }
  if (running && next_ + 1 < corners_.size()) {
    // Begun now, the swipe turns the runner after it has run this many more frames.
    const float frames_to_turn = static_cast<float>(kGestureFrames - 1 + latency_);
    if (ahead <= step * (frames_to_turn + 0.5f)) {
      start_gesture(world, swipe_between(heading, ground_axis(corners_[next_ + 1] - corner)), true, heading);
      return;
    }
  }
  if (still_frames_ >= kStillFrames) start_gesture(world, swipe_between(heading, ground_axis(corner - here)), false, heading);
}

void SwipeBot::pause(hm::World& world) {
  if (gesture_ && gesture_->frame > 0) {
    hm::input(world).apply_touch(kFinger, hm::TouchPhase::Canceled, gesture_->from);
  }
  gesture_.reset();
  lifted_.reset();
  last_position_.reset();
  still_frames_ = 0;
}

void SwipeBot::watch_the_turn(hm::Vec3 heading) {
  if (!lifted_->turns_at_corner) {
    // A start or restart: give the run time to show before the runner is judged standing.
    if (since_lift_ >= latency_ + 2) lifted_.reset();
    return;
  }
  if (glm::dot(heading, lifted_->heading_before) < 0.5f) {
    latency_ = since_lift_ - 1;
    ++next_;
    ++turns_;
    lifted_.reset();
  } else if (since_lift_ > latency_ + 3) {
    lifted_.reset();  // ignored (in the air, or stopped by a ghost): the next frames try again
  }
}

void SwipeBot::start_gesture(hm::World& world, game::Swipe direction, bool at_corner, hm::Vec3 heading) {
  const hm::Object* player = world.find_with_tag("Player");
  const auto* control = player ? player->get<game::CameraRelativeControl>() : nullptr;
  const game::SwipeManager* detector = control ? control->SwipeManagerScript.get() : nullptr;
  const float minimum = detector ? detector->minSwipeLength : 200.0f;
  const float travel = std::max(minimum * kTravel, 60.0f);
  const hm::Vec2 centre = hm::input(world).screen_size * 0.5f;
  const hm::Vec2 along = screen_direction(direction) * (travel * 0.5f);
  Gesture g;
  g.direction = direction;
  g.from = centre - along;
  g.to = centre + along;
  g.turns_at_corner = at_corner;
  g.heading_before = heading;
  gesture_ = g;
  continue_gesture(world);
}

void SwipeBot::continue_gesture(hm::World& world) {
  hm::Input& in = hm::input(world);
  Gesture& g = *gesture_;
  switch (g.frame++) {
    case 0:
      in.apply_touch(kFinger, hm::TouchPhase::Began, g.from);
      break;
    case 1:
      in.apply_touch(kFinger, hm::TouchPhase::Moved, (g.from + g.to) * 0.5f);
      break;
    default:
      in.apply_touch(kFinger, hm::TouchPhase::Moved, g.to);
      in.apply_touch(kFinger, hm::TouchPhase::Ended, g.to);
      lifted_ = g;
      since_lift_ = 0;
      gesture_.reset();
      break;
  }
}

}  // namespace automation
