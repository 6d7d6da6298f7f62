/*
 * Fills a world's mesh, texture and clip libraries with generated content under the names that
 * other code asks for. The basic meshes are built on the spot, while textures and clips are filed
 * as generators, small lambdas that hold just the parameters of one picture or sound, so
 * registering them costs little. Families of similar assets are written as tables of name and
 * kind, which a loop turns into generators; other families are left to registrars of their own,
 * called from here.
 */
#include "content/procedural/assets.hpp"

#include <tuple>

#include "content/procedural/gem_meshes.hpp"
#include "content/procedural/ghost_meshes.hpp"
#include "content/procedural/ambience.hpp"
#include "content/procedural/kits.hpp"
#include "content/procedural/meshes.hpp"
#include "content/procedural/offer_pictures.hpp"
#include "content/procedural/prop_meshes.hpp"
#include "content/procedural/sounds.hpp"
#include "content/procedural/textures.hpp"
#include "content/procedural/ui_textures.hpp"
#include "content/procedural/theme_textures.hpp"
#include "platform/audio/audio.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/texture.hpp"

namespace content {
namespace {

using hm::Color;
namespace p = procedural;

// Takes values from 0 to 255 and does not clamp them; rgb(255, 51, 0) becomes (1, 0.2, 0) with
// alpha 1.
constexpr Color rgb(int r, int g, int b) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, 1};
}

void register_meshes(hm::MeshLibrary& lib) {
  lib.add(asset::kBox, p::make_box());
  lib.add(asset::kPlane, p::make_plane());
  lib.add(asset::kSphere, p::make_sphere());
  // With a radius of 0.5 and a height of 1, an object's scale reads as diameter and height: the
  // menu's hero plinth, scaled {1.8, 0.3, 1.8}, is 1.8 wide and 0.3 tall.
  lib.add(asset::kCylinder, p::make_cylinder(0.5f, 1.0f));
  lib.add(asset::kCapsule, p::make_capsule());
  lib.add(asset::kGem, p::make_gem());
  lib.add(asset::kDiamond, p::make_diamond());
  p::register_gem_meshes(lib);
  p::register_ghost_meshes(lib);
  register_prop_meshes(lib);
}

void register_kits(hm::TextureLibrary& lib) {
  using T = p::Team;
  using S = p::Sleeve;
  const std::pair<const char*, T> torsos[] = {
      {asset::kShirtNormalTorso, T::Normal}, {asset::kShirtBrazilTorso, T::Brazil}, {asset::kShirtTurkeyTorso, T::Turkey},
      {asset::kShirtMexicoTorso, T::Mexico}, {asset::kShirtRussiaTorso, T::Russia}, {asset::kShirtIndonesiaTorso, T::Indonesia},
  };
  // The lambda keeps its own copy of `team`, since it can run after this table has gone out of
  // scope; the loops over the other tables follow the same rule.
  for (const auto& [name, team] : torsos) lib.add_generator(name, [team] { return p::shirt_torso(team); });
  // One picture serves both arms except for Mexico, whose left and right sleeves are separate
  // entries, so each row carries the side.
  const std::tuple<const char*, T, S> sleeves[] = {
      {asset::kShirtNormalSleeve, T::Normal, S::Both},       {asset::kShirtBrazilSleeve, T::Brazil, S::Both},
      {asset::kShirtTurkeySleeve, T::Turkey, S::Both},       {asset::kShirtMexicoSleeveLeft, T::Mexico, S::Left},
      {asset::kShirtMexicoSleeveRight, T::Mexico, S::Right}, {asset::kShirtRussiaSleeve, T::Russia, S::Both},
  };
  for (const auto& [name, team, side] : sleeves) lib.add_generator(name, [team, side] { return p::shirt_sleeve(team, side); });
  lib.add_generator(asset::kCamouflage, [] {
    return p::camouflage(rgb(52, 58, 34), rgb(86, 96, 52), rgb(120, 112, 72), rgb(98, 110, 60), 83);
  });
  lib.add_generator(asset::kKitZigzag, [] {
    return p::zigzag_kit(rgb(255, 140, 26), rgb(255, 214, 51), rgb(26, 150, 80), rgb(200, 40, 36));
  });
}

