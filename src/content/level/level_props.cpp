/*
 * Dresses a maze with its decorations and, in the Volcano theme, a cloud of drifting embers. For
 * each decoration build_level_props asks prop_look for the mesh, the materials and an optional
 * light pool, and gives the solid ones a box as high as collider_height says. The sizes of
 * colliders and pools are divided by the prop's scale, so they come out in world units however
 * small the cell is. The embers are seeded round the spawn and listed in an EmberDrift, whose
 * on_frame then moves them and keeps them near the main camera.
 */
#include "content/level/level_props.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "content/procedural/assets.hpp"
#include "content/procedural/prop_meshes.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace content {
namespace {

using maze::Theme;
using maze::Tile;

// The base of the material helpers: shiny builds on it and glowing on shiny, so a default changed
// here reaches the three of them.
hm::Material matte(hm::Color c) {
  hm::Material m;
  m.color = c;
  return m;
}

hm::Material shiny(hm::Color c, float specular, float emission = 0) {
  hm::Material m = matte(c);
  m.specular = specular;
  m.emission = emission;
  return m;
}

hm::Material glowing(hm::Color c, float emission = 1) { return shiny(c, 0, emission); }

// The materials go to the mesh's slots in the order given, so a list in prop_look has to follow
// the slot order of its mesh.
PropLook prop(const char* mesh, std::vector<hm::Material> materials) {
  PropLook look;
  look.mesh = mesh;
  look.materials = std::move(materials);
  return look;
}

// The lamp post's colour in every theme; only the head's colour changes.
const hm::Color kIron{0.16f, 0.16f, 0.18f, 1};
const hm::Color kBark{0.42f, 0.28f, 0.17f, 1};

// A lamp of this head colour; `pool` puts the light it throws on the floor round it.
PropLook lamp(hm::Color head, bool pool) {
  PropLook look = prop(asset::kPropLamp, {matte(kIron), glowing(head)});
  if (pool) look.light_pool = hm::Color{head.r, head.g, head.b, 0.7f};
  return look;
}

PropLook flowers(hm::Color blossom, float glow = 0) {
  return prop(asset::kPropFlowers, {matte({0.28f, 0.55f, 0.24f, 1}), shiny(blossom, 0.1f, glow)});
}

}  // namespace

