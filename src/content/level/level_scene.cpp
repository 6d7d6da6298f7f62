/*
 * Assembles a playable level in an empty world from a maze and connects its parts to each other.
 * build_level makes the surroundings first, then the start and exit lines, the player rig, the
 * interface, the sound player and whatever depends on those, with the scene controller near the
 * end. The parts hold plain pointers to one another, so the order of the calls matters: a helper
 * can only link to what has been built already, and links that point the other way are filled in
 * later. build_level_from_file is the way in when only the level index is known.
 */
#include "content/level/level_scene.hpp"

#include "content/character/shirt_textures.hpp"
#include "content/level/level_ads.hpp"
#include "content/level/level_ghosts.hpp"
#include "content/level/level_gui.hpp"
#include "content/level/level_help_path.hpp"
#include "content/level/level_hints.hpp"
#include "content/level/level_pickups.hpp"
#include "content/level/level_theme.hpp"
#include "content/procedural/ambience.hpp"
#include "content/level/maze_geometry.hpp"
#include "content/level/player_rig.hpp"
#include "content/music_player.hpp"
#include "content/procedural/assets.hpp"
#include "content/scenes.hpp"
#include "content/ui/no_video_popup.hpp"
#include "control/camera_relative_control.hpp"
#include "control/music_switcher.hpp"
#include "control/smooth_follow_m3.hpp"
#include "control/smooth_follow_with_camera_bumper.hpp"
#include "control/swipe_manager.hpp"
#include "control/ultimate_controller.hpp"
#include "flow/back_key.hpp"
#include "flow/gui_controller.hpp"
#include "flow/help_path_sounds.hpp"
#include "flow/inst_character.hpp"
#include "pickups/shield_from_prefs.hpp"
#include "platform/audio/audio.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "progress/end_level.hpp"
#include "progress/end_timer2.hpp"
#include "progress/timer.hpp"
#include "replay/race_splits.hpp"
#include "services/ga.hpp"
#include "services/played_games_counter.hpp"

