#pragma once
// The loading screen the menu and the levels show while a scene loads: a full-screen card over
// every other interface of the scene, its bar filled with the pending load's real progress, a
// percentage, and the name of what is being loaded.
#include <array>
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/fwd.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/widgets.hpp"

namespace content {

class LoadingCard : public hm::Component {
public:
  hm::Ref<hm::RectLayout> bar_fill;
  float bar_width = 600;  // reference pixels of a full bar
  hm::Ref<hm::Text> level_name;
  hm::Ref<hm::Text> percent;
  std::array<std::string, 8> names;  // of levels 1 … 8; an empty one leaves the number alone

  void on_frame() override;
  // "Level 3 · Rainy Ruins" for build index 3 ("Level 3" without its name), "Main menu" for 0.
  std::string title_of(int build_index) const;
};

// The inactive "LoadingScreen" the scene controller switches on when a load starts.
hm::Object& build_loading_screen(hm::World& world, const std::array<std::string, 8>& level_names = {});

}  // namespace content
