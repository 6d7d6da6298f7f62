#pragma once
// A level chooser of the menu ("L1" … "L8"): on the menu's first frame it shows the stars of
// its level's stored best time as the main texture of `Star`'s material. A chooser of any other
// name changes nothing; a best time stored later shows on the next menu visit.
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

namespace game {

class setStarLevel : public hm::Component {
public:
  hm::Ref<hm::Object> Star;
  // Texture names for 0, 1, 2 and 3 stars.
  std::string StarGold0;
  std::string StarGold1;
  std::string StarGold2;
  std::string StarGold3;

  void SetStarLevel();
  void on_first_frame() override { SetStarLevel(); }
};

}  // namespace game
