/*
 * Gives an already built minimal level its meshes, light, fog and camera. Level objects are looked
 * up by name, and their visuals are added as children, with the sizes of floor, walls, start line
 * and gate taken from the box colliders. Two small components then run each frame: one makes the
 * camera follow the runner, the other moves the gems over the score pads.
 */
#include "content/minimal_level_visuals.hpp"

#include <cmath>

#include "content/procedural/assets.hpp"
#include "content/procedural/materials.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/ui/widgets.hpp"

namespace content {
namespace {

using hm::Color;
using hm::Vec3;

constexpr Color kSky{0.55f, 0.75f, 0.95f, 1};

// Keeps the camera behind and above the runner, easing after it.
class LaneCamera : public hm::Component {
public:
  hm::Ref<hm::Object> target;
  Vec3 offset{0, 5.5f, -7.5f};
  Vec3 look_ahead{0, 0.5f, 5};

  // A blend of 1 jumps straight to the goal, so the first picture does not glide in from where the
  // camera was made.
  void on_first_frame() override { place(1); }
  // Unscaled time keeps the camera easing while game time is slowed or stopped. The cap stops a
  // long frame from overshooting: 0.02 s covers 0.1 of the way, but 0.3 s would give 1.5.
  void on_frame() override { place(std::min(1.0f, time().unscaled_delta * 5)); }

private:
  void place(float blend) {
    hm::Object* t = target.get();
    if (!t) return;
    const Vec3 goal = t->transform.position() + offset;
    const Vec3 now = transform().position();
    transform().set_position(now + (goal - now) * blend);
    // Taken after the move, from the new position, so that the aim fits where the camera now is.
    // At the goal the direction is (0, -5, 12.5), about 22 degrees down.
    const Vec3 dir = hm::normalized_or_zero(t->transform.position() + look_ahead - transform().position());
    transform().set_rotation(glm::quatLookAtLH(dir, hm::kUp));
  }
};

// Turns a pickup about the vertical and lets it bob, so the lane feels alive.
class Spin : public hm::Component {
public:
  float degrees_per_second = 90;
  void on_frame() override {
    transform().rotate_about_world_up(degrees_per_second * time().delta);
    // Set from the stored base height, not added up, so the bob cannot drift; it swings 0.15
    // either way about every 2.5 seconds.
    transform().local_position.y = base_y_ + 0.15f * std::sin(time().time * 2.5f);
  }
  // The base height is read here once, so the position has to be set before this component is
  // added.
  void on_create() override { base_y_ = transform().local_position.y; }

private:
  float base_y_ = 0;
};

hm::MeshRenderer& visual(hm::World& world, hm::Object& parent, const char* mesh, Vec3 local_position, Vec3 scale,
                         const hm::Material& material, bool is_static) {
  hm::Object& o = world.create(parent.name + "Visual", &parent);
  o.transform.local_position = local_position;
  o.transform.local_scale = scale;
  auto& r = o.add<hm::MeshRenderer>();
  r.mesh = hm::meshes(world).get(mesh);
  r.materials = {material};
  r.is_static = is_static;
  return r;
}

// The visual of a box collider: a box mesh of the collider's size.
void dress_box(hm::World& world, hm::Object& o, const hm::Material& material) {
  const auto* box = o.get<hm::BoxCollider>();
  const Vec3 size = box ? box->size : Vec3{1, 1, 1};
  const Vec3 center = box ? box->center : Vec3{0, 0, 0};
  visual(world, o, asset::kBox, center, size, material, true);
}

void panel_behind(hm::Object* label) {
  if (!label) return;
  auto& panel = label->add<hm::Image>();
  panel.sprite = asset::kUiPanel;
  panel.color = {0.05f, 0.08f, 0.12f, 0.45f};
}

}  // namespace

void add_minimal_level_visuals(hm::World& world) {
  // The box mesh stands for the whole set: a world that has it is taken as already registered.
  if (!hm::meshes(world).has(asset::kBox)) register_procedural_assets(world);

  auto& settings = hm::render_settings(world);
  settings.ambient = {0.56f, 0.60f, 0.68f, 1};
  settings.fog.enabled = true;
  settings.fog.color = kSky;
  settings.fog.start = 25;
  settings.fog.end = 90;

  hm::Object& sun = world.create("Sun");
  sun.transform.set_local_euler_angles({50, -35, 0});
  sun.add<hm::DirectionalLight>().intensity = 0.85f;

  if (hm::Object* floor = world.find_any("Floor")) dress_box(world, *floor, tiled_surface(asset::kSand, kPathColor, 0.5f));
  for (const char* name : {"WallLeft", "WallRight"}) {
    if (hm::Object* wall = world.find_any(name)) dress_box(world, *wall, tiled_surface(asset::kHedge, kHedgeColor, 0.5f));
  }

  // A meadow beyond the hedges, a little below the path.
  hm::Object& meadow = world.create("Meadow");
  // This is below the floor's underside at -0.2, so the two surfaces do not coincide. The far
  // edge, at z 120, lies beyond the reach of the fog's end at 90, which hides it.
  meadow.transform.local_position = {0, -0.25f, 20};
  visual(world, meadow, asset::kPlane, {0, 0, 0}, {200, 1, 200}, tiled_surface(asset::kGrass, {0.55f, 0.85f, 0.45f, 1}, 0.25f), true);

  if (hm::Object* start = world.find_any("StartLine")) {
    const auto* box = start->get<hm::BoxCollider>();
    const float width = box ? box->size.x : 6;
    // The start line's centre is at y 1, so the strip goes to local -0.99: that is 0.01 above the
    // floor, and its 0.02 of thickness ends exactly on it.
    hm::Material stripes;
    stripes.main_texture = asset::kStartStripes;
    stripes.texture_scale = {4, 1};
    // The strip lies on the path; the trigger above it is invisible.
    visual(world, *start, asset::kBox, {0, -start->transform.local_position.y + 0.01f, 0}, {width, 0.02f, 0.6f}, stripes, true);
  }

  for (const auto& o : world.objects()) {
    if (o->name != "ScorePad") continue;
    hm::Material gem;
    gem.color = {1.0f, 0.82f, 0.15f, 1};
    gem.specular = 0.9f;
    gem.emission = 0.15f;
    auto& r = visual(world, *o, asset::kGem, {0, 0.2f, 0}, {1.2f, 1.2f, 1.2f}, gem, false);
    // Goes on the visual, not the pad, so the trigger stays still while the gem bobs between 0.05
    // and 0.35 above the pad's centre.
    r.object().add<Spin>();
  }

  if (hm::Object* exit = world.find_any("Exit")) {
    const auto* box = exit->get<hm::BoxCollider>();
    const float half = box ? box->size.x * 0.5f : 3;
    // Ground level as seen from the exit's centre, here -1. In world height the posts reach from 0
    // to 3.5 and the beam from 3.45 to 3.95, so they join. The glow, 6 - 1.2 = 4.8 wide, fills the
    // gap between the posts.
    const float ground = -exit->transform.local_position.y;
    hm::Material gold;
    gold.color = {1.0f, 0.78f, 0.25f, 1};
    gold.specular = 0.6f;
    visual(world, *exit, asset::kBox, {-half + 0.3f, ground + 1.75f, 0}, {0.6f, 3.5f, 0.6f}, gold, true);
    visual(world, *exit, asset::kBox, {half - 0.3f, ground + 1.75f, 0}, {0.6f, 3.5f, 0.6f}, gold, true);
    visual(world, *exit, asset::kBox, {0, ground + 3.7f, 0}, {half * 2, 0.5f, 0.7f}, gold, true);
    hm::Material glow;
    glow.color = {1.0f, 0.95f, 0.6f, 0.55f};
    glow.emission = 0.8f;
    visual(world, *exit, asset::kBox, {0, ground + 0.02f, 0}, {half * 2 - 1.2f, 0.02f, 1.5f}, glow, true);
  }

  hm::Object* player = world.find_any("Player");
  if (player) {
    hm::Material shirt;
    shirt.main_texture = asset::kShirtTricolourVertical;
    visual(world, *player, asset::kCapsule, {0, 0, 0}, {0.8f, 0.9f, 0.8f}, shirt, false);
    hm::Material skin;
    skin.color = {0.96f, 0.78f, 0.62f, 1};
    visual(world, *player, asset::kSphere, {0, 1.05f, 0}, {0.5f, 0.5f, 0.5f}, skin, false);
  }

  hm::Object& camera_object = world.create("Main Camera");
  camera_object.tag = "MainCamera";
  camera_object.transform.local_position = {0, 5.5f, -7.5f};
  auto& camera = camera_object.add<hm::Camera>();
  camera.field_of_view = 60;
  camera.background = kSky;
  camera.far_clip = 300;
  // Without a player the camera keeps the position set above; otherwise the first frame moves it
  // to 5.5 above the runner.
  camera_object.add<LaneCamera>().target = player;

  panel_behind(world.find_any("TimerText"));
  panel_behind(world.find_any("PointsText"));
}

}  // namespace content
