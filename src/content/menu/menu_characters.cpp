/*
 * Builds the menu's character chooser under one panel: a back row of six characters and a front
 * row with the shirts, two power-up switches, the banner option and a video screen. Things for
 * sale get both a locked and an owned look on the same spot, and the keys in the store decide
 * which one starts active. The panel and its canvas go into `out` first, because the helpers read
 * them from there; the helpers then leave in `out` the objects and spots that other code needs.
 * Tables of six are matched by index with game::kCharacters and game::kShirts, so their order must
 * agree.
 */
#include <string>

#include "content/character/roster_models.hpp"
#include "content/character/shirt_textures.hpp"
#include "content/menu/menu_build.hpp"
#include "content/menu/menu_parts.hpp"
#include "content/procedural/assets.hpp"
#include "content/ui_pieces.hpp"
#include "control/animations.hpp"
#include "flow/roster.hpp"
#include "platform/animation/animator.hpp"
#include "platform/core/world.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/ui/keyboard_target.hpp"

namespace content::menu {
namespace {

// Smaller z is nearer the chooser's camera, so the front row stands 3.5 units before the
// characters.
constexpr float kCharacterRow = 2.2f;
constexpr float kFrontRow = -1.3f;
// Places 2.5 apart, centred on x = 0. With tap boxes 1.6 wide, 0.9 stays free between neighbours.
constexpr float kCharacterX[6] = {-6.25f, -3.75f, -1.25f, 1.25f, 3.75f, 6.25f};
constexpr hm::Vec3 kUnder{0, -0.05f, -0.75f};  // a label's place below a front-row object
constexpr hm::Vec2 kUnderSize{124, 44};
constexpr const char* kNames[6] = {"Maze", "Soldier", "African", "Voxelkin", "Doogie", "Devil"};
constexpr hm::Color kPedestals[6] = {{0.3f, 0.6f, 1.0f, 1}, {0.45f, 0.6f, 0.3f, 1}, {1.0f, 0.65f, 0.2f, 1},
                                     {0.3f, 0.85f, 0.85f, 1}, {0.9f, 0.35f, 0.3f, 1}, {0.55f, 0.2f, 0.25f, 1}};
constexpr hm::Vec3 kCharacterBox{1.6f, 2.4f, 1.6f};
constexpr hm::Vec3 kCharacterBoxCentre{0, 1.3f, 0};

std::string price_text(int price) { return "<COLOR=YELLOW>" + std::to_string(price) + " \xE2\x97\x86</COLOR>"; }

// The model's parts are renamed for the menu; its clips follow the new names.
void rename_part(hm::Object& model, const char* from, const std::string& to) {
  // A model without the part is left as it is, clips included; a later search for the new name
  // then finds nothing either.
  hm::Object* part = model.find_child(from);
  if (!part) return;
  part->name = to;
  if (auto* animator = model.get_in_children<hm::Animator>()) {
    for (const char* clip : {"idle", "run", "jump"}) {
      const hm::AnimationClip* found = animator->clip(clip);
      if (!found) continue;
      // The animator hands out a const clip, so a copy is edited and added back. Tracks refer to
      // parts by name: one still carrying the old name would no longer match the renamed part.
      // Clips other than these three keep their old track names.
      hm::AnimationClip copy = *found;
      for (auto& track : copy.tracks) {
        if (track.part == from) track.part = to;
      }
      animator->add_clip(std::move(copy));
    }
  }
}

// Makes one tappable figure, either playable or locked. Each character for sale gets two of them
// at the same place, under different object names, and the caller activates just one.
hm::Object& character_target(hm::World& world, hm::Object& panel, std::string_view name, hm::Vec3 at,
                             game::Character who, bool locked) {
  // The name is a string_view, which need not end in a null character, so it goes through a
  // temporary string that lives until the call returns.
  hm::Object& o = tap_target(world, &panel, std::string(name).c_str(), at, kCharacterBox, kCharacterBoxCentre);
  o.get<hm::KeyboardTarget>()->default_focus = who == game::Character::Maze;  // the first runner
  hm::Object& holder = world.create("Figure", &o);
  holder.transform.local_position = {0, 0.4f, 0};
  holder.transform.set_local_euler_angles({0, 180, 0});  // facing the chooser's camera
  build_roster_character(world, holder, who).add<game::animations>();  // the menu's idle
  if (locked) {
    // Only the figure's holder is darkened. The padlock hangs from the target instead, so it keeps
    // its own colours, and its z of -0.6 stays on the camera's side; below the holder, the half
    // turn would put it behind the figure.
    darken(holder);
    padlock(world, o, {0, 1.15f, -0.6f}, 0.42f);
  }
  return o;
}

// Builds the pedestals, labels and figures, and then picks out the parts of the first figure that
// show the chosen shirt. The panel and canvas must already be in `out`.
void characters(hm::World& world, const MenuConfig& config, MenuObjects& out) {
  hm::Object& panel = *out.panel_characters;
  hm::Object& canvas = *out.characters_canvas;
  const hm::Preferences& store = world.prefs();
  const MenuPrices& p = config.prices;
  // The first two characters have no price and no slots below, so their entries must have an empty
  // unlock_object: the loop then leaves them before the null slots would be written through.
  const int prices[6] = {0, 0, p.scoreAfrican, p.scoreVoxelkin, p.scoreDoogie, p.scoreGhost};
  hm::Object** unlock_slots[6] = {nullptr, nullptr, &out.unlockAfrican, &out.unlockVoxelkin, &out.unlockDoogie,
                                  &out.unlockGhost};
  hm::Object** play_slots[6] = {nullptr, nullptr, &out.playAfrican, &out.playVoxelkin, &out.playDoogie, &out.playGhost};

  for (std::size_t i = 0; i < game::kCharacters.size(); ++i) {
    const game::CharacterEntry& entry = game::kCharacters[i];
    const hm::Vec3 at{kCharacterX[i], 0, kCharacterRow};
    // Relative to the panel, like the ring that marks the choice: y 0.03 is half the ring's height
    // of 0.06, so it lies on the floor.
    out.character_spots[i] = at + hm::Vec3{0, 0.03f, 0};
    mesh_object(world, &panel, "Pedestal", asset::kCylinder, paint(kPedestals[i], 0.4f), at + hm::Vec3{0, 0.2f, 0},
                {1.7f, 0.4f, 1.7f});
    hm::Object& spot = world.create(std::string("Spot_") + kNames[i], &panel);
    spot.transform.local_position = at;
    world_label(world, canvas, spot, {0, -0.05f, -0.95f}, kNames[i], 21, {132, 32});

    hm::Object& play = character_target(world, panel, entry.select_object, at, entry.character, false);
    // A character without an unlock object is free: its playable figure stays active and no slot
    // is filled.
    if (entry.unlock_object.empty()) continue;
    hm::Object& unlock = character_target(world, panel, entry.unlock_object, at, entry.character, true);
    world_label(world, canvas, unlock, {0, 2.4f, 0}, price_text(prices[i]).c_str(), 24, {120, 38});
    // The presence of the key is what counts, not its value. Both figures are built either way and
    // exactly one starts active.
    const bool owned = store.has_key(entry.unlock_key);
    unlock.set_active(!owned);
    play.set_active(owned);
    *unlock_slots[i] = &unlock;
    *play_slots[i] = &play;
  }
  // The display model of the default character, whose shirt the chooser shows.
  hm::Object& maze = *panel.find_child(game::kCharacters[0].select_object);
  // The renames come before the searches below, which look for the new names, and after the loop,
  // which creates this figure.
  rename_part(maze, "maze_tulow", "maze_menu_tulow");
  rename_part(maze, "maze_rekaL", "maze_menu_rekaL");
  rename_part(maze, "maze_rekaP", "maze_menu_rekaP");
  out.maze_menu_tulow = maze.find_child("maze_menu_tulow");
  out.maze_menu_rekaL = maze.find_child("maze_menu_rekaL");
  out.maze_menu_rekaP = maze.find_child("maze_menu_rekaP");

  // The ring starts at the first character whatever the store holds. It is 2.1 wide against the
  // pedestal's 1.7, so a rim of 0.2 shows all round.
  auto& ring = mesh_object(world, &panel, "ChosenRing", asset::kCylinder, paint(kGold, 0.6f, 0.6f),
                           out.character_spots[0], {2.1f, 0.06f, 2.1f});
  out.character_ring = &ring;
}

// The six shirts of the default character, on a rail in front of him.
void shirts(hm::World& world, MenuObjects& out) {
  hm::Object& panel = *out.panel_characters;
  const ShirtTextures& t = shirt_textures();
  // In the order of game::kShirts. The last one is the shirt the marker starts under.
  const std::string* torso[6] = {&t.tulowTexture_brazil, &t.tulowTexture_turkey, &t.tulowTexture_mexico,
                                 &t.tulowTexture_russia, &t.tulowTexture_indo,   &t.tulowTexture};
  const hm::Vec3 rail{-3.55f, 0, kFrontRow};
  const hm::Material metal = paint({0.8f, 0.82f, 0.88f, 1}, 0.8f);
  mesh_object(world, &panel, "ShirtRail", asset::kBox, metal, rail + hm::Vec3{0, 1.15f, 0}, {5.9f, 0.07f, 0.07f});
  mesh_object(world, &panel, "ShirtRailPost", asset::kBox, metal, rail + hm::Vec3{-2.95f, 0.58f, 0}, {0.08f, 1.15f, 0.08f});
  mesh_object(world, &panel, "ShirtRailPost", asset::kBox, metal, rail + hm::Vec3{2.95f, 0.58f, 0}, {0.08f, 1.15f, 0.08f});
  for (std::size_t i = 0; i < game::kShirts.size(); ++i) {
    const game::ShirtEntry& entry = game::kShirts[i];
    // Steps of 0.95 centred on the rail: the first shirt is at x -3.55 - 2.375 = -5.925 and the
    // sixth at -1.175. The tap boxes are 0.9 wide, so neighbours stay 0.05 apart.
    const hm::Vec3 at = rail + hm::Vec3{-2.375f + 0.95f * static_cast<float>(i), 0, 0};
    out.shirt_spots[i] = at + hm::Vec3{0, 0.03f, 0};
    hm::Object& o = tap_target(world, &panel, std::string(entry.object).c_str(), at, {0.9f, 1.0f, 0.5f}, {0, 0.65f, 0});
    // A shirt without a texture name is painted plain blue.
    hm::Material cloth = torso[i]->empty() ? paint({0.2f, 0.55f, 0.95f, 1}) : textured(torso[i]->c_str());
    mesh_object(world, &o, "ShirtBody", asset::kBox, cloth, {0, 0.6f, 0}, {0.62f, 0.75f, 0.1f});
    mesh_object(world, &o, "ShirtSleeveL", asset::kBox, cloth, {-0.4f, 0.83f, 0}, {0.26f, 0.26f, 0.1f});
    mesh_object(world, &o, "ShirtSleeveR", asset::kBox, cloth, {0.4f, 0.83f, 0}, {0.26f, 0.26f, 0.1f});
    // Reaches from y 0.92, inside the top of the shirt, to 1.12, just into the rail, whose
    // underside is at 1.115.
    mesh_object(world, &o, "Hanger", asset::kBox, metal, {0, 1.02f, 0}, {0.05f, 0.2f, 0.05f});
  }
  auto& ring = mesh_object(world, &panel, "ChosenShirt", asset::kBox, paint(kGold, 0.6f, 0.6f), out.shirt_spots[5],
                           {0.85f, 0.05f, 0.5f});
  out.shirt_ring = &ring;
  // An object with nothing to draw, there because a label needs a target to be pinned to.
  hm::Object& caption = world.create("ShirtsCaption", &panel);
  caption.transform.local_position = rail;
  world_label(world, *out.characters_canvas, caption, kUnder, "Shirts for Maze", 18, {180, 32});
}

// What sets one power-up's emblem apart. Initialised by position, so the colour for on comes
// before the one for off; the locked emblem is the same grey for both.
struct SwitchLooks {
  const char* mesh;
  hm::Color on, off;
  hm::Vec3 scale;
};

// A power-up's three objects on one spot: locked (with its price), switched off, switched on.
void power_up(hm::World& world, const MenuConfig& config, MenuObjects& out, const game::PowerUpEntry& entry,
              const SwitchLooks& looks, const char* title, float x) {
  hm::Object& panel = *out.panel_characters;
  hm::Object& canvas = *out.characters_canvas;
  const hm::Vec3 at{x, 0, kFrontRow};
  mesh_object(world, &panel, "SwitchStand", asset::kCylinder, paint({0.85f, 0.85f, 0.92f, 1}, 0.4f),
              at + hm::Vec3{0, 0.2f, 0}, {1.2f, 0.4f, 1.2f});
  // No taller than the object, so it never stands in front of a character behind it.
  const hm::Vec3 box{1.3f, 1.6f, 1.3f}, centre{0, 0.8f, 0};
  // Puts the turning emblem on one of the three objects; colour and glow are what tell the states
  // apart.
  auto emblem = [&](hm::Object& o, hm::Color color, float glow) {
    auto& e = mesh_object(world, &o, "Emblem", looks.mesh, paint(color, 0.9f, glow), {0, 1.15f, 0}, looks.scale);
    e.add<menuSpin>().bob = 0.06f;
    return &e;
  };
  hm::Object& locked = tap_target(world, &panel, std::string(entry.unlock_object).c_str(), at, box, centre);
  emblem(locked, {0.35f, 0.36f, 0.42f, 1}, 0);
  padlock(world, locked, {0, 0.75f, -0.45f}, 0.36f);
  // Whatever is not the shield gets the super speed price, and the slots at the end are chosen the
  // same way, so a third power-up would need its own case in both places.
  const int price = entry.power_up == game::PowerUp::Shield ? config.prices.scoreShield : config.prices.scoreSuperSpeed;
  world_label(world, canvas, locked, kUnder, (std::string(title) + "\n" + price_text(price)).c_str(), 14, kUnderSize);

  hm::Object& off = tap_target(world, &panel, std::string(entry.off_object).c_str(), at, box, centre);
  emblem(off, looks.off, 0.05f);
  world_label(world, canvas, off, kUnder, (std::string(title) + "\nOFF \xC2\xB7 tap: on").c_str(), 14, kUnderSize);
  hm::Object& on = tap_target(world, &panel, std::string(entry.on_object).c_str(), at, box, centre);
  emblem(on, looks.on, 0.55f);
  // Only the on state has this disc, so it comes and goes with that object.
  mesh_object(world, &on, "Halo", asset::kCylinder, paint(looks.on, 0.5f, 0.8f), {0, 0.42f, 0}, {1.3f, 0.04f, 1.3f});
  world_label(world, canvas, on, kUnder, (std::string(title) + "\n<COLOR=GREEN>ON</COLOR> \xC2\xB7 tap: off").c_str(), 14,
              kUnderSize);

  // As the menu's touch handler shows them: locked until bought, then exactly one of off and on.
  const hm::Preferences& store = world.prefs();
  // On needs ownership, the on key and no off key. Owned with neither key, or with both, gives
  // off; an on key without ownership still gives locked.
  const bool owned = store.has_key(entry.unlock_key);
  const bool switched_on = owned && store.has_key(entry.on_key) && !store.has_key(entry.off_key);
  locked.set_active(!owned);
  off.set_active(owned && !switched_on);
  on.set_active(switched_on);
  if (entry.power_up == game::PowerUp::Shield) {
    out.unlockShield = &locked;
    out.OffShield = &off;
    out.OnShield = &on;
  } else {
    out.unlockSuperSpeed = &locked;
    out.OffSuperSpeed = &off;
    out.OnSuperSpeed = &on;
  }
}

// Builds the last two things in the front row. Only the banner option depends on the store; the
// video screen is there for everyone and gets no slot in `out`.
void banner_and_video(hm::World& world, const MenuConfig& config, MenuObjects& out, float banner_x, float video_x) {
  hm::Object& panel = *out.panel_characters;
  hm::Object& canvas = *out.characters_canvas;
  // The banner option: a sign that stays once bought, with its lock and price until then.
  const hm::Vec3 sign{banner_x, 0, kFrontRow};
  // The sign hangs from its own object and not from the tap target, so it stays in view when the
  // target is switched off after the purchase.
  hm::Object& stand = world.create("BannerOption", &panel);
  stand.transform.local_position = sign;
  mesh_object(world, &stand, "SignPost", asset::kBox, paint({0.85f, 0.85f, 0.9f, 1}, 0.4f), {0, 0.4f, 0},
              {0.12f, 0.8f, 0.12f});
  mesh_object(world, &stand, "Sign", asset::kBox, paint({0.95f, 0.3f, 0.3f, 1}, 0.3f, 0.25f), {0, 1.0f, 0},
              {1.2f, 0.7f, 0.12f});
  mesh_object(world, &stand, "SignBar", asset::kBox, paint({1, 1, 1, 1}, 0.2f, 0.5f), {0, 1.0f, -0.07f},
              {0.9f, 0.13f, 0.03f});
  hm::Object& locked = tap_target(world, &panel, "A9_unlock", sign, {1.3f, 1.4f, 0.6f}, {0, 0.7f, 0});
  padlock(world, locked, {0.45f, 0.35f, -0.3f}, 0.3f);
  world_label(world, canvas, locked, kUnder, ("No banners\n" + price_text(config.prices.scoreBannerAds)).c_str(), 14,
              kUnderSize);
  // Shares its place with the price label above. It is tied to the locked target with invert set,
  // so it shows only while that target is inactive and the two never overlap. The target must
  // therefore exist first.
  world_label(world, canvas, stand, kUnder, "No banners\n<COLOR=GREEN>Owned</COLOR>", 14, kUnderSize, &locked, true);
  locked.set_active(!world.prefs().has_key("Unlocked_BannerAds"));
  out.unlockBannerAds = &locked;

  // "A6_watch": a screen that plays a video for extra points.
  const hm::Vec3 tv{video_x, 0, kFrontRow};
  hm::Object& watch = tap_target(world, &panel, "A6_watch", tv, {1.4f, 1.3f, 0.6f}, {0, 0.65f, 0});
  mesh_object(world, &watch, "TvStand", asset::kBox, paint({0.3f, 0.3f, 0.35f, 1}, 0.3f), {0, 0.25f, 0}, {0.2f, 0.5f, 0.2f});
  mesh_object(world, &watch, "TvBody", asset::kBox, paint({0.15f, 0.15f, 0.2f, 1}, 0.5f), {0, 0.85f, 0}, {1.3f, 0.85f, 0.2f});
  // The body's front face is at z -0.1. The screen reaches to -0.115 and the play sign starts
  // there, so each stands in front of the one behind it instead of sharing its surface.
  mesh_object(world, &watch, "TvScreen", asset::kBox, paint({0.35f, 0.75f, 1.0f, 1}, 0.2f, 0.7f), {0, 0.85f, -0.1f},
              {1.1f, 0.67f, 0.03f});
  auto& play = mesh_object(world, &watch, "TvPlay", asset::kGem, paint({1, 1, 1, 1}, 0.2f, 0.9f), {0, 0.85f, -0.14f},
                           {0.32f, 0.32f, 0.05f});
  play.transform.set_local_euler_angles({0, 0, 90});
  // The amount is fixed text, not read from config like the prices, so a change to the reward does
  // not reach it.
  world_label(world, canvas, watch, kUnder, "Free points\nvideo: <COLOR=YELLOW>+10 \xE2\x97\x86</COLOR>", 14, kUnderSize);
}

}  // namespace

// Needs `out.chooser_stage`, the parent of the panel, to be set beforehand, and fills the
// character chooser's fields of `out`.
void build_character_chooser(hm::World& world, const MenuConfig& config, MenuObjects& out) {
  hm::Object& panel = world.create("Panel_Characters", out.chooser_stage);
  out.panel_characters = &panel;
  hm::Object& canvas = world.create("CharactersCanvas", &panel);
  canvas.add<hm::Canvas>().sort_order = 1;
  out.characters_canvas = &canvas;
  hm::Object& title = widget(world, canvas, "CharactersTitle", {{0.5f, 1}, {0, -14}, {480, 60}});
  auto& backing = title.add<hm::Image>();
  backing.sprite = asset::kUiPanel;
  backing.color = {0.06f, 0.08f, 0.16f, 0.72f};
  label(world, title, "CharactersTitleText", {{0.5f, 0.5f}, {0, 0}, {460, 56}}, 36, "Choose your runner");

  characters(world, config, out);
  shirts(world, out);
  // The four front-row places from here on are 1.7 apart: x 0.95, 2.65, 4.35 and 6.05. They begin
  // to the right of the shirt rail, which ends at -0.6.
  power_up(world, config, out, game::entry_of(game::PowerUp::Shield),
           {asset::kSphere, {0.3f, 0.7f, 1.0f, 1}, {0.2f, 0.35f, 0.6f, 1}, {0.75f, 0.85f, 0.3f}}, "Shield", 0.95f);
  power_up(world, config, out, game::entry_of(game::PowerUp::SuperSpeed),
           {asset::kDiamond, {1.0f, 0.85f, 0.2f, 1}, {0.55f, 0.45f, 0.2f, 1}, {1.2f, 1.2f, 1.2f}}, "Super speed", 2.65f);
  banner_and_video(world, config, out, 4.35f, 6.05f);
  // The chooser starts hidden; the active states set above decide what is seen once the panel is
  // shown.
  panel.set_active(false);
}

}  // namespace content::menu
