/*
 * Builds the panel offered after a ghost's catch and returns pointers to the parts that get
 * switched later. Most presses go through the ScriptHub; the grey pay button calls the
 * ghostController directly. The panel, the grey button and the video button start hidden.
 */
#include "content/level/ghost_panel.hpp"

#include "content/ui_pieces.hpp"
#include "flow/script_hub.hpp"
#include "pickups/ghost_controller.hpp"
#include "platform/core/world.hpp"

namespace content {
namespace {

constexpr hm::Vec2 kCard{620, 440};
constexpr hm::Vec2 kPayButton{420, 96};
constexpr hm::Vec2 kRowButton{210, 84};
constexpr float kRowY = 40;  // the lower row, from the card's bottom edge
constexpr const char* kPayCaption = "SAVE ME  <COLOR=YELLOW>20 \xE2\x97\x86</COLOR>";

// Looks the controller up at the time of the press, as it may be created after the panel; with
// none there the press is ignored.
void nothing_on_grey() {
  if (game::ghostController* c = game::ghostController::Instance->get()) c->SaveMe_NoPoints();
}

}  // namespace

GhostPanel build_ghost_panel(hm::World& world, hm::Object& canvas, game::ScriptHub& hub) {
  GhostPanel gui;
  hm::Object& panel = filling(world, canvas, "PanelGhost");
  auto& dim = panel.add<hm::Image>();
  dim.color = {0.02f, 0.0f, 0.08f, 0.5f};
  hm::Object& card = widget(world, panel, "GhostCard", {{0.5f, 0.5f}, {0, 0}, kCard});
  plate(card, {0.1f, 0.08f, 0.22f, 0.94f}, 28);
  label(world, card, "GhostTitle", {{0.5f, 1.0f}, {0, -30}, {590, 70}}, 44, "<COLOR=YELLOW>A GHOST GOT YOU!</COLOR>");

  // Both pay buttons share this place, so only one of them may be active at a time.
  const Place pay_place{{0.5f, 0.5f}, {0, 20}, kPayButton};
  gui.pay = &text_button(world, card, "button_20p_normal", pay_place, kPayCaption, "Hub_Ghost_SaveMe20p",
                         call(hub, &game::ScriptHub::Hub_Ghost_SaveMe20p), {nullptr, {0.15f, 0.7f, 0.35f, 0.97f}, 40})
                 .object();
  hm::Button& gray = text_button(world, card, "button_20p_gray", pay_place, "SAVE ME  20 \xE2\x97\x86", "SaveMe_NoPoints",
                                 nothing_on_grey, {nullptr, {0.38f, 0.38f, 0.42f, 0.9f}, 40, {0.72f, 0.72f, 0.75f, 1}});
  // A child of the grey button, so it shows and hides with it.
  label(world, gray.object(), "NeedPoints", {{0.5f, 0}, {0, -40}, {400, 36}}, 24, "You need 20 points").color = {0.8f, 0.8f, 0.85f, 1};
  gui.pay_gray = &gray.object();
  gui.pay_gray->set_active(false);

  // The x offsets of this button and the restart button come from ghostController's constants, so
  // the layout and the code that switches the buttons share the same numbers.
  gui.video = &text_button(world, card, "continueRVads_button", {{0.5f, 0}, {-game::ghostController::kRestartBesideVideo, kRowY}, kRowButton},
                           "\xE2\x96\xB6 VIDEO", "Hub_Ghost_ShowVideoAd", call(hub, &game::ScriptHub::Hub_Ghost_ShowVideoAd),
                           {nullptr, {0.9f, 0.55f, 0.1f, 0.97f}, 34})
                   .object();
  gui.video->set_active(false);
  // Starts at the place for standing alone, matching the video button's hidden start.
  gui.restart = &text_button(world, card, "restart_button", {{0.5f, 0}, {game::ghostController::kRestartAlone, kRowY}, kRowButton},
                             "RESTART", "Hub_Ghost_restartLevel", call(hub, &game::ScriptHub::Hub_Ghost_restartLevel),
                             {nullptr, {0.75f, 0.18f, 0.2f, 0.97f}, 34})
                     .object();
  panel.set_active(false);
  gui.panel = &panel;
  return gui;
}

}  // namespace content
