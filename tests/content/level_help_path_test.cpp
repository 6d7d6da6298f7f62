// The help path's look in every committed level: a trail of chevrons painted just above the floor
// that runs the whole route from the spawn to the exit and points the way along it.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "content/level/level_help_path.hpp"
#include "content/maze/maze_file.hpp"

namespace {

using content::maze::HelpPath;

// The way on at `p`: the direction of the route's leg nearest to it, and how far off that leg it
// is. A point on a corner is on the leg that leaves it.
struct Leg {
  hm::Vec3 along;
  float off;
};
Leg nearest_leg(const HelpPath& path, hm::Vec3 p) {
  Leg best{{0, 0, 0}, std::numeric_limits<float>::max()};
  for (std::size_t i = 1; i < path.points.size(); ++i) {
    const hm::Vec3 a = path.points[i - 1], b = path.points[i];
    const hm::Vec3 ab{b.x - a.x, 0, b.z - a.z};
    const float length = glm::length(ab);
    if (length < 1e-4f) continue;
    const hm::Vec3 dir = ab / length;
    const float along = glm::dot(hm::Vec3{p.x - a.x, 0, p.z - a.z}, dir);
    if (along > length - 1e-3f && i + 1 < path.points.size()) continue;  // the next leg's
    const float t = std::clamp(along, 0.0f, length);
    const hm::Vec3 q = a + dir * t;
    const float off = glm::length(hm::Vec2{p.x - q.x, p.z - q.z});
    if (off < best.off) best = {dir, off};
  }
  return best;
}

class HelpPathTrail : public ::testing::TestWithParam<int> {
protected:
  void SetUp() override {
    auto maze = content::maze::load_level(GetParam());
    ASSERT_TRUE(maze.ok()) << maze.error().to_string();
    auto found = content::maze::find_help_path(*maze);
    ASSERT_TRUE(found.ok()) << found.error().to_string();
    path = *found;
    trail = content::help_path_trail(path.points);
  }
  HelpPath path;
  hm::Mesh trail;
};

TEST_P(HelpPathTrail, ChevronsRunTheWholeRouteAndPointAlongIt) {
  ASSERT_EQ(trail.submesh_count(), 3u) << "rims, cores, halos";
  const hm::SubMesh cores = trail.submesh(1);
  // Each chevron's core: two arms of four corners each, both starting at its tip.
  ASSERT_EQ(cores.count % 12, 0u);
  std::vector<hm::Vec3> centres;
  for (std::uint32_t first = cores.first; first < cores.first + cores.count; first += 12) {
    const std::uint32_t base = trail.indices[first];  // the right arm's first corner
    const hm::Vec3 tip = trail.vertices[base];
    hm::Vec3 centre{0, 0, 0};
    for (std::uint32_t v = base; v < base + 8; ++v) centre += trail.vertices[v] / 8.0f;
    const Leg leg = nearest_leg(path, centre);
    SCOPED_TRACE(testing::Message() << "chevron at " << centre.x << ", " << centre.z);
    EXPECT_LT(leg.off, 0.05f) << "on the route";
    const hm::Vec3 pointing = hm::normalized_or_zero(hm::Vec3{tip.x - centre.x, 0, tip.z - centre.z});
    EXPECT_GT(glm::dot(pointing, leg.along), 0.99f) << "pointing the way on";
    centres.push_back(centre);
  }
  ASSERT_FALSE(centres.empty());
  // No stretch of the route from the spawn to the exit cell goes without a chevron.
  float walked = 0;
  for (std::size_t i = 1; i < path.points.size(); ++i) {
    const hm::Vec3 a = path.points[i - 1], b = path.points[i];
    const float length = glm::length(hm::Vec2{b.x - a.x, b.z - a.z});
    for (float t = 0; t <= length; t += 0.25f) {
      const hm::Vec3 p = a + (b - a) * (t / length);
      float nearest = std::numeric_limits<float>::max();
      for (const hm::Vec3& c : centres) nearest = std::min(nearest, glm::length(hm::Vec2{p.x - c.x, p.z - c.z}));
      EXPECT_LE(nearest, content::kHelpPathSpacing) << "a gap " << walked + t << " along the route";
    }
    walked += length;
  }
}

TEST_P(HelpPathTrail, LiesFlatJustAboveTheFloorFacingUp) {
  const float floor = path.points.front().y;
  for (std::size_t i = 0; i < trail.vertices.size(); ++i) {
    const float lift = trail.vertices[i].y - floor;
    ASSERT_GT(lift, 0.01f) << "vertex " << i << " in the floor";
    ASSERT_LT(lift, 0.1f) << "vertex " << i << " in the air";
    ASSERT_GT(trail.normals[i].y, 0.99f) << "vertex " << i << " faces away from the camera";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, HelpPathTrail, testing::Range(1, 9),
                         [](const testing::TestParamInfo<int>& p) { return "level_" + std::to_string(p.param); });

}  // namespace
