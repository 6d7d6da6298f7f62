/*
 * Builds the menu scene in one pass and connects its parts. Builders for the stage, the two
 * choosers and the interface record what they make in one MenuObjects value, which the two wiring
 * helpers then copy field by field into the scene controller and the touch handler. One swipe
 * detector is shared by both of those. Order matters throughout: the wiring has to follow the
 * builders that fill the record, and the later panel builders rely on the controller being wired
 * already.
 */
#include "content/menu/menu_scene.hpp"

#include "content/character/shirt_textures.hpp"
#include "content/menu/menu_ads.hpp"
#include "content/menu/menu_build.hpp"
#include "content/menu/menu_parts.hpp"
#include "content/music_player.hpp"
#include "content/procedural/assets.hpp"
#include "content/ui/no_video_popup.hpp"
#include "control/swipe_manager.hpp"
#include "flow/back_key.hpp"
#include "flow/gui_controller.hpp"
#include "flow/menu_touches_cs.hpp"
#include "flow/shirt_checker_cs.hpp"
#include "platform/audio/audio.hpp"
#include "platform/core/world.hpp"

namespace content {
namespace {

using menu::MenuObjects;

// Copies what m holds at the moment of the call, so an object recorded in m afterwards never
// reaches the controller.
void wire_controller(game::GUIController& gui, const MenuObjects& m, hm::World& world) {
  gui.Panel_Start = m.panel_start;
  gui.Panel_ChooseLevel = m.panel_choose_level;
  gui.Camera_ChooseLevel = m.camera_choose;
  gui.Camera_Menu = m.camera_menu;
  gui.Panel_Characters = m.panel_characters;
  gui.Button_Back_chooselevels = m.button_back_chooselevels;
  gui.Button_Back_characters = m.button_back_characters;
  gui.HedraObj = m.hedra_obj;
  gui.hedra_points = m.hedra_points;
  gui.Panel_Controls = m.panel_controls;
  gui.ControlsJoystick = m.controls_joystick;
  gui.ControlsSwipe = m.controls_swipe;
  gui.LoadingScreen = m.loading_screen;
  gui.Button_Mute = m.button_mute;
  gui.Button_UnMute = m.button_unmute;
  // Looks on the controller's own object, so build_menu has to add the AudioSource there before
  // calling this.
  gui._asorce = gui.object().get<hm::AudioSource>();
  gui.sound_gems = hm::clips(world).get(asset::kSfxGem);
}

void wire_touches(game::menuTouchesCS& touches, const MenuObjects& m, const MenuConfig& config,
                  game::SwipeManager& swipe) {
  touches._SwipeManager = &swipe;
  // One configured factor serves all three axes, so a pressed item scales evenly; defaultScale
  // below is the size at factor 1.
  touches.newScale = {config.press_scale, config.press_scale, config.press_scale};
  touches.defaultScale = {1, 1, 1};
  // The handler has eleven separate fields rather than an array, so this table of addresses lets a
  // loop fill them. Index i goes to field i + 1: level_scales[8] lands in L9scale. The order here
  // must match the order of level_scales.
  hm::Ref<hm::Object>* scales[11] = {&touches.L1scale, &touches.L2scale, &touches.L3scale, &touches.L4scale,
                                     &touches.L5scale, &touches.L6scale, &touches.L7scale, &touches.L8scale,
                                     &touches.L9scale, &touches.L10scale, &touches.L11scale};
  for (std::size_t i = 0; i < 11; ++i) *scales[i] = m.level_scales[i];
  const MenuPrices& p = config.prices;
  touches.scoreAfrican = p.scoreAfrican;
  touches.scoreVoxelkin = p.scoreVoxelkin;
  touches.scoreDoogie = p.scoreDoogie;
  touches.scoreGhost = p.scoreGhost;
  touches.scoreShield = p.scoreShield;
  touches.scoreSuperSpeed = p.scoreSuperSpeed;
  touches.scoreBannerAds = p.scoreBannerAds;
  touches.unlockAfrican = m.unlockAfrican;
  touches.unlockVoxelkin = m.unlockVoxelkin;
  touches.unlockDoogie = m.unlockDoogie;
  touches.unlockGhost = m.unlockGhost;
  touches.unlockShield = m.unlockShield;
  touches.unlockSuperSpeed = m.unlockSuperSpeed;
  touches.unlockBannerAds = m.unlockBannerAds;
  touches.playAfrican = m.playAfrican;
  touches.playVoxelkin = m.playVoxelkin;
  touches.playDoogie = m.playDoogie;
  touches.playGhost = m.playGhost;
  touches.OffShield = m.OffShield;
  touches.OnShield = m.OnShield;
  touches.OffSuperSpeed = m.OffSuperSpeed;
  touches.OnSuperSpeed = m.OnSuperSpeed;
  touches.PointsParticle = m.points_particle;
  touches.maze_tulow = m.maze_tulow;
  touches.maze_rekaL = m.maze_rekaL;
  touches.maze_rekaP = m.maze_rekaP;
  touches.maze_menu_tulow = m.maze_menu_tulow;
  touches.maze_menu_rekaL = m.maze_menu_rekaL;
  touches.maze_menu_rekaP = m.maze_menu_rekaP;
  const ShirtTextures& t = shirt_textures();
  touches.tulowTexture = t.tulowTexture;
  touches.rekaTexture = t.rekaTexture;
  touches.tulowTexture_brazil = t.tulowTexture_brazil;
  touches.rekaTexture_brazil = t.rekaTexture_brazil;
  touches.tulowTexture_turkey = t.tulowTexture_turkey;
  touches.rekaTexture_turkey = t.rekaTexture_turkey;
  // Mexico has separate L and P reka textures, where the sets above use a single one.
  touches.tulowTexture_mexico = t.tulowTexture_mexico;
  touches.rekaLTexture_mexico = t.rekaLTexture_mexico;
  touches.rekaPTexture_mexico = t.rekaPTexture_mexico;
  touches.tulowTexture_russia = t.tulowTexture_russia;
  touches.rekaTexture_russia = t.rekaTexture_russia;
  touches.tulowTexture_indonesia = t.tulowTexture_indo;
}


}  // namespace

void build_menu(hm::World& world, const MenuConfig& config) {
  // Lives only for this call; whatever is needed later must be copied out of it into a component.
  MenuObjects m;
  menu::build_stage(world, m);
  menu::build_level_chooser(world, config, m);
  menu::build_character_chooser(world, config, m);

  hm::Object& controller = world.create("GUIController");
  controller.add<hm::AudioSource>();
  auto& gui = controller.add<game::GUIController>();
  // Set before the other panels are built, while the controller's remaining fields are still
  // unwired.
  gui.nointernet_panel = &build_no_video_popup(world);
  menu::build_menu_gui(world, config, &gui, m);
  // Must come before build_settings_panels, which hangs the Settings and Shop buttons on
  // gui.Panel_Start and silently leaves them out when that is null.
  wire_controller(gui, m, world);
  menu::build_reward_panels(world, gui);
  menu::build_settings_panels(world, gui);
  menu::build_rate_panel(world, gui);
  menu::build_privacy(world, gui);
  menu::build_game_services(world, gui);

  // The swipe detector comes first on the handler's object, so its tap flag is current for the
  // frame in which the handler reads it.
  hm::Object& touch_object = world.create("LevelChooseTEST");
  auto& swipe = touch_object.add<game::SwipeManager>();
  auto& touches = touch_object.add<game::menuTouchesCS>();
  wire_touches(touches, m, config, swipe);
  // Pages are matched by object name. One with a name other than these three is ignored, a
  // repeated name keeps the last url, and a missing one leaves its field untouched.
  for (const CrossPromotion& page : config.cross_promotion) {
    if (page.object == "L9") touches.crossPromoUrlL9 = page.url;
    if (page.object == "L10") touches.crossPromoUrlL10 = page.url;
    if (page.object == "L11") touches.crossPromoUrlL11 = page.url;
  }
  // The same detector the touch handler got, so both read one swipe state.
  gui._SwipeManager = &swipe;
  world.create("ShirtChecker").add<game::shirtCheckerCS>()._menutouches = &touches;
  controller.add<game::BackKey>();

  auto& showcase = world.create("Showcase").add<menuShowcase>();
  // The bound comes from m.heroes, so showcase.heroes needs at least as many slots.
  for (std::size_t i = 0; i < m.heroes.size(); ++i) showcase.heroes[i] = m.heroes[i];
  showcase.character_ring = m.character_ring;
  showcase.character_spots = m.character_spots;
  showcase.shirt_ring = m.shirt_ring;
  showcase.shirt_spots = m.shirt_spots;

  build_music_player(world);  // the menu music
  menu::build_menu_ads(world);
}

// The config is only lent to build_menu for the length of the call, so a component that needs a
// value later should hold its own copy.
void build_menu_from_file(hm::World& world) { build_menu(world, load_menu_config()); }

}  // namespace content
