/*
 * Supplies the shapes, materials and scene objects that the character models are put together
 * from. Mesh functions scale the shared primitives into a MeshBuilder, and part() then hangs the
 * finished mesh on an object, keeping it in the world's mesh library under its name.
 */
#include "content/character/body_kit.hpp"

#include "content/procedural/meshes.hpp"
#include "platform/core/world.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace content::body {

const hm::Mesh& ball() {
  static const hm::Mesh mesh = procedural::make_sphere(0.5f, 12, 8);
  return mesh;
}
const hm::Mesh& cube() {
  static const hm::Mesh mesh = procedural::make_box();
  return mesh;
}
const hm::Mesh& tube() {
  static const hm::Mesh mesh = procedural::make_cylinder(0.5f, 1.0f, 10);
  return mesh;
}
const hm::Mesh& cone() {
  static const hm::Mesh mesh = procedural::make_cone(0.5f, 1.0f, 8);
  return mesh;
}
const hm::Mesh& pill() {
  static const hm::Mesh mesh = procedural::make_capsule(0.5f, 2.0f, 10, 3);
  return mesh;
}

hm::Material plain(hm::Color color, float specular) {
  hm::Material m;
  m.color = color;
  m.specular = specular;
  return m;
}

hm::Material glowing(hm::Color color) {
  hm::Material m = plain(color, 0.4f);
  m.emission = 0.8f;
  return m;
}

hm::Material textured(const std::string& texture, float specular) {
  // White leaves the texture's own colours as they are; a caller may set another colour afterwards
  // to tint it.
  hm::Material m = plain(hm::Color::white(), specular);
  m.main_texture = texture;
  return m;
}

hm::Object& part(hm::World& world, hm::Object& parent, const std::string& name, hm::Vec3 joint,
                 const std::string& mesh_name, const std::function<hm::Mesh()>& make, std::vector<hm::Material> materials) {
  auto& library = hm::meshes(world);
  hm::Object& o = world.create(name, &parent);
  o.transform.local_position = joint;
  auto& renderer = o.add<hm::MeshRenderer>();
  // make() runs only when the name is not in the library yet. A name must therefore stand for one
  // shape and one slot layout, as a later call with a different make would get the first mesh.
  renderer.mesh = library.has(mesh_name) ? library.get(mesh_name) : library.add(mesh_name, make());
  renderer.materials = std::move(materials);
  return o;
}

hm::Object& joint(hm::World& world, hm::Object& parent, const std::string& name, hm::Vec3 at) {
  hm::Object& o = world.create(name, &parent);
  o.transform.local_position = at;
  return o;
}

void add_eyes(MeshBuilder& builder, hm::Vec3 center, float apart, float forward, float size) {
  for (float side : {-1.0f, 1.0f}) {
    // Each eye sits half of `apart` from the middle: 0.11 gives x = ±0.055. The eyes go into the
    // builder's current slot, so the caller opens the dark one first.
    builder.add(ball(), {center + hm::Vec3{side * apart / 2, 0, forward}, {size, size * 1.2f, size * 0.6f}});
  }
}

}  // namespace content::body
