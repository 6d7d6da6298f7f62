#pragma once
// Reports the start of a level: placed in every level scene, it logs "game_level0" …
// "game_level7" on its first frame, by the digit of the active scene's name. Any other scene
// name logs nothing.
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/component.hpp"

namespace game {

class GA : public hm::Component {
public:
  std::string currentLevelGA;  // the active scene's name, taken on the first frame

  void on_first_frame() override;

  // The event a scene of that name reports at its start, if any.
  static std::optional<std::string> level_event(std::string_view scene_name);
};

}  // namespace game
