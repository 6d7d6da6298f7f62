// The real window: the game binary renders the minimal level under a display (Xvfb in CI) and
// the screenshot must show what a player sees: the path, a hedge wall and the clock.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "content/minimal_level.hpp"
#include "content/minimal_level_visuals.hpp"
#include "platform/ui/ui_tree.hpp"
#include "prefs/temp_dir.hpp"
#include "window/world_fixture.hpp"

namespace hm {
namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;

  // Share of the pixels in the box (fractions of the picture, y down from the top) that pass.
  float share(float x0, float y0, float x1, float y1, const std::function<bool(int, int, int)>& test) const {
    int hits = 0, all = 0;
    for (int y = static_cast<int>(y0 * static_cast<float>(height)); y < static_cast<int>(y1 * static_cast<float>(height)); ++y) {
      for (int x = static_cast<int>(x0 * static_cast<float>(width)); x < static_cast<int>(x1 * static_cast<float>(width)); ++x) {
        const unsigned char* p = &rgb[static_cast<std::size_t>((y * width + x) * 3)];
        hits += test(p[0], p[1], p[2]) ? 1 : 0;
        ++all;
      }
    }
    return all ? static_cast<float>(hits) / static_cast<float>(all) : 0.0f;
  }
};

// Sand-coloured gravel: warm, red over green over blue.
bool path_colour(int r, int g, int b) { return r > 120 && r >= g && g > b && r - b > 50; }
// Hedge leaves: green well above red and blue.
bool hedge_colour(int r, int g, int b) { return g > 40 && g * 10 > r * 14 && g * 10 > b * 14; }
bool near_white(int r, int g, int b) { return r > 215 && g > 215 && b > 215; }

class WindowScreenshot : public testing::WorldTest {};

TEST_F(WindowScreenshot, TheMinimalLevelShowsItsPathWallsAndClock) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the window test runs under Xvfb";
  testing::TempDir dir;
  const auto shot = dir / "shot.png";
  const std::string command = std::string("timeout 120 '") + HM_BINARY + "' --windowed 1280x720 --frames 90 --screenshot '" +
                              shot.string() + "' --store '" + (dir / "store.sqlite").string() + "' > '" +
                              (dir / "out.txt").string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << testing::read_file(dir / "out.txt");

  Picture pic;
  int channels = 0;
  unsigned char* data = stbi_load(shot.string().c_str(), &pic.width, &pic.height, &channels, 3);
  ASSERT_NE(data, nullptr) << "not a PNG: " << stbi_failure_reason();
  pic.rgb.assign(data, data + static_cast<std::size_t>(pic.width * pic.height * 3));
  stbi_image_free(data);
  ASSERT_EQ(pic.width, 1280);
  ASSERT_EQ(pic.height, 720);

  // The camera runs behind the player down the lane: the path fills the bottom middle and the
  // hedges the lower left and right edges.
  EXPECT_GT(pic.share(0.4f, 0.88f, 0.6f, 1.0f, path_colour), 0.6f) << "no path below the camera";
  EXPECT_GT(pic.share(0.0f, 0.6f, 0.08f, 0.95f, hedge_colour), 0.6f) << "no hedge on the left";
  EXPECT_GT(pic.share(0.92f, 0.6f, 1.0f, 0.95f, hedge_colour), 0.6f) << "no hedge on the right";

  // The clock label, where the level's layout puts it at this size, has light digits on it.
  content::build_minimal_level(world);
  content::add_minimal_level_visuals(world);
  world.settle();
  const auto items = collect_ui(world, {1280, 720});
  auto clock = std::find_if(items.begin(), items.end(), [](const UiItem& i) { return i.object->name == "TimerText"; });
  ASSERT_NE(clock, items.end());
  const Rect r = clock->pixels;
  const float x0 = r.x / 1280, x1 = (r.x + r.width) / 1280;
  const float y0 = 1 - (r.y + r.height) / 720, y1 = 1 - r.y / 720;
  const float digits = pic.share(x0, y0, x1, y1, near_white);
  EXPECT_GT(digits, 0.03f) << "the clock region shows no text";
  // Directly below it is sky, with no such light pixels: the text is what made the difference.
  EXPECT_LT(pic.share(x0, y1, x1, y1 + (y1 - y0), near_white), digits / 4);
}

}  // namespace
}  // namespace hm
