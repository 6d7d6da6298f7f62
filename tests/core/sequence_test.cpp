/*
 * Checks when timed sequences start, resume and end. Calling a coroutine method only makes a
 * Sequence; start() on the owning component runs it to its first wait, and later parts run during
 * steps of the harness. An owner that is deactivated, destroyed or left behind with its scene ends
 * it. Stepper notes the parts it reaches in trace, and running_sequences() shows whether any are
 * left over.
 */
#include <gtest/gtest.h>

#include "platform/headless/harness.hpp"

namespace {

// Deactivates another object from inside a sequence of its own.
class Deactivator : public hm::Component {
public:
  hm::Object* target = nullptr;
  hm::Sequence DeactivateTarget() {
    target->set_active(false);
    co_await hm::next_frame();
  }
};

// Notes each step of a sequence with the game time at which it ran.
class Stepper : public hm::Component {
public:
  std::vector<std::pair<std::string, float>> trace;

  hm::Sequence Waits(float seconds) {
    mark("start");
    co_await hm::wait(seconds);
    mark("after_wait");
  }
  hm::Sequence FrameByFrame() {
    mark("f0");
    co_await hm::next_frame();
    mark("f1");
    co_await hm::next_frame();
    mark("f2");
  }
  // The coroutine keeps the reference, not the value, so the caller's bool must stay alive until
  // the sequence ends.
  hm::Sequence UntilFlag(const bool& flag) {
    co_await hm::until([&] { return flag; });
    mark("flag");
  }
  hm::Sequence WaitForLoad(hm::LoadHandle load) {
    co_await load;
    mark("loaded");
  }
  hm::Sequence DestroysOwnObjectThenContinues() {
    object().destroy();
    mark("same_frame");
    co_await hm::next_frame();
    mark("never");
  }

  // Starts a sequence elsewhere that deactivates this object, ending this very sequence while
  // it is still running.
  hm::Sequence StartsTheEndOfItself(Deactivator& other) {
    mark("outer");
    other.target = &object();
    // Runs the other body up to its own wait before returning, so this object is already inactive
    // on the next line. This coroutine's memory must last until the wait below.
    other.start(other.DeactivateTarget());
    mark("after_inner");
    co_await hm::next_frame();
    mark("never");
  }

  void mark(const char* what) { trace.emplace_back(what, time().time); }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (auto& [n, t] : trace) out.push_back(n);
    return out;
  }
};

struct SequenceTest : ::testing::Test {
  hm::Harness h;
  Stepper* stepper = nullptr;
  void SetUp() override {
    // At 0.05 s a frame, a wait of 0.1 s takes two frames and one of 0.35 s takes seven: six give
    // only 0.30 s.
    h.frame_delta = 0.05f;
    h.load(1, "level0", [&](hm::World& w) { stepper = &w.create("s").add<Stepper>(); });
  }
};

TEST_F(SequenceTest, RunsAtOnceUpToTheFirstWaitThenResumesWhenTheTimeIsUp) {
  stepper->start(stepper->Waits(0.35f));
  EXPECT_EQ(stepper->names(), (std::vector<std::string>{"start"}));
  h.step(6);
  EXPECT_EQ(stepper->trace.size(), 1u);
  h.step(1);
  ASSERT_EQ(stepper->trace.size(), 2u);
  EXPECT_NEAR(stepper->trace[1].second, 0.35f, 1e-4);
}

TEST_F(SequenceTest, WaitsStandStillWhileTheTimeScaleIsZero) {
  stepper->start(stepper->Waits(0.1f));
  h.world().set_time_scale(0);
  h.step(100);
  EXPECT_EQ(stepper->trace.size(), 1u);
  h.world().set_time_scale(1);
  h.step(2);
  EXPECT_EQ(stepper->trace.size(), 2u);
}

TEST_F(SequenceTest, NextFrameResumesOncePerFrame) {
  stepper->start(stepper->FrameByFrame());
  h.step();
  EXPECT_EQ(stepper->names(), (std::vector<std::string>{"f0", "f1"}));
  h.step();
  EXPECT_EQ(stepper->names(), (std::vector<std::string>{"f0", "f1", "f2"}));
  // The second step runs the body to its end, so the sequence leaves the count in that same frame.
  EXPECT_EQ(h.world().running_sequences(), 0u);
}

TEST_F(SequenceTest, UntilResumesInTheFrameTheConditionHolds) {
  bool flag = false;
  stepper->start(stepper->UntilFlag(flag));
  h.step(5);
  EXPECT_TRUE(stepper->trace.empty());
  flag = true;
  h.step();
  EXPECT_EQ(stepper->names(), (std::vector<std::string>{"flag"}));
}

TEST_F(SequenceTest, EndsWhenItsObjectIsDestroyedOrDeactivated) {
  stepper->start(stepper->Waits(0.1f));
  stepper->object().set_active(false);
  stepper->object().set_active(true);  // coming back does not revive it
  // Five frames are 0.25 s, well past the 0.1 s wait, so a sequence that was merely paused would
  // have added its second entry.
  h.step(5);
  EXPECT_EQ(stepper->names(), (std::vector<std::string>{"start"}));

  stepper->start(stepper->Waits(0.1f));
  stepper->object().destroy();
  h.step(5);
  EXPECT_EQ(h.world().running_sequences(), 0u);
  EXPECT_EQ(h.object("s"), nullptr);
}

TEST_F(SequenceTest, ASequenceThatDestroysItsOwnObjectFinishesTheFrameAndEnds) {
  stepper->start(stepper->DestroysOwnObjectThenContinues());
  h.step(3);
  EXPECT_EQ(h.object("s"), nullptr);
  EXPECT_EQ(h.world().running_sequences(), 0u);
}

TEST_F(SequenceTest, ASequenceEndedByOneItStartedRunsToItsNextWaitAndEnds) {
  auto& other = h.world().create("other").add<Deactivator>();
  h.world().settle();
  stepper->start(stepper->StartsTheEndOfItself(other));
  EXPECT_EQ(stepper->names(), (std::vector<std::string>{"outer", "after_inner"}));
  h.step(3);
  // The unchanged list means the part after the wait did not run, although the body was still
  // running when its end was asked for.
  EXPECT_EQ(stepper->names(), (std::vector<std::string>{"outer", "after_inner"}));
  EXPECT_EQ(h.world().running_sequences(), 0u);
}

TEST_F(SequenceTest, EndsWhenTheSceneIsLeftButASurvivorCanWaitForTheLoad) {
  // Ten seconds would be 200 frames, so within six steps this can end only because its scene is
  // left.
  stepper->start(stepper->Waits(10));
  Stepper* survivor = nullptr;
  {
    hm::Object& keeper = h.world().create("keeper");
    keeper.keep_across_scenes();
    survivor = &keeper.add<Stepper>();
    h.world().settle();
  }
  h.world().scenes().add(2, "level1", [](hm::World&) {});
  survivor->start(survivor->WaitForLoad(h.world().load_scene_async(2)));
  h.step(6);
  EXPECT_EQ(survivor->names(), (std::vector<std::string>{"loaded"}));
  EXPECT_EQ(h.world().running_sequences(), 0u);
}

TEST_F(SequenceTest, NotStartedOnAnInactiveObject) {
  stepper->object().set_active(false);
  stepper->start(stepper->Waits(0.1f));
  // Not even "start" is noted: the body is not entered at all, rather than run to its first wait
  // and then ended.
  EXPECT_TRUE(stepper->trace.empty());
  EXPECT_EQ(h.world().running_sequences(), 0u);
}

}  // namespace
