#pragma once
// The ghost panel of a level scene and the two signals that carry the player's choice back to
// the ghosts. One per level scene; `Instance` is the current scene's.
//
// The panel opens after a fight without the shield: pay 20 points (usable from 20 points, greyed
// out below), watch a rewarded video (only while one is available; the restart button moves to
// the middle otherwise) or restart the level. Paying or a granted video sets `SavedFromGhost`,
// restarting sets `PlayerKilled` and reloads the level behind its loading screen; after a
// restart no panel opens again in this scene.
//
// The signals go to the ghosts whose encounters opened the panel (`caught_by`), never to one that
// is still hunting: with two ghosts out, the choice releases the one that caught the runner.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/process_state.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/sequence.hpp"

namespace game {

class ghost;

class ghostController : public hm::Component {
public:
  static inline hm::Static<hm::Ref<ghostController>> Instance{};

  hm::Ref<hm::Object> PanelGhost;
  hm::Ref<hm::Object> button_20p_normal;
  hm::Ref<hm::Object> button_20p_gray;
  hm::Ref<hm::Object> continueRVads_button;
  hm::Ref<hm::Object> restart_button;
  hm::Ref<hm::Object> loading_Screen;
  bool SavedFromGhost = false;
  bool PlayerKilled = false;
  bool endoflevel_ghost = false;
  std::int32_t currentLevelID = 0;
  hm::LoadHandle async;

  // Local x of the restart button beside the video button, and alone.
  static constexpr float kRestartBesideVideo = 115;
  static constexpr float kRestartAlone = 0;

  void Panel_Ghost_20p();
  void Panel_Ghost_NoPoints();
  void Open_Panel_Ghost();
  void Exit_Ghost_Panel();
  void SaveMe20();
  void SaveMe_NoPoints() {}
  void ShowVideoAd();
  void Ad_Finished();
  void RestartLevel();
  void HandleShowResult(const std::string&) {}
  hm::Sequence SameLevelLoad();

  // The ghost whose encounter is about to open the panel; it takes the panel's signal.
  void caught_by(ghost& g);
  // Whether `g` caught the runner and waits on the panel's choice.
  bool waits_on_panel(const ghost& g) const;
  // `g` has acted on the choice; once no caught ghost is left the saved signal is spent.
  void released(const ghost& g);
  bool panel_open() const;

  void on_create() override;
  void on_first_frame() override;

private:
  std::vector<hm::Ref<ghost>> caught_;
};

}  // namespace game
