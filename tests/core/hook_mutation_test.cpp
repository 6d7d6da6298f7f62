// Every kind of hook may change the world it is called from: add components or objects, destroy,
// re-parent, deactivate. These cases run each such change from inside each kind of hook while
// the World walks the component and child lists around it (the asan preset catches a walk that
// reads a list the change moved), then check that the walk went on and the change took effect.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/world.hpp"
#include "platform/headless/harness.hpp"
#include "platform/physics/character_mover.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace {

enum class Hook {
  create, enable, disable, first_frame, physics_step, frame, trigger_enter, trigger_leave,
  mover_contact, became_visible, became_invisible, broadcast, app_pause, destroy,
};
constexpr std::array kHooks = {
    Hook::create, Hook::enable, Hook::disable, Hook::first_frame, Hook::physics_step,
    Hook::frame, Hook::trigger_enter, Hook::trigger_leave, Hook::mover_contact,
    Hook::became_visible, Hook::became_invisible, Hook::broadcast, Hook::app_pause, Hook::destroy,
};
const char* name_of(Hook h) {
  static constexpr std::array names = {
      "Create", "Enable", "Disable", "FirstFrame", "PhysicsStep", "Frame", "TriggerEnter",
      "TriggerLeave", "MoverContact", "BecameVisible", "BecameInvisible", "Broadcast",
      "AppPause", "Destroy",
  };
  return names[static_cast<std::size_t>(h)];
}

enum class Change { add_component, add_child, destroy_self, destroy_other, destroy_component, reparent, deactivate };
constexpr std::array kChanges = {
    Change::add_component, Change::add_child, Change::destroy_self, Change::destroy_other,
    Change::destroy_component, Change::reparent, Change::deactivate,
};
const char* name_of(Change c) {
  static constexpr std::array names = {
      "AddComponent", "AddChild", "DestroyOwnObject", "DestroyOtherObject",
      "DestroyComponent", "Reparent", "Deactivate",
  };
  return names[static_cast<std::size_t>(c)];
}

// Calls by label and hook; outlives the components, so destroyed ones still count.
using Tally = std::map<std::string, std::map<Hook, int>>;

// Counts every hook it gets, in the order they come (`order`), and runs `change` once, on the
// first call of `trigger`.
class Probe : public hm::Component {
public:
  Probe(Tally& tally, std::vector<std::string>& order, std::string label)
      : tally_(tally), order_(order), label_(std::move(label)) {
    handle("ping", [this] { note(Hook::broadcast); });
  }

  const std::string& label() const { return label_; }
  std::optional<Hook> trigger;
  std::function<void(Probe&)> change;

  void on_create() override { note(Hook::create); }
  void on_enable() override { note(Hook::enable); }
  void on_disable() override { note(Hook::disable); }
  void on_first_frame() override { note(Hook::first_frame); }
  void on_physics_step() override { note(Hook::physics_step); }
  void on_frame() override { note(Hook::frame); }
  void on_trigger_enter(hm::Collider&) override { note(Hook::trigger_enter); }
  void on_trigger_leave(hm::Collider&) override { note(Hook::trigger_leave); }
  void on_mover_contact(const hm::MoverContact&) override { note(Hook::mover_contact); }
  void on_became_visible() override { note(Hook::became_visible); }
  void on_became_invisible() override { note(Hook::became_invisible); }
  void on_app_pause(bool) override { note(Hook::app_pause); }
  void on_destroy() override { note(Hook::destroy); }

private:
  void note(Hook h) {
    ++tally_[label_][h];
    order_.push_back(label_ + ":" + name_of(h));
    if (trigger == h && change) {
      auto once = std::move(change);
      change = nullptr;
      once(*this);
    }
  }
  Tally& tally_;
  std::vector<std::string>& order_;
  std::string label_;
};

// Pushes its mover into the wall in every physics step, so mover contacts come.
class Push : public hm::Component {
public:
  void on_physics_step() override {
    if (auto* m = object().get<hm::CharacterMover>()) m->move({0.2f, 0, 0});
  }
};

struct Case {
  Hook hook;
  Change change;
};
void PrintTo(const Case& c, std::ostream* os) { *os << name_of(c.change) << " in " << name_of(c.hook); }

