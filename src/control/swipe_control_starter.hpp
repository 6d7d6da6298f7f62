#pragma once
// Hides the scene's levels panel shortly after the scene starts (0.2 s of game time, so a paused
// start keeps it up until play resumes). A panel left unset is skipped.
#include "platform/core/component.hpp"
#include "platform/core/object.hpp"
#include "platform/core/sequence.hpp"

namespace game {

class swipeControl_starter : public hm::Component {
public:
  hm::Ref<hm::Object> LevelsPanel;

  void on_first_frame() override { start(HideLevelsPanel()); }

  static constexpr float kDelay = 0.2f;

private:
  hm::Sequence HideLevelsPanel();
};

}  // namespace game
