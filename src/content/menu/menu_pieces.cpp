/*
 * Builds the shared pieces of the menu scene: click handlers, materials, meshes, tap areas, labels
 * and the padlock. The builders create an object under the given parent, set it up and return it,
 * or the part of it a caller is likely to change. The padlock is put together from mesh_object and
 * paint, and card_mesh gives a mesh name to pass to mesh_object.
 */
#include "content/menu/menu_build.hpp"

#include <vector>

#include "content/procedural/assets.hpp"
#include "content/ui_pieces.hpp"
#include "flow/gui_controller.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/ui/keyboard_target.hpp"
#include "platform/ui/world_anchor.hpp"

namespace content::menu {

std::function<void()> calls(hm::Ref<game::GUIController> gui,
                            std::initializer_list<void (game::GUIController::*)()> operations) {
  // The list is copied into a vector because an initializer_list does not keep its elements alive,
  // and the handler runs long after this call. The controller is looked up again before each
  // operation, so if one of them removes it the rest are skipped.
  return [gui, ops = std::vector<void (game::GUIController::*)()>(operations)] {
    for (auto op : ops) {
      if (auto* g = gui.get()) (g->*op)();
    }
  };
}

hm::Object& mesh_object(hm::World& world, hm::Object* parent, const char* name, const char* mesh,
                        const hm::Material& material, hm::Vec3 position, hm::Vec3 scale) {
  hm::Object& o = world.create(name, parent);
  o.transform.local_position = position;
  o.transform.local_scale = scale;
  auto& look = o.add<hm::MeshRenderer>();
  look.mesh = hm::meshes(world).get(mesh);
  look.materials = {material};
  return o;
}

hm::Material paint(hm::Color color, float specular, float emission) {
  hm::Material m;
  m.color = color;
  m.specular = specular;
  m.emission = emission;
  return m;
}

hm::Material textured(const char* texture, hm::Color color) {
  hm::Material m;
  m.color = color;
  m.main_texture = texture;
  return m;
}

// Draws nothing by itself: the collider gives it a shape, and the KeyboardTarget puts it among the
// targets that an open modal panel disables.
hm::Object& tap_target(hm::World& world, hm::Object* parent, const char* name, hm::Vec3 position, hm::Vec3 box_size,
                       hm::Vec3 box_center) {
  hm::Object& o = world.create(name, parent);
  o.transform.local_position = position;
  auto& box = o.add<hm::BoxCollider>();
  box.size = box_size;
  box.center = box_center;
  o.add<hm::KeyboardTarget>();
  return o;
}

hm::Text& world_label(hm::World& world, hm::Object& canvas, hm::Object& target, hm::Vec3 offset, const char* text,
                      float font_size, hm::Vec2 size, hm::Object* shown_with, bool invert) {
  hm::Object& pin = widget(world, canvas, (target.name + "_Label").c_str(), {{0, 0}, {0, 0}, size});
  pin.get<hm::RectLayout>()->pivot = {0.5f, 0.5f};  // centred on the point
  auto& anchor = pin.add<hm::WorldAnchor>();
  anchor.target = &target;
  anchor.offset = offset;
  anchor.shown_with = shown_with;
  anchor.invert = invert;
  hm::Object& backing = widget(world, pin, "Backing", {{0.5f, 0.5f}, {0, 0}, size});
  auto& image = backing.add<hm::Image>();
  image.sprite = asset::kUiPanel;
  image.color = {0.06f, 0.08f, 0.16f, 0.72f};
  // Leaves 6 units free at each side and 2 above and below. The text is returned, not the pin that
  // carries the anchor.
  hm::Text& t = label(world, backing, "Text", {{0.5f, 0.5f}, {0, 0}, {size.x - 12, size.y - 4}}, font_size, text);
  return t;
}

void darken(hm::Object& model) {
  for (auto* look : model.get_all_in_children<hm::MeshRenderer>()) {
    // Only the tint changes; each material keeps its own colour and texture.
    for (auto& m : look->materials) m.tint = {0.16f, 0.17f, 0.24f, 1};
  }
}

hm::Object& padlock(hm::World& world, hm::Object& parent, hm::Vec3 position, float size) {
  hm::Object& lock = world.create("Padlock", &parent);
  lock.transform.local_position = position;
  lock.transform.local_scale = {size, size, size};
  mesh_object(world, &lock, "LockBody", asset::kBox, paint(kGold, 0.8f, 0.15f), {0, 0, 0}, {1.0f, 0.8f, 0.45f});
  const hm::Material steel = paint({0.75f, 0.78f, 0.82f, 1}, 0.9f);
  // The posts run from y 0.35 to 0.95 and the body ends at 0.4, so they sink in slightly and leave
  // no gap. The bar on top is 0.8 wide, reaching the posts' outer edges at 0.4 each side.
  mesh_object(world, &lock, "LockShackleL", asset::kBox, steel, {-0.32f, 0.65f, 0}, {0.16f, 0.6f, 0.16f});
  mesh_object(world, &lock, "LockShackleR", asset::kBox, steel, {0.32f, 0.65f, 0}, {0.16f, 0.6f, 0.16f});
  mesh_object(world, &lock, "LockShackleTop", asset::kBox, steel, {0, 0.95f, 0}, {0.8f, 0.16f, 0.16f});
  mesh_object(world, &lock, "LockHole", asset::kBox, paint({0.2f, 0.12f, 0.02f, 1}), {0, 0, -0.24f}, {0.18f, 0.3f, 0.04f});
  return lock;
}

const char* card_mesh(hm::World& world) {
  static constexpr const char* kName = "menu_card";
  auto& lib = hm::meshes(world);
  // Added to the world's mesh library on the first call only; later calls just return the name.
  // The quad is one unit square about the origin, so an object's scale is the card's size.
  if (!lib.has(kName)) {
    hm::Mesh m;
    m.add_quad({-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0});
    lib.add(kName, std::move(m));
  }
  return kName;
}

}  // namespace content::menu
