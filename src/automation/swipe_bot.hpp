#pragma once
// The bot that plays a level in swipe mode: it runs the corners of the level's help path
// ("HelpPath", its children in order) with real finger gestures, as a player who knows the way
// would swipe. Each gesture is a touch that begins, moves and lifts over three frames, with a
// travel well beyond the detector's minimum:
//  - while the runner stands (the start, or after something stopped it) it swipes towards the
//    next corner: up when the runner already faces that way, left or right to turn and run,
//    down to turn around;
//  - while it runs it times the swipe left or right for each corner so that the turn happens
//    within half a frame's run of the corner, from the runner's speed and the frames a gesture
//    takes to act. How many frames pass between the finger lifting and the turn depends on the
//    order the detector and the controller run in; the bot starts from one and learns it at the
//    first turn.
// The mazes need no jump: their walls stand far above any jump and nothing lies across a
// corridor, so the bot never presses the jump button.
#include <cstddef>
#include <optional>
#include <vector>

#include "automation/bot.hpp"
#include "control/swipe.hpp"
#include "platform/core/math.hpp"

namespace automation {

class SwipeBot : public Bot {
public:
  explicit SwipeBot(std::vector<hm::Vec3> corners) : corners_(std::move(corners)) {}

  void drive(hm::World& world) override;
  // Called instead of drive() while something holds the runner (a ghost's fight, its panel):
  // a gesture under way is called off (its finger cancelled, which the detector ignores), and
  // the runner is judged afresh once drive() is called again, standing or not.
  void pause(hm::World& world);
  // Past the last corner (the exit cell); the runner runs on until something stops it.
  bool arrived() const { return next_ >= corners_.size(); }
  std::size_t turns_made() const { return turns_; }

  // The finger's travel, as a multiple of the detector's minimum swipe length.
  static constexpr float kTravel = 1.5f;
  // Frames a gesture's finger is down: began, moved, then moved and lifted.
  static constexpr int kGestureFrames = 3;

private:
  struct Gesture {
    game::Swipe direction = game::Swipe::None;
    hm::Vec2 from{0, 0};
    hm::Vec2 to{0, 0};
    int frame = 0;  // frames of the gesture already written
    bool turns_at_corner = false;
    hm::Vec3 heading_before{0, 0, 0};
  };

  void start_gesture(hm::World& world, game::Swipe direction, bool at_corner, hm::Vec3 heading);
  void continue_gesture(hm::World& world);
  void watch_the_turn(hm::Vec3 heading);

  std::vector<hm::Vec3> corners_;
  std::size_t next_ = 1;  // the corner ahead; the first one is the spawn
  std::size_t turns_ = 0;
  std::optional<Gesture> gesture_;
  // After a gesture: the drive calls since its finger lifted, and whether it was a corner turn
  // whose effect is still awaited.
  std::optional<Gesture> lifted_;
  int since_lift_ = 0;
  int latency_ = 1;  // frames between the finger lifting and the turn
  std::optional<hm::Vec3> last_position_;
  int still_frames_ = 0;
};

// The screen direction of a gesture (pixels, y up): Up is (0, 1), Right (1, 0).
hm::Vec2 screen_direction(game::Swipe swipe);
// The swipe that turns a runner facing `heading` into `wanted` (both flat and along an axis):
// Up when they agree, Right for a quarter turn clockwise seen from above, Left, or Down.
game::Swipe swipe_between(hm::Vec3 heading, hm::Vec3 wanted);
// The ground axis (±x or ±z) closest to `v`, or zero when `v` is (nearly) vertical.
hm::Vec3 ground_axis(hm::Vec3 v);

}  // namespace automation
