#include "content/level/level_scene.hpp"

#include "content/level/level_gui.hpp"
#include "content/level/level_pickups.hpp"
#include "content/level/level_theme.hpp"
#include "content/level/maze_geometry.hpp"
#include "content/level/player_rig.hpp"
#include "content/maze/help_path.hpp"
#include "content/procedural/assets.hpp"
#include "control/camera_relative_control.hpp"
#include "control/music_switcher.hpp"
#include "control/smooth_follow_m3.hpp"
#include "control/smooth_follow_with_camera_bumper.hpp"
#include "control/swipe_manager.hpp"
#include "control/ultimate_controller.hpp"
#include "flow/control_choice.hpp"
#include "flow/inst_character.hpp"
#include "pickups/shield_from_prefs.hpp"
#include "platform/audio/audio.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/ui/button_shortcut.hpp"
#include "progress/end_level.hpp"
#include "progress/end_timer2.hpp"
#include "progress/timer.hpp"

namespace content {
namespace {

constexpr float kLineHeight = 2.5f;

void set_the_scene(hm::World& world, const LevelTheme& theme) {
  auto& settings = hm::render_settings(world);
  settings.ambient = theme.ambient;
  settings.fog.enabled = theme.fog_end > 0;
  settings.fog.color = theme.sky;
  settings.fog.start = theme.fog_end * 0.3f;
  settings.fog.end = theme.fog_end;
  hm::Object& sun = world.create("Sun");
  sun.transform.set_local_euler_angles({50, 30, 0});
  sun.add<hm::DirectionalLight>().color = theme.sun;
}

// A trigger across the corridor with a painted stripe on the floor.
hm::Object& line_across(hm::World& world, const char* name, const maze::Segment& segment, const hm::Material& paint) {
  hm::Object& o = world.create(name);
  o.transform.local_position = segment.centre + hm::Vec3{0, kLineHeight / 2, 0};
  auto& trigger = o.add<hm::BoxCollider>();
  trigger.is_trigger = true;
  trigger.size = {segment.size.x, kLineHeight, segment.size.z};
  hm::Object& stripe = world.create(std::string(name) + "Stripe", &o);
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
  hm::ClipLibrary& lib = hm::clips(world);
  hm::Object& o = world.create("MusicSwitcher");
  o.add<hm::AudioSource>();
  auto& sound = o.add<game::musicSwitcher>();
  sound.menuMusic = lib.get(asset::kMusicMenu);
  sound.desertMusic = lib.get(asset::kMusicDesert);
  sound.hedgeMusic = lib.get(asset::kMusicHedge);
  sound.rainyMusic = lib.get(asset::kMusicRainy);
  sound.circleMusic = lib.get(asset::kMusicCircle);
  sound.volcanoMusic = lib.get(asset::kMusicVolcano);
  sound.footstepsSideWalk = lib.get(asset::kSfxStepSidewalk);
  sound.footstepsGrass = lib.get(asset::kSfxStepGrass);
  sound.footsteps = sound.footstepsGrass;
  sound.success = lib.get(asset::kSfxSuccess);
  sound.start = lib.get(asset::kSfxStart);
  sound.jump = lib.get(asset::kSfxJump);
  hm::AudioSource* player_source = rig.player->get<hm::AudioSource>();
  player_source->loop = true;
  sound.mainAudioSource = player_source;
  sound.FootstepsAudioSource = player_source;
  sound.cartoonfight = lib.get(asset::kSfxFight);
  sound.gemsound = lib.get(asset::kSfxGem);
  sound.shieldsound = lib.get(asset::kSfxShield);
  sound.scarysound = lib.get(asset::kSfxScary);
  sound.speedsound = lib.get(asset::kSfxSpeed);
  sound.CameraRelativeControlScript = rig.swipe_control;
  sound.SwipeManagerScript = rig.swipe_detector;
  sound.EndTimer2Script = &exit;
  sound.timerScript = &clock;
  return sound;
}

void build_help_path(hm::World& world, const maze::Maze& maze) {
  auto path = maze::find_help_path(maze);
  if (!path) {
    hm::log::error(path.error().to_string());
    return;
  }
  hm::Object& root = world.create("HelpPath");
  for (const hm::Vec3& corner : path->corners) {
    world.create("HelpPathMarker", &root).transform.local_position = corner + hm::Vec3{0, 0.05f, 0};
  }
  root.set_active(false);
}

void build_end_level(hm::World& world, const LevelGui& gui, game::EndTimer2& exit) {
  auto& end = world.create("EndLevel").add<game::EndLevel>();
  end.EndTimer2Script = &exit;
  end.endlevelGUI = gui.end_panel;
  end.YourTimeTextUI = gui.your_time;
  end.BestTimeTextUI = gui.best_time;
  end.GemsTextUI = gui.gems;
  end.starsImg = gui.stars;
  end.star1Goldsprite = asset::kStars[1];
  end.star2Goldsprite = asset::kStars[2];
  end.star3Goldsprite = asset::kStars[3];
  end.starParticle1 = gui.star_effects[0];
  end.starParticle2 = gui.star_effects[1];
  end.starParticle3 = gui.star_effects[2];
}

void bind_buttons(const LevelGui& gui, game::UltimateController& joystick) {
  auto bind = [](hm::Object* button, const char* shortcut, std::function<void()> action) {
    button->get<hm::Button>()->on_click = std::move(action);
    button->add<hm::ButtonShortcut>().shortcut = shortcut;
  };
  hm::Ref<game::UltimateController> controller(&joystick);
  bind(gui.jump_button, "jump", [controller] { if (auto* c = controller.get()) c->MoveJump(); });
  bind(gui.turn_button, "turn", [controller] { if (auto* c = controller.get()) c->Turn180degreeButtonIE(); });
}

// Switches the controls of the stored mode on and the other mode's off. The swipe controller
// itself stays enabled in both modes and idles in joystick mode.
void apply_control_mode(const hm::Preferences& prefs, const PlayerRig& rig, const LevelGui& gui) {
  const bool joystick = game::joystick_mode(prefs);
  gui.joystick->set_active(joystick);
  gui.turn_button->set_active(joystick);
  gui.jump_button->set_active(joystick);
  rig.joystick_control->set_enabled(joystick);
  rig.swipe_detector->set_enabled(!joystick);
  rig.camera->get<game::SmoothFollowWithCameraBumper>()->set_enabled(!joystick);
  rig.camera->get<game::SmoothFollowM3>()->set_enabled(joystick);
}

}  // namespace

void build_level(hm::World& world, const maze::Maze& maze) {
  const LevelTheme& theme = level_theme(maze.theme);
  set_the_scene(world, theme);
  build_maze_geometry(world, maze, theme);
  world.create("PlayerSpawn").transform.local_position = maze.spawn.position;

  const LevelGui gui = build_level_gui(world);
  hm::Object& start_line = line_across(world, "StartLine", maze.start_line,
                                       stripe_paint(asset::kStartStripes, {1, 1, 1, 1}, 0.2f));
  auto& clock = start_line.add<game::timer>();
  clock.TimerTextUI = gui.clock;
  clock.PointsTextUI = gui.points;
  hm::Object& exit_line = line_across(world, "Exit", maze.exit, stripe_paint(asset::kGlow, {0.3f, 1, 0.5f, 1}, 0.8f));
  auto& exit = exit_line.add<game::EndTimer2>();
  exit.script2 = &clock;

  const PlayerRig rig = build_player_rig(world, maze, exit);
  rig.camera->get<hm::Camera>()->background = theme.sky;
  game::musicSwitcher& sound = build_sound(world, rig, clock, exit);
  auto& character = world.create("InstCharacter").add<game::instCharacter>();
  build_pickups(world, maze, {&rig, &sound, &character});
  auto& shield = world.create("ShieldFromPrefs").add<game::shieldFromPrefs>();
  shield.shieldPrefs = rig.shield;
  shield.musicSwitcherScript = &sound;

  build_end_level(world, gui, exit);
  build_help_path(world, maze);
  bind_buttons(gui, *rig.joystick_control);
  apply_control_mode(world.prefs(), rig, gui);
}

void build_level_from_file(hm::World& world, int level_index) {
  auto maze = maze::load_level(level_index);
  if (!maze) {
    hm::log::error(maze.error().to_string());
    return;
  }
  build_level(world, *maze);
}

}  // namespace content
