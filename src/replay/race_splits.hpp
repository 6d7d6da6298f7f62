#pragma once
// The splits of a race against the level's best run: each time the runner passes one of the
// level's checkpoints (race_checkpoints.hpp), the HUD shows for kSplitSeconds, under the clock,
// how far ahead or behind the best run's reading at the same checkpoint it is: "-1.24" in green
// when ahead, "+0.50" in red when behind, "0.00" in white when level to the hundredth. The
// display counts scaled game time, so the pause panel holds it. It lives in the running HUD
// (OnScreen_GUI), so the map view and the end panel hide it with the rest (the exit's split
// shows until the end panel opens).
//
//   OnScreen_GUI / RaceSplit (a plate) / RaceSplitText
//
// Nothing is shown, and nothing built, without a best run of the level.
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/widgets.hpp"
#include "replay/race_checkpoints.hpp"

namespace game {
class EndTimer2;
class timer;
}  // namespace game

namespace replay {

inline constexpr float kSplitSeconds = 3.0f;
inline constexpr hm::Color kAheadColour{0.35f, 1.0f, 0.45f, 1};
inline constexpr hm::Color kBehindColour{1.0f, 0.38f, 0.32f, 1};

// The split's text: the difference to the hundredth with its sign, "-1.24", "+0.50", "0.00".
std::string split_text(float seconds_behind);

struct Split {
  int checkpoint = 0;      // 0-based, in route order
  float difference = 0;    // this run's reading minus the best run's: below 0 ahead
  std::string text;
};

class RaceSplits : public hm::Component {
public:
  std::vector<float> best_times;  // the best run's checkpoint readings
  hm::Ref<RaceCheckpoints> checkpoints;
  hm::Ref<hm::Object> plate;      // shown while a split is
  hm::Ref<hm::Text> text;

  // Every split made so far, in order, and whether one is on the HUD now.
  const std::vector<Split>& splits() const { return splits_; }
  bool showing() const;

  void on_frame() override;

private:
  std::vector<Split> splits_;
  std::size_t seen_ = 0;
  float hide_at_ = 0;
};

struct RaceLinks {
  int level = 1;                      // level index, 1..8
  hm::Object* help_path = nullptr;    // the "HelpPath" root with its markers
  hm::Object* runner = nullptr;       // the Player
  game::timer* clock = nullptr;
  game::EndTimer2* exit = nullptr;
  hm::Object* hud = nullptr;          // OnScreen_GUI
};

// The racing pieces of a level: its checkpoints always; with a best run of the level (and no
// replay being watched) the splits, and the shadow runner when the setting is on.
void build_race(hm::World& world, const RaceLinks& links);

// The scene's splits, or nullptr.
const RaceSplits* race_splits(const hm::World& world);

}  // namespace replay
