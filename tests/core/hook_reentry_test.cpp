// Hooks that end, from inside, the very thing the World is walking: a scene load from a hook
// frees the caller's object while its call is still running, a trigger ends the other side of its
// own event, an on_enable switches its object off and on again, a sequence ends the sequence that
// started it. Run under the asan preset, these catch a walk or a later frame that reads memory
// such a change freed.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/headless/harness.hpp"
#include "platform/physics/colliders.hpp"
#include "support/recorder.hpp"

namespace {

using test::Journal;

enum class When { first_frame, physics_step, frame, trigger_enter, broadcast, destroy };
const char* name_of(When w) {
  switch (w) {
    case When::first_frame: return "FirstFrame";
    case When::physics_step: return "PhysicsStep";
    case When::frame: return "Frame";
    case When::trigger_enter: return "TriggerEnter";
    case When::broadcast: return "Broadcast";
    case When::destroy: return "Destroy";
  }
  return "?";
}

// Writes the hooks it gets into a journal and runs `act` once, on the first call of `when`.
class Actor : public hm::Component {
public:
  Actor(Journal& journal, std::string label) : journal_(journal), label_(std::move(label)) {
    handle("ping", [this] { note(When::broadcast, "ping"); });
  }
  When when = When::frame;
  std::function<void(Actor&)> act;

