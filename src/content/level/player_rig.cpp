#include "content/level/player_rig.hpp"

#include "content/character/roster_models.hpp"
#include "content/procedural/assets.hpp"
#include "control/animations.hpp"
#include "control/animations_maze.hpp"
#include "control/camera_relative_control.hpp"
#include "control/move_maze_joy_cam.hpp"
#include "control/sight_keeper.hpp"
#include "control/smooth_follow_m3.hpp"
#include "control/smooth_follow_with_camera_bumper.hpp"
#include "control/swipe_manager.hpp"
#include "control/ultimate_controller.hpp"
#include "platform/audio/audio.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/character_mover.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/shadow_caster.hpp"

namespace content {
namespace {

constexpr float kPlayerHeight = 1.8f;
constexpr float kPlayerRadius = 0.4f;

// The camera rig. Walls are 2 units high (tools/maze_gen.cpp), corridors 2.5 wide; both follow
// cameras ride far enough above the walls that a straight line from the camera to the runner's
// head clears any wall the runner can stand beside (its centre stays a radius, 0.4, from a wall
// face): a camera D behind and H above the head needs H >= D * (wall - head) / 0.4.
//
// Joystick mode: the glide camera chases the dummy, which rests 7 behind the runner and steps
// back to 10 behind while the runner walks towards the camera, often until it leans on the wall
// in between. 8.5 above the runner's feet keeps its head in sight over that wall even then (the
// rule above asks for 8.0), and the camera itself far above every wall top, so it never stands
// inside one, also while it swings round with the 180-degree turn. Pitched 27 degrees down, the
// picture holds the runner in its lower half with the dummy at rest and stepped back, the maze
// ahead up to the horizon and a band of the theme's sky above it.
constexpr hm::Vec3 kDummyRest{0, 8.5f, -6.5f};  // in the turning object's frame, from the feet
constexpr float kGlidePitch = 29;
// Swipe mode: the bumper camera rides 4.5 above the runner's centre and 4 behind it, looking at a
// point 4 ahead of the runner (28 degrees down). Its bumper ray runs at 3 above the centre, over
// the walls, so it pulls the camera in only in front of what stands higher than a wall (tall
// props); the camera then keeps its usual height above the hit.
constexpr float kBumperHeight = 4.5f;
constexpr float kBumperDistance = 4.0f;
constexpr hm::Vec3 kBumperLookAt{0, 0, 4.0f};
constexpr hm::Vec3 kBumperRayOffset{0, 3.0f, 0};
constexpr float kBumperCameraHeight = 1.5f;

hm::Object& glow_ball(hm::World& world, hm::Object& parent, const char* name, hm::Color color, float size) {
  hm::Object& o = world.create(name, &parent);
  o.transform.local_position = {0, kPlayerHeight / 2, 0};
  o.transform.local_scale = {size, size * 1.1f, size};
  auto& renderer = o.add<hm::MeshRenderer>();
  renderer.mesh = hm::meshes(world).get(asset::kSphere);
  renderer.material().color = color;
  renderer.material().emission = 0.6f;
  o.set_active(false);
  return o;
}

hm::Object& build_player(hm::World& world, const maze::Maze& maze, PlayerRig& rig) {
  hm::Object& player = world.create("Player");
  player.tag = "Player";
  // The mover's capsule is centred on the object: stand it on the floor of the spawn cell.
  player.transform.local_position = maze.spawn.position + hm::Vec3{0, kPlayerHeight / 2 + 0.05f, 0};
  auto& mover = player.add<hm::CharacterMover>();
  mover.radius = kPlayerRadius;
  mover.height = kPlayerHeight;
  player.add<hm::AudioSource>();
  // The shadow blob is an object of its own, so that the runner's end (a ghost's explosion) can
  // take it away with the body.
  hm::Object& blob = world.create("playerBlob", &player);
  auto& shadow = blob.add<hm::ShadowCaster>();
  // Wider than the body, so that a ring of it shows round the feet from the camera above and
  // behind, and it is plain how high a jump goes.
  shadow.radius = kPlayerRadius * 1.7f;
  shadow.strength = 0.6f;
  rig.shield = &glow_ball(world, player, "Shield", {0.3f, 0.6f, 1.0f, 0.35f}, 1.6f);
  rig.flame = &glow_ball(world, player, "Flame", {1.0f, 0.55f, 0.1f, 0.4f}, 1.2f);
  rig.blob = &blob;
  return player;
}

hm::Object& build_player_camera(hm::World& world) {
  hm::Object& camera = world.create("PlayerCamera");
  camera.tag = "MainCamera";
  camera.add<hm::Camera>().field_of_view = 64;
  return camera;
}

hm::Object& build_map_rig(hm::World& world, const maze::Maze& maze) {
  hm::Object& rig = world.create("MapRig");
  rig.transform.local_position = {(maze.min_x() + maze.max_x()) / 2, 0, (maze.min_z() + maze.max_z()) / 2};
  hm::Object& camera = world.create("MapCamera", &rig);
  camera.transform.local_position = {0, 60, 0};
  camera.transform.set_local_euler_angles({90, 0, 0});
  auto& view = camera.add<hm::Camera>();
  view.set_orthographic(true);
  view.orthographic_size = 0.5f * std::max(maze.max_z() - maze.min_z(), maze.max_x() - maze.min_x());
  rig.set_active(false);
  return rig;
}

// The six characters below one turning object, so the joystick controller turns whichever one
// is in play. Each model has both animation components of its own: the joystick mode's, which
// answers the joystick controller's broadcasts, and the swipe mode's, which follows the swipe
// controller.
hm::Object& build_characters(hm::World& world, hm::Object& turn, game::UltimateController& joystick,
                             game::CameraRelativeControl& swipe, PlayerRig& rig) {
  hm::Object& characters = world.create("Characters", &turn);
  for (std::size_t i = 0; i < game::kCharacters.size(); ++i) {
    const game::CharacterEntry& entry = game::kCharacters[i];
    hm::Object& model = build_roster_character(world, characters, entry.character);
    model.name = entry.level_object;
    auto& joystick_animation = model.add<game::animationsMaze>();
    joystick_animation.anim2 = model.get<hm::Animator>();
    joystick_animation.CRC = &joystick;
    model.add<game::animations>().JoyRightScript = &swipe;
    // Until the level's character set-up runs, the default character stands in.
    model.set_active(entry.character == game::Character::Maze);
    rig.characters[i] = &model;
  }
  return characters;
}

}  // namespace

PlayerRig build_player_rig(hm::World& world, const maze::Maze& maze, game::EndTimer2& exit) {
  PlayerRig rig;
  hm::Object& player = build_player(world, maze, rig);
  hm::Object& turn = world.create("PlayerTurn", &player);
  turn.transform.local_position = {0, -kPlayerHeight / 2, 0};
  hm::Object& dummy = world.create("CameraDummy", &turn);
  dummy.transform.local_position = kDummyRest;
  hm::Object& camera = build_player_camera(world);
  camera.transform.local_position = player.transform.local_position + turn.transform.local_position + kDummyRest;
  camera.transform.set_local_euler_angles({kGlidePitch, 0, 0});

  auto& joystick = player.add<game::UltimateController>();
  auto& swipe = player.add<game::CameraRelativeControl>();
  joystick.playerObject = &turn;
  joystick.mazeCharObject = &build_characters(world, turn, joystick, swipe, rig);
  joystick.cameraDummyObj = &dummy;
  joystick._audiosourceJoy = player.get<hm::AudioSource>();
  joystick.jump_joy = hm::clips(world).get(asset::kSfxJump);
  joystick.footsteps_joy = hm::clips(world).get(asset::kSfxStepGrass);
  swipe.EndTimer2Script = &exit;
  // The gesture detector runs in swipe mode only; the level switches it on.
  auto& detector = world.create("SwipeManager").add<game::SwipeManager>();
  detector.set_enabled(false);
  swipe.SwipeManagerScript = &detector;

  auto& glide = camera.add<game::SmoothFollowM3>();
  glide.target = &dummy;
  auto& bumper = camera.add<game::SmoothFollowWithCameraBumper>();
  bumper.target = &player;
  bumper.height = kBumperHeight;
  bumper.distance = kBumperDistance;
  bumper.targetLookAtOffset = kBumperLookAt;
  bumper.bumperRayOffset = kBumperRayOffset;
  bumper.bumperCameraHeight = kBumperCameraHeight;
  bumper.set_enabled(false);
  camera.add<game::SightKeeper>().runner = &player;

  player.add<game::moveMaze_joyCam>().playerObj = &player;

  rig.player = &player;
  rig.camera = &camera;
  rig.map_rig = &build_map_rig(world, maze);
  rig.joystick_control = &joystick;
  rig.swipe_control = &swipe;
  rig.swipe_detector = &detector;
  return rig;
}

}  // namespace content
