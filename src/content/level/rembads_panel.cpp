/*
 * Builds a hidden popup: a half-transparent layer over the canvas, a card centred on it, and two
 * texts and three buttons on the card. The two wide buttons call the hub handed in, while the
 * round one looks up the current scene controller at the moment it is pressed. The panel is
 * returned inactive, so it shows only once something switches it on.
 */
#include "content/level/rembads_panel.hpp"

#include "content/procedural/assets.hpp"
#include "content/ui_pieces.hpp"
#include "flow/gui_controller.hpp"
#include "flow/script_hub.hpp"
#include "platform/core/world.hpp"

namespace content {
namespace {

// The height has to hold both stacks: the texts reach 108 + 84 = 192 down from the top and the
// buttons 134 + 96 = 230 up from the bottom, so 460 leaves 38 between them.
constexpr hm::Vec2 kCard{660, 460};
constexpr hm::Vec2 kVideoButton{420, 96};
constexpr hm::Vec2 kNoThanksButton{260, 72};
constexpr float kClose = 64;  // the round close button's side

// Closing it is the scene controller's, through the current one (the button may outlive it
// while the scene is being replaced).
void close_popup() {
  if (game::GUIController* gui = game::GUIController::Instance->get()) gui->Exit_RemoveBannerAds_Panel();
}

}  // namespace

hm::Object& build_rembads_panel(hm::World& world, hm::Object& canvas, game::ScriptHub& hub) {
  hm::Object& panel = filling(world, canvas, "rembads_panel");
  auto& dim = panel.add<hm::Image>();
  dim.color = {0.02f, 0.0f, 0.08f, 0.5f};
  hm::Object& card = widget(world, panel, "RembadsCard", {{0.5f, 0.5f}, {0, 0}, kCard});
  plate(card, {0.1f, 0.08f, 0.22f, 0.94f}, 28);
  label(world, card, "RembadsTitle", {{0.5f, 1.0f}, {0, -36}, {520, 56}}, 38,
        "<COLOR=YELLOW>REMOVE BANNER ADS</COLOR>");
  label(world, card, "RembadsLine", {{0.5f, 1.0f}, {0, -108}, {600, 84}}, 28,
        "One video takes the banners away\nuntil you close the game.")
      .color = {0.86f, 0.88f, 0.96f, 1};

  text_button(world, card, "rembads_video_button", {{0.5f, 0}, {0, 134}, kVideoButton}, "\xE2\x96\xB6 WATCH VIDEO",
              "Hub_Rewarded_Show_Rembads_Video", call(hub, &game::ScriptHub::Hub_Rewarded_Show_Rembads_Video),
              {nullptr, {0.9f, 0.55f, 0.1f, 0.97f}, 38});
  text_button(world, card, "rembads_nothanks_button", {{0.5f, 0}, {0, 36}, kNoThanksButton}, "No thanks",
              "Hub_Panel_Dismiss_Banner_Ads", call(hub, &game::ScriptHub::Hub_Panel_Dismiss_Banner_Ads),
              {nullptr, {0.38f, 0.38f, 0.46f, 0.95f}, 30, {0.9f, 0.9f, 0.94f, 1}});
  ButtonLook round;
  round.sprite = asset::kUiDisc;
  round.color = {0.92f, 0.93f, 0.96f, 0.95f};
  round.font_size = 30;
  round.caption_color = {0.1f, 0.08f, 0.22f, 1};
  // Anchored to the card's upper right corner, so the negative offset moves it 16 inwards from
  // both edges.
  text_button(world, card, "rembads_close_button", {{1, 1}, {-16, -16}, {kClose, kClose}}, "\xE2\x9C\x95",
              "Exit_RemoveBannerAds_Panel", close_popup, round);
  panel.set_active(false);
  return panel;
}

}  // namespace content
