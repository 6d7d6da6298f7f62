#pragma once
// The ordinary gem. The player's touch takes it: its burst shows, the points display's gem mark
// flares (the scene controller's Show_Hedra_Fireworks) and it flies off; its points
// are counted when the flying gem has left the player (the trigger's leave, not the first
// contact), and the gem goes 1.8 s after that.
#include <cstdint>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/process_state.hpp"
#include "platform/core/ref.hpp"

namespace game {

class GemCounter : public hm::Component {
public:
  // The value of one gem, shared by every gem of the run; every gem sets it to 5 on its first
  // frame and the level score adds it per gem.
  static inline hm::Static<std::int32_t> add10p{5};

  bool shouldFlyUp = false;
  hm::Vec3 targetPosition{0, 0, 0};
  bool GemRedStop = false;    // taken; the points are still to be counted
  bool rotateCulling = false; // a camera sees it
  hm::Vec3 currentPosition{0, 0, 0};

  static constexpr float kSpinRate = 20.0f;        // degrees per second
  static constexpr float kDestroyDelay = 1.8f;     // after the points are counted

  void on_first_frame() override;
  void on_frame() override;
  void on_trigger_enter(hm::Collider& other) override;
  void on_trigger_leave(hm::Collider& other) override;
  void on_became_visible() override { rotateCulling = true; }
  void on_became_invisible() override { rotateCulling = false; }

private:
  hm::Ref<hm::Object> fireworks_effects;
};

}  // namespace game