// The outer switch picks the kind and the inner one the theme. A theme without a look of its own
// breaks out to the return after the inner switch, so a new theme gets the common look until it
// has a case here.
PropLook prop_look(Tile kind, Theme theme) {
  switch (kind) {
    case Tile::Tree:
      switch (theme) {
        case Theme::Desert: return prop(asset::kPropCactus, {matte({0.33f, 0.58f, 0.3f, 1}), matte({1.0f, 0.45f, 0.6f, 1})});
        case Theme::Rainy: return prop(asset::kPropTree, {matte({0.3f, 0.22f, 0.16f, 1}), matte({0.2f, 0.45f, 0.28f, 1})});
        case Theme::Circle: return prop(asset::kPropPine, {matte(kBark), matte({0.2f, 0.45f, 0.26f, 1})});
        case Theme::Volcano: return prop(asset::kPropDeadTree, {matte({0.16f, 0.12f, 0.1f, 1})});
        case Theme::Ice:
          return prop(asset::kPropSnowyPine, {matte(kBark), matte({0.14f, 0.36f, 0.3f, 1}), shiny({0.97f, 0.98f, 1, 1}, 0.2f, 0.15f)});
        case Theme::Night: return prop(asset::kPropPine, {matte({0.25f, 0.2f, 0.16f, 1}), matte({0.16f, 0.34f, 0.3f, 1})});
        case Theme::Crystal:
          return prop(asset::kPropCrystalCluster, {matte({0.22f, 0.18f, 0.28f, 1}), shiny({0.45f, 0.95f, 0.9f, 1}, 0.8f, 0.45f)});
        case Theme::Hedge: break;
      }
      return prop(asset::kPropTree, {matte(kBark), matte({0.3f, 0.62f, 0.25f, 1})});
    case Tile::Rock:
      switch (theme) {
        case Theme::Desert: return prop(asset::kPropRock, {matte({0.85f, 0.62f, 0.42f, 1})});
        case Theme::Rainy: return prop(asset::kPropRock, {matte({0.42f, 0.5f, 0.4f, 1})});
        case Theme::Volcano: return prop(asset::kPropLavaRock, {matte({0.2f, 0.16f, 0.15f, 1}), glowing({1.0f, 0.45f, 0.1f, 1})});
        case Theme::Ice: return prop(asset::kPropIceCrystal, {shiny({0.62f, 0.86f, 1.0f, 1}, 0.8f, 0.3f)});
        case Theme::Night: return prop(asset::kPropRock, {matte({0.4f, 0.42f, 0.5f, 1})});
        case Theme::Crystal:
          return prop(asset::kPropCrystalCluster, {matte({0.22f, 0.18f, 0.28f, 1}), shiny({0.78f, 0.45f, 1.0f, 1}, 0.8f, 0.5f)});
        case Theme::Hedge:
        case Theme::Circle: break;
      }
      return prop(asset::kPropRock, {matte({0.58f, 0.56f, 0.52f, 1})});
    case Tile::Lamp:
      switch (theme) {
        case Theme::Rainy: return lamp({1.0f, 0.9f, 0.65f, 1}, true);
        case Theme::Volcano: return lamp({1.0f, 0.55f, 0.2f, 1}, true);
        case Theme::Ice: return lamp({0.75f, 0.9f, 1.0f, 1}, false);
        case Theme::Night: return lamp({1.0f, 0.85f, 0.5f, 1}, true);
        case Theme::Crystal: return lamp({0.85f, 0.6f, 1.0f, 1}, true);
        case Theme::Hedge:
        case Theme::Desert:
        case Theme::Circle: break;
      }
      return lamp({1.0f, 0.92f, 0.65f, 1}, false);
    // Any kind other than Tree, Rock and Lamp lands here and becomes a small plant or ground
    // ornament, matching the zero height collider_height gives it.
    default:
      switch (theme) {
        case Theme::Desert: return prop(asset::kPropDryShrub, {matte({0.62f, 0.46f, 0.28f, 1})});
        case Theme::Rainy: return flowers({0.45f, 0.6f, 1.0f, 1});
        case Theme::Circle: return flowers({0.7f, 0.45f, 0.95f, 1});
        case Theme::Volcano: return prop(asset::kPropEmberPile, {matte({0.24f, 0.21f, 0.2f, 1}), glowing({1.0f, 0.42f, 0.08f, 1})});
        case Theme::Ice: return prop(asset::kPropShards, {shiny({0.7f, 0.9f, 1.0f, 1}, 0.8f, 0.3f)});
        case Theme::Night: return flowers({0.65f, 0.9f, 1.0f, 1}, 0.8f);
        case Theme::Crystal: return prop(asset::kPropShards, {shiny({0.5f, 1.0f, 0.9f, 1}, 0.8f, 0.7f)});
        case Theme::Hedge: break;
      }
      return flowers({0.95f, 0.5f, 0.7f, 1});
  }
}

float collider_height(Tile kind) {
  switch (kind) {
    case Tile::Tree: return 2.6f;
    case Tile::Rock: return 1.1f;
    case Tile::Lamp: return 3.0f;
    default: return 0;
  }
}

void EmberDrift::on_frame() {
  // Centre the cloud a little ahead of the camera, on the ground: the embers are always where
  // the player looks, and a few dozen are enough.
  hm::Vec3 centre = transform().position();
  if (hm::Camera* camera = hm::main_camera(world())) {
    const hm::Transform& view = camera->transform();
    hm::Vec3 ahead = view.forward();
    ahead.y = 0;
    ahead = hm::normalized_or_zero(ahead);
    // With the default half_width of 9 the centre lies 5.4 units ahead of the camera. When the
    // view points straight down, the flattened direction is zero and the cloud centres on the
    // camera itself.
    centre = view.position() + ahead * (half_width * 0.6f);
  }
  const float dt = time().delta;
  const float t = static_cast<float>(world().precise_time());
  for (std::size_t i = 0; i < embers.size(); ++i) {
    hm::Transform& e = *embers[i];
    // Each ember gets a phase from its index, so they differ in speed and sway without storing
    // anything per ember.
    const float phase = static_cast<float>(i) * 1.7f;
    hm::Vec3 p = e.local_position;
    // The factor stays between 0.2 and 1.0, so with a positive rise no ember sinks. It depends on
    // the phase alone, so each keeps its own steady speed.
    p.y += rise * (0.6f + 0.4f * std::sin(phase)) * dt;
    p.x += 0.35f * std::sin(t * 0.9f + phase) * dt;
    p.z += 0.35f * std::cos(t * 0.7f + phase * 1.3f) * dt;
    // Wrap round the cloud: what drifts out on one side comes back on the other, what rises
    // above the top starts again near the floor.
    const auto wrap = [&](float v, float mid) {
      const float w = 2 * half_width;
      // std::fmod keeps the sign of its first argument, hence the added width and the second fmod.
      // With mid 0 and half_width 9, a v of 10 gives 19, then 1, and lands at -8; a v of -10 gives
      // -1, then 17, and lands at 8. half_width must not be zero, as the remainder would be NaN.
      return mid - half_width + std::fmod(std::fmod(v - (mid - half_width), w) + w, w);
    };
    p.x = wrap(p.x, centre.x);
    p.z = wrap(p.z, centre.z);
    if (p.y > floor_y + height) p.y = floor_y + 0.2f;
    e.local_position = p;
  }
}

