#pragma once
// The level exit. On its first frame it reads the level's stored best time for the end panel;
// when the player (the collider tagged "Player") enters its trigger it finishes the level: stops
// the clock, adds the level score to the hedra points (saturating, see hedra_points.hpp),
// updates the best-time record and sets the rate-request flag.
//
// Other colliders (a ghost, any other mover) are ignored, and the exit acts on the player's
// first entry only, so the level score is never paid out twice.
#include <cstdint>
#include <string>

#include "platform/core/component.hpp"
#include "progress/timer.hpp"

namespace game {

class EndTimer2 : public hm::Component {
public:
  hm::Ref<timer> script2;
  std::string LevelName;
  float score = 0;
  std::int32_t scoreGP = 0;
  std::string scoreHMS;
  std::string FirstScoreString;
  bool EndOfLevel = false;
  float newScore = 0;
  std::int32_t newScoreGP = 0;
  std::string newScoreHMS;
  float oldScore = 0;
  std::string oldScoreString;
  std::int32_t i = 0;

  void UpdateHScore();
  void AddScore(float runSeconds, const std::string& runText, std::int32_t runMillis);
  void CheckRatePanelRequest();

  void on_first_frame() override { UpdateHScore(); }
  void on_trigger_enter(hm::Collider& other) override;

private:
  bool exitTaken_ = false;
};

}  // namespace game
