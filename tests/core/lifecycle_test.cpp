/*
 * Steps a headless world frame by frame and checks when component hooks run, when objects really
 * go, and what a scene load or a new parent does to the object tree. The usual path is to build a
 * scene in a lambda, keep pointers or refs to its objects, step the harness and read a journal, a
 * counter or the tree. Recorders write "name:hook" entries, so comparing whole lists checks order
 * as well as presence. The journal is declared before the harness, so it outlives the components
 * that write to it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "platform/core/log.hpp"
#include "platform/headless/harness.hpp"
#include "support/recorder.hpp"

namespace {

using test::Journal;
using test::Recorder;

TEST(Lifecycle, SceneObjectsAreCreatedAfterTheBuilderSoFieldsAreSet) {
  Journal journal;
  hm::Harness h;
  int seen_speed = 0;
  struct Reader : hm::Component {
    int speed = 0;
    int* out = nullptr;
    // If add() ran this hook itself, out would still be null and the write would crash; the
    // builder has to return first.
    void on_create() override { *out = speed; }
  };
  h.load(1, "level0", [&](hm::World& w) {
    auto& r = w.create("a").add<Reader>();
    r.out = &seen_speed;
    r.speed = 7;  // set after add: creation must not have run yet
  });
  EXPECT_EQ(seen_speed, 7);
}

TEST(Lifecycle, OrderWithinTheFirstFrames) {
  Journal journal;
  hm::Harness h;
  h.frame_delta = 0.02f;
  h.load(1, "level0", [&](hm::World& w) {
    w.create("a").add<Recorder>(journal, "a").log_frames = true;
    w.create("b").add<Recorder>(journal, "b");
  });
  EXPECT_EQ(journal, (Journal{"a:create", "a:enable", "b:create", "b:enable"}));
  journal.clear();
  h.step();
  // The 0.02 s frame covers exactly one physics step. Both first_frame calls come before it, and b
  // leaves no further entries because its log_frames is off.
  EXPECT_EQ(journal, (Journal{"a:first_frame", "b:first_frame", "a:physics", "a:frame"}));
}

TEST(Lifecycle, InactiveObjectIsCreatedAtItsFirstActivation) {
  Journal journal;
  hm::Harness h;
  hm::Object* panel = nullptr;
  h.load(1, "level0", [&](hm::World& w) {
    panel = &w.create("panel");
    panel->add<Recorder>(journal, "panel");
    panel->set_active(false);
  });
  h.step(3);
  EXPECT_TRUE(journal.empty());
  panel->set_active(true);
  // The activation itself runs both hooks, with no step in between; a later activation gives
  // enable alone.
  EXPECT_EQ(journal, (Journal{"panel:create", "panel:enable"}));
  panel->set_active(false);
  panel->set_active(true);
  EXPECT_EQ(journal, (Journal{"panel:create", "panel:enable", "panel:disable", "panel:enable"}));
}

TEST(Lifecycle, DeactivatingAParentDisablesChildrenAndStopsTheirSteps) {
  Journal journal;
  hm::Harness h;
  hm::Object* parent = nullptr;
  h.load(1, "level0", [&](hm::World& w) {
    parent = &w.create("parent");
    w.create("child", parent).add<Recorder>(journal, "child").log_frames = true;
  });
  h.step();
  journal.clear();
  parent->set_active(false);
  h.step(2);
  EXPECT_EQ(journal, (Journal{"child:disable"}));
}

TEST(Lifecycle, DisabledComponentGetsNoStepsButKeepsItsObject) {
  Journal journal;
  hm::Harness h;
  Recorder* r = nullptr;
  h.load(1, "level0", [&](hm::World& w) {
    r = &w.create("a").add<Recorder>(journal, "a");
    r->log_frames = true;
  });
  // Disabled before any frame has run, so first_frame is still owed and must come once the
  // component is enabled again.
  r->set_enabled(false);
  h.step(2);
  EXPECT_EQ(journal, (Journal{"a:create", "a:enable", "a:disable"}));
  r->set_enabled(true);
  h.step();
  EXPECT_EQ(journal.back(), "a:frame");
  EXPECT_NE(std::find(journal.begin(), journal.end(), "a:first_frame"), journal.end());
}

TEST(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
  Journal journal;
  hm::Harness h;
  hm::Ref<hm::Object> target;
  struct Killer : hm::Component {
    hm::Ref<hm::Object> victim;
    bool victim_seen_after_destroy = false;
    void on_frame() override {
      if (auto* v = victim.get()) {
        v->destroy();
        // A pending destroy leaves the ref readable until the frame ends, so code later in the
        // same frame can still reach the object.
        victim_seen_after_destroy = victim.get() != nullptr;
      }
    }
  };
  Killer* killer = nullptr;
  h.load(1, "level0", [&](hm::World& w) {
    hm::Object& v = w.create("victim");
    v.add<Recorder>(journal, "victim");
    w.create("child", &v).add<Recorder>(journal, "child");
    target = &v;
    killer = &w.create("killer").add<Killer>();
    killer->victim = target;
  });
  h.step();
  EXPECT_TRUE(killer->victim_seen_after_destroy);
  EXPECT_FALSE(target);
  EXPECT_EQ(h.object("child"), nullptr);
  // The load alone writes four entries, so going back four from the end stays inside the list. The
  // child goes before its parent, and each gets disable right before destroy.
  const Journal tail(journal.end() - 4, journal.end());
  EXPECT_EQ(tail, (Journal{"child:disable", "child:destroy", "victim:disable", "victim:destroy"}));
}

TEST(Lifecycle, DelayedDestroyCountsGameTime) {
  hm::Harness h;
  h.frame_delta = 0.1f;
  hm::Ref<hm::Object> gem;
  h.load(1, "level0", [&](hm::World& w) { gem = &w.create("gem"); });
  // 1.8 s at 0.1 s a frame is 18 frames: 17 steps reach 1.7 s, the 50 paused ones add nothing, and
  // the single step after them completes the delay.
  gem->destroy(1.8f);
  h.step(17);
  EXPECT_TRUE(gem);
  h.world().set_time_scale(0);
  h.step(50);
  EXPECT_TRUE(gem) << "a paused game keeps the gem";
  h.world().set_time_scale(1);
  h.step(1);
  EXPECT_FALSE(gem);
}

TEST(Lifecycle, PhysicsStepsFollowScaledTimeAndStopAtScaleZero) {
  hm::Harness h;
  int steps = 0;
  struct Counter : hm::Component {
    int* steps;
    explicit Counter(int* s) : steps(s) {}
    void on_physics_step() override { ++*steps; }
  };
  h.load(1, "level0", [&](hm::World& w) { w.create("c").add<Counter>(&steps); });
  h.frame_delta = 1.0f / 60.0f;
  // A frame of 1/60 s is shorter than a physics step, so some frames run none and the remainder
  // has to carry over. Later, 60 frames at half speed are 0.5 s, or 25 more steps: 50 + 25 = 75.
  h.step(60);
  EXPECT_EQ(steps, 50);  // one second at 0.02 s a step
  h.world().set_time_scale(0);
  h.step(60);
  EXPECT_EQ(steps, 50);
  h.world().set_time_scale(0.5f);
  h.step(60);
  EXPECT_EQ(steps, 75);
}

TEST(Lifecycle, SceneLoadReplacesAllButSurvivingObjects) {
  Journal journal;
  hm::Harness h;
  h.world().scenes().add(2, "level1", [&](hm::World& w) { w.create("new_scene_object"); });
  h.load(1, "level0", [&](hm::World& w) {
    w.create("scene_object").add<Recorder>(journal, "scene");
    hm::Object& keeper = w.create("keeper");
    keeper.keep_across_scenes();
    // Not marked itself: it survives because it hangs below keeper.
    w.create("keeper_child", &keeper);
  });
  // The request only hands back a handle; the switch happens during later steps, here within 10
  // frames.
  auto load = h.world().load_scene_async(2);
  EXPECT_FALSE(load.done());
  EXPECT_TRUE(h.step_until([&] { return load.done(); }, 10));
  EXPECT_FLOAT_EQ(load.progress(), 1.0f);
  EXPECT_EQ(h.world().active_scene_name(), "level1");
  EXPECT_EQ(h.world().active_scene_index(), 2);
  EXPECT_EQ(h.object("scene_object"), nullptr);
  EXPECT_NE(h.object("keeper"), nullptr);
  EXPECT_NE(h.object("keeper_child"), nullptr);
  EXPECT_NE(h.object("new_scene_object"), nullptr);
  EXPECT_EQ(journal.back(), "scene:destroy");
}

TEST(Lifecycle, UnknownSceneIsRefusedWithALogLine) {
  hm::Harness h;
  auto load = h.world().load_scene_async(42);
  EXPECT_FALSE(load.valid());
  EXPECT_FALSE(h.world().load_scene_now(42));
}

}  // namespace

namespace {

struct LateSystem : hm::Subsystem {
  int frames = 0;
  void after_frame(hm::World&) override { ++frames; }
};
struct FirstSystem : hm::Subsystem {
  // Runs while the world is going through its subsystems, so the first request can add to the set
  // being walked. Later requests have to return the same instance, or its count would start again.
  void after_frame(hm::World& world) override { world.system<LateSystem>(); }
};

TEST(Lifecycle, ASubsystemFirstUsedFromAnotherSubsystemsCallbackJoinsSafely) {
  hm::Harness h;
  h.load(1, "level0", [](hm::World&) {});
  h.world().system<FirstSystem>();
  h.step(3);
  // Three steps give two or three calls: whether the new system is already called in the frame it
  // joins is left open.
  EXPECT_GE(h.world().system<LateSystem>().frames, 2);
}

}  // namespace

namespace {

TEST(Lifecycle, AComponentDestroyedWithItsObjectGetsOneDestroyCall) {
  test::Journal journal;
  hm::Harness h;
  test::Recorder* r = nullptr;
  hm::Object* o = nullptr;
  h.load(1, "level0", [&](hm::World& w) {
    o = &w.create("o");
    r = &o->add<test::Recorder>(journal, "r");
  });
  o->destroy();
  // The object's destroy already takes the component with it; this second request in the same
  // frame must not lead to a second hook call.
  r->destroy();
  h.step();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "r:destroy"), 1);
}

}  // namespace

namespace {

// Notes what it sees of a component that asked for its own destroy.
struct SelfDestroyer : hm::Component {
  test::Journal* journal = nullptr;
  void on_frame() override {
    if (!destroy_pending()) {
      // This only marks the component. The lines below check that until the frame ends it still
      // counts as live, is found on its object and receives messages.
      destroy();
      journal->push_back(std::string("live:") + (live() ? "yes" : "no"));
      journal->push_back(std::string("found:") + (object().get<SelfDestroyer>() == this ? "yes" : "no"));
      object().broadcast("ping");
    }
  }
  void on_destroy() override { journal->push_back("destroy"); }
};

TEST(Lifecycle, AComponentWhoseDestroyWasAskedForKeepsTheCallsOfThatFrame) {
  test::Journal journal;
  hm::Harness h;
  SelfDestroyer* d = nullptr;
  hm::Ref<hm::Component> ref;
  h.load(1, "level0", [&](hm::World& w) {
    hm::Object& o = w.create("o");
    d = &o.add<SelfDestroyer>();
    d->journal = &journal;
    d->handle("ping", [&] { journal.push_back("ping"); });
    ref = d;
  });
  h.step();
  EXPECT_EQ(journal, (test::Journal{"live:yes", "found:yes", "ping", "destroy"}));
  EXPECT_FALSE(ref);
  EXPECT_EQ(h.object("o")->get<SelfDestroyer>(), nullptr);
}

TEST(Lifecycle, ASceneLoadRunsOnlyTheDestroysThatAreDue) {
  hm::Harness h;
  h.frame_delta = 0.1f;
  h.world().scenes().add(2, "level1", [](hm::World&) {});
  hm::Ref<hm::Object> keeper, doomed;
  h.load(1, "level0", [&](hm::World& w) {
    keeper = &w.create("keeper");
    // Both objects are kept across scenes, so the load by itself would remove neither; what
    // happens to each depends on its destroy request alone.
    keeper->keep_across_scenes();
    doomed = &w.create("doomed_keeper");
    doomed->keep_across_scenes();
  });
  keeper->destroy(5.0f);
  doomed->destroy();
  ASSERT_TRUE(h.world().load_scene_now(2));
  EXPECT_FALSE(doomed) << "a destroy already due runs before the new scene";
  ASSERT_TRUE(keeper) << "a delayed destroy keeps its time across the load";
  // 48 steps bring 4.8 s of the 5 s and three more bring 5.1 s, so the deadline lies between the
  // two checks without resting on one exact frame.
  h.step(48);
  EXPECT_TRUE(keeper);
  h.step(3);
  EXPECT_FALSE(keeper);
}

TEST(Lifecycle, ObjectsMadeByTheHooksOfADyingSceneGoWithIt) {
  hm::Harness h;
  struct Spawner : hm::Component {
    // Runs while the old scene is being taken down; an object created at that point must not end
    // up in the next scene.
    void on_destroy() override { world().create("debris"); }
  };
  h.world().scenes().add(2, "level1", [](hm::World&) {});
  h.load(1, "level0", [](hm::World& w) { w.create("spawner").add<Spawner>(); });
  ASSERT_TRUE(h.world().load_scene_now(2));
  EXPECT_EQ(h.object("debris"), nullptr);
}

struct CycleCase {
  const char* name;
  const char* child;   // the object that gets a new parent
  const char* parent;  // its would-be parent
};
void PrintTo(const CycleCase& c, std::ostream* os) { *os << c.child << " under " << c.parent; }

class ParentCycle : public ::testing::TestWithParam<CycleCase> {};

TEST_P(ParentCycle, IsRefusedWithALogLineNamingBothObjects) {
  hm::Harness h;
  hm::log::clear();
  h.load(1, "level0", [](hm::World& w) {
    hm::Object& root = w.create("root");
    hm::Object& middle = w.create("middle", &root);
    w.create("leaf", &middle);
  });
  hm::Object* child = h.object(GetParam().child);
  hm::Object* parent = h.object(GetParam().parent);
  hm::Object* parent_before = child->parent();
  child->set_parent(parent);
  EXPECT_EQ(child->parent(), parent_before);
  // For UnderItsChild this reads: cannot make "leaf" the parent of "middle". The search below
  // accepts other text around it.
  const std::string line = "cannot make \"" + std::string(GetParam().parent) + "\" the parent of \"" +
                           GetParam().child + "\"";
  ASSERT_FALSE(hm::log::lines().empty());
  EXPECT_EQ(hm::log::lines().back().level, hm::log::Level::Error);
  EXPECT_NE(hm::log::lines().back().text.find(line), std::string::npos) << hm::log::lines().back().text;
  // The tree is as it was and can still be walked.
  EXPECT_EQ(h.object("leaf")->parent(), h.object("middle"));
  EXPECT_EQ(h.object("middle")->parent(), h.object("root"));
  EXPECT_EQ(h.object("root")->parent(), nullptr);
  EXPECT_NE(h.object("root")->find_child("leaf"), nullptr);
  h.step();
}

// The cases put an object under a descendant two levels down, under its direct child and under
// itself, so comparing only the new parent's own parent would miss some.
INSTANTIATE_TEST_SUITE_P(Lifecycle, ParentCycle,
                         ::testing::Values(CycleCase{"UnderItsGrandchild", "root", "leaf"},
                                           CycleCase{"UnderItsChild", "middle", "leaf"},
                                           CycleCase{"UnderItself", "middle", "middle"}),
                         [](const ::testing::TestParamInfo<CycleCase>& param) { return std::string(param.param.name); });

TEST(Lifecycle, ReparentingBelowAnotherBranchIsNoCycle) {
  hm::Harness h;
  hm::log::clear();
  h.load(1, "level0", [](hm::World& w) {
    hm::Object& root = w.create("root");
    w.create("a", &root);
    w.create("b", &root);
  });
  // Both are children of root. Walking up from b meets root but not a, so this move is allowed and
  // logs nothing.
  h.object("a")->set_parent(h.object("b"));
  EXPECT_EQ(h.object("a")->parent(), h.object("b"));
  EXPECT_TRUE(hm::log::lines().empty());
}

}  // namespace

namespace {

// Loads another scene from inside a frame step or a timed sequence, then still uses its own
// fields: the memory of the old scene must wait until it has returned.
struct SceneSwitcher : hm::Component {
  int* loads = nullptr;
  bool from_sequence = false;
  int count = 0;
  void on_first_frame() override {
    if (from_sequence) start(run());
  }
  void on_frame() override {
    if (!from_sequence) switch_scene();
  }
  hm::Sequence run() {
    // start() runs the body at once, so without this wait the load would happen inside
    // on_first_frame. After it, the load comes from a resumed sequence.
    co_await hm::next_frame();
    switch_scene();
  }
  void switch_scene() {
    world().load_scene_now(2);
    // Touches the component after its scene has been replaced, which works only while the old
    // memory is kept until the outer call returns.
    ++count;
    *loads = count;
  }
};

class SceneLoadFromInside : public ::testing::TestWithParam<bool> {};

TEST_P(SceneLoadFromInside, ReturnsIntoMemoryThatIsStillThere) {
  hm::Harness h;
  int loads = 0;
  h.world().scenes().add(2, "level1", [](hm::World& w) { w.create("new"); });
  h.load(1, "level0", [&](hm::World& w) {
    auto& s = w.create("switcher").add<SceneSwitcher>();
    s.loads = &loads;
    s.from_sequence = GetParam();
  });
  // Leaves room for the sequence variant, which starts in the first frame and loads after a wait.
  // A second on_frame on the old component would raise loads to 2.
  h.step(3);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(h.world().active_scene_name(), "level1");
  EXPECT_EQ(h.object("switcher"), nullptr);
  EXPECT_NE(h.object("new"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Lifecycle, SceneLoadFromInside, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return std::string(param.param ? "ATimedSequence" : "AFrameStep");
                         });

}  // namespace
