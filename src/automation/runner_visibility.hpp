#pragma once
// How much of a level's run the main camera shows the runner: the "runner_visible" of the run
// summary, the share of counted frames in which the runner is seen.
//
// Counted frames: those of a level scene (one with an exit and an object tagged "Player"), from
// its first frame until the exit marks the level finished, leaving out the frames under the pause
// (time scale 0) and under the map view (no live main camera: the map switches the player's
// camera off). The frame in which the level is finished is not counted.
//
// Seen: at least one of five points of the runner's body (sight_points) lies inside the main
// camera's picture, between its near and far planes, and no collider that blocks_sight lies on
// the straight line from the camera to it. The line starts at the camera, so a wall the camera
// stands inside does not hide the runner: its faces turn away from the camera and are not drawn.
//
// Clear: seen with every wall standing, faded ones too: the frames in which the camera shows the
// runner by itself, without the sight cut ("runner_clear").
#include <array>
#include <optional>

#include "platform/core/fwd.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"

namespace hm {
class Camera;
class Collider;
}  // namespace hm

namespace game {
class EndTimer2;
}

namespace automation {

// Feet, waist, head, left and right of the runner, in world space, from the runner's capsule
// collider (its mover): feet and head 0.1 inside the capsule's bottom and top, the waist at its
// centre, left and right at waist height 90 % of the radius to either side as the camera sees
// it (along the camera's right). A runner without a capsule gives its position five times.
std::array<hm::Vec3, 5> sight_points(const hm::Object& runner, const hm::Camera& camera);

// Whether faded scenery lets sight lines through (the picture the player sees) or is taken as
// standing (what the camera shows without the cut).
enum class Fades { Open, Solid };

// A fade opens its scenery once it is at least this far through: half cut away.
inline constexpr float kFadeOpensAt = 0.5f;

// Whether the collider stops a sight line to the runner. Open: triggers (gems, lines, release
// zones), the colliders of the runner and of everything below it, and, with Fades::Open, scenery
// faded by a live hm::FadedOccluder on the collider's object whose amount has reached
// kFadeOpensAt. Every other collider blocks, moving ones included.
bool blocks_sight(const hm::Collider& collider, const hm::Object& runner, Fades fades = Fades::Open);

// How many of the runner's sight points the camera sees, with the world as it is now. `screen`
// is the picture's size in pixels (it gives the camera's aspect).
int points_seen(hm::World& world, const hm::Camera& camera, const hm::Object& runner, hm::Vec2 screen,
                Fades fades = Fades::Open);

// The tally of one level run. The app tells it when the scene changes and lets it look after
// every frame; bots and scripts alike are measured, in the window and headless.
class RunnerVisibility {
public:
  // Starts over: measures when the scene now running is a level, and nothing otherwise.
  void scene_changed(hm::World& world);
  // Looks at the frame just stepped.
  void sample(hm::World& world);

  // True while the current scene is a level.
  bool measuring() const { return measuring_; }
  long frames_counted() const { return counted_; }
  long frames_seen() const { return seen_; }
  long frames_clear() const { return clear_; }
  // Seen over counted; none when no frame was counted (or the scene is no level).
  std::optional<double> fraction() const;
  // Clear over counted, likewise.
  std::optional<double> clear_fraction() const;

private:
  bool measuring_ = false;
  hm::Ref<hm::Object> runner_;
  hm::Ref<const game::EndTimer2> exit_;
  long counted_ = 0;
  long seen_ = 0;
  long clear_ = 0;
};

}  // namespace automation
