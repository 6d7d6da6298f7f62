// The hint pictures: a light hand and a yellow motion on a clear ground, the motion pointing the
// way the gesture goes (its arrowhead is where most of its yellow lies).
#include <gtest/gtest.h>

#include <string>

#include "content/procedural/hint_pictures.hpp"

namespace {

using content::procedural::HintGesture;

struct Mass {
  int yellow = 0, skin = 0, clear = 0;
  double x = 0, y = 0;  // centre of the yellow, as fractions of the picture
};

Mass weigh(const hm::Texture& t) {
  Mass m;
  for (int y = 0; y < t.height; ++y) {
    for (int x = 0; x < t.width; ++x) {
      const hm::Color c = t.pixel(x, y);
      if (c.a < 0.05f) {
        ++m.clear;
      } else if (c.a > 0.95f && c.r > 0.9f && c.g > 0.7f && c.b < 0.3f) {
        ++m.yellow;
        m.x += (x + 0.5) / t.width;
        m.y += (y + 0.5) / t.height;
      } else if (c.a > 0.95f && c.r > 0.9f && c.g > 0.8f && c.b > 0.6f) {
        ++m.skin;
      }
    }
  }
  if (m.yellow > 0) {
    m.x /= m.yellow;
    m.y /= m.yellow;
  }
  return m;
}

struct PictureCase {
  const char* name;
  HintGesture gesture;
  double min_x, max_x, min_y, max_y;  // where the yellow's centre must lie
};

class HintPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(HintPicture, ShowsAHandAndItsMotionThatWay) {
  const PictureCase& c = GetParam();
  const hm::Texture t = content::procedural::hint_picture(c.gesture, 128);
  ASSERT_EQ(t.width, 128);
  const Mass m = weigh(t);
  const double area = 128.0 * 128.0;
  EXPECT_GT(m.skin / area, 0.06) << "the hand";
  EXPECT_GT(m.yellow / area, 0.02) << "the motion";
  EXPECT_GT(m.clear / area, 0.4) << "a clear ground";
  EXPECT_EQ(t.pixel(0, 0).a, 0) << "corners clear";
  EXPECT_EQ(t.pixel(127, 127).a, 0);
  EXPECT_FALSE(t.repeat) << "clamped at its edges, as a sprite";
  EXPECT_GE(m.x, c.min_x);
  EXPECT_LE(m.x, c.max_x);
  EXPECT_GE(m.y, c.min_y);
  EXPECT_LE(m.y, c.max_y);
}

// The vertical arrows run from 0.3 to 0.96 of the height: with the head at the top the yellow's
// centre lies near 0.66, at the bottom near 0.55. The horizontal ones run across the width.
INSTANTIATE_TEST_SUITE_P(
    Gestures, HintPicture,
    ::testing::Values(PictureCase{"SwipeUp", HintGesture::SwipeUp, 0, 0.35, 0.61, 1},
                      PictureCase{"SwipeDown", HintGesture::SwipeDown, 0, 0.35, 0, 0.61},
                      PictureCase{"SwipeLeft", HintGesture::SwipeLeft, 0, 0.45, 0.7, 1},
                      PictureCase{"SwipeRight", HintGesture::SwipeRight, 0.55, 1, 0.7, 1},
                      PictureCase{"Tap", HintGesture::Tap, 0.4, 0.6, 0.55, 0.8},
                      PictureCase{"Drag", HintGesture::Drag, 0.4, 0.6, 0.6, 1},
                      PictureCase{"Pinch", HintGesture::Pinch, 0.3, 0.7, 0.6, 1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(HintChevrons, TileAlongTheArrowAndLightUpTheChevron) {
  const hm::Texture t = content::procedural::hint_chevrons(64);
  EXPECT_TRUE(t.repeat) << "repeats along the arrow as it scrolls";
  // The chevron's point lies on the middle line, ahead of its arms.
  float brightest_middle = 0, brightest_edge = 0;
  int middle_at = -1;
  for (int x = 0; x < 64; ++x) {
    const hm::Color mid = t.pixel(x, 32), edge = t.pixel(x, 2);
    if (mid.b > brightest_middle) {
      brightest_middle = mid.b;
      middle_at = x;
    }
    brightest_edge = std::max(brightest_edge, edge.b);
  }
  EXPECT_GT(brightest_middle, 0.5f);
  int edge_at = -1;
  for (int x = 0; x < 64 && edge_at < 0; ++x) {
    if (t.pixel(x, 2).b >= brightest_edge - 1e-3f) edge_at = x;
  }
  EXPECT_GT(middle_at, edge_at) << "the point is further along u than the arms";
}

}  // namespace
