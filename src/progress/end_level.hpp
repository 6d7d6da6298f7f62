#pragma once
// The end panel of a level. In the first frame in which the exit marks the level finished it
// opens the panel and fills it once: the star rating of the run (star image and one effect per
// star), the run's clock text, the best time as it stood before the run, and the points
// collected against the points the level holds ("35/100").
#include <cstdint>
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/process_state.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/widgets.hpp"
#include "progress/end_timer2.hpp"

namespace game {

class EndLevel : public hm::Component {
public:
  static inline hm::Static<hm::Ref<EndLevel>> Instance{};

  hm::Ref<EndTimer2> EndTimer2Script;
  std::int32_t whatLevelID = 0;  // level index of the scene, taken on the first frame
  // Sprite names of the star image for 1, 2 and 3 stars.
  std::string star1Goldsprite;
  std::string star2Goldsprite;
  std::string star3Goldsprite;
  hm::Ref<hm::Image> starsImg;
  hm::Ref<hm::Object> starParticle1;
  hm::Ref<hm::Object> starParticle2;
  hm::Ref<hm::Object> starParticle3;
  hm::Ref<hm::Object> endlevelGUI;
  hm::Ref<hm::Text> YourTimeTextUI;
  hm::Ref<hm::Text> BestTimeTextUI;
  hm::Ref<hm::Text> GemsTextUI;
  std::int32_t PointsGem = 0;  // points the current level holds
  std::int32_t PointsGemL1 = 100;
  std::int32_t PointsGemL2 = 150;
  std::int32_t PointsGemL3 = 200;
  std::int32_t PointsGemL4 = 250;
  std::int32_t PointsGemL5 = 300;
  std::int32_t PointsGemL6 = 350;
  std::int32_t PointsGemL7 = 400;
  std::int32_t PointsGemL8 = 450;
  bool stopUpdate = false;  // the panel has been filled

  // PointsGem := the points of this level; other scenes keep the value the content gave.
  void GemsPerLevel();
  void EndLevelSet();
  void SetStarLevelEnd();
  void SetTimeAndGems();

  void on_create() override { Instance = hm::Ref<EndLevel>(this); }
  void on_first_frame() override;
  void on_frame() override;
};

}  // namespace game