  void on_create() override { journal_.push_back(label_ + ":create"); }
  void on_first_frame() override { note(When::first_frame, "first_frame"); }
  void on_physics_step() override { note(When::physics_step, "physics"); }
  void on_frame() override { note(When::frame, "frame"); }
  void on_trigger_enter(hm::Collider&) override { note(When::trigger_enter, "enter"); }
  void on_trigger_leave(hm::Collider&) override { journal_.push_back(label_ + ":leave"); }
  void on_destroy() override { note(When::destroy, "destroy"); }

private:
  void note(When w, const char* what) {
    if (w != When::physics_step && w != When::frame) journal_.push_back(label_ + ":" + what);
    if (w == when && act) std::exchange(act, nullptr)(*this);
  }
  Journal& journal_;
  std::string label_;
};

std::size_t count(const Journal& journal, const std::string& entry) {
  return static_cast<std::size_t>(std::count(journal.begin(), journal.end(), entry));
}

// A hook loads the next scene, which ends its own object at once, and then goes on using that
// object: it adds a component and a child to it. Everything it touched belongs to the old scene
// and must be gone with it, without a read of freed memory in this frame or the next ones.
class SceneLoadFromAHook : public ::testing::TestWithParam<When> {};

TEST_P(SceneLoadFromAHook, TheOldSceneGoesWithWhatTheHookAddedToIt) {
  const When when = GetParam();
  Journal journal;
  hm::Harness h;
  h.frame_delta = 0.02f;
  h.world().scenes().add(2, "level1", [&](hm::World& w) {
    w.create("new").add<test::Recorder>(journal, "new");
  });
  hm::Ref<hm::Object> actor_ref;
  h.load(1, "level0", [&](hm::World& w) {
    hm::Object& actor = w.create("actor");
    actor.transform.local_position = {0, 1, 0};
    auto& body = actor.add<hm::SphereCollider>();
    body.moving = true;
    auto& a = actor.add<Actor>(journal, "actor");
    a.when = when;
    a.act = [&](Actor& self) {
      hm::World& world = self.world();
      hm::Object& own = self.object();
      ASSERT_TRUE(world.load_scene_now(2));
      own.add<test::Recorder>(journal, "late component");
      hm::Object& late = world.create("late child", &own);
      late.add<test::Recorder>(journal, "late child");
      // The hook's own component and object are still readable: it returns into them.
      journal.push_back(std::string("own object alive: ") + (actor_ref ? "yes" : "no"));
    };
    actor.add<Actor>(journal, "after");
    w.create("kid", &actor).add<Actor>(journal, "kid");
    hm::Object& gem = w.create("gem");
    gem.transform.local_position = {0, 1, 0};
    auto& trigger = gem.add<hm::SphereCollider>();
    trigger.is_trigger = true;
    actor_ref = &actor;
  });
  h.step();
  if (when == When::broadcast) {
    actor_ref->broadcast("ping");
  }
  if (when == When::destroy) {
    actor_ref->destroy();
    h.step();
  }
  h.step(3);

  EXPECT_EQ(h.world().active_scene_name(), "level1");
  EXPECT_EQ(count(journal, "own object alive: no"), 1u) << "the load ended the actor at once";
  EXPECT_NE(h.object("new"), nullptr);
  for (const char* gone : {"actor", "kid", "gem", "late child"}) {
    EXPECT_EQ(h.object(gone), nullptr) << gone << " belongs to the old scene";
  }
  for (const char* never : {"late component:create", "late child:create"}) {
    EXPECT_EQ(count(journal, never), 0u) << never << ": added to an object already gone";
  }
  EXPECT_EQ(count(journal, "new:create"), 1u);
  EXPECT_EQ(count(journal, "new:destroy"), 0u);
  EXPECT_EQ(count(journal, "kid:ping"), 0u) << "a broadcast stops at a root that went";
  // Every object left has a parent that is still there, or none.
  for (const auto& o : h.world().objects()) {
    if (hm::Object* p = o->parent()) {
      EXPECT_NE(std::find(p->children().begin(), p->children().end(), o.get()), p->children().end())
          << o->name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Hooks, SceneLoadFromAHook,
                         ::testing::Values(When::first_frame, When::physics_step, When::frame,
                                           When::trigger_enter, When::broadcast, When::destroy),
                         [](const ::testing::TestParamInfo<When>& p) { return std::string(name_of(p.param)); });

// A hook loads a scene and then still links its objects to one the load destroyed: an object
// made below it goes with it, and a move below or out of it is refused, so no tree is left
// pointing into freed memory.
TEST(DestroyedParent, AnObjectMadeBelowItGoesAndMovesToOrFromItAreRefused) {
  hm::Harness h;
  hm::log::clear();
  hm::Object* gone = nullptr;
  hm::Ref<hm::Object> survivor;
  h.world().scenes().add(2, "level1", [](hm::World&) {});
  h.load(1, "level0", [&](hm::World& w) {
    gone = &w.create("gone");
    survivor = &w.create("survivor");
    survivor->keep_across_scenes();
  });
  struct Hold : hm::Component {
    hm::Object* gone = nullptr;
    hm::Ref<hm::Object> born, grandchild;
    void on_frame() override {
      if (!gone) return;
      world().load_scene_now(2);  // `gone` is destroyed; its memory waits for this call to end
      hm::Object& b = world().create("born", gone);
      born = &b;
      grandchild = &world().create("born below born", &b);
      object().set_parent(gone);
      gone->set_parent(&object());
      gone = nullptr;
    }
  };
  Hold& hold = survivor->add<Hold>();
  hold.gone = gone;
  h.world().settle();
  h.step(3);
  EXPECT_FALSE(hold.born) << "made below a destroyed object, it went with it";
  EXPECT_FALSE(hold.grandchild);
  EXPECT_EQ(h.object("born"), nullptr);
  ASSERT_TRUE(survivor);
  EXPECT_EQ(survivor->parent(), nullptr);
  EXPECT_TRUE(survivor->children().empty());
  EXPECT_TRUE(survivor->survives_scene_load());
  int refusals = 0;
  for (const auto& line : hm::log::lines()) {
    if (line.level == hm::log::Level::Error && line.text.find("\"gone\" is already destroyed") != std::string::npos) {
      ++refusals;
    }
  }
  EXPECT_EQ(refusals, 2);
}

// The other side of a trigger event is destroyed by this side's hook: like every asked-for
// destroy it takes effect at the end of the frame, so the other side still gets its enter, and
// its overlap then ends without a leave for either side.
TEST(TriggerHook, DestroyingTheOtherCollidersObjectKeepsItsEnterAndEndsWithoutLeave) {
  Journal journal;
  hm::Harness h;
  h.frame_delta = 0.02f;
  hm::Ref<hm::Object> runner;
  h.load(1, "level0", [&](hm::World& w) {
    hm::Object& gem = w.create("gem");
    auto& trigger = gem.add<hm::SphereCollider>();
    trigger.is_trigger = true;
    auto& g = gem.add<Actor>(journal, "gem");
    g.when = When::trigger_enter;
    g.act = [&](Actor&) { runner->destroy(); };
    hm::Object& r = w.create("runner");
    r.add<hm::SphereCollider>().moving = true;
    r.add<Actor>(journal, "runner");
    runner = &r;
  });
  h.step();
  EXPECT_FALSE(runner);
  EXPECT_EQ(count(journal, "gem:enter"), 1u);
  EXPECT_EQ(count(journal, "runner:enter"), 1u) << "asked to go, it still gets the calls of this frame";
  h.step(3);
  EXPECT_EQ(count(journal, "gem:leave"), 0u);
  EXPECT_EQ(count(journal, "runner:leave"), 0u);
  EXPECT_EQ(count(journal, "runner:destroy"), 1u);
}

// An on_enable that switches its own object off and on again: every call pairs up, the
// component after it and the child are created once, and all of them end live.
TEST(EnableHook, SwitchingItsObjectOffAndOnAgainLeavesEveryoneLiveOnce) {
  Journal journal;
  hm::Harness h;
  struct Toggler : test::Recorder {
    using Recorder::Recorder;
    bool toggled = false;
    void on_enable() override {
      Recorder::on_enable();
      if (std::exchange(toggled, true)) return;
      object().set_active(false);
      object().set_active(true);
    }
  };
  hm::Ref<hm::Component> toggler, after, kid;
  h.load(1, "level0", [&](hm::World& w) {
    hm::Object& o = w.create("o");
    toggler = &o.add<Toggler>(journal, "toggler");
    after = &o.add<test::Recorder>(journal, "after");
    kid = &w.create("kid", &o).add<test::Recorder>(journal, "kid");
  });
  EXPECT_EQ(journal, (Journal{"toggler:create", "toggler:enable", "toggler:disable", "after:create",
                              "after:enable", "toggler:enable", "kid:create", "kid:enable"}));
  h.step();
  for (const auto& c : {toggler, after, kid}) {
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->live());
  }
  EXPECT_EQ(count(journal, "toggler:first_frame") + count(journal, "after:first_frame") +
                count(journal, "kid:first_frame"),
            3u);
}

// A sequence starts one on another object which loads a scene: both owners go at once while the
// outer sequence is still on the stack. It finishes its step on memory that is still there,
// never resumes, and nothing is left running.
TEST(SequenceHook, AnInnerSequenceEndingTheOwnerOfTheOuterOneByASceneLoad) {
  hm::Harness h;
  h.frame_delta = 0.05f;
  std::vector<std::string> trace;
  struct Inner : hm::Component {
    hm::Sequence load() {
      world().load_scene_now(2);
      co_await hm::next_frame();
    }
  };
  struct Outer : hm::Component {
    std::vector<std::string>* trace = nullptr;
    std::string name = "outer";
    hm::Sequence run(Inner& inner) {
      trace->push_back(name + ": before");
      inner.start(inner.load());
      trace->push_back(name + ": after, object " + (destroyed() ? "gone" : "here"));
      co_await hm::next_frame();
      trace->push_back(name + ": resumed");
    }
    void on_first_frame() override {
      if (auto* inner = world().find("inner")) start(run(*inner->get<Inner>()));
    }
  };
  h.world().scenes().add(2, "level1", [](hm::World& w) { w.create("new"); });
  h.load(1, "level0", [&](hm::World& w) {
    w.create("outer").add<Outer>().trace = &trace;
    w.create("inner").add<Inner>();
  });
  h.step(3);
  EXPECT_EQ(trace, (std::vector<std::string>{"outer: before", "outer: after, object gone"}));
  EXPECT_EQ(h.world().running_sequences(), 0u);
  EXPECT_EQ(h.world().active_scene_name(), "level1");
  EXPECT_EQ(h.object("outer"), nullptr);
}

// Hooks of a dying scene make objects below the objects that are going, at any depth: those
// go with them.
TEST(SceneUnload, ObjectsMadeBelowDyingObjectsByTheirHooksGoWithThem) {
  hm::Harness h;
  struct Spawner : hm::Component {
    void on_destroy() override {
      hm::Object& debris = world().create("debris", &object());
      world().create("debris below debris", &debris);
      if (hm::Object* p = object().parent()) world().create("debris beside", p);
    }
  };
  h.world().scenes().add(2, "level1", [](hm::World&) {});
  h.load(1, "level0", [](hm::World& w) {
    hm::Object& root = w.create("root");
    w.create("leaf", &root).add<Spawner>();
    root.add<Spawner>();
  });
  ASSERT_TRUE(h.world().load_scene_now(2));
  for (const char* name : {"root", "leaf", "debris", "debris below debris", "debris beside"}) {
    EXPECT_EQ(h.object(name), nullptr) << name;
  }
  EXPECT_TRUE(h.world().roots().empty());
  h.step(2);
}

}  // namespace

namespace {

// Asked for in the first hook of a frame, a component's own destroy still lets every later
// phase of that frame reach it: physics step, frame step, its timed sequence; then it goes.
TEST(DestroyRule, AComponentThatAsksEarlyStillGetsTheLaterPhasesOfThatFrame) {
  test::Journal journal;
  hm::Harness h;
  h.frame_delta = 0.02f;
  struct Early : test::Recorder {
    using Recorder::Recorder;
    test::Journal* out = nullptr;
    hm::Sequence tick() {
      co_await hm::until([] { return true; });  // ready again within this frame
      out->push_back("early:sequence");
      co_await hm::next_frame();
      out->push_back("early:never");
    }
    void on_first_frame() override {
      Recorder::on_first_frame();
      start(tick());
      destroy();
    }
  };
  h.load(1, "level0", [&](hm::World& w) {
    auto& e = w.create("o").add<Early>(journal, "early");
    e.log_frames = true;
    e.out = &journal;
  });
  journal.clear();
  h.step(3);
  EXPECT_EQ(journal, (test::Journal{"early:first_frame", "early:physics", "early:frame", "early:sequence",
                                    "early:disable", "early:destroy"}));
  EXPECT_EQ(h.world().running_sequences(), 0u);
}

}  // namespace
