#include "content/level/level_pickups.hpp"

#include "content/procedural/assets.hpp"
#include "control/camera_relative_control.hpp"
#include "control/music_switcher.hpp"
#include "flow/inst_character.hpp"
#include "pickups/gem_blue.hpp"
#include "pickups/gem_counter.hpp"
#include "pickups/gem_diamond.hpp"
#include "pickups/gem_diamond_cs.hpp"
#include "pickups/gem_sound.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace content {
namespace {

constexpr float kFloatHeight = 1.0f;

struct PickupLook {
  const char* mesh;
  hm::Color color;
  float size;
};

// A spinning pickup: trigger sphere, mesh, and its burst effect (hidden) as the first child.
hm::Object& pickup(hm::World& world, hm::Object& parent, const char* name, const maze::Placed& at, const PickupLook& look) {
  hm::Object& o = world.create(name, &parent);
  o.transform.local_position = at.position + hm::Vec3{0, kFloatHeight, 0};
  o.transform.local_scale = {look.size, look.size, look.size};
  hm::Object& burst = world.create("Burst", &o);
  burst.transform.local_scale = {1.8f, 1.8f, 1.8f};
  auto& burst_look = burst.add<hm::MeshRenderer>();
  burst_look.mesh = hm::meshes(world).get(asset::kSphere);
  burst_look.material().color = {look.color.r, look.color.g, look.color.b, 0.45f};
  burst_look.material().emission = 1;
  burst.set_active(false);
  auto& trigger = o.add<hm::SphereCollider>();
  trigger.is_trigger = true;
  trigger.radius = 0.6f / look.size;
  auto& renderer = o.add<hm::MeshRenderer>();
  renderer.mesh = hm::meshes(world).get(look.mesh);
  renderer.material().color = look.color;
  renderer.material().specular = 0.9f;
  renderer.material().emission = 0.25f;
  return o;
}

hm::Object& ghost(hm::World& world, hm::Object& parent, const maze::Placed& at) {
  hm::Object& o = world.create("Ghost", &parent);
  o.transform.local_position = at.position + hm::Vec3{0, 1.1f, 0};
  o.transform.local_scale = {0.9f, 1.3f, 0.9f};
  auto& renderer = o.add<hm::MeshRenderer>();
  renderer.mesh = hm::meshes(world).get(asset::kCapsule);
  renderer.material().color = {0.92f, 0.92f, 1.0f, 0.8f};
  renderer.material().emission = 0.3f;
  o.set_active(false);
  return o;
}

}  // namespace

void build_pickups(hm::World& world, const maze::Maze& maze, const PickupLinks& links) {
  hm::Object& root = world.create("Pickups");
  for (const auto& at : maze.gems) {
    hm::Object& gem = pickup(world, root, "Gem", at, {asset::kGem, {0.95f, 0.2f, 0.3f, 1}, 0.9f});
    gem.add<game::GemCounter>();
    gem.add<game::GemSound>().musicSwitcherScript = links.sound;
  }
  for (const auto& at : maze.blue_gems) {
    auto& blue = pickup(world, root, "BlueGem", at, {asset::kGem, {0.25f, 0.55f, 1.0f, 1}, 1.1f}).add<game::GemBlue>();
    blue.shield = links.rig->shield;
    blue.musicSwitcherScript = links.sound;
  }
  for (const auto& at : maze.diamonds) {
    hm::Object& o = pickup(world, root, "Diamond", at, {asset::kDiamond, {0.85f, 0.95f, 1.0f, 1}, 1.0f});
    auto& diamond = o.add<game::GemDiamond>();
    diamond.flame = links.rig->flame;
    diamond.CameraRelativeControlScript = links.rig->swipe_control;
    diamond.instCharacterScript = links.character;
    diamond.musicSwitcherScript = links.sound;
    o.add<game::gemDiamondCS>();
  }
  hm::Object& ghosts = world.create("Ghosts");
  for (const auto& release : maze.ghosts) {
    hm::Object& trigger = world.create("GhostRelease", &ghosts);
    trigger.transform.local_position = release.trigger.position + hm::Vec3{0, 1, 0};
    auto& box = trigger.add<hm::BoxCollider>();
    box.is_trigger = true;
    box.size = {maze.cell, 2, maze.cell};
    ghost(world, ghosts, release.ghost).set_parent(&trigger, true);
  }
}

}  // namespace content