namespace content {
namespace {

// Height of the line triggers, from the floor up; the painted stripe's position is worked out from
// it too.
constexpr float kLineHeight = 2.5f;

void set_the_scene(hm::World& world, const LevelTheme& theme) {
  auto& settings = hm::render_settings(world);
  settings.ambient = theme.ambient;
  // A fog_end of zero or less means a theme without fog; build_level uses the same test before
  // shortening the camera's view.
  settings.fog.enabled = theme.fog_end > 0;
  // Fog takes the horizon's colour, so that distant walls fade into the sky instead of standing
  // out against it.
  settings.fog.color = theme.sky.horizon;
  settings.sky = theme.sky;
  // The first 30 percent of the distance stays clear: a fog_end of 40 would start the fog at 12.
  settings.fog.start = theme.fog_end * 0.3f;
  settings.fog.end = theme.fog_end;
  hm::Object& sun = world.create("Sun");
  sun.transform.set_local_euler_angles({50, 30, 0});
  sun.add<hm::DirectionalLight>().color = theme.sun;
}

// A trigger across the corridor with a painted stripe on the floor.
hm::Object& line_across(hm::World& world, const char* name, const maze::Segment& segment, const hm::Material& paint) {
  hm::Object& o = world.create(name);
  // The box is centred on its object, so raising the object by half the height, 1.25, puts the
  // trigger's underside on the floor.
  o.transform.local_position = segment.centre + hm::Vec3{0, kLineHeight / 2, 0};
  auto& trigger = o.add<hm::BoxCollider>();
  trigger.is_trigger = true;
  trigger.size = {segment.size.x, kLineHeight, segment.size.z};
  hm::Object& stripe = world.create(std::string(name) + "Stripe", &o);
  // Goes back down to the floor from the raised parent. The extra 0.02 is half the stripe's
  // thickness, so it lies on the floor and not halfway in it.
  stripe.transform.local_position = {0, -kLineHeight / 2 + 0.02f, 0};
  stripe.transform.local_scale = {segment.size.x, 0.04f, segment.size.z};
  auto& look = stripe.add<hm::MeshRenderer>();
  look.mesh = hm::meshes(world).get(asset::kBox);
  look.materials = {paint};
  return o;
}

hm::Material stripe_paint(const char* texture, hm::Color color, float glow) {
  hm::Material m;
  m.main_texture = texture;
  m.color = color;
  m.emission = glow;
  return m;
}

// The level's sound player: the music of every theme (it picks the one of the level index on
// its first frame), the jingles and effects on its own source, and the swipe-mode footsteps and
// jump on the player's source, which loops.
game::musicSwitcher& build_sound(hm::World& world, const PlayerRig& rig, game::timer& clock, game::EndTimer2& exit) {
  // The clock and the exit are linked here, so both lines must exist before this is called.
  hm::ClipLibrary& lib = hm::clips(world);
  game::musicSwitcher& sound = build_music_player(world);
  sound.footstepsSideWalk = lib.get(asset::kSfxStepSidewalk);
  sound.footstepsGrass = lib.get(asset::kSfxStepGrass);
  // The grass steps are the ones set to begin with, so the field holds a clip from the start.
  sound.footsteps = sound.footstepsGrass;
  sound.success = lib.get(asset::kSfxSuccess);
  sound.start = lib.get(asset::kSfxStart);
  sound.jump = lib.get(asset::kSfxJump);
  // The rig must have put an AudioSource on the player, as the result is used without a check.
  hm::AudioSource* player_source = rig.player->get<hm::AudioSource>();
  player_source->loop = true;
  // Both fields name the same source, so a change of clip, loop or volume through one of them also
  // affects the other.
  sound.mainAudioSource = player_source;
  sound.FootstepsAudioSource = player_source;
  sound.cartoonfight = lib.get(asset::kSfxFight);
  sound.shieldsound = lib.get(asset::kSfxShield);
  sound.scarysound = lib.get(asset::kSfxScary);
  sound.speedsound = lib.get(asset::kSfxSpeed);
  sound.CameraRelativeControlScript = rig.swipe_control;
  sound.SwipeManagerScript = rig.swipe_detector;
  sound.EndTimer2Script = &exit;
  sound.timerScript = &clock;
  return sound;
}

void build_end_level(hm::World& world, const LevelGui& gui, game::EndTimer2& exit) {
  auto& end = world.create("EndLevel").add<game::EndLevel>();
  end.EndTimer2Script = &exit;
  end.endlevelGUI = gui.end_panel;
  end.YourTimeTextUI = gui.your_time;
  end.BestTimeTextUI = gui.best_time;
  end.GemsTextUI = gui.gems;
  end.starsImg = gui.stars;
  // The sprites are taken from index 1 to 3 of kStars but the effects from 0 to 2, so star 1 pairs
  // kStars[1] with star_effects[0].
  end.star1Goldsprite = asset::kStars[1];
  end.star2Goldsprite = asset::kStars[2];
  end.star3Goldsprite = asset::kStars[3];
  end.starParticle1 = gui.star_effects[0];
  end.starParticle2 = gui.star_effects[1];
  end.starParticle3 = gui.star_effects[2];
}

// The characters for the level's character set-up: the six models, the roster speed on the
// swipe controller, and the default character's shirt parts with every shirt's textures.
void build_character_setup(const PlayerRig& rig, game::instCharacter& character) {
  character.speedScript = rig.swipe_control;
  // The enum value is the index, so the rig must fill its characters in the order of
  // game::Character.
  auto model = [&](game::Character who) { return rig.characters[static_cast<std::size_t>(who)]; };
  character.maze_character = model(game::Character::Maze);
  character.maze_character_moro = model(game::Character::Soldier);
  character.maze_character_doogie = model(game::Character::Doogie);
  character.maze_character_devil = model(game::Character::Devil);
  character.maze_character_african = model(game::Character::African);
  character.maze_character_voxelkin = model(game::Character::Voxelkin);
  hm::Object* maze = model(game::Character::Maze);
  // The parts are looked up by name below the default model, so renaming them in the model breaks
  // the link here. The model itself must exist, as it is used unchecked.
  character.maze_tulow = maze->find_child("maze_tulow");
  character.maze_rekaL = maze->find_child("maze_rekaL");
  character.maze_rekaP = maze->find_child("maze_rekaP");
  const ShirtTextures& shirts = shirt_textures();
  character.tulowTexture = shirts.tulowTexture;
  character.rekaTexture = shirts.rekaTexture;
  character.tulowTexture_brazil = shirts.tulowTexture_brazil;
  character.rekaTexture_brazil = shirts.rekaTexture_brazil;
  character.tulowTexture_turkey = shirts.tulowTexture_turkey;
  character.rekaTexture_turkey = shirts.rekaTexture_turkey;
  character.tulowTexture_mexico = shirts.tulowTexture_mexico;
  // This shirt sets rekaL and rekaP separately, where the others that have a reka texture use one
  // for both. The last one, indo, sets tulow only.
  character.rekaLTexture_mexico = shirts.rekaLTexture_mexico;
  character.rekaPTexture_mexico = shirts.rekaPTexture_mexico;
  character.tulowTexture_russia = shirts.tulowTexture_russia;
  character.rekaTexture_russia = shirts.rekaTexture_russia;
  character.tulowTexture_indo = shirts.tulowTexture_indo;
}

// The blink sequence's sounds, on a source of their own so a tick never cuts the music's effects.
game::HelpPathSounds& build_help_path_sounds(hm::World& world) {
  hm::Object& o = world.create("HelpPathSounds");
  auto& sounds = o.add<game::HelpPathSounds>();
  hm::ClipLibrary& lib = hm::clips(world);
  sounds.hp_audio_start = lib.get(asset::kSfxHelpStart);
  sounds.hp_audio_end = lib.get(asset::kSfxHelpEnd);
  sounds.hp_audio_tick = lib.get(asset::kSfxHelpTick);
  sounds.hp_audio_tick_off = lib.get(asset::kSfxHelpTickOff);
  // The source sits on the same object as the component that points to it, so the two live and go
  // together.
  sounds.hp_audio_source = &o.add<hm::AudioSource>();
  return sounds;
}

// The scene controller with every object and component of the level it switches. It applies
// the stored control mode on its first frame. Esc beside it pauses and resumes (so no button
// carries the "pause" shortcut as well).
game::GUIController& build_controller(hm::World& world, const PlayerRig& rig, const LevelGui& gui,
                                     game::musicSwitcher& sound, hm::Object* help_path) {
  hm::Object& o = world.create("GUIController");
  auto& controller = o.add<game::GUIController>();
  o.add<game::BackKey>();
  controller.nointernet_panel = &build_no_video_popup(world);
  controller.OnScreen_GUI = gui.on_screen;
  controller.Panel_Pause = gui.pause_panel;
  controller.LoadingScreen = gui.loading_screen;
  controller.CameraPlayer = rig.camera;
  controller.CameraMap = rig.map_rig;
  controller.ButtonMap = gui.map_button;
  controller.ButtonMap_Off = gui.map_off_button;
  controller.Joystick_Obj = gui.joystick;
  controller.Joystick_180button = gui.turn_button;
  controller.Jump_Joy = gui.jump_joy;
  controller.Jump_Swipe = gui.jump_swipe;
  controller._UltimateController = rig.joystick_control;
  controller._SwipeManager = rig.swipe_detector;
  // Both follow components are fetched from the one camera of the rig, so the controller has them
  // at hand when it changes the control mode.
  controller._SmoothFollowWithCameraBumper = rig.camera->get<game::SmoothFollowWithCameraBumper>();
  controller._SmoothFollowM3 = rig.camera->get<game::SmoothFollowM3>();
  // The controller's one-shot sounds go through the sound player's source, which the level end
  // silences with the rest.
  controller._asorce = sound.object().get<hm::AudioSource>();
  // Takes the clip the sound player holds at this moment, so gemsound must be set before the
  // controller is built.
  controller.sound_gems = sound.gemsound;
  controller.HelpPath = help_path;
  controller.HelpPathButton = gui.help_path_button;
  controller.HelpPathLeft_text = gui.help_path_left;
  controller.HelpPath_GetMore_text = gui.help_path_get_more;
  controller.Panel_HelpPath = gui.help_path_panel;
  controller.HelpPath_RewardedUnlocks_text = gui.help_path_message;
  // Built here because the controller is what uses these sounds; no other part of the level is
  // given them.
  controller._HelpPathSounds = &build_help_path_sounds(world);
  // Done after the fields above are filled in, on a controller that is otherwise complete.
  wire_points_burst(controller, gui.points_burst);
  return controller;
}

}  // namespace

// The maze is only read. Keep the order of the steps when adding one: the rig needs the exit, the
// interface needs the rig's controls, and the sound player needs the rig, the clock and the exit.
void build_level(hm::World& world, const maze::Maze& maze) {
  const LevelTheme& theme = level_theme(maze.theme);
  set_the_scene(world, theme);
  build_level_ambience(world, maze.theme);
  build_maze_geometry(world, maze, theme);
  world.create("PlayerSpawn").transform.local_position = maze.spawn.position;

  hm::Object& start_line = line_across(world, "StartLine", maze.start_line,
                                       stripe_paint(asset::kStartStripes, {1, 1, 1, 1}, 0.2f));
  // The timer goes on the start line's own object, next to the trigger the runner passes through.
  auto& clock = start_line.add<game::timer>();
  hm::Object& exit_line = line_across(world, "Exit", maze.exit, stripe_paint(asset::kGlow, {0.3f, 1, 0.5f, 1}, 0.8f));
  auto& exit = exit_line.add<game::EndTimer2>();
  // The exit needs the clock, which is why the start line is built first.
  exit.script2 = &clock;

  const PlayerRig rig = build_player_rig(world, maze, exit);
  // The last value is true from the final level on, so the interface can tell that no level
  // follows.
  const LevelGui gui = build_level_gui(world, {rig.joystick_control, rig.swipe_control, maze.level >= kLastLevelIndex});
  // The clock was made before the interface, so its text fields can only be filled in now.
  clock.TimerTextUI = gui.clock;
  clock.PointsTextUI = gui.points;
  // Same colour as the fog, so that whatever the camera leaves empty blends with what the fog has
  // covered.
  rig.camera->get<hm::Camera>()->background = theme.sky.horizon;
  // The map view gets its own component for the fog; a rig without a camera below map_rig simply
  // goes without.
  if (hm::Camera* map = rig.map_rig->get_in_children<hm::Camera>()) map->object().add<MapViewLiftsFog>();
  // Nothing past full fog can be seen, so the runner's camera draws nothing beyond it.
  if (theme.fog_end > 0) rig.camera->get<hm::Camera>()->far_clip = theme.fog_end;
  game::musicSwitcher& sound = build_sound(world, rig, clock, exit);
  auto& character = world.create("InstCharacter").add<game::instCharacter>();
  build_character_setup(rig, character);
  // The links hold addresses of locals such as rig, which end with this function. Whoever receives
  // them must copy out the pointers it needs, as build_pickups does, and not keep the address of
  // the rig.
  build_pickups(world, maze, {&rig, &sound, &character});
  build_ghosts(world, maze, {&rig, &gui, &sound});
  auto& shield = world.create("ShieldFromPrefs").add<game::shieldFromPrefs>();
  shield.shieldPrefs = rig.shield;
  shield.musicSwitcherScript = &sound;

  build_end_level(world, gui, exit);
  // Made before the race and the controller, since both are handed this object.
  hm::Object* help_path = build_help_path(world, maze);
  // The checkpoints along the help path; with a best run, its shadow runner and the splits.
  replay::build_race(world, {maze.level, help_path, rig.player, &clock, &exit, gui.on_screen});
  build_level_hints(world, maze, rig, gui);
  // The controller is built first, as an argument, and then handed to the ads. By this point the
  // rig, interface, sound player and help path it links to all exist.
  build_level_ads(world, gui, build_controller(world, rig, gui, sound, help_path));
  world.create("PlayedGamesCounter").add<game::playedGamesCounter>();  // each start counts a game
  world.create("GA").add<game::GA>();  // reports the level's start
}

// If the file can't be loaded, the error is logged and the world is left as it was, with no player
// or interface. The loaded maze ends with this function, so nothing built from it may keep a
// reference into it.
void build_level_from_file(hm::World& world, int level_index) {
  auto maze = maze::load_level(level_index);
  if (!maze) {
    hm::log::error(maze.error().to_string());
    return;
  }
  build_level(world, *maze);
}

}  // namespace content
