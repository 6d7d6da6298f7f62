/*
 * Checks how references, process-wide values and broadcasts behave as objects come and go. A ref
 * reads empty once its target is gone, whereas a Static value outlives the harness and returns to
 * its starting value in reset_process_state(). The singleton test joins the two: its Static holds
 * a ref to the surviving instance.
 */
#include <gtest/gtest.h>

#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"

namespace {

struct Target : hm::Component {
  int hits = 0;
  void hit() { ++hits; }
};

TEST(Ref, ReadsEmptyOnceTheTargetIsDestroyed) {
  hm::Harness h;
  hm::Ref<hm::Object> object_ref;
  hm::Ref<Target> component_ref;
  h.load(1, "level0", [&](hm::World& w) {
    hm::Object& o = w.create("t");
    component_ref = &o.add<Target>();
    object_ref = &o;
  });
  EXPECT_TRUE(object_ref);
  EXPECT_TRUE(component_ref);
  // Destroying the object takes its component with it when the step ends, so both refs go empty
  // though only one target was asked to go.
  object_ref->destroy();
  EXPECT_TRUE(component_ref) << "destroy waits for the end of the frame";
  h.step();
  EXPECT_FALSE(object_ref);
  EXPECT_FALSE(component_ref);
  EXPECT_EQ(component_ref.get(), nullptr);
}

TEST(Ref, AnUnassignedOrDestroyedOptionalTargetIsSimplySkipped) {
  hm::Ref<Target> unassigned;
  int calls = 0;
  if (auto* t = unassigned.get()) {
    t->hit();
    ++calls;
  }
  EXPECT_EQ(calls, 0);
}

TEST(Ref, DestroyingOneComponentLeavesItsObject) {
  hm::Harness h;
  hm::Ref<Target> component_ref;
  hm::Ref<hm::Object> object_ref;
  h.load(1, "level0", [&](hm::World& w) {
    object_ref = &w.create("t");
    component_ref = &object_ref->add<Target>();
  });
  component_ref->destroy();
  h.step();
  EXPECT_FALSE(component_ref);
  ASSERT_TRUE(object_ref);
  EXPECT_EQ(object_ref->get<Target>(), nullptr);
}

struct Singleton : hm::Component {
  static inline hm::Static<hm::Ref<Singleton>> Instance{};
  // The builder does not mark the object as surviving, so the claim has to do that too: it keeps
  // the first instance across scenes and destroys a later one.
  void on_create() override { hm::claim_surviving_instance(Instance, *this); }
};

TEST(ProcessState, ResetSimulatesARestartOfTheApp) {
  static hm::Static<int> counter{3};
  static hm::Static<std::string> reward{"none"};
  counter += 4;
  reward = "continue";
  EXPECT_EQ(counter.get(), 7);
  hm::reset_process_state();
  EXPECT_EQ(counter.get(), 3);
  EXPECT_EQ(reward.get(), "none");
}

TEST(ProcessState, ASurvivingSingletonDestroysItsLaterCopy) {
  // Statics are shared by the tests of one process, so a claim left by another test is dropped
  // first.
  hm::reset_process_state();
  hm::Harness h;
  auto build = [](hm::World& w) { w.create("ads").add<Singleton>(); };
  h.world().scenes().add(2, "level1", build);
  h.load(1, "level0", build);
  Singleton* first = Singleton::Instance.get().get();
  ASSERT_NE(first, nullptr);
  h.world().load_scene_now(2);
  // The copy's destroy waits for the end of a frame, so counting before this step could still find
  // two.
  h.step();
  EXPECT_EQ(Singleton::Instance.get().get(), first);
  int copies = 0;
  for (const auto& o : h.world().objects()) copies += o->get<Singleton>() != nullptr;
  EXPECT_EQ(copies, 1);
  hm::reset_process_state();
  EXPECT_FALSE(Singleton::Instance.get());
}

struct Listener : hm::Component {
  std::vector<std::string>* heard;
  std::string who;
  Listener(std::vector<std::string>* h, std::string w) : heard(h), who(std::move(w)) {
    handle("Move_Run", [this] { heard->push_back(who); });
  }
};

TEST(Broadcast, ReachesTheObjectAndActiveObjectsBelowSkippingThoseWithoutHandler) {
  hm::Harness h;
  std::vector<std::string> heard;
  hm::Object* player = nullptr;
  h.load(1, "level0", [&](hm::World& w) {
    player = &w.create("player");
    player->add<Listener>(&heard, "player");
    hm::Object& model = w.create("model", player);
    w.create("arm", &model).add<Listener>(&heard, "arm");
    w.create("hidden", &model).add<Listener>(&heard, "hidden");
    w.create("plain", player);  // no handler at all
  });
  h.object("hidden")->set_active(false);
  // model has no handler, yet arm below it is reached. hidden has one from its constructor and
  // stays silent only because it is inactive.
  player->broadcast("Move_Run");
  player->broadcast("Move_Unknown");
  EXPECT_EQ(heard, (std::vector<std::string>{"player", "arm"}));
}

}  // namespace
