#include "content/level/level_ads.hpp"

#include <vector>

#include "content/level/level_gui.hpp"
#include "content/level/rembads_panel.hpp"
#include "flow/gui_controller.hpp"
#include "platform/core/world.hpp"
#include "platform/services/ad_network.hpp"
#include "platform/ui/rect_layout.hpp"
#include "services/time_in_game.hpp"

namespace content {
namespace {

// A standard banner's height in reference pixels, when the network shows it in no widget of its
// own that says so.
constexpr float kStandardBannerHeight = 88;
// The help-path button's column at the right edge, which a notice moved down must leave free.
constexpr float kHelpPathColumn = 170;

// Keeps the top row clear of the banner: each frame the row sits lower by the banner's height
// while one is on screen, and where it was built otherwise.
class BannerRoom : public hm::Component {
public:
  struct Moved {
    hm::Ref<hm::RectLayout> layout;
    hm::Vec2 offset;  // as built
    hm::Vec2 size;
    float narrower = 0;  // taken off its right side while moved, to clear the help-path button
  };
  std::vector<Moved> moved;

  void add(hm::Object* o, float narrower = 0) {
    if (!o) return;
    if (hm::RectLayout* layout = o->get<hm::RectLayout>()) moved.push_back({layout, layout->offset, layout->size, narrower});
  }

  // The banner's height is looked up only when it comes on screen, not every frame.
  void on_frame() override {
    const bool shown = hm::ad_network(world()).banner_on_screen();
    if (shown == shown_) return;
    shown_ = shown;
    const float drop = shown ? banner_height() : 0;
    for (const Moved& m : moved) {
      hm::RectLayout* layout = m.layout.get();
      if (!layout) continue;
      const float narrower = drop > 0 ? m.narrower : 0;
      layout->offset = m.offset + hm::Vec2{-narrower / 2, -drop};
      layout->size = m.size - hm::Vec2{narrower, 0};
    }
  }

private:
  float banner_height() const {
    if (const hm::Object* strip = world().find("ad_banner")) {
      if (const hm::RectLayout* layout = strip->get<hm::RectLayout>(); layout && layout->size.y > 0) return layout->size.y;
    }
    return kStandardBannerHeight;
  }
  bool shown_ = false;
};

}  // namespace

void build_level_ads(hm::World& world, const LevelGui& gui, game::GUIController& controller) {
  controller.rembads_panel = &build_rembads_panel(world, *gui.canvas, *gui.hub);
  world.create("timeInGame").add<game::timeInGame>();

  auto& room = gui.canvas->add<BannerRoom>();
  for (const char* name : {"ButtonPause", "ButtonMap", "TimerText", "PointsPlate", "PointsText"}) {
    room.add(gui.on_screen->find_child(name));
  }
  room.add(gui.map_off_button);
  room.add(gui.canvas->find_child("SaveProblemPanel"), kHelpPathColumn);
}

}  // namespace content
