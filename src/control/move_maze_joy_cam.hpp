#pragma once
// Joystick mode starts two levels further into the maze than swipe mode: on its first frame this
// moves `playerObj` 19 units along world z on level 1 and 5 units on level 3 (level indices),
// and only while "Controls_Joystick" is stored.
#include <cstdint>

#include "platform/core/component.hpp"

namespace hm {
class Object;
}

namespace game {

class moveMaze_joyCam : public hm::Component {
public:
  std::int32_t currentLevelID = 0;
  hm::Ref<hm::Object> playerObj;

  void on_first_frame() override;
};

}  // namespace game
