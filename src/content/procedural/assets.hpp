#pragma once
// Puts every procedural mesh, texture and sound into the platform's libraries under the names
// below. Textures and sounds are registered as generators: each is made the first time it is
// asked for. Call once at start-up, before the first scene is built.
#include "platform/core/fwd.hpp"

namespace content {

void register_procedural_assets(hm::World& world);

namespace asset {
// Meshes
inline constexpr const char* kBox = "box";
inline constexpr const char* kPlane = "plane";
inline constexpr const char* kSphere = "sphere";
inline constexpr const char* kCylinder = "cylinder";
inline constexpr const char* kCapsule = "capsule";
inline constexpr const char* kGem = "gem";
inline constexpr const char* kDiamond = "diamond";
// The pickups: the cut gem, the shield and speed power-ups, one spark of their burst.
inline constexpr const char* kCutGem = "cut_gem";
inline constexpr const char* kShieldGem = "shield_gem";
inline constexpr const char* kSpeedGem = "speed_gem";
inline constexpr const char* kSparkle = "sparkle";
// Surfaces (tiling)
inline constexpr const char* kChecker = "checker";
inline constexpr const char* kGrass = "grass";
inline constexpr const char* kHedge = "hedge";
inline constexpr const char* kSand = "sand";
inline constexpr const char* kSandstone = "sandstone";
inline constexpr const char* kPaving = "paving";
inline constexpr const char* kStoneBricks = "stone_bricks";
inline constexpr const char* kWetStone = "wet_stone";
inline constexpr const char* kLava = "lava";
inline constexpr const char* kRock = "rock";
inline constexpr const char* kStartStripes = "start_stripes";
inline constexpr const char* kGlow = "glow";
inline constexpr const char* kSky = "sky";
// Shirts
inline constexpr const char* kShirtTricolourVertical = "shirt_tricolour_vertical";
inline constexpr const char* kShirtTricolourHorizontal = "shirt_tricolour_horizontal";
inline constexpr const char* kShirtCross = "shirt_cross";
inline constexpr const char* kShirtHoops = "shirt_hoops";
inline constexpr const char* kShirtSash = "shirt_sash";
inline constexpr const char* kShirtStar = "shirt_star";
// The default runner's football shirts: torso and sleeve textures of each.
inline constexpr const char* kShirtNormalTorso = "shirt_normal_torso";
inline constexpr const char* kShirtNormalSleeve = "shirt_normal_sleeve";
inline constexpr const char* kShirtBrazilTorso = "shirt_brazil_torso";
inline constexpr const char* kShirtBrazilSleeve = "shirt_brazil_sleeve";
inline constexpr const char* kShirtTurkeyTorso = "shirt_turkey_torso";
inline constexpr const char* kShirtTurkeySleeve = "shirt_turkey_sleeve";
inline constexpr const char* kShirtMexicoTorso = "shirt_mexico_torso";
inline constexpr const char* kShirtMexicoSleeveLeft = "shirt_mexico_sleeve_left";
inline constexpr const char* kShirtMexicoSleeveRight = "shirt_mexico_sleeve_right";
inline constexpr const char* kShirtRussiaTorso = "shirt_russia_torso";
inline constexpr const char* kShirtRussiaSleeve = "shirt_russia_sleeve";
inline constexpr const char* kShirtIndonesiaTorso = "shirt_indonesia_torso";
// Other characters' clothes
inline constexpr const char* kCamouflage = "camouflage";
inline constexpr const char* kKitZigzag = "kit_zigzag";
// Interface
inline constexpr const char* kUiDisc = "ui_disc";
inline constexpr const char* kUiPanel = "ui_panel";
// The one-time offer's pictures, one per offerable item.
inline constexpr const char* kOfferAfromaz = "offer_afromaz";
inline constexpr const char* kOfferBaron = "offer_baron";
inline constexpr const char* kOfferDevil = "offer_devil";
inline constexpr const char* kOfferOfficer = "offer_officer";
inline constexpr const char* kOfferSuperShield = "offer_super_shield";
inline constexpr const char* kOfferSuperSpeed = "offer_super_speed";
// Star ratings: three stars with 0, 1, 2 or 3 of them gold.
inline constexpr const char* kStars[4] = {"stars_0", "stars_1", "stars_2", "stars_3"};
// Music
inline constexpr const char* kMusicMenu = "music_menu";
inline constexpr const char* kMusicHedge = "music_hedge";
inline constexpr const char* kMusicDesert = "music_desert";
inline constexpr const char* kMusicRainy = "music_rainy";
inline constexpr const char* kMusicCircle = "music_circle";
inline constexpr const char* kMusicVolcano = "music_volcano";
// Effects
inline constexpr const char* kSfxGem = "sfx_gem";
inline constexpr const char* kSfxShield = "sfx_shield";
inline constexpr const char* kSfxSpeed = "sfx_speed";
inline constexpr const char* kSfxScary = "sfx_scary";
inline constexpr const char* kSfxFight = "sfx_fight";
inline constexpr const char* kSfxJump = "sfx_jump";
inline constexpr const char* kSfxStepGrass = "sfx_step_grass";
inline constexpr const char* kSfxStepSidewalk = "sfx_step_sidewalk";
inline constexpr const char* kSfxStart = "sfx_start";
inline constexpr const char* kSfxSuccess = "sfx_success";
inline constexpr const char* kSfxHelpTick = "sfx_help_tick";
inline constexpr const char* kSfxHelpTickOff = "sfx_help_tick_off";
inline constexpr const char* kSfxHelpStart = "sfx_help_start";
inline constexpr const char* kSfxHelpEnd = "sfx_help_end";
inline constexpr const char* kSfxRewardUnlocked = "sfx_reward_unlocked";
}  // namespace asset

}  // namespace content
