/*
 * Drives hm::Animator on a small model and checks how its clips play, blend, wrap and stop. The
 * fixture builds the model and registers the clips; a test then starts one with play or
 * cross_fade, moves time on with advance, and reads the clip's weight and elapsed time or the
 * resulting pose. Angles are measured against the arm's rest rotation, so expected values are the
 * clip's own. The last test lets harness frames supply the time instead.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/animation/animator.hpp"
#include "platform/core/log.hpp"
#include "platform/core/object.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"

namespace {

// A model with an arm (rest: rolled 10 degrees, off the model's centre) and a leg.
class AnimatorTest : public ::testing::Test {
protected:
  hm::Harness h;
  hm::Animator* animator = nullptr;
  hm::Object* arm = nullptr;
  hm::Object* leg = nullptr;

  static constexpr hm::Vec3 kArmRest{0.4f, 1.2f, 0};
  static constexpr hm::Vec3 kArmRoll{0, 0, 10};
  static constexpr hm::Vec3 kLegRest{0.15f, 0.6f, 0};

  void SetUp() override {
    hm::reset_process_state();
    h.frame_delta = 0.02f;
    h.load(1, "level0", [&](hm::World& w) {
      hm::Object& model = w.create("Model");
      // Added before its parts exist and before their rest places are set, so neither can be taken
      // at this point.
      animator = &model.add<hm::Animator>();
      hm::Object& body = w.create("body", &model);
      // A grandchild of the animated object, yet the clips name it just "arm": the lookup has to
      // reach below direct children.
      arm = &w.create("arm", &body);
      arm->transform.local_position = kArmRest;
      arm->transform.set_local_euler_angles(kArmRoll);
      leg = &w.create("leg", &model);
      leg->transform.local_position = kLegRest;
    });
    // "swing": the arm from 0 to 90 degrees about x over one second.
    animator->add_clip({"swing", 1.0f, true, {{"arm", {}, {{0, {0, 0, 0}}, {1, {90, 0, 0}}}}}});
    // "raised" and "lowered": the arm held at 90 and at 0 degrees.
    animator->add_clip({"raised", 1.0f, true, {{"arm", {}, {{0, {90, 0, 0}}}}}});
    // A single key holds for the whole clip. Zero degrees means the rest pose, so the arm keeps
    // its 10 degree roll.
    animator->add_clip({"lowered", 1.0f, true, {{"arm", {}, {{0, {0, 0, 0}}}}}});
    // "hop": the leg lifted by a curve, the arm left alone.
    animator->add_clip({"hop",
                        0.5f,
                        true,
                        {{"leg",
                          [](float t) {
                            // t is in seconds, not a fraction of the clip: 0.25 s into this 0.5 s
                            // clip the lift is 0.25.
                            hm::PartPose pose;
                            pose.offset = {0, t, 0};
                            return pose;
                          },
                          {}}}});
  }

  // The arm's rotation relative to its rest pose, as an angle about x in degrees.
  float arm_pitch() const {
    // Clip rotation is applied after the rest rotation, so the inverse goes on the left; on the
    // right, the swing would come out about a tilted axis.
    const hm::Quat relative = glm::inverse(hm::quat_from_euler(kArmRoll)) * arm->transform.local_rotation;
    return hm::euler_from_quat(relative).x;
  }
};

TEST_F(AnimatorTest, PlayGoesOnWithoutRewindingAndStopsEveryOtherClip) {
  animator->play("swing");
  animator->advance(0.5f);
  animator->play("swing");
  EXPECT_FLOAT_EQ(animator->elapsed("swing"), 0.5f);
  EXPECT_NEAR(arm_pitch(), 45, 1e-3f);

  // The switch is immediate: full weight and zero elapsed before any time has passed.
  animator->play("hop");
  EXPECT_FALSE(animator->is_playing("swing"));
  EXPECT_EQ(animator->running(), std::vector<std::string>{"hop"});
  EXPECT_EQ(animator->weight("hop"), 1.0f);
  EXPECT_EQ(animator->elapsed("hop"), 0.0f);
}

TEST_F(AnimatorTest, CrossFadeBlendsOverItsLengthThenStopsTheOldClip) {
  animator->play("raised");
  animator->advance(0.1f);
  EXPECT_NEAR(arm_pitch(), 90, 1e-3f);
  animator->cross_fade("lowered", 0.2f);
  EXPECT_FALSE(animator->is_playing("raised")) << "a fading clip no longer counts as playing";
  EXPECT_TRUE(animator->is_playing("lowered"));
  // Halfway through the 0.2 s fade both weights are 0.5, giving 90 * 0.5 + 0 * 0.5 = 45 degrees.
  animator->advance(0.1f);
  EXPECT_NEAR(animator->weight("raised"), 0.5f, 1e-5f);
  EXPECT_NEAR(animator->weight("lowered"), 0.5f, 1e-5f);
  EXPECT_NEAR(arm_pitch(), 45, 1e-2f);
  animator->advance(0.1f);
  EXPECT_EQ(animator->running(), std::vector<std::string>{"lowered"});
  EXPECT_NEAR(arm_pitch(), 0, 1e-3f);
}

TEST_F(AnimatorTest, ARepeatedCrossFadeNeitherRestartsNorSlowsTheFade) {
  animator->play("raised");
  for (int i = 0; i < 4; ++i) {
    // Four steps of 0.05 s complete one 0.2 s fade. If each call spread the remaining weight over
    // a new 0.2 s, it would reach only about 0.68.
    animator->cross_fade("swing", 0.2f);
    animator->advance(0.05f);
  }
  EXPECT_NEAR(animator->elapsed("swing"), 0.2f, 1e-5f);
  EXPECT_NEAR(animator->weight("swing"), 1.0f, 1e-5f);
  EXPECT_FALSE(animator->is_playing("raised"));
  EXPECT_EQ(animator->weight("raised"), 0.0f);
}

TEST_F(AnimatorTest, FadingBackToAFadingClipPicksItUpWhereItIs) {
  animator->play("swing");
  animator->advance(0.3f);
  animator->cross_fade("raised", 0.2f);
  // The fading clip's time still runs, from 0.3 to 0.4 s.
  animator->advance(0.1f);
  animator->cross_fade("swing", 0.2f);
  EXPECT_TRUE(animator->is_playing("swing"));
  EXPECT_NEAR(animator->elapsed("swing"), 0.4f, 1e-5f);
  // Swing resumes from weight 0.5, so 0.1 s, half the fade length, is enough to bring it back to
  // 1.
  animator->advance(0.1f);
  EXPECT_NEAR(animator->weight("swing"), 1.0f, 1e-5f);
  EXPECT_NEAR(animator->elapsed("swing"), 0.5f, 1e-5f);
}

struct KeyCase {
  const char* name;
  bool loop;
  float elapsed;
  float pitch;
};

class Keyframes : public AnimatorTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(Keyframes, InterpolateBetweenKeysAndWrapOrHoldAtTheEnd) {
  const KeyCase c = GetParam();
  // Takes the place of the fixture's looping "swing", so the case decides whether it loops.
  animator->add_clip({"swing", 1.0f, c.loop, {{"arm", {}, {{0, {0, 0, 0}}, {1, {90, 0, 0}}}}}});
  animator->play("swing");
  animator->advance(c.elapsed);
  EXPECT_NEAR(arm_pitch(), c.pitch, 1e-2f);
  EXPECT_NEAR(glm::length(arm->transform.local_position - kArmRest), 0, 1e-6f) << "rotation keys leave the place";
}

// Lets a failing case print its name.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

// Looping, 1.25 s wraps to 0.25 s and gives 22.5 degrees; without looping, 3 s stays on the last
// key's 90.
INSTANTIATE_TEST_SUITE_P(Table, Keyframes,
                         ::testing::Values(KeyCase{"start", true, 0, 0}, KeyCase{"between", true, 0.5f, 45},
                                           KeyCase{"loop_wraps", true, 1.25f, 22.5f},
                                           KeyCase{"hold_before_end", false, 0.25f, 22.5f},
                                           KeyCase{"hold_keeps_the_last_key", false, 3.0f, 90}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(AnimatorTest, CurvesOffsetFromTheRestPoseAndUnanimatedPartsGoBackToRest) {
  animator->play("hop");
  animator->advance(0.25f);
  EXPECT_NEAR(glm::length(leg->transform.local_position - (kLegRest + hm::Vec3(0, 0.25f, 0))), 0, 1e-6f);
  // Swing has no track for the leg, so the next advance must put it back at rest.
  animator->play("swing");
  animator->advance(0.5f);
  EXPECT_NEAR(glm::length(leg->transform.local_position - kLegRest), 0, 1e-6f);
  EXPECT_NEAR(arm_pitch(), 45, 1e-3f);
}

TEST_F(AnimatorTest, StopAllEndsEveryClipAndTheLastPoseStays) {
  animator->play("swing");
  animator->advance(0.5f);
  animator->stop_all();
  EXPECT_TRUE(animator->running().empty());
  EXPECT_FALSE(animator->is_playing("swing"));
  // With no clip running, advance leaves the pose alone rather than returning the arm to rest.
  animator->advance(0.3f);
  EXPECT_NEAR(arm_pitch(), 45, 1e-3f);
}

TEST_F(AnimatorTest, AnUnknownClipIsLoggedOnceAndChangesNothing) {
  hm::log::clear();
  animator->play("swing");
  animator->play("dance");
  // The second request for the missing name, by the other route, must add no further warning, and
  // swing must play on.
  animator->cross_fade("dance", 0.2f);
  EXPECT_EQ(animator->running(), std::vector<std::string>{"swing"});
  int warnings = 0;
  for (const auto& line : hm::log::lines()) warnings += line.text.find("\"dance\"") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}

TEST_F(AnimatorTest, FramesDriveItInScaledTimeSoAPausedGameHoldsThePose) {
  animator->play("swing");
  h.step(25);  // 0.5 s
  EXPECT_NEAR(animator->elapsed("swing"), 0.5f, 1e-4f);
  EXPECT_NEAR(arm_pitch(), 45, 1e-2f);
  // Frames still step, but their scaled time is zero.
  h.world().set_time_scale(0);
  h.step(25);
  EXPECT_NEAR(animator->elapsed("swing"), 0.5f, 1e-4f);
  EXPECT_NEAR(arm_pitch(), 45, 1e-2f);
}

}  // namespace
