/*
 * Turns the maze's ghost releases into objects and wires them together. Each release gets a
 * trigger box, a ghost group with its body and effects, and a separate pursuit target; the group
 * and target start inactive and are handed to the trigger's enableNewGhost. The ghosts share one
 * ChaseMaze, while the panel and its controller are built once per level, even for a maze without
 * ghosts.
 */
#include "content/level/level_ghosts.hpp"

#include <memory>
#include <string>

#include "content/level/ghost_effects.hpp"
#include "content/level/ghost_panel.hpp"
#include "content/procedural/assets.hpp"
#include "content/procedural/ghost_meshes.hpp"
#include "control/camera_relative_control.hpp"
#include "control/music_switcher.hpp"
#include "pickups/enable_new_ghost.hpp"
#include "pickups/ghost.hpp"
#include "pickups/ghost_chase.hpp"
#include "pickups/ghost_controller.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/shadow_caster.hpp"

namespace content {
namespace {

constexpr float kTriggerHeight = 2.0f;
constexpr int kTriggerCells = 3;  // a release trigger spans a whole corridor
constexpr float kBodyScale = 1.35f;  // 1.5 across at the hem, its head at wall height
constexpr hm::Color kSheet{0.86f, 0.93f, 1.0f, 0.6f};
constexpr hm::Color kFace{0.04f, 0.04f, 0.12f, 1.0f};
constexpr hm::Color kGlow{0.6f, 0.85f, 1.0f, 1.0f};

// The body: the sheet see-through and lit mostly by itself, the face dark, and round it two
// shells of faint light that read as a soft glow.
hm::Object& ghost_body(hm::World& world, hm::Object& group) {
  hm::Object& body = world.create("ghost_main", &group);
  // The same hover height centres the trigger sphere in build_one, so body and reach stay
  // together.
  body.transform.local_position = {0, game::GhostChase::kHover, 0};
  body.transform.local_scale = {kBodyScale, kBodyScale, kBodyScale};
  auto& look = body.add<hm::MeshRenderer>();
  look.mesh = hm::meshes(world).get(procedural::kGhostMesh);
  hm::Material& sheet = look.material(0);
  sheet.color = kSheet;
  sheet.emission = 0.55f;
  sheet.specular = 0.4f;
  hm::Material& face = look.material(1);
  face.color = kFace;
  face.emission = 0;
  // Size and alpha of each shell. The shells are children of the body, so its scale multiplies
  // theirs: 1.45 * 1.35 is about 1.96, and 1.9 * 1.35 about 2.57.
  const float shells[][2] = {{1.45f, 0.12f}, {1.9f, 0.06f}};
  for (const auto& [size, alpha] : shells) {
    hm::Object& glow = world.create("GhostGlow", &body);
    glow.transform.local_position = {0, -0.05f, 0};
    glow.transform.local_scale = {size, size * 1.05f, size};
    auto& halo = glow.add<hm::MeshRenderer>();
    halo.mesh = hm::meshes(world).get(asset::kSphere);
    halo.material().color = {kGlow.r, kGlow.g, kGlow.b, alpha};
    halo.material().emission = 1;
  }
  auto& shadow = body.add<hm::ShadowCaster>();
  shadow.radius = 0.5f;
  shadow.strength = 0.35f;
  return body;
}

// Needs links.rig with its player set, since the player's height is read here. The number only
// makes the object names distinct.
void build_one(hm::World& world, hm::Object& root, const maze::Maze& maze, const maze::GhostRelease& release, int number,
               const std::shared_ptr<game::ChaseMaze>& chase, const GhostLinks& links) {
  const std::string n = std::to_string(number);
  hm::Object& trigger = world.create("GhostRelease" + n, &root);
  // Raised by half its height so the box stands on the floor instead of sinking halfway into it.
  trigger.transform.local_position = release.trigger.position + hm::Vec3{0, kTriggerHeight / 2, 0};
  auto& box = trigger.add<hm::BoxCollider>();
  box.is_trigger = true;
  box.size = {kTriggerCells * maze.cell, kTriggerHeight, kTriggerCells * maze.cell};
  auto& release_it = trigger.add<game::enableNewGhost>();

  hm::Object& group = world.create("Ghost" + n, &root);
  group.transform.local_position = release.ghost.position;
  auto& reach = group.add<hm::SphereCollider>();
  reach.is_trigger = true;
  reach.moving = true;
  reach.radius = kGhostReach;
  reach.center = {0, game::GhostChase::kHover, 0};
  hm::Object& body = ghost_body(world, group);

  // Created under the root and not under the ghost's group, so it does not get dragged along as
  // the ghost moves.
  hm::Object& target = world.create("GhostTarget" + n, &root);
  target.transform.local_position = release.ghost.position;

  auto& g = group.add<game::ghost>();
  g.ghost_main = &body;
  g.ghost_parent = &group;
  g.player = links.rig->player;
  g.playerBlob = links.rig->blob;
  // The two effects for the ghost itself get no anchor and play at the group's own place.
  g.fightParticle = &build_ghost_effect(world, group, "fightParticle", GhostEffectKind::Fight);
  g.soulParticle = &build_ghost_effect(world, group, "soulParticle", GhostEffectKind::Soul);
  hm::Object& player_soul = build_ghost_effect(world, group, "soulPlayerParticle", GhostEffectKind::PlayerSoul);
  hm::Object& explosion = build_ghost_effect(world, group, "explosionParticle", GhostEffectKind::Explosion);
  // The runner's effects show where the runner is, its feet on the floor.
  const hm::Vec3 to_feet{0, -links.rig->player->transform.local_position.y + release.ghost.position.y, 0};
  for (hm::Object* effect : {&player_soul, &explosion}) {
    auto* e = effect->get<GhostEffect>();
    e->anchor = links.rig->player;
    e->anchor_offset = to_feet;
  }
  g.soulPlayerParticle = &player_soul;
  g.explosionParticle = &explosion;
  g.CameraRelativeControlScript = links.rig->swipe_control;
  g.musicSwitcherScript = links.sound;

  auto& hunt = group.add<game::GhostChase>();
  // The same maze object goes to each ghost; what differs between them is the target, body and
  // hunter.
  hunt.maze = chase;
  hunt.runner = links.rig->player;
  hunt.target = &target;
  hunt.body = &body;
  // The chase drives the ghost component added above, so that one has to exist first.
  hunt.hunter = &g;

  // The trigger gets both objects because both are switched off below and have to be woken for the
  // hunt.
  release_it.ghostObject = &group;
  release_it.ghostTarget = &target;
  release_it.musicSwitcherScript = links.sound;
  // Switched off last, once the components and links are in place.
  group.set_active(false);
  target.set_active(false);
}

void build_controller(hm::World& world, const GhostLinks& links) {
  // Needs links.gui with its canvas and hub set, whether or not the maze has ghosts.
  const GhostPanel panel = build_ghost_panel(world, *links.gui->canvas, *links.gui->hub);
  auto& c = world.create("ghostController").add<game::ghostController>();
  c.PanelGhost = panel.panel;
  c.button_20p_normal = panel.pay;
  c.button_20p_gray = panel.pay_gray;
  c.continueRVads_button = panel.video;
  c.restart_button = panel.restart;
  c.loading_Screen = links.gui->loading_screen;
}

}  // namespace

void build_ghosts(hm::World& world, const maze::Maze& maze, const GhostLinks& links) {
  hm::Object& root = world.create("Ghosts");
  if (!maze.ghosts.empty()) {
    // Built once, and only when some ghost will use it.
    auto chase = std::make_shared<game::ChaseMaze>(maze);
    int number = 1;
    // Numbers follow the maze's order from 1, so GhostRelease2, Ghost2 and GhostTarget2 belong
    // together.
    for (const auto& release : maze.ghosts) build_one(world, root, maze, release, number++, chase, links);
  }
  build_controller(world, links);
}

}  // namespace content
