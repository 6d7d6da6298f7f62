/*
 * Builds the menu's 3D scenery as two separate sets, each with its own camera, under one sun, one
 * fog and one stretch of grass. build_stage sets up the shared light and ground, then has each set
 * built under a root object, so hedges, trees and gems are placed relative to that root. Pointers
 * to the hero holders, both cameras, the chooser's root and three parts of one character are
 * handed back through MenuObjects.
 */
#include "content/character/roster_models.hpp"
#include "content/menu/menu_build.hpp"
#include "content/menu/menu_parts.hpp"
#include "content/procedural/assets.hpp"
#include "content/procedural/materials.hpp"
#include "control/animations.hpp"
#include "platform/core/world.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace content::menu {
namespace {

constexpr hm::Color kSky{0.78f, 0.88f, 0.98f, 1};  // the horizon; fog and background share it
constexpr hm::Color kZenith{0.25f, 0.5f, 0.9f, 1};

hm::Object& camera(hm::World& world, hm::Object* parent, const char* name, hm::Vec3 position, hm::Vec3 euler,
                   float fov) {
  hm::Object& o = world.create(name, parent);
  o.tag = "MainCamera";  // the live one of the two is the main camera
  o.transform.local_position = position;
  o.transform.set_local_euler_angles(euler);
  auto& cam = o.add<hm::Camera>();
  cam.field_of_view = fov;
  cam.background = kSky;
  cam.far_clip = 300;
  return o;
}

// `centre` is the middle of the footprint on the ground, not of the box: a height of 2.2 lifts the
// box by 1.1, so its underside rests at centre.y.
void hedge(hm::World& world, hm::Object* parent, hm::Vec3 centre, hm::Vec3 size) {
  auto& o = mesh_object(world, parent, "Hedge", asset::kBox, tiled_surface(asset::kHedge, {0.6f, 0.9f, 0.55f, 1}, 0.5f),
                        centre + hm::Vec3{0, size.y / 2, 0}, size);
  o.get<hm::MeshRenderer>()->is_static = true;
}

void tree(hm::World& world, hm::Object* parent, hm::Vec3 at, float size) {
  hm::Object& t = world.create("Tree", parent);
  t.transform.local_position = at;
  // One uniform scale on the root sizes the whole tree; the parts below are given for size 1. The
  // trunk, 1.2 tall and centred at 0.6, starts at the ground, and at size 1.5 it ends at 1.8.
  t.transform.local_scale = {size, size, size};
  mesh_object(world, &t, "Trunk", asset::kCylinder, paint({0.45f, 0.3f, 0.18f, 1}), {0, 0.6f, 0}, {0.35f, 1.2f, 0.35f});
  mesh_object(world, &t, "Crown", asset::kSphere, textured(asset::kGrass, {0.55f, 0.85f, 0.45f, 1}), {0, 1.8f, 0},
              {1.6f, 1.5f, 1.6f});
  mesh_object(world, &t, "CrownTop", asset::kSphere, textured(asset::kGrass, {0.65f, 0.95f, 0.5f, 1}), {0.2f, 2.45f, 0.1f},
              {1.0f, 0.9f, 1.0f});
}

hm::Object& gem_prop(hm::World& world, hm::Object* parent, hm::Vec3 at, float size, hm::Color color) {
  auto& gem = mesh_object(world, parent, "MenuGem", asset::kCutGem, paint(color, 1.0f, 0.3f), at, {size, size, size});
  gem.add<menuSpin>().degrees_per_second = 50;
  return gem;
}

// Without a parent, the plane serves both sets: centred at z -20 and 140 long, it runs from z -90
// to 50, under the start view around 0 and the chooser around -40.
void ground(hm::World& world) {
  mesh_object(world, nullptr, "Ground", asset::kPlane, tiled_surface(asset::kGrass, {0.8f, 1.0f, 0.7f, 1}, 0.15f),
              {0, 0, -20}, {140, 1, 140})
      .get<hm::MeshRenderer>()->is_static = true;
}

// The start view: the chosen character on a plinth, a big gem, a hedge maze behind.
void start_view(hm::World& world, MenuObjects& out) {
  hm::Object& view = world.create("StartView");
  mesh_object(world, &view, "Path", asset::kPlane, tiled_surface(asset::kPaving, {0.95f, 0.92f, 0.85f, 1}, 0.5f),
              {0, 0.01f, 2}, {7, 1, 16});
  mesh_object(world, &view, "HeroPlinth", asset::kCylinder, paint({0.95f, 0.75f, 0.25f, 1}, 0.4f), {2.6f, 0.15f, 0.5f},
              {1.8f, 0.3f, 1.8f});
  hm::Object& hero_spot = world.create("HeroSpot", &view);
  // 0.3 is the top of the plinth: its centre at 0.15 plus half its height of 0.3.
  hero_spot.transform.local_position = {2.6f, 0.3f, 0.5f};
  hero_spot.transform.set_local_euler_angles({0, 200, 0});  // turned a little towards the camera
  // Every roster character is built here under a holder of its own, so showing another one takes
  // only a change of active flags. heroes[i] belongs to kCharacters[i], and `heroes` needs a slot
  // for each entry.
  for (std::size_t i = 0; i < game::kCharacters.size(); ++i) {
    hm::Object& holder = world.create("Hero", &hero_spot);
    hm::Object& model = build_roster_character(world, holder, game::kCharacters[i].character);
    model.add<game::animations>();  // the menu's idle
    // These parts are looked up in the first character alone, so the order of kCharacters decides
    // whose they are.
    if (i == 0) {
      out.maze_tulow = model.find_child("maze_tulow");
      out.maze_rekaL = model.find_child("maze_rekaL");
      out.maze_rekaP = model.find_child("maze_rekaP");
    }
    holder.set_active(i == 0);
    out.heroes[i] = &holder;
  }
  gem_prop(world, &view, {-3.0f, 1.7f, 1.5f}, 2.2f, {0.25f, 0.85f, 1.0f, 1});
  mesh_object(world, &view, "GemPlinth", asset::kCylinder, paint({0.7f, 0.72f, 0.8f, 1}, 0.3f), {-3.0f, 0.25f, 1.5f},
              {1.4f, 0.5f, 1.4f});
  gem_prop(world, &view, {-1.2f, 0.6f, 5.0f}, 0.8f, {0.3f, 1.0f, 0.45f, 1});
  gem_prop(world, &view, {5.5f, 0.7f, 6.0f}, 0.9f, {1.0f, 0.4f, 0.8f, 1});
  // The maze the game is about, as a backdrop.
  hedge(world, &view, {0, 0, 9}, {16, 2.2f, 1});
  hedge(world, &view, {-8, 0, 5.5f}, {1, 2.2f, 8});
  hedge(world, &view, {8, 0, 5.5f}, {1, 2.2f, 8});
  hedge(world, &view, {-4.5f, 0, 6}, {4, 2.2f, 1});
  hedge(world, &view, {5, 0, 4.5f}, {1, 2.2f, 4});
  tree(world, &view, {-6.5f, 0, 12}, 1.3f);
  tree(world, &view, {3, 0, 13}, 1.6f);
  tree(world, &view, {9.5f, 0, 11}, 1.2f);
  tree(world, &view, {-11, 0, 3}, 1.4f);
  tree(world, &view, {11, 0, 1}, 1.1f);
  out.camera_menu = &camera(world, nullptr, "Camera_Menu", {0, 2.1f, -7.5f}, {7, 0, 0}, 50);
}

// The chooser's plaza: it lies behind the start view's camera, turned to face the other way,
// so neither view sees the other.
void chooser_stage(hm::World& world, MenuObjects& out) {
  hm::Object& stage = world.create("ChooserStage");
  stage.transform.local_position = {0, 0, -40};
  // The half turn maps local z to world -40 - z: the rear hedge at local 11.5 stands at -51.5, and
  // the camera at local -7.6 sits at -32.4, looking away from the start view.
  stage.transform.set_local_euler_angles({0, 180, 0});
  mesh_object(world, &stage, "Plaza", asset::kPlane, tiled_surface(asset::kPaving, {0.98f, 0.95f, 0.9f, 1}, 0.4f),
              {0, 0.01f, 2.5f}, {30, 1, 17});
  // The hedges' inner faces meet the plaza's edges: 15.5 less half a hedge is 15, half of the 30
  // width, and 11.5 less a half is 11, which is 2.5 + 17 / 2.
  hedge(world, &stage, {0, 0, 11.5f}, {32, 2.4f, 1});
  hedge(world, &stage, {-15.5f, 0, 4}, {1, 2.4f, 15});
  hedge(world, &stage, {15.5f, 0, 4}, {1, 2.4f, 15});
  tree(world, &stage, {-11, 0, 14}, 1.5f);
  tree(world, &stage, {-3, 0, 15}, 1.8f);
  tree(world, &stage, {6, 0, 14.5f}, 1.4f);
  tree(world, &stage, {13, 0, 14}, 1.7f);
  gem_prop(world, &stage, {-13.5f, 1.2f, 9}, 1.0f, {0.3f, 1.0f, 0.45f, 1});
  gem_prop(world, &stage, {13.5f, 1.2f, 9}, 1.0f, {1.0f, 0.4f, 0.8f, 1});
  out.chooser_stage = &stage;
  out.camera_choose = &camera(world, &stage, "Camera_ChooseLevel", {0, 9.0f, -7.6f}, {47, 0, 0}, 50);
  // Both cameras carry the same tag, so switching views has to turn one off and the other on, or
  // there would be two live main cameras or none.
  out.camera_choose->set_active(false);
}

}  // namespace

void build_stage(hm::World& world, MenuObjects& out) {
  auto& settings = hm::render_settings(world);
  settings.ambient = {0.55f, 0.57f, 0.62f, 1};
  settings.fog.enabled = true;
  settings.fog.color = kSky;
  // Each set lies well within 40 of its own camera, so the fog leaves it clear and thickens only
  // further out.
  settings.fog.start = 40;
  settings.fog.end = 120;
  settings.sky.enabled = true;
  settings.sky.horizon = kSky;
  settings.sky.zenith = kZenith;
  hm::Object& sun = world.create("Sun");
  sun.transform.set_local_euler_angles({48, 35, 0});
  sun.add<hm::DirectionalLight>().color = {1.0f, 0.96f, 0.86f, 1};
  ground(world);
  start_view(world, out);
  chooser_stage(world, out);
}

}  // namespace content::menu
