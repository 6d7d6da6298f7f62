#pragma once
// A marker arrow that bobs between world heights 1 and 2 (period 2 s of game time, y = 1 at t = 0 and
// y = 2 at t = 1) while a camera sees it, and stays still while none does. When the runner walks
// into its trigger volume it hides `arrow`, and on levels 5 to 8 `rays` as well. Only the runner (tag "Player") counts: a
// gem's trigger or a ghost passing says nothing about where the player is.
//
// The component sits on the object whose renderer the cameras see, so its sight events reach it.
#include "platform/core/component.hpp"
#include "platform/core/object.hpp"
#include "platform/core/ref.hpp"

namespace game {

class arrow_0 : public hm::Component {
public:
  hm::Ref<hm::Object> rays;
  hm::Ref<hm::Object> arrow;
  int whatLevelID = 0;
  bool startfinishCulling = false;  // a camera sees it

  // The height of the bob at game time t: 1 + p with p = 1 - |r - 1|, r = t mod 2 in [0, 2].
  static float BobHeight(float t);

  void on_first_frame() override;
  void on_frame() override;
  void on_trigger_enter(hm::Collider& other) override;
  void on_became_visible() override { startfinishCulling = true; }
  void on_became_invisible() override { startfinishCulling = false; }

  static constexpr int kFirstLevelWithRays = 5;
  static constexpr int kLastLevelWithRays = 8;
};

}  // namespace game
