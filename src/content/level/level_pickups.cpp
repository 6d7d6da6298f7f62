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
#include "pickups/pickup_look.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/shadow_caster.hpp"
#include "platform/ui/widgets.hpp"

namespace content {
namespace {

constexpr float kFloatHeight = 1.0f;

struct PickupLook {
  const char* mesh;
  hm::Color color;
  float size;
  float tilt;        // degrees the shape leans, so its facets flash as it turns
  const char* text;  // rising over the spot when taken; null: the gem's points
};

// A spinning pickup: trigger sphere, its burst effect (hidden) as the first child, and the shape
// on a child of its own that bobs and casts a shadow.
hm::Object& pickup(hm::World& world, hm::Object& parent, const char* name, const maze::Placed& at, const PickupLook& look,
                   hm::Object& labels) {
  hm::Object& o = world.create(name, &parent);
  o.transform.local_position = at.position + hm::Vec3{0, kFloatHeight, 0};
  o.transform.local_scale = {look.size, look.size, look.size};
  hm::Object& burst = world.create("Burst", &o);
  auto& sparkles = burst.add<game::PickupBurst>();
  sparkles.color = look.color;
  sparkles.gem_points = look.text == nullptr;
  sparkles.text = look.text ? look.text : "";
  sparkles.spark = hm::meshes(world).get(asset::kSparkle);
  sparkles.labels = &labels;
  burst.set_active(false);
  auto& trigger = o.add<hm::SphereCollider>();
  trigger.is_trigger = true;
  trigger.radius = 0.6f / look.size;
  hm::Object& shape = world.create("Look", &o);
  shape.transform.set_local_euler_angles({look.tilt, 0, 0});
  auto& renderer = shape.add<hm::MeshRenderer>();
  renderer.mesh = hm::meshes(world).get(look.mesh);
  renderer.material().color = look.color;
  renderer.material().specular = 1.0f;
  renderer.material().emission = 0.3f;
  shape.add<game::PickupBob>();
  auto& shadow = shape.add<hm::ShadowCaster>();
  shadow.radius = 0.45f * look.size;
  shadow.strength = 0.45f;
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
  // The words and points rising where a pickup is taken, under the level's own interface.
  hm::Object& labels = world.create("PickupLabels");
  labels.add<hm::Canvas>().sort_order = -1;
  for (const auto& at : maze.gems) {
    hm::Object& gem = pickup(world, root, "Gem", at, {asset::kCutGem, {0.95f, 0.12f, 0.28f, 1}, 0.9f, 14, nullptr}, labels);
    gem.add<game::GemCounter>();
    gem.add<game::GemSound>().musicSwitcherScript = links.sound;
  }
  for (const auto& at : maze.blue_gems) {
    auto& blue = pickup(world, root, "BlueGem", at, {asset::kShieldGem, {0.2f, 0.5f, 1.0f, 1}, 1.1f, 0, "SHIELD"}, labels).add<game::GemBlue>();
    blue.shield = links.rig->shield;
    blue.musicSwitcherScript = links.sound;
  }
  for (const auto& at : maze.diamonds) {
    hm::Object& o = pickup(world, root, "Diamond", at, {asset::kSpeedGem, {1.0f, 0.78f, 0.15f, 1}, 1.0f, 0, "SPEED"}, labels);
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
