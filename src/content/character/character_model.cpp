#include "content/character/character_model.hpp"

#include "content/procedural/assets.hpp"
#include "content/procedural/meshes.hpp"
#include "control/character_clips.hpp"
#include "platform/animation/animator.hpp"
#include "platform/core/world.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace content {
namespace {

constexpr const char* kLimbMesh = "character_limb";
constexpr float kLimbLength = 0.8f;

// A capsule hanging down from its top end, split into an upper slot (sleeve, trouser) and a
// lower one (hand, shoe).
hm::Mesh make_limb() {
  hm::Mesh capsule = procedural::make_capsule(0.12f, kLimbLength, 12, 4);
  for (auto& v : capsule.vertices) v.y -= kLimbLength / 2;
  std::vector<std::uint32_t> upper, lower;
  for (std::size_t i = 0; i + 2 < capsule.indices.size(); i += 3) {
    const float y = (capsule.vertices[capsule.indices[i]].y + capsule.vertices[capsule.indices[i + 1]].y +
                     capsule.vertices[capsule.indices[i + 2]].y) / 3;
    auto& part = y > -kLimbLength * 0.75f ? upper : lower;
    part.insert(part.end(), capsule.indices.begin() + static_cast<long>(i), capsule.indices.begin() + static_cast<long>(i) + 3);
  }
  capsule.indices = upper;
  capsule.indices.insert(capsule.indices.end(), lower.begin(), lower.end());
  capsule.submeshes = {{0, static_cast<std::uint32_t>(upper.size())},
                       {static_cast<std::uint32_t>(upper.size()), static_cast<std::uint32_t>(lower.size())}};
  capsule.name = kLimbMesh;
  capsule.changed();
  return capsule;
}

hm::MeshHandle limb_mesh(hm::World& world) {
  auto& library = hm::meshes(world);
  return library.has(kLimbMesh) ? library.get(kLimbMesh) : library.add(kLimbMesh, make_limb());
}

hm::Material plain(hm::Color color, float specular = 0.1f) {
  hm::Material m;
  m.color = color;
  m.specular = specular;
  return m;
}

hm::Object& part(hm::World& world, hm::Object& parent, const char* name, hm::Vec3 joint, hm::MeshHandle mesh,
                 std::vector<hm::Material> materials, hm::Vec3 scale = {1, 1, 1}) {
  hm::Object& o = world.create(name, &parent);
  o.transform.local_position = joint;
  o.transform.local_scale = scale;
  auto& renderer = o.add<hm::MeshRenderer>();
  renderer.mesh = std::move(mesh);
  renderer.materials = std::move(materials);
  return o;
}

}  // namespace

hm::Object& build_character_model(hm::World& world, hm::Object& parent, const CharacterLook& look) {
  auto& library = hm::meshes(world);
  hm::Object& model = world.create("MazeCharacter", &parent);
  hm::Material shirt = plain(look.shirt);
  shirt.main_texture = look.shirt_texture;
  const hm::Material skin = plain(look.skin);
  const hm::Material trousers = plain(look.trousers);
  const hm::MeshHandle limb = limb_mesh(world);

  part(world, model, game::kPartTorso, {0, 1.15f, 0}, library.get(asset::kBox), {shirt}, {0.5f, 0.62f, 0.28f});
  hm::Object& head = part(world, model, game::kPartHead, {0, 1.62f, 0}, library.get(asset::kSphere), {skin}, {0.36f, 0.4f, 0.36f});
  part(world, head, "hair", {0, 0.18f, -0.03f}, library.get(asset::kSphere), {plain(look.hair)}, {1.05f, 0.6f, 1.05f});
  part(world, head, "nose", {0, -0.02f, 0.5f}, library.get(asset::kSphere), {skin}, {0.2f, 0.2f, 0.2f});
  part(world, model, game::kPartArmLeft, {-0.33f, 1.42f, 0}, limb, {shirt, skin});
  part(world, model, game::kPartArmRight, {0.33f, 1.42f, 0}, limb, {shirt, skin});
  part(world, model, game::kPartLegLeft, {-0.13f, 0.84f, 0}, limb, {trousers, plain({0.15f, 0.12f, 0.1f, 1})}, {1.2f, 1.05f, 1.2f});
  part(world, model, game::kPartLegRight, {0.13f, 0.84f, 0}, limb, {trousers, plain({0.15f, 0.12f, 0.1f, 1})}, {1.2f, 1.05f, 1.2f});

  game::add_character_clips(model.add<hm::Animator>());
  return model;
}

}  // namespace content
