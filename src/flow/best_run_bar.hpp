#pragma once
// The level chooser's best runs: a bar at the bottom of the chooser that offers to watch the
// kept best run of one level ("watch best run", object `watch_best_run`).
//
// Which level: the last level object ("L1" … "L8") with a run that the keyboard or gamepad
// focus rested on while its outline showed (podiums without a run leave it, since the way from
// a podium down to the button passes others); a finger or the mouse steps through the levels
// that have a best run with the bar's ‹ and › buttons (a tap on a level object starts that
// level, so it cannot also pick one to watch). The bar opens on the level watched last, else on
// the one it showed when the chooser was left for another panel, else on the first level with
// a run.
//
// Which levels have a best run is read from the replays folder each time the chooser opens: a
// damaged file, or one holding another level's run, is logged with its path and counts as none. The button shows only for a level
// with a run; pressing it reads the run again and starts watching it, and a start that fails
// shows why on a notice card and the menu stays as it is. A started run brings the next menu
// back to the chooser on the same level.
#include <array>
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/process_state.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/widgets.hpp"

namespace hm {
class Preferences;
}

namespace game {

// The notice card a failed start shows for a while: a title and why, over the menu. It holds
// no button and lets touches through, as the no-video popup does. The component sits on an
// object that stays active; the card below it is what shows.
class BestRunNotice : public hm::Component {
public:
  hm::Ref<hm::Object> card;
  hm::Ref<hm::Text> text;
  static constexpr float kSeconds = 2.5f;  // scaled time the card stays
  static constexpr std::size_t kLineLength = 34;  // characters a line of the card holds

  void show(const std::string& why);

private:
  hm::Sequence hide_later();
  int shown_ = 0;  // counts the showings, so an earlier one's end does not hide a later one
};

class BestRunBar : public hm::Component {
public:
  static constexpr int kLevels = 8;
  // The level whose best run the menu started last, until the next menu opens the chooser on it;
  // 0: none.
  static inline hm::Static<int> returnToLevel{0};

  std::array<std::string, kLevels> levelNames;  // "Hedge Garden", … as the chooser names them
  hm::Ref<hm::Text> BestRun_text;               // the level and its best time
  hm::Ref<hm::Object> watch_best_run;           // the button, shown for a level with a run
  hm::Ref<hm::Object> BestRun_previous;         // ‹ and ›: shown while more than one level has a run
  hm::Ref<hm::Object> BestRun_next;
  hm::Ref<hm::Object> BestRun_card;             // the bar's backing; hidden while no level has a run
  hm::Ref<BestRunNotice> notice;

  int selected = 0;  // the level (1 … 8) the bar offers; 0: none
  std::array<bool, kLevels> kept{};  // the levels whose best run read when the chooser opened

  void on_enable() override;  // the chooser opens: which levels have a run, and where to start
  void on_frame() override;   // follows the keyboard focus onto level objects

  void Check_Best_Runs();
  void Previous_Best_Run();
  void Next_Best_Run();
  void Watch_Best_Run();
  void Select_Level(int level);

private:
  void refresh();
  void step(int direction);
};

// The level 1 … 8 of a level object name "L1" … "L8", else 0.
int level_of_object(const std::string& name);

// The chooser's line for a level's best time (level 1 … 8): "Best time 0:01:39" from the stored
// record, or "No best time yet" without one.
std::string best_time_line(const hm::Preferences& store, int level);
// The clock text of that record alone ("0:01:39"), empty without one.
std::string best_time_of(const hm::Preferences& store, int level);

}  // namespace game
