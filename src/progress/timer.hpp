#pragma once
// The level clock. It stands at zero until the player (the collider tagged "Player") crosses the
// start line (this component's trigger; ghosts and other movers do not start it), then counts scaled game time, so the pause panel freezes it. Each frame it shows the
// clock text made in the previous frame; the exit disables it, which freezes every field.
#include <cstdint>
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/process_state.hpp"
#include "platform/ui/widgets.hpp"

namespace game {

class timer : public hm::Component {
public:
  static inline hm::Static<hm::Ref<timer>> Instance{};

  std::string textTime;
  bool timerStart = false;
  float guiTime = 0;
  std::int32_t guiTimeGP = 0;
  std::int32_t hours = 0;
  std::int32_t minutes = 0;
  std::int32_t seconds = 0;
  hm::Ref<hm::Text> TimerTextUI;
  hm::Ref<hm::Text> PointsTextUI;

  // Shows the level score and blinks it gold for 0.35 s.
  void UpdateScoreTxT();
  hm::Sequence BlinkHedraPoints();

  void on_create() override;
  void on_frame() override;
  void on_trigger_enter(hm::Collider& other) override;

  static constexpr hm::Color kGold{0.917f, 0.862f, 0.254f, 1.0f};

private:
  float startTime = 0;
};

// "{0:0}:{1:00}:{2:00}": hours as they are, minutes and seconds with two digits.
std::string clock_text(std::int32_t hours, std::int32_t minutes, std::int32_t seconds);

}  // namespace game
