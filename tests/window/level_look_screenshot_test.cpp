// The start frame of every level as the game binary draws it in the real window (Xvfb in CI):
// the top rows between the buttons and the clock are the band of sky over the far maze, in this
// level's own theme's colours. (tests/window/level_frames_test.cpp looks at the runner, its
// shadow, the floors and the walls, at the start and in the middle of a run.)
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/level/level_theme.hpp"
#include "content/maze/level_targets.hpp"
#include "content/scenes.hpp"
#include "platform/core/math.hpp"
#include "prefs/temp_dir.hpp"
#include "support/picture.hpp"
#include "support/sky_colour.hpp"
#include "support/run_binary.hpp"

namespace hm {
namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;

  // Mean colour of the pixels in the rectangle (pixels, origin top left, as in the file).
  Vec3 mean(int x0, int y0, int x1, int y1) const {
    Vec3 sum{0, 0, 0};
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y) {
      for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
        const unsigned char* p = &rgb[static_cast<std::size_t>((y * width + x) * 3)];
        sum += Vec3{p[0], p[1], p[2]} / 255.0f;
        ++n;
      }
    }
    return n ? sum / static_cast<float>(n) : sum;
  }
};

float difference(Vec3 a, Vec3 b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

using testing::off_sky;

class LevelLook : public ::testing::TestWithParam<int> {};

TEST_P(LevelLook, StartFrameShowsItsOwnThemesSkyOverTheMaze) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the window test runs under Xvfb";
  const int level = GetParam();
  hm::testing::TempDir dir;
  const auto shot = dir / "shot.png";
  const std::string command = std::string(hm::testing::kWindowRunPrefix) + "timeout 120 '" + HM_BINARY + "' --level " +
                              std::to_string(level) + " --windowed 1280x720 --frames 30 --screenshot '" + shot.string() +
                              "' --store '" + (dir / "store.sqlite").string() + "' > '" + (dir / "out.txt").string() +
                              "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << hm::testing::read_file(dir / "out.txt");

  auto png = hm::testing::load_png(shot);
  ASSERT_TRUE(png) << "not a PNG: " << stbi_failure_reason();
  const Picture pic{png->width, png->height, std::move(png->rgb)};
  ASSERT_EQ(pic.width, 1280);
  ASSERT_EQ(pic.height, 720);

  // The horizon: the top band is the same on the two sides of the clock (sky and fog, not walls).
  EXPECT_LT(difference(pic.mean(300, 0, 500, 4), pic.mean(800, 0, 1150, 4)), 0.06f)
      << "level " << level << ": the top rows are not the horizon on both sides";
  // And it is this level's sky: nearer to its theme's gradient than to any other theme's.
  const Vec3 sky = pic.mean(800, 0, 1150, 4);
  const content::maze::Theme own = content::maze::level_targets(level).theme;
  const float own_off = off_sky(sky, content::level_theme(own).sky);
  for (int t = 0; t < content::maze::kThemeCount; ++t) {
    const auto other = static_cast<content::maze::Theme>(t);
    if (other == own) continue;
    EXPECT_LT(own_off, off_sky(sky, content::level_theme(other).sky))
        << "level " << level << ": the sky looks more like the " << content::maze::theme_name(other) << " sky than the "
        << content::maze::theme_name(own) << " one";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelLook, ::testing::Range(content::kFirstLevelIndex, content::kLastLevelIndex + 1),
                         [](const auto& param_info) { return "level" + std::to_string(param_info.param); });

}  // namespace
}  // namespace hm
