#pragma once
// What the menu's builders hand to each other: the objects the controllers are wired to.
#include <array>
#include <functional>
#include <initializer_list>

#include "content/menu/menu_config.hpp"
#include "platform/core/fwd.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"
#include "platform/render/material.hpp"
#include "platform/ui/widgets.hpp"

namespace game {
class GUIController;
}

namespace content::menu {

struct MenuObjects {
  // Stage
  hm::Object* camera_menu = nullptr;
  hm::Object* camera_choose = nullptr;
  hm::Object* chooser_stage = nullptr;  // parent of the two 3D panels, turned to face its camera
  // Level chooser
  hm::Object* panel_choose_level = nullptr;
  hm::Object* choose_level_canvas = nullptr;
  std::array<hm::Object*, 11> levels{};
  std::array<hm::Object*, 11> level_scales{};
  // Character chooser
  hm::Object* panel_characters = nullptr;
  hm::Object* characters_canvas = nullptr;
  hm::Object* unlockAfrican = nullptr, *unlockVoxelkin = nullptr, *unlockDoogie = nullptr, *unlockGhost = nullptr;
  hm::Object* unlockShield = nullptr, *unlockSuperSpeed = nullptr, *unlockBannerAds = nullptr;
  hm::Object* playAfrican = nullptr, *playVoxelkin = nullptr, *playDoogie = nullptr, *playGhost = nullptr;
  hm::Object* OffShield = nullptr, *OnShield = nullptr, *OffSuperSpeed = nullptr, *OnSuperSpeed = nullptr;
  hm::Object* maze_tulow = nullptr, *maze_rekaL = nullptr, *maze_rekaP = nullptr;
  hm::Object* maze_menu_tulow = nullptr, *maze_menu_rekaL = nullptr, *maze_menu_rekaP = nullptr;
  std::array<hm::Object*, 6> heroes{};
  std::array<hm::Vec3, 6> character_spots{};
  std::array<hm::Vec3, 6> shirt_spots{};
  hm::Object* character_ring = nullptr;
  hm::Object* shirt_ring = nullptr;
  // Interface
  hm::Object* panel_start = nullptr;
  hm::Object* button_back_chooselevels = nullptr;
  hm::Object* button_back_characters = nullptr;
  hm::Object* hedra_obj = nullptr;
  hm::Text* hedra_points = nullptr;
  hm::Object* points_particle = nullptr;
  hm::Object* panel_controls = nullptr;
  hm::Image* controls_joystick = nullptr;
  hm::Image* controls_swipe = nullptr;
  hm::Object* loading_screen = nullptr;
  hm::Object* button_mute = nullptr;
  hm::Object* button_unmute = nullptr;
};

// menu_stage.cpp: light, ground, props, cameras, the start view's showcase.
void build_stage(hm::World& world, MenuObjects& out);
// menu_levels.cpp: the level chooser.
void build_level_chooser(hm::World& world, const MenuConfig& config, MenuObjects& out);
// menu_characters.cpp: the character chooser, shown as the store says.
void build_character_chooser(hm::World& world, const MenuConfig& config, MenuObjects& out);
// menu_gui.cpp: the start panel, back buttons, points display, control choice, loading card.
void build_menu_gui(hm::World& world, const MenuConfig& config, hm::Ref<game::GUIController> gui, MenuObjects& out);
// menu_reward_panels.cpp: congratulations, need more points and the one-time offer, wired to
// the scene controller.
void build_reward_panels(hm::World& world, game::GUIController& gui);
// menu_settings_panels.cpp: the settings panel with its privacy checkboxes, the credits and the
// shop, and their buttons on the start panel, wired to the scene controller.
void build_settings_panels(hm::World& world, game::GUIController& gui);
// menu_rate_panel.cpp: the rate panel and the rate request, wired to the scene controller.
void build_rate_panel(hm::World& world, game::GUIController& gui);
// menu_privacy.cpp: the consent flow, the splash, the privacy panel and the privacy-options
// button, wired to the scene controller.
void build_privacy(hm::World& world, game::GUIController& gui);
// menu_game_services.cpp: the game-services component and its two buttons on the start panel.
void build_game_services(hm::World& world, game::GUIController& gui);

// Shared pieces (menu_pieces.cpp).
// A button action that calls the operations in turn on the controller, if it is still there.
std::function<void()> calls(hm::Ref<game::GUIController> gui,
                            std::initializer_list<void (game::GUIController::*)()> operations);
hm::Object& mesh_object(hm::World& world, hm::Object* parent, const char* name, const char* mesh,
                        const hm::Material& material, hm::Vec3 position, hm::Vec3 scale);
hm::Material paint(hm::Color color, float specular = 0, float emission = 0);
hm::Material textured(const char* texture, hm::Color color = hm::Color::white());
// A tappable 3D object: a box collider with the object's own name and a keyboard target.
hm::Object& tap_target(hm::World& world, hm::Object* parent, const char* name, hm::Vec3 position, hm::Vec3 box_size,
                       hm::Vec3 box_center);
// A label pinned under (or over) a 3D object on `canvas`, with a dark backing so it reads over
// anything. It shows while `shown_with` (the target when null) is active, or while it is not
// with `invert`.
hm::Text& world_label(hm::World& world, hm::Object& canvas, hm::Object& target, hm::Vec3 offset, const char* text,
                      float font_size, hm::Vec2 size, hm::Object* shown_with = nullptr, bool invert = false);
// Makes a model look locked: every surface darkened to a silhouette.
void darken(hm::Object& model);
// A padlock standing at `position` below `parent`.
hm::Object& padlock(hm::World& world, hm::Object& parent, hm::Vec3 position, float size);
// The upright card mesh (a unit quad facing −z with its texture the right way round).
const char* card_mesh(hm::World& world);

inline constexpr hm::Color kGold{1.0f, 0.8f, 0.2f, 1};

}  // namespace content::menu
