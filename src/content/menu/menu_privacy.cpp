// The menu's consent and privacy pieces:
//
//   CMP — the consent flow, once per run
//   SplashScreen (splash_screen) and SplashCanvas/fakeSplash — the start-up splash over the whole
//     menu, hidden until consent is recorded: the game's title on its night-blue ground
//   PrivacyCanvas/ppPanel — the privacy panel, opened from the settings panel's PRIVACY button:
//     the game maker's, the ad network's and the analytics provider's privacy policies
//     (pp_policy_button, pp_policy_ads_button, pp_policy_analytics_button), the consent
//     service's privacy options (privacy_options_button, with CMP_Button) and Close
//     (pp_close_button)
//
// The two privacy checkboxes sit on the settings panel, built with it.
#include <functional>

#include "content/menu/menu_build.hpp"
#include "content/menu/menu_modal.hpp"
#include "content/procedural/assets.hpp"
#include "content/ui_pieces.hpp"
#include "flow/gui_controller.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "services/cmp.hpp"
#include "services/cmp_button.hpp"
#include "services/splash_screen.hpp"

namespace content::menu {
namespace {

using game::GUIController;

constexpr hm::Color kSoftText{0.8f, 0.84f, 0.94f, 1};
constexpr hm::Color kLinkButton{0.16f, 0.5f, 0.9f, 0.95f};
constexpr hm::Color kOptionsButton{0.15f, 0.7f, 0.35f, 0.97f};
constexpr hm::Color kGreyButton{0.35f, 0.38f, 0.48f, 0.97f};
constexpr hm::Color kSplashGround{0.03f, 0.05f, 0.14f, 1};

void build_splash(hm::World& world) {
  hm::Object& canvas = world.create("SplashCanvas");
  canvas.add<hm::Canvas>().sort_order = 60;  // over the menu's panels and the loading screen
  hm::Object& splash = filling(world, canvas, "fakeSplash");
  splash.add<hm::Image>().color = kSplashGround;
  // A soft halo behind the title, and a row of gems under it.
  hm::Object& halo = widget(world, splash, "SplashHalo", {{0.5f, 0.5f}, {0, 30}, {1000, 620}});
  auto& glow = halo.add<hm::Image>();
  glow.color = {0.2f, 0.36f, 0.9f, 0.3f};
  glow.corner_radius = 310;
  glow.feather = 220;
  hm::Text& title = label(world, splash, "SplashTitle", {{0.5f, 0.5f}, {0, 80}, {720, 120}}, 84, "HEDRA MAZE");
  title.color = kGold;
  title.bold = true;
  hm::Text& line = label(world, splash, "SplashLine", {{0.5f, 0.5f}, {0, -6}, {720, 44}}, 27,
                         "Run the maze. Grab the gems. Beat the clock.");
  line.color = kSoftText;
  const hm::Color gems[] = {{0.35f, 0.9f, 1.0f, 1}, {0.3f, 0.55f, 1.0f, 1}, {1.0f, 0.85f, 0.3f, 1},
                            {0.3f, 0.55f, 1.0f, 1}, {0.35f, 0.9f, 1.0f, 1}};
  for (int i = 0; i < 5; ++i) {
    hm::Object& gem = widget(world, splash, "SplashGem", {{0.5f, 0.5f}, {static_cast<float>(i - 2) * 60, -90}, {30, 30}});
    plate(gem, gems[i], 15);
  }
  hm::Text& foot = label(world, splash, "SplashFoot", {{0.5f, 0}, {0, 40}, {900, 36}}, 24, "Eight mazes. Six runners. One clock.");
  foot.color = kSoftText;
  splash.set_active(false);

  hm::Object& holder = world.create("SplashScreen");
  holder.add<game::splash_screen>().fakeSplash = &splash;
}

hm::Object& panel_button(hm::World& world, hm::Object& card, const char* name, float y, const char* caption,
                         const char* operation, std::function<void()> action, hm::Color colour) {
  hm::Button& b = text_button(world, card, name, {{0.5f, 1}, {0, y}, {520, 64}}, caption, operation, std::move(action),
                              {.color = colour, .font_size = 28});
  return b.object();
}

void build_privacy_panel(hm::World& world, GUIController& gui) {
  hm::Object& canvas = world.create("PrivacyCanvas");
  canvas.add<hm::Canvas>().sort_order = 6;  // over the settings panel it opens from
  hm::Object* card_object = nullptr;
  hm::Object& panel = modal(world, canvas, "ppPanel", "ppCard", {600, 560}, &card_object);
  hm::Object& card = *card_object;
  label(world, card, "ppTitle", {{0.5f, 1}, {0, -24}, {540, 56}}, 44, "Privacy").bold = true;
  hm::Text& text = label(world, card, "ppText", {{0.5f, 1}, {0, -84}, {540, 60}}, 21,
                         "What we and our partners do with your data, and your choices.");
  text.color = kSoftText;
  hm::Button& policy = text_button(world, card, "pp_policy_button", {{0.5f, 1}, {0, -156}, {520, 64}},
                                   "Our privacy policy", "PP_GDPR", call(gui, &GUIController::PP_GDPR),
                                   {.color = kLinkButton, .font_size = 28});
  policy.default_focus = true;
  panel_button(world, card, "pp_policy_ads_button", -232, "Ad network's privacy policy", "PP_GDPR_ADS",
               call(gui, &GUIController::PP_GDPR_ADS), kLinkButton);
  panel_button(world, card, "pp_policy_analytics_button", -308, "Analytics privacy policy", "PP_GDPR_ADS_ANALYTICS",
               call(gui, &GUIController::PP_GDPR_ADS_ANALYTICS), kLinkButton);
  hm::Button& options = text_button(world, card, "privacy_options_button", {{0.5f, 1}, {0, -384}, {520, 64}},
                                    "Privacy options", "ShowPrivacyOptionsForm", nullptr,
                                    {.color = kOptionsButton, .font_size = 28});
  auto& cmp_button = options.object().add<game::CMP_Button>();
  cmp_button._privacyButton = &options.object();
  options.on_click = call(cmp_button, &game::CMP_Button::ShowPrivacyOptionsForm);
  text_button(world, card, "pp_close_button", {{0.5f, 0}, {0, 28}, {240, 64}}, "Close", "Exit_PP_Panel",
              call(gui, &GUIController::Exit_PP_Panel), {.color = kGreyButton, .font_size = 28});
  panel.set_active(false);
  gui.ppPanel = &panel;
}

}  // namespace

void build_privacy(hm::World& world, GUIController& gui) {
  world.create("CMP").add<game::CMP>();
  build_splash(world);
  build_privacy_panel(world, gui);
}

}  // namespace content::menu
