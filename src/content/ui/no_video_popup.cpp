#include "content/ui/no_video_popup.hpp"

#include "content/ui_pieces.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"

namespace content {

hm::Object& build_no_video_popup(hm::World& world) {
  hm::Object& popup = world.create("nointernet_panel");
  // Over the scene's panels and hints, under the loading screen (50) and the ads.
  popup.add<hm::Canvas>().sort_order = 40;
  // Sized for the narrowest canvas (720 reference pixels wide).
  hm::Object& card = widget(world, popup, "NoVideoCard", {{0.5f, 0.5f}, {0, 0}, {600, 230}});
  plate(card, {0.1f, 0.12f, 0.2f, 0.95f}, 28);
  label(world, card, "NoVideoTitle", {{0.5f, 1.0f}, {0, -26}, {560, 64}}, 44, "<COLOR=YELLOW>Sorry!</COLOR>");
  label(world, card, "NoVideoText", {{0.5f, 0.0f}, {0, 34}, {560, 100}}, 30,
        "No video available right now.\nTry again later.")
      .color = {0.86f, 0.89f, 0.96f, 1};
  popup.set_active(false);
  return popup;
}

}  // namespace content