void register_textures(hm::TextureLibrary& lib) {
  lib.add_generator(asset::kChecker, [] { return p::checker(64, 8, rgb(235, 235, 235), rgb(60, 60, 70)); });
  // Floors and walls: at kSurfaceSize, with one octave of noise more than a 256 texture needs.
  constexpr int S = p::kSurfaceSize;
  // S is a constexpr local, so the lambdas can name it without capturing it; a size known only at
  // run time would have to be captured by value.
  lib.add_generator(asset::kGrass, [] { return p::noise(S, 8, rgb(86, 150, 62), rgb(132, 196, 86), 7, 5); });
  lib.add_generator(asset::kHedge, [] { return p::noise(S, 16, rgb(30, 92, 38), rgb(70, 140, 58), 19, 6); });
  lib.add_generator(asset::kSand, [] { return p::noise(S, 12, rgb(214, 184, 128), rgb(240, 214, 160), 31, 5); });
  lib.add_generator(asset::kSandstone, [] { return p::bricks(S, 6, 3, rgb(206, 150, 92), rgb(160, 118, 76), 5); });
  lib.add_generator(asset::kPaving, [] { return p::bricks(S, 8, 4, rgb(170, 170, 176), rgb(110, 110, 118), 9); });
  lib.add_generator(asset::kStoneBricks, [] { return p::bricks(S, 8, 4, rgb(128, 120, 112), rgb(72, 68, 64), 13); });
  lib.add_generator(asset::kWetStone, [] { return p::noise(S, 10, rgb(58, 66, 78), rgb(100, 112, 128), 43, 5); });
  lib.add_generator(asset::kLava, [] { return p::noise(S, 6, rgb(150, 20, 0), rgb(255, 170, 30), 61, 6); });
  lib.add_generator(asset::kRock, [] { return p::noise(S, 10, rgb(46, 36, 34), rgb(96, 78, 70), 71, 5); });
  lib.add_generator(asset::kStartStripes, [] {
    return p::stripes(64, 8, {rgb(250, 250, 250), rgb(30, 30, 30)}, true);
  });
  // White at both ends with only the alpha falling to 0, so the glow fades out without turning
  // dark.
  lib.add_generator(asset::kGlow, [] { return p::radial_gradient(128, {1, 1, 1, 1}, {1, 1, 1, 0}); });
  // The colour changes only along the height, so 4 pixels of width are enough.
  lib.add_generator(asset::kSky, [] { return p::vertical_gradient(4, 128, rgb(190, 220, 245), rgb(70, 130, 210)); });

  using P = p::ShirtPattern;
  // Each pattern is passed three colours; the cross gets the same yellow for the second and the
  // third.
  lib.add_generator(asset::kShirtTricolourVertical, [] { return p::shirt(P::TricolourVertical, rgb(0, 85, 164), rgb(250, 250, 250), rgb(239, 65, 53)); });
  lib.add_generator(asset::kShirtTricolourHorizontal, [] { return p::shirt(P::TricolourHorizontal, rgb(20, 20, 20), rgb(221, 0, 0), rgb(255, 206, 0)); });
  lib.add_generator(asset::kShirtCross, [] { return p::shirt(P::Cross, rgb(0, 106, 167), rgb(254, 204, 0), rgb(254, 204, 0)); });
  lib.add_generator(asset::kShirtHoops, [] { return p::shirt(P::Hoops, rgb(0, 140, 70), rgb(250, 250, 250), rgb(0, 0, 0)); });
  lib.add_generator(asset::kShirtSash, [] { return p::shirt(P::Diagonal, rgb(30, 30, 120), rgb(250, 250, 250), rgb(200, 16, 46)); });
  lib.add_generator(asset::kShirtStar, [] { return p::shirt(P::Star, rgb(200, 16, 46), rgb(255, 222, 0), rgb(0, 0, 0)); });

  register_kits(lib);
  register_theme_textures(lib);

  lib.add_generator(asset::kUiDisc, [] { return p::disc(128); });
  lib.add_generator(asset::kUiPanel, [] { return p::rounded_panel(256, 64, 16); });
  using O = p::OfferPicture;
  // The words in names and kinds do not always match (kOfferBaron goes with O::Doogie,
  // kOfferOfficer with O::Voxelkin), so this table is what decides which picture a name gets.
  const std::pair<const char*, O> offers[] = {
      {asset::kOfferAfromaz, O::African}, {asset::kOfferBaron, O::Doogie},       {asset::kOfferDevil, O::Devil},
      {asset::kOfferOfficer, O::Voxelkin}, {asset::kOfferSuperShield, O::Shield}, {asset::kOfferSuperSpeed, O::Speed},
  };
  for (const auto& [name, item] : offers) lib.add_generator(name, [item] { return p::offer_picture(item); });
  // The index is the number of stars earned, so kStars needs four entries, 0 to 3.
  for (int earned = 0; earned <= 3; ++earned) {
    lib.add_generator(asset::kStars[earned], [earned] { return p::star_rating(earned); });
  }
}

void register_clips(hm::ClipLibrary& lib) {
  using M = p::MusicTheme;
  // build_music_player asks for these same names, so a renamed or dropped row also affects the
  // music switcher's clips.
  const std::pair<const char*, M> music[] = {
      {asset::kMusicMenu, M::Menu},     {asset::kMusicHedge, M::Hedge},   {asset::kMusicDesert, M::Desert},
      {asset::kMusicRainy, M::Rainy},   {asset::kMusicCircle, M::Circle}, {asset::kMusicVolcano, M::Volcano},
  };
  for (const auto& [name, theme] : music) lib.add_generator(name, [theme] { return p::make_music(theme); });
  // The ambience loops go into the same library, which is where build_level_ambience looks for
  // them.
  register_ambience(lib);

  using E = p::Effect;
  const std::pair<const char*, E> effects[] = {
      {asset::kSfxGem, E::Gem},           {asset::kSfxShield, E::Shield},
      {asset::kSfxSpeed, E::Speed},       {asset::kSfxScary, E::Scary},
      {asset::kSfxFight, E::Fight},       {asset::kSfxJump, E::Jump},
      {asset::kSfxStepGrass, E::FootstepGrass}, {asset::kSfxStepSidewalk, E::FootstepSidewalk},
      {asset::kSfxStart, E::Start},       {asset::kSfxSuccess, E::Success},
      {asset::kSfxHelpTick, E::HelpTick},       {asset::kSfxHelpTickOff, E::HelpTickOff},
      {asset::kSfxHelpStart, E::HelpStart},     {asset::kSfxHelpEnd, E::HelpEnd},
      {asset::kSfxRewardUnlocked, E::RewardUnlocked},
  };
  for (const auto& [name, effect] : effects) lib.add_generator(name, [effect] { return p::make_effect(effect); });
}

}  // namespace

// Has to run before a lookup by name in this world can find these assets. It does not check for an
// earlier run itself; add_minimal_level_visuals tests for the box mesh before calling it.
void register_procedural_assets(hm::World& world) {
  register_meshes(hm::meshes(world));
  register_textures(hm::textures(world));
  register_clips(hm::clips(world));
}

}  // namespace content
