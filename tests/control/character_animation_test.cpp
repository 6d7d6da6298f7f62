/*
 * Checks which animation clips play as the character stands, runs, stops and jumps, and what the
 * clips themselves contain. The stick, the controller or a broadcast message sets off a change,
 * frames are stepped so that fades and sequences can finish, and then the animator's clips and the
 * world's count of running sequences are read. Step counts matter: some checks need a fade still
 * under way, others need it finished. The last tests read the clip data alone, without a level.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "control/character_clips.hpp"
#include "control/joystick_level_fixture.hpp"

namespace {

using CharacterAnimation = test::JoystickLevel;

TEST_F(CharacterAnimation, IdlesFromTheFirstFrameRunsWithTheStickAndIdlesAgainOnRelease) {
  build();
  EXPECT_TRUE(animator->is_playing("idle"));
  EXPECT_EQ(animator->weight("idle"), 1.0f) << "played, not faded in";
  settle();

  const hm::Quat leg_at_rest = h.object(game::kPartLegLeft)->transform.local_rotation;
  stick({0, 1});
  h.step(2);
  EXPECT_TRUE(animator->is_playing("run"));
  EXPECT_FALSE(animator->is_playing("idle"));
  h.step(10);
  EXPECT_EQ(animator->running(), std::vector<std::string>{"run"}) << "faded over 0.2 s";
  // 2 + 10 frames have passed since the stick moved, so 12 frames of play time mean the clip
  // started in the first of them and ran on.
  EXPECT_NEAR(animator->elapsed("run"), 12 * kDt, 1e-4f) << "the repeated request did not restart it";
  // The dot product of two unit quaternions is 1 or -1 for the same rotation, hence the absolute
  // value; below 0.9999 the leg has turned by more than about 1.6 degrees.
  EXPECT_LT(std::abs(glm::dot(h.object(game::kPartLegLeft)->transform.local_rotation, leg_at_rest)), 0.9999f)
      << "the legs swing";

  stick({0, 0});
  h.step(12);
  EXPECT_EQ(animator->running(), std::vector<std::string>{"idle"});
}

// after_landing names the clip that must be hidden during the jump and play alone once it is over.
struct JumpCase {
  const char* name;
  bool running;
  const char* after_landing;
};

class JumpAnimation : public test::JoystickLevel, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(JumpAnimation, ShowsJumpInTheAirAndReturnsToTheGroundClipOnLanding) {
  const JumpCase c = GetParam();
  build();
  settle();
  stick({0, c.running ? 1.0f : 0.0f});
  h.step(15);
  controller->MoveJump();
  h.step(3);
  ASSERT_FALSE(mover->is_grounded());
  EXPECT_TRUE(animator->is_playing("jump"));
  EXPECT_FALSE(animator->is_playing(c.after_landing));
  int steps = 0;
  while (!mover->is_grounded()) {
    h.step();
    ASSERT_LT(++steps, 300);
    // On the landing frame the sequence may already have left "jump", so being grounded is
    // accepted as well.
    EXPECT_TRUE(animator->is_playing("jump") || mover->is_grounded());
  }
  h.step(15);
  EXPECT_EQ(animator->running(), std::vector<std::string>{c.after_landing});
  EXPECT_EQ(h.world().running_sequences(), 0u) << "the after-jump sequence ended on landing";
}

void PrintTo(const JumpCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(Table, JumpAnimation,
                         ::testing::Values(JumpCase{"from_a_run", true, "run"},
                                           JumpCase{"from_standing", false, "idle"}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// The stop has sent its one "Move_Stop" and "run" is still fading out when the jump comes: the
// character must land standing, since no further stop message will come to correct it.
TEST_F(CharacterAnimation, AJumpRightAfterStoppingLandsStanding) {
  build();
  settle();
  stick({0, 1});
  h.step(15);
  stick({0, 0});
  h.step(2);
  // These two checks pin the moment the test is about: the stop message is already sent, yet "run"
  // still has weight.
  ASSERT_EQ(journal->count("Move_Stop"), 1);
  ASSERT_GT(animator->weight("run"), 0.0f);
  controller->MoveJump();
  int steps = 0;
  // The body runs first because the mover is still grounded until a frame has applied the jump; a
  // plain while loop would end at once.
  do {
    h.step();
    ASSERT_LT(++steps, 300);
  } while (!mover->is_grounded());
  h.step(15);
  EXPECT_EQ(animator->running(), std::vector<std::string>{"idle"});
  EXPECT_EQ(journal->count("Move_Stop"), 1);
}

struct NoLiftCase {
  const char* name;
  hm::Vec2 stick;
  const char* clip;
};

// Covers both ground clips, since the sequence has to return to whichever one fits the stick.
class JumpWithoutLift : public test::JoystickLevel, public ::testing::WithParamInterface<NoLiftCase> {};

// A jump message while the mover never leaves the ground: after the 0.01 s wait the sequence
// finds it grounded and goes straight back, without a single frame of "jump".
TEST_P(JumpWithoutLift, GoesStraightBackToTheGroundClip) {
  const NoLiftCase c = GetParam();
  build();
  settle();
  stick(c.stick);
  h.step(15);
  // Broadcasting the message directly bypasses MoveJump(), so the animation side reacts while the
  // mover gets no lift.
  player->broadcast("Move_Jump");
  EXPECT_EQ(h.world().running_sequences(), 1u);
  h.step(3);
  EXPECT_EQ(h.world().running_sequences(), 0u);
  EXPECT_EQ(animator->weight("jump"), 0.0f);
  EXPECT_EQ(animator->running(), std::vector<std::string>{c.clip});
}

void PrintTo(const NoLiftCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(Table, JumpWithoutLift,
                         ::testing::Values(NoLiftCase{"running", {0, 1}, "run"}, NoLiftCase{"standing", {0, 0}, "idle"}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(CharacterAnimation, AJumpMessageDuringAJumpStartsNoSequence) {
  build();
  settle();
  controller->MoveJump();
  h.step(15);
  ASSERT_FALSE(mover->is_grounded());
  ASSERT_EQ(animator->running(), std::vector<std::string>{"jump"});
  // Compared with the count before the message, so the test does not depend on how many sequences
  // the first jump keeps running.
  const std::size_t before = h.world().running_sequences();
  player->broadcast("Move_Jump");
  EXPECT_EQ(h.world().running_sequences(), before);
}

TEST_F(CharacterAnimation, WithoutAnAnimatorTheMessagesAreHarmless) {
  build();
  model->get<hm::Animator>()->destroy();
  // A frame passes between destroying the animator and sending the messages, so they arrive at a
  // model that has none.
  h.step();
  for (const char* message : {"Move_Run", "Move_Stop", "Move_Jump"}) player->broadcast(message);
  h.step(3);
  EXPECT_EQ(h.world().running_sequences(), 0u);
}

TEST(CharacterClips, EveryClipDrivesOnlyTheHumanoidsParts) {
  const std::set<std::string> parts{game::kPartHead,    game::kPartTorso,    game::kPartArmLeft,
                                    game::kPartArmRight, game::kPartLegLeft, game::kPartLegRight};
  for (const hm::AnimationClip& clip : {game::idle_clip(), game::run_clip(), game::jump_clip()}) {
    SCOPED_TRACE(clip.name);
    EXPECT_GT(clip.length, 0.0f);
    EXPECT_FALSE(clip.tracks.empty());
    for (const auto& track : clip.tracks) EXPECT_TRUE(parts.contains(track.part)) << track.part;
  }
  EXPECT_TRUE(game::idle_clip().loop);
  EXPECT_TRUE(game::run_clip().loop);
  EXPECT_FALSE(game::jump_clip().loop) << "a long fall holds the jump pose";
}

TEST(CharacterClips, TheRunSwingsEachArmAgainstItsLeg) {
  const hm::AnimationClip run = game::run_clip();
  auto pitch = [&](const char* part, float t) {
    for (const auto& track : run.tracks) {
      if (track.part == part) {
        const float x = hm::euler_from_quat(track.sample(t).rotation).x;
        // Maps an angle above 180 to its negative equal, 350 to -10 for example, so that opposite
        // swings get opposite signs.
        return x > 180 ? x - 360 : x;
      }
    }
    // A part without a track yields 0, which fails the checks below: 0 is not above 20, and a
    // product with 0 is not negative.
    return 0.0f;
  };
  const float quarter = run.length / 4;
  EXPECT_GT(std::abs(pitch(game::kPartLegLeft, quarter)), 20.0f);
  EXPECT_NEAR(pitch(game::kPartLegLeft, quarter), -pitch(game::kPartLegRight, quarter), 1e-3f);
  // A negative product means opposite signs: the arm is swung one way while the leg on its side is
  // swung the other.
  EXPECT_LT(pitch(game::kPartArmLeft, quarter) * pitch(game::kPartLegLeft, quarter), 0.0f);
  EXPECT_LT(pitch(game::kPartArmRight, quarter) * pitch(game::kPartLegRight, quarter), 0.0f);
}

}  // namespace
