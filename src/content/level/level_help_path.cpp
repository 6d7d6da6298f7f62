#include "content/level/level_help_path.hpp"

#include <cmath>

#include "content/procedural/assets.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace content {
namespace {

// Heights over the floor: the halo lowest, the rim over it, the core on top; high enough that
// the floor never shows through at a distance, low enough to read as paint on it.
constexpr float kHaloLift = 0.03f;
constexpr float kRimLift = 0.05f;
constexpr float kCoreLift = 0.07f;
constexpr float kLeadIn = 0.9f;  // the first chevron stands this far along, clear of the runner

// A chevron in its own frame (x across, z along the way), its tip forward: two arms, each a quad.
struct ChevronShape {
  float half_width;  // from the middle to the end of an arm
  float sweep;       // how far back the arm ends lie behind the tip
  float thickness;   // of each arm, along the way
};
constexpr ChevronShape kCore{0.72f, 0.62f, 0.36f};
constexpr ChevronShape kRim{0.92f, 0.76f, 0.68f};
constexpr float kCoreTip = 0.44f;  // the core's tip ahead of the chevron's centre
constexpr float kRimTip = 0.6f;
constexpr float kHaloHalf = 1.35f;  // half the side of the halo's square

// A flat quad facing up, whichever way its corners were given round.
void floor_quad(hm::Mesh& m, hm::Vec3 a, hm::Vec3 b, hm::Vec3 c, hm::Vec3 d) {
  if (glm::cross(b - a, c - a).y < 0) std::swap(b, d);
  m.add_quad(a, b, c, d);
}

void add_chevron(hm::Mesh& m, hm::Vec3 centre, hm::Vec3 along, const ChevronShape& s, float tip_ahead, float lift) {
  const hm::Vec3 across{along.z, 0, -along.x};
  auto at = [&](float x, float z) { return centre + across * x + along * z + hm::Vec3{0, lift, 0}; };
  const float tip = tip_ahead, back = tip_ahead - s.sweep;
  // Outer edge: tip → arm end; inner edge: the same, `thickness` further back.
  for (float side : {1.0f, -1.0f}) {
    floor_quad(m, at(0, tip), at(side * s.half_width, back), at(side * s.half_width, back - s.thickness),
               at(0, tip - s.thickness));
  }
}

void add_halo(hm::Mesh& m, hm::Vec3 centre, hm::Vec3 along) {
  const hm::Vec3 across{along.z, 0, -along.x};
  const hm::Vec3 up{0, kHaloLift, 0};
  const hm::Vec3 a = centre - across * kHaloHalf - along * kHaloHalf + up;
  const hm::Vec3 b = centre - across * kHaloHalf + along * kHaloHalf + up;
  const hm::Vec3 c = centre + across * kHaloHalf + along * kHaloHalf + up;
  const hm::Vec3 d = centre + across * kHaloHalf - along * kHaloHalf + up;
  floor_quad(m, a, b, c, d);
}

// The places of the chevrons: every kHelpPathSpacing along the route, each with the way on.
template <class Visit>
void each_chevron(const std::vector<hm::Vec3>& points, Visit visit) {
  float next = kLeadIn;  // distance along the route of the next chevron
  float walked = 0;      // distance along the route to the start of the current leg
  for (std::size_t i = 1; i < points.size(); ++i) {
    const hm::Vec3 from = points[i - 1], to = points[i];
    const hm::Vec3 leg{to.x - from.x, 0, to.z - from.z};
    const float length = glm::length(leg);
    if (length < 1e-4f) continue;
    const hm::Vec3 along = leg / length;
    // One on a corner points the way out of it: it belongs to the leg that starts there.
    for (; next < walked + length; next += kHelpPathSpacing) {
      visit(from + along * (next - walked), along);
    }
    walked += length;
  }
}

// The glow of the trail: a bright cyan, which no floor comes near, but on the pale blue and teal
// floors of ice and crystal a warm gold.
hm::Color glow_colour(maze::Theme theme, float alpha) {
  const bool pale_blue = theme == maze::Theme::Ice || theme == maze::Theme::Crystal;
  return pale_blue ? hm::Color{1.0f, 0.72f, 0.1f, alpha} : hm::Color{0.45f, 1.0f, 1.0f, alpha};
}

hm::Material trail_paint(hm::Color color, float emission) {
  hm::Material m;
  m.color = color;
  m.emission = emission;
  return m;
}

}  // namespace

hm::Mesh help_path_trail(const std::vector<hm::Vec3>& points) {
  hm::Mesh m;
  m.name = "HelpPathTrail";
  each_chevron(points, [&](hm::Vec3 c, hm::Vec3 along) { add_chevron(m, c, along, kRim, kRimTip, kRimLift); });
  m.begin_submesh();
  each_chevron(points, [&](hm::Vec3 c, hm::Vec3 along) { add_chevron(m, c, along, kCore, kCoreTip, kCoreLift); });
  m.begin_submesh();
  each_chevron(points, [&](hm::Vec3 c, hm::Vec3 along) { add_halo(m, c, along); });
  m.changed();
  return m;
}

hm::Object* build_help_path(hm::World& world, const maze::Maze& maze) {
  auto path = maze::find_help_path(maze);
  if (!path) {
    hm::log::error(path.error().to_string());
    return nullptr;
  }
  hm::Object& root = world.create("HelpPath");
  for (const hm::Vec3& corner : path->corners) {
    world.create("HelpPathMarker", &root).transform.local_position = corner + hm::Vec3{0, 0.05f, 0};
  }
  auto& look = root.add<hm::MeshRenderer>();
  look.mesh = std::make_shared<hm::Mesh>(help_path_trail(path->points));
  // A deep blue rim that sets the core off from the palest sand and snow, the glowing core, and
  // a halo of the same round each chevron.
  hm::Material halo = trail_paint(glow_colour(maze.theme, 0.55f), 1);
  halo.main_texture = asset::kGlow;
  look.materials = {trail_paint({0.02f, 0.08f, 0.3f, 1}, 0.6f), trail_paint(glow_colour(maze.theme, 1), 1), halo};
  root.set_active(false);
  return &root;
}

}  // namespace content
