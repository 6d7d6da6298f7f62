// The floor and wall textures: made at the surface size (what a wall shows up close), filtered
// with mipmaps, and seamless where they repeat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/procedural/assets.hpp"
#include "content/procedural/textures.hpp"
#include "platform/render/texture.hpp"
#include "window/world_fixture.hpp"

namespace hm {
namespace {

namespace a = content::asset;

float luma(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

float luma_at(const Texture& t, int x, int y) { return luma(t.pixel((x + t.width) % t.width, (y + t.height) % t.height)); }

// Mean brightness step across each line between two columns (or rows) of texels; the last one
// is the seam where the texture meets its next copy.
std::vector<double> line_steps(const Texture& t, bool columns) {
  const int lines = columns ? t.width : t.height, along = columns ? t.height : t.width;
  std::vector<double> steps(static_cast<std::size_t>(lines), 0.0);
  for (int l = 0; l < lines; ++l) {
    for (int i = 0; i < along; ++i) {
      steps[static_cast<std::size_t>(l)] +=
          columns ? std::fabs(luma_at(t, l + 1, i) - luma_at(t, l, i)) : std::fabs(luma_at(t, i, l + 1) - luma_at(t, i, l));
    }
    steps[static_cast<std::size_t>(l)] /= along;
  }
  return steps;
}

class SurfaceTextures : public testing::WorldTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SurfaceTextures, AreFullSizeFilteredAndSeamless) {
  content::register_procedural_assets(world);
  const TextureHandle t = textures(world).get(GetParam());
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width, content::procedural::kSurfaceSize);
  EXPECT_EQ(t->height, content::procedural::kSurfaceSize);
  EXPECT_TRUE(t->repeat);
  EXPECT_TRUE(t->smooth) << "filtered with mipmaps";
  // A seam would be a line of sudden change where the texture meets its next copy: no line
  // inside changes as much (bricks have joints inside as at the edge).
  for (const bool columns : {true, false}) {
    const std::vector<double> steps = line_steps(*t, columns);
    const double inside = *std::max_element(steps.begin(), steps.end() - 1);
    EXPECT_LE(steps.back(), inside * 1.1 + 0.002) << (columns ? "left-right" : "bottom-top") << " seam " << steps.back()
                                                  << ", worst line inside " << inside;
  }
}

INSTANTIATE_TEST_SUITE_P(Surfaces, SurfaceTextures,
                         ::testing::Values(a::kGrass, a::kHedge, a::kSand, a::kSandstone, a::kPaving, a::kStoneBricks,
                                           a::kWetStone, a::kLava, a::kRock),
                         [](const ::testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

}  // namespace
}  // namespace hm
