#pragma once
// The burst of the level's points display, played each time a gem is taken: the gem mark at the
// plate's left pops (an animation clip on the mark, restarted by the scene controller) and a
// golden glow with sparks flares behind it while the controller keeps it switched on.
//
//   PointsPlate
//     hedra_ingame_effects — the glow and its sparks (starts hidden)
//     hedra_ingame_image (Animator, clip "hedra_pop")
//       PointsIcon — the gem mark the clip moves
#include "platform/core/component.hpp"
#include "platform/core/fwd.hpp"
#include "platform/core/math.hpp"

namespace game {
class GUIController;
}

namespace content {

struct PointsBurstObjects {
  hm::Object* image = nullptr;    // hedra_ingame_image
  hm::Object* effects = nullptr;  // hedra_ingame_effects
};

inline constexpr const char* kHedraPopClip = "hedra_pop";

// Builds the gem mark and its burst on the points plate.
PointsBurstObjects build_points_burst(hm::World& world, hm::Object& points_plate);
// Hands them to the level's scene controller.
void wire_points_burst(game::GUIController& controller, const PointsBurstObjects& burst);

// Lays its widget out from the pose an animation gives its object: the position's x grows the
// widget (and its text) by that fraction, y lifts it by that many reference pixels.
class PoseToWidget : public hm::Component {
public:
  void on_create() override;
  void on_frame() override;

private:
  hm::Vec2 base_offset_{0, 0};
  hm::Vec2 base_size_{0, 0};
  float base_font_ = 0;
};

// The glow of a burst: from the moment it is switched on it flares out and settles into a soft
// pulse, with sparks flying out from the middle, until it is switched off. Scaled time, so a
// paused game holds it.
class BurstGlow : public hm::Component {
public:
  void on_create() override;
  void on_enable() override { elapsed_ = 0; }
  void on_frame() override;

private:
  float elapsed_ = 0;
  hm::Vec2 base_size_{0, 0};
};

}  // namespace content
