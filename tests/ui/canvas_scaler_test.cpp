// How a canvas fits its reference resolution into screens of every shape: the blend of width and
// height, and the minimum canvas that keeps panels on very wide and very tall screens.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/ui/rect_layout.hpp"

namespace hm {
namespace {

struct ScalerCase {
  const char* name;
  Vec2 screen;
  Vec2 canvas;             // expected, reference pixels
  bool no_minimum = false;  // the blend alone
};

void PrintTo(const ScalerCase& c, std::ostream* out) { *out << c.name; }

class CanvasScalerShapes : public ::testing::TestWithParam<ScalerCase> {};

TEST_P(CanvasScalerShapes, GivesTheCanvasItsSize) {
  const ScalerCase& c = GetParam();
  CanvasScaler scaler;
  if (c.no_minimum) scaler.minimum = {0, 0};
  const Rect canvas = scaler.canvas_rect(c.screen);
  EXPECT_NEAR(canvas.width, c.canvas.x, 1.0f);
  EXPECT_NEAR(canvas.height, c.canvas.y, 1.0f);
  EXPECT_FLOAT_EQ(scaler.scale_for(c.screen) * canvas.width, c.screen.x) << "the canvas covers the screen";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CanvasScalerShapes,
    ::testing::Values(
        ScalerCase{"reference", {1280, 720}, {1280, 720}},
        ScalerCase{"twice_the_reference", {2560, 1440}, {1280, 720}},
        // Other shapes blend: halfway between matching the width and matching the height.
        ScalerCase{"classic_4x3", {1024, 768}, {1108.5f, 831.4f}},
        ScalerCase{"ultrawide_21x9", {2560, 1080}, {1478.0f, 623.5f}},
        ScalerCase{"upright_9x16", {720, 1280}, {720, 1280}},
        // Beyond them the blend would leave too little room, and the minimum holds.
        ScalerCase{"superwide_32x9", {3840, 1080}, {2133.3f, 600}},
        ScalerCase{"tall_phone_9x20", {1080, 2400}, {720, 1600}},
        ScalerCase{"superwide_without_minimum", {3840, 1080}, {1810.2f, 509.1f}, true},
        ScalerCase{"half_the_reference", {640, 360}, {1280, 720}}),
    [](const ::testing::TestParamInfo<ScalerCase>& c) { return std::string(c.param.name); });

TEST(CanvasScaler, AnEmptyScreenOrReferenceScalesByOne) {
  CanvasScaler scaler;
  EXPECT_FLOAT_EQ(scaler.scale_for({0, 0}), 1.0f);
  scaler.reference = {0, 720};
  EXPECT_FLOAT_EQ(scaler.scale_for({1280, 720}), 1.0f);
}

}  // namespace
}  // namespace hm