class HookMutation : public ::testing::TestWithParam<Case> {
protected:
  hm::Harness h;
  Tally tally;
  std::vector<std::string> order;
  hm::Ref<hm::Object> actor, kid, other, gem, spawned;
  hm::Ref<hm::Component> after, added;
  hm::Ref<hm::Camera> camera;
  Probe* mutator = nullptr;
  Probe* kid_probe = nullptr;

  void SetUp() override { h.frame_delta = 0.02f; }

  // The actor: a mover with a renderer, the probe that changes things, a probe after it, and a
  // child with a probe that changes things too. Beside it another object, a trigger it stands in, a wall it is pushed into, and a
  // camera that sees it.
  void build(hm::World& w) {
    hm::Object& a = w.create("actor");
    a.transform.local_position = {0, 1, 0};
    a.add<hm::CharacterMover>();
    a.add<Push>();
    auto& renderer = a.add<hm::MeshRenderer>();
    auto mesh = std::make_shared<hm::Mesh>();
    mesh->add_quad({-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0});
    mesh->changed();
    renderer.mesh = mesh;
    mutator = &a.add<Probe>(tally, order, "mutator");
    after = &a.add<Probe>(tally, order, "after");
    actor = &a;
    kid = &w.create("kid", &a);
    kid_probe = &kid->add<Probe>(tally, order, "kid");
    other = &w.create("other");
    other->add<Probe>(tally, order, "other");

    hm::Object& g = w.create("gem");
    g.transform.local_position = {0, 1, 0};
    auto& trigger = g.add<hm::SphereCollider>();
    trigger.radius = 0.3f;
    trigger.is_trigger = true;
    trigger.moving = true;
    gem = &g;
    hm::Object& wall = w.create("wall");
    wall.transform.local_position = {0.9f, 1, 0};
    wall.add<hm::BoxCollider>().size = {0.4f, 4, 4};
    hm::Object& eye = w.create("eye");
    eye.tag = "MainCamera";
    eye.transform.local_position = {0, 1, -10};
    camera = &eye.add<hm::Camera>();
  }

  // The mutator changes things while the actor's component list is walked, the kid's probe
  // while the actor's child list is.
  void arm(const Case& c) {
    for (Probe* p : {mutator, kid_probe}) {
      p->trigger = c.hook;
      p->change = [this, c](Probe& self) { apply(c.change, self); };
    }
  }

  void apply(Change change, Probe& self) {
    hm::Object& own = self.object();
    switch (change) {
      case Change::add_component: {
        // Until the list has moved, which is what hurts a walk over it.
        const auto* list = own.components().data();
        auto& probe = own.add<Probe>(tally, order, "added by " + self.label());
        if (&self == mutator) added = &probe;
        while (own.components().data() == list) {
          own.add<Probe>(tally, order, "filler " + std::to_string(own.components().size()) + " of " + self.label());
        }
        break;
      }
      case Change::add_child: {
        hm::Object& parent = actor ? *actor : own;
        const auto* list = parent.children().data();
        hm::Object& child = self.world().create("spawned", &parent);
        child.add<Probe>(tally, order, "spawned by " + self.label());
        spawned = &child;
        while (parent.children().data() == list) self.world().create("sibling", &parent);
        break;
      }
      case Change::destroy_self:
        own.destroy();
        break;
      case Change::destroy_other:
        if (auto* o = other.get()) o->destroy();
        break;
      case Change::destroy_component:
        if (auto* a = after.get()) a->destroy();
        break;
      case Change::reparent:
        if (auto* k = kid.get()) k->set_parent(other.get());
        break;
      case Change::deactivate:
        own.set_active(false);
        break;
    }
  }

  // Gives every kind of hook its turn, in a fixed order, as far as the actor lasts.
  void run_every_hook() {
    h.step();  // first frame, physics steps (trigger enter, mover contacts), frame, visible
    if (auto* g = gem.get()) g->transform.local_position = {50, 1, 0};
    h.step();  // trigger leave
    if (auto* a = actor.get()) a->broadcast("ping");
    h.world().app_paused(true);
    h.world().app_paused(false);
    if (auto* c = camera.get()) c->set_enabled(false);
    h.step();  // invisible
    if (auto* a = actor.get()) {
      a->set_active(false);
      a->set_active(true);
    }
    h.step();
    if (auto* a = actor.get()) a->destroy();
    h.step(2);
  }