void build_level_props(hm::World& world, hm::Object& root, const maze::Maze& maze, const LevelTheme& /*theme*/) {
  // Props are one unit across; in a smaller cell they shrink to stay inside it, as the route
  // finding counts only that cell as blocked.
  const float scale = std::min(1.0f, maze.cell * 0.95f);
  for (const maze::Decoration& d : maze.decorations) {
    const PropLook look = prop_look(d.kind, maze.theme);
    hm::Object& o = world.create("Decoration", &root);
    o.transform.local_position = d.spot.position;
    o.transform.local_scale = {scale, scale, scale};
    auto& renderer = o.add<hm::MeshRenderer>();
    renderer.mesh = hm::meshes(world).get(look.mesh);
    renderer.materials = look.materials;
    renderer.is_static = true;
    if (d.solid()) {
      // The whole cell blocks, as the maze's route finding assumes, as high as the prop.
      const float h = collider_height(d.kind);
      auto& collider = o.add<hm::BoxCollider>();
      // The object's scale shrinks the collider too, so it is divided out: with a cell of 0.8 and
      // a scale of 0.76 the local width is 1.053, which is 0.8 in the world. The height is not
      // reduced with the mesh; a Tree still blocks up to 2.6.
      collider.size = hm::Vec3{maze.cell, h, maze.cell} / scale;
      // Raised by half its height, so that the box stands on the floor instead of reaching below
      // it.
      collider.center = {0, h / 2 / scale, 0};
      o.tag = "StopMovement";
    }
    if (look.light_pool) {
      hm::Object& pool = world.create("LightPool", &o);
      // Lifted slightly off the floor, as two surfaces at the same height would flicker through
      // each other.
      pool.transform.local_position = {0, 0.03f / scale, 0};
      pool.transform.local_scale = hm::Vec3{kLightPoolRadius * 2, 1, kLightPoolRadius * 2} / scale;
      auto& light = pool.add<hm::MeshRenderer>();
      light.mesh = hm::meshes(world).get(asset::kPropLightPool);
      hm::Material& m = light.material();
      m.color = *look.light_pool;
      m.main_texture = asset::kGlow;
      m.emission = 1;
      light.is_static = true;
    }
  }
  if (maze.theme == Theme::Volcano) {
    // Embers drifting up from the lava: a few dozen tiny glowing sparks round where the
    // player looks.
    // Not under the maze root: its sparks move in world coordinates.
    hm::Object& cloud = world.create("Embers");
    auto& drift = cloud.add<EmberDrift>();
    // The top and the restart height are measured from the spawn's floor, so a maze that doesn't
    // lie at zero keeps its embers in the right band.
    drift.floor_y = maze.spawn.position.y;
    const hm::MeshHandle spark = hm::meshes(world).get(asset::kPropEmber);
    for (int i = 0; i < kEmberCount; ++i) {
      hm::Object& e = world.create("Ember", &cloud);
      // Gives a repeatable fraction from 0 to 1, both included, from the ember's index and a salt.
      // Each property uses another salt so that they don't vary together. The arithmetic is
      // unsigned because it relies on wrapping round on overflow.
      const auto hash = [i](std::uint32_t salt) {
        std::uint32_t x = static_cast<std::uint32_t>(i) * 2654435761U + salt * 40503U;
        x ^= x >> 13;
        x *= 0x5bd1e995U;
        x ^= x >> 15;
        return static_cast<float>(x & 0xffffU) / 65535.0f;
      };
      // With the default sizes an ember starts up to 9 units to each side and 0.2 to 5.2 above the
      // floor. One that starts above 5 is put back to 0.2 by the first on_frame.
      e.transform.local_position = maze.spawn.position + hm::Vec3{(hash(1) - 0.5f) * 2 * drift.half_width,
                                                                  0.2f + hash(2) * drift.height,
                                                                  (hash(3) - 0.5f) * 2 * drift.half_width};
      const float size = 0.05f + 0.04f * hash(4);
      e.transform.local_scale = {size, size * 1.6f, size};
      auto& r = e.add<hm::MeshRenderer>();
      r.mesh = spark;
      r.material() = glowing({1.0f, 0.5f + 0.3f * hash(5), 0.15f, 1});
      // on_frame follows these pointers unchecked, so an ember must not be destroyed while the
      // cloud still lists it.
      drift.embers.push_back(&e.transform);
    }
  }
}

}  // namespace content
