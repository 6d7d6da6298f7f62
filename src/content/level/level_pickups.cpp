/*
 * Turns the gem, blue gem and diamond spots of a maze into objects the runner can take.
 * build_pickups makes one root and one label canvas, then sends each spot through pickup_object,
 * which builds the parts the three kinds share from the row look_of returns. Only then does it add
 * the components that differ by kind, wired to the rig, sound player and character in PickupLinks.
 * The canvas has to come first, because each burst keeps a pointer to it.
 */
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

hm::Vec3 lifted(const maze::Placed& at) { return at.position + hm::Vec3{0, kFloatHeight, 0}; }

struct PickupLook {
  const char* name;
  const char* mesh;
  hm::Color color;
  float size;
  float tilt;        // degrees the shape leans, so its facets flash as it turns
  const char* text;  // rising over the spot when taken; null: the gem's points
  hm::Color text_color;
};

// Gem leaves the switch and takes the row below it, so a look comes back for whatever value is
// passed.
PickupLook look_of(PickupKind kind) {
  switch (kind) {
    case PickupKind::Shield: return {"BlueGem", asset::kShieldGem, {0.2f, 0.5f, 1.0f, 1}, 1.1f, 0, "SHIELD", {0.6f, 0.85f, 1.0f, 1}};
    case PickupKind::Speed: return {"Diamond", asset::kSpeedGem, {1.0f, 0.78f, 0.15f, 1}, 1.0f, 0, "SPEED", {1.0f, 0.9f, 0.45f, 1}};
    case PickupKind::Gem: break;
  }
  return {"Gem", asset::kCutGem, {0.95f, 0.12f, 0.28f, 1}, 0.9f, 14, nullptr, {1.0f, 0.88f, 0.3f, 1}};
}

}  // namespace

hm::Object& pickup_labels(hm::World& world) {
  hm::Object& labels = world.create("PickupLabels");
  labels.add<hm::Canvas>().sort_order = -1;  // under the level's own interface
  return labels;
}

hm::Object& pickup_object(hm::World& world, hm::Object& parent, PickupKind kind, hm::Vec3 at, hm::Object& labels) {
  const PickupLook look = look_of(kind);
  hm::Object& o = world.create(look.name, &parent);
  o.transform.local_position = at;
  o.transform.local_scale = {look.size, look.size, look.size};
  // Created before the shape, because the header promises the burst as the first child.
  hm::Object& burst = world.create("Burst", &o);
  auto& sparkles = burst.add<game::PickupBurst>();
  sparkles.color = look.color;
  sparkles.gem_points = look.text == nullptr;
  // A null text selects the points display and must not reach the string: building a std::string
  // from a null pointer is undefined.
  sparkles.text = look.text ? look.text : "";
  sparkles.text_color = look.text_color;
  sparkles.spark = hm::meshes(world).get(asset::kSparkle);
  sparkles.labels = &labels;
  burst.set_active(false);
  auto& trigger = o.add<hm::SphereCollider>();
  trigger.is_trigger = true;
  // The object's scale multiplies the radius, so dividing by the size gives the three kinds the
  // same reach: a Gem of size 0.9 gets 0.667, which is 0.6 again in the world.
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

void build_pickups(hm::World& world, const maze::Maze& maze, const PickupLinks& links) {
  hm::Object& root = world.create("Pickups");
  hm::Object& labels = pickup_labels(world);
  for (const auto& at : maze.gems) {
    hm::Object& gem = pickup_object(world, root, PickupKind::Gem, lifted(at), labels);
    gem.add<game::GemCounter>();
    gem.add<game::GemSound>().musicSwitcherScript = links.sound;
  }
  for (const auto& at : maze.blue_gems) {
    auto& blue = pickup_object(world, root, PickupKind::Shield, lifted(at), labels).add<game::GemBlue>();
    // The rig is read unchecked here and for the diamonds, so it must be set if the maze has
    // either. Only pointers taken out of it are kept.
    blue.shield = links.rig->shield;
    blue.musicSwitcherScript = links.sound;
  }
  for (const auto& at : maze.diamonds) {
    hm::Object& o = pickup_object(world, root, PickupKind::Speed, lifted(at), labels);
    auto& diamond = o.add<game::GemDiamond>();
    diamond.flame = links.rig->flame;
    diamond.CameraRelativeControlScript = links.rig->swipe_control;
    diamond.instCharacterScript = links.character;
    diamond.musicSwitcherScript = links.sound;
    o.add<game::gemDiamondCS>();
  }
}

}  // namespace content