  int calls(const std::string& label, Hook hook) {
    auto it = tally.find(label);
    return it == tally.end() ? 0 : it->second[hook];
  }

  // The walk went on past the changing component: the probe after it got the same call next,
  // before any further call of that hook to the mutator.
  bool walk_went_on(Hook hook) const {
    const std::string mine = std::string("mutator:") + name_of(hook);
    const std::string next = std::string("after:") + name_of(hook);
    auto it = std::find(order.begin(), order.end(), mine);
    if (it == order.end()) return false;
    for (++it; it != order.end() && *it != mine; ++it) {
      if (*it == next) return true;
    }
    return false;
  }

  // Every object's parent lists it among its children and the other way round.
  void expect_consistent_tree() {
    for (const auto& o : h.world().objects()) {
      for (hm::Object* child : o->children()) EXPECT_EQ(child->parent(), o.get()) << child->name;
      if (hm::Object* p = o->parent()) {
        EXPECT_NE(std::find(p->children().begin(), p->children().end(), o.get()), p->children().end())
            << o->name;
      }
    }
  }
};

TEST_P(HookMutation, TheWalkGoesOnAndTheChangeTakesEffect) {
  const Case c = GetParam();
  h.load(1, "stage", [&](hm::World& w) {
    build(w);
    arm(c);
  });
  run_every_hook();

  ASSERT_GE(calls("mutator", c.hook), 1) << "the hook never came";
  // A deactivated object's live-only hooks rightly stop; a destroyed component keeps its calls.
  if (c.change != Change::deactivate) {
    EXPECT_TRUE(walk_went_on(c.hook));
  }
  expect_consistent_tree();
  for (const auto& [label, counts] : tally) {
    auto get = [&](Hook k) { return counts.count(k) ? counts.at(k) : 0; };
    EXPECT_LE(get(Hook::create), 1) << label;
    EXPECT_LE(get(Hook::destroy), get(Hook::create)) << label;
    EXPECT_LE(get(Hook::enable) - get(Hook::disable), 1) << label << ": enables and disables pair up";
    EXPECT_GE(get(Hook::enable) - get(Hook::disable), 0) << label;
  }

  // The actor is destroyed at the end of the run; everything that went with it is gone.
  EXPECT_FALSE(actor);
  EXPECT_FALSE(after);
  switch (c.change) {
    case Change::add_component:
      ASSERT_EQ(calls("added by mutator", Hook::create), calls("added by mutator", Hook::destroy));
      // It joins from the next phase on and lasts to the end; added while its object is being
      // destroyed, it goes with it uncreated.
      if (c.hook != Hook::destroy) {
        EXPECT_EQ(calls("added by mutator", Hook::create), 1);
        EXPECT_GE(calls("added by mutator", Hook::frame), 1);
      }
      break;
    case Change::add_child:
      EXPECT_FALSE(spawned) << "a child goes with its parent, even one added while it went";
      break;
    case Change::destroy_other:
      EXPECT_FALSE(other);
      EXPECT_EQ(calls("other", Hook::destroy), calls("other", Hook::create));
      break;
    case Change::destroy_component:
      EXPECT_EQ(calls("after", Hook::destroy), calls("after", Hook::create));
      break;
    case Change::reparent:
      if (c.hook != Hook::destroy) {
        ASSERT_TRUE(kid);
        EXPECT_EQ(kid->parent(), other.get());
      }
      break;
    case Change::destroy_self:
    case Change::deactivate:
      break;
  }
}

std::vector<Case> every_case() {
  std::vector<Case> cases;
  for (Hook hook : kHooks) {
    for (Change change : kChanges) cases.push_back({hook, change});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryHook, HookMutation, ::testing::ValuesIn(every_case()),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           return std::string(name_of(param.param.change)) + "In" +
                                  name_of(param.param.hook);
                         });

}  // namespace
