// The menu's rate panel and the rate request, on a canvas over the menu's own and under the
// reward panels:
//
//   RateCanvas
//     Panel_Rate — "Enjoying Hedra Maze?": the high rating (rate_high, opens the game's store
//       page), the low rating (rate_low) and the close (rate_close)
//   RateRequester — opens the panel on the menu's first frame when a request is due
//
// The panel starts hidden; the scene controller opens and closes it (docs/menu-panels.md).
#include "content/menu/menu_build.hpp"
#include "content/menu/menu_modal.hpp"
#include "content/ui_pieces.hpp"
#include "flow/gui_controller.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "services/rate_requester.hpp"

namespace content::menu {
namespace {

using game::GUIController;

constexpr hm::Color kGreyButton{0.35f, 0.38f, 0.48f, 0.97f};
constexpr hm::Color kGreenButton{0.15f, 0.7f, 0.35f, 0.97f};
constexpr hm::Color kSoftText{0.8f, 0.84f, 0.94f, 1};
constexpr hm::Color kStar{1.0f, 0.8f, 0.2f, 1};

void rate_panel(hm::World& world, hm::Object& canvas, GUIController& gui) {
  hm::Object* card = nullptr;
  hm::Object& panel = modal(world, canvas, "Panel_Rate", "RateCard", {640, 440}, &card);
  // Clear of the close button in the card's corner.
  label(world, *card, "RateTitle", {{0.5f, 1}, {0, -30}, {500, 60}}, 38, "<COLOR=YELLOW>Enjoying Hedra Maze?</COLOR>");
  label(world, *card, "RateStars", {{0.5f, 1}, {0, -100}, {420, 80}}, 64,
        "\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85")
      .color = kStar;
  hm::Text& line = label(world, *card, "RateText", {{0.5f, 1}, {0, -190}, {560, 76}}, 25,
                         "Your rating in the store helps\nother players find the mazes.");
  line.color = kSoftText;

  hm::Button& high = text_button(world, *card, "rate_high", {{0.5f, 0}, {-125, 40}, {300, 90}}, "\xE2\x98\x85 YES, RATE IT",
                                 "Rate_openHighRate", call(gui, &GUIController::Rate_openHighRate),
                                 {nullptr, kGreenButton, 30});
  high.default_focus = true;
  text_button(world, *card, "rate_low", {{0.5f, 0}, {180, 40}, {230, 90}}, "Not really", "Rate_openLowRate",
              call(gui, &GUIController::Rate_openLowRate), {nullptr, kGreyButton, 28});
  text_button(world, *card, "rate_close", {{1, 1}, {-14, -14}, {58, 58}}, "X", "Exit_Rate",
              call(gui, &GUIController::Exit_Rate), {nullptr, kGreyButton, 30});
  panel.set_active(false);
  gui.Panel_Rate = &panel;
}

}  // namespace

void build_rate_panel(hm::World& world, GUIController& gui) {
  hm::Object& canvas = world.create("RateCanvas");
  canvas.add<hm::Canvas>().sort_order = 2;  // over the menu's own panels, under the reward panels
  rate_panel(world, canvas, gui);
  world.create("RateRequester").add<game::RateRequester>();
}

}  // namespace content::menu
