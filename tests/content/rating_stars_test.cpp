// The star rating picture of the end panel and the level podiums: five-pointed stars with
// straight edges, gold for the stars earned and empty for the rest, smooth at their edges.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "content/procedural/ui_textures.hpp"

namespace {

using content::procedural::star_distance;
using content::procedural::star_rating;
using hm::Vec2;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr Vec2 kCentre{50, 50};
constexpr float kOuter = 40;

// The point at `radius` from the centre, `degrees` clockwise from straight up.
Vec2 polar(float degrees, float radius) {
  const float a = degrees * kPi / 180;
  return {kCentre.x + std::sin(a) * radius, kCentre.y + std::cos(a) * radius};
}

TEST(StarShape, FivePointsAndFiveNotchesJoinedByStraightEdges) {
  const float inner = kOuter * std::cos(2 * kPi / 5) / std::cos(kPi / 5);
  for (int i = 0; i < 5; ++i) {
    const float tip = 72.0f * static_cast<float>(i), notch = tip + 36;
    SCOPED_TRACE("point " + std::to_string(i));
    EXPECT_NEAR(star_distance(polar(tip, kOuter), kCentre, kOuter), 0, 1e-3f);
    EXPECT_NEAR(star_distance(polar(notch, inner), kCentre, kOuter), 0, 1e-3f);
    EXPECT_LT(star_distance(polar(tip, kOuter * 0.9f), kCentre, kOuter), 0) << "inside a point";
    EXPECT_GT(star_distance(polar(tip, kOuter * 1.05f), kCentre, kOuter), 0) << "beyond a point";
    EXPECT_GT(star_distance(polar(notch, inner * 1.3f), kCentre, kOuter), 0) << "between two points";
    EXPECT_LT(star_distance(polar(notch, inner * 0.8f), kCentre, kOuter), 0) << "in the body";
    // Halfway from the tip to the notch lies on the outline: the edge is straight, not bowed.
    const Vec2 a = polar(tip, kOuter), b = polar(notch, inner);
    EXPECT_NEAR(star_distance({(a.x + b.x) / 2, (a.y + b.y) / 2}, kCentre, kOuter), 0, 1e-3f);
  }
  EXPECT_NEAR(star_distance(kCentre, kCentre, kOuter), -inner, 1e-3f) << "the notches are the nearest outline to the centre";
  for (float x = 0; x < 50; x += 7) {
    for (float y = 0; y < 100; y += 9) {
      EXPECT_NEAR(star_distance({x, y}, kCentre, kOuter), star_distance({100 - x, y}, kCentre, kOuter), 1e-3f)
          << "mirror image left and right at " << x << ", " << y;
    }
  }
}

bool is_gold(hm::Color c) { return c.a > 0.95f && c.r > 0.9f && c.g > 0.6f && c.b < 0.5f; }
bool is_empty(hm::Color c) { return c.a > 0.3f && c.a < 0.8f && c.r < 0.3f && c.g < 0.3f; }

class RatingPicture : public ::testing::TestWithParam<int> {};

TEST_P(RatingPicture, GoldForTheStarsEarnedEmptyForTheRest) {
  const int earned = GetParam();
  const int cell = 96;
  const hm::Texture t = star_rating(earned, cell);
  ASSERT_EQ(t.width, 3 * cell);
  ASSERT_EQ(t.height, cell);
  EXPECT_FALSE(t.repeat) << "a sprite is clamped, or its edge picks up the other side";
  for (int star = 0; star < 3; ++star) {
    SCOPED_TRACE("star " + std::to_string(star + 1));
    const int middle = cell * star + cell / 2;
    const hm::Color centre = t.pixel(middle, cell / 2);
    if (star < earned) {
      EXPECT_TRUE(is_gold(centre)) << centre.r << " " << centre.g << " " << centre.b << " " << centre.a;
    } else {
      EXPECT_TRUE(is_empty(centre)) << centre.r << " " << centre.g << " " << centre.b << " " << centre.a;
    }
    for (const auto& [x, y] : {std::pair{cell * star, 0}, std::pair{cell * star + cell - 1, cell - 1},
                               std::pair{cell * star, cell - 1}, std::pair{cell * star + cell - 1, 0}}) {
      EXPECT_EQ(t.pixel(x, y).a, 0) << "the corners of the square are clear";
    }
    // Up the middle column from the top point: clear, then a pixel or two partly covered, then
    // the star (an empty star's fill is see-through of itself). A hard edge would jump from
    // nothing to all.
    int partial = 0;
    for (int y = cell - 1; y > cell / 2; --y) {
      const float a = t.pixel(middle, y).a / centre.a;
      partial += a > 0.05f && a < 0.95f;
    }
    EXPECT_GE(partial, 1) << "the edge is not smoothed";
    EXPECT_LE(partial, 3) << "the edge is blurred";
  }
}

INSTANTIATE_TEST_SUITE_P(Earned, RatingPicture, ::testing::Range(0, 4),
                         [](const ::testing::TestParamInfo<int>& c) { return std::to_string(c.param) + "_stars"; });

}  // namespace
