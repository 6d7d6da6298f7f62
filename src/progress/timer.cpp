#include "progress/timer.hpp"

#include <cmath>
#include <cstdio>

#include "pickups/pickup_motion.hpp"
#include "platform/core/time.hpp"
#include "progress/score_counter.hpp"

namespace game {

std::string clock_text(std::int32_t h, std::int32_t m, std::int32_t s) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d:%02d:%02d", h, m, s);
  return buffer;
}

void timer::on_create() { Instance = hm::Ref<timer>(this); }

// The order matters: the label shows last frame's text and the text uses last frame's parts,
// so the label trails the elapsed time by two frames.
void timer::on_frame() {
  if (hm::Text* label = TimerTextUI.get()) label->text = textTime;
  const float now = time().time;
  if (!timerStart) startTime = now;
  guiTime = now - startTime;
  guiTimeGP = static_cast<std::int32_t>(std::floor(static_cast<double>(guiTime) * 1000.0));
  textTime = clock_text(hours, minutes, seconds);
  const auto whole = static_cast<std::int32_t>(guiTime);
  hours = whole / 3600;
  minutes = (whole / 60) % 60;
  seconds = whole % 60;
}

void timer::on_trigger_enter(hm::Collider& other) {
  if (pickup::is_player(other)) timerStart = true;
}

void timer::UpdateScoreTxT() {
  if (hm::Text* label = PointsTextUI.get()) label->text = std::to_string(scoreCounter::score.get());
  start(BlinkHedraPoints());
}

hm::Sequence timer::BlinkHedraPoints() {
  if (hm::Text* label = PointsTextUI.get()) label->color = kGold;
  co_await hm::wait(0.35f);
  if (hm::Text* label = PointsTextUI.get()) label->color = hm::Color::white();
}

}  // namespace game
