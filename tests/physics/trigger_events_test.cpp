/*
 * Checks when trigger enter and leave events are delivered, to whom and in what order. Logged
 * objects write into one shared journal, so comparing it after stepping the world also checks the
 * order between objects; taking the journal empties it for the next check. The tests cover lasting
 * overlaps, moving triggers, colliders withdrawn during an overlap, and callbacks that change the
 * world while events are being delivered. A table at the end checks that overlap follows the real
 * shapes and not their bounding boxes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "physics/physics_fixture.hpp"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Moves its object by a fixed offset in every physics step.
class Drift : public hm::Component {
public:
  explicit Drift(hm::Vec3 per_step) : per_step_(per_step) {}
  // The offset isn't scaled by time, so a test can work out positions by counting steps.
  void on_physics_step() override { transform().translate(per_step_); }

private:
  hm::Vec3 per_step_;
};

// Runs an action when its object's trigger is entered.
class OnEnter : public hm::Component {
public:
  // The action receives the component itself, so a lambda without captures can still reach the
  // object and its world.
  explicit OnEnter(std::function<void(hm::Component&)> action) : action_(std::move(action)) {}
  void on_trigger_enter(hm::Collider&) override { action_(*this); }

private:
  std::function<void(hm::Component&)> action_;
};

class TriggerEvents : public test::PhysicsTest {
protected:
  // The log is attached before anything a test adds, so the gem's line is in the journal before an
  // OnEnter action hides or frees the object.
  hm::SphereCollider& gem(const std::string& name, const hm::Vec3& position, float radius = 0.3f) {
    auto& g = sphere(name, position, radius);
    g.is_trigger = true;
    g.object().tag = "Gem";
    log_on(g.object());
    return g;
  }
  // With the default radius 0.5 and height 2, a runner placed at y 1 spans y 0 to 2. A gem of
  // radius 0.3 level with its middle touches it when closer than 0.8 sideways.
  hm::CharacterMover& runner(const hm::Vec3& position) {
    auto& r = mover("Runner", position);
    r.object().tag = "Player";
    log_on(r.object());
    return r;
  }
};

TEST_F(TriggerEvents, EnterAndLeaveReachBothSidesOnce) {
  auto& r = runner({-3, 1, 0});
  gem("Gem", {0, 1, 0});
  world.step_frame(0.02f);
  EXPECT_THAT(take(), IsEmpty());

  // Brings the runner from x -3 right onto the gem; the same move again further down takes it
  // clear on the other side.
  r.move({3, 0, 0});
  world.step_frame(0.02f);
  EXPECT_THAT(take(), ElementsAre("Gem enter Runner/Player", "Runner enter Gem/Gem"));

  world.step_frames(5, 0.02f);
  EXPECT_THAT(take(), IsEmpty()) << "a lasting overlap gives no further events";

  r.move({3, 0, 0});
  world.step_frame(0.02f);
  EXPECT_THAT(take(), ElementsAre("Gem leave Runner/Player", "Runner leave Gem/Gem"));
  world.step_frames(3, 0.02f);
  EXPECT_THAT(take(), IsEmpty());
}

// Only the gem moves here, so the leave must be noticed without any move by the runner. After
// three steps the gem is at x 0.75, still within 0.8, and after four it is at 1.0 and clear.
TEST_F(TriggerEvents, FlyingGemLeavingAStandingRunnerProducesLeave) {
  runner({0, 1, 0});
  auto& g = gem("Gem", {0, 1, 0});
  g.moving = true;
  g.object().add<Drift>(hm::Vec3{0.25f, 0, 0});

  world.step_frames(10, 0.02f);
  EXPECT_THAT(take(), ElementsAre("Gem enter Runner/Player", "Runner enter Gem/Gem",
                                  "Gem leave Runner/Player", "Runner leave Gem/Gem"));
}

// The radii add up to 0.6. B is at x 1.0 after two steps, still apart, and at 0.5 after the third,
// so a single enter per side is due.
TEST_F(TriggerEvents, TwoTriggersMeetingGetOneEnterEach) {
  gem("A", {0, 0, 0});
  auto& b = gem("B", {2, 0, 0});
  b.moving = true;
  b.object().add<Drift>(hm::Vec3{-0.5f, 0, 0});
  world.step_frames(3, 0.02f);
  EXPECT_THAT(take(), ElementsAre("A enter B/Gem", "B enter A/Gem"));
}

TEST_F(TriggerEvents, StaticSolidsAndPartsOfOneObjectProduceNoEvents) {
  // Two overlapping walls, a gem sunk into a wall, and a moving probe carrying its own trigger.
  log_on(box("WallA", {0, 0, 0}, {2, 2, 0.2f}).object());
  log_on(box("WallB", {0.5f, 0, 0}, {0.2f, 2, 2}).object());
  // The gem is a trigger inside WallA, but neither of them moves, so the pair gives no event.
  gem("Gem", {0, 0.5f, 0});
  auto& probe = sphere("Probe", {10, 0, 0}, 0.5f);
  probe.moving = true;
  // This trigger shares its centre with the probe's solid sphere. They overlap in every step, but
  // both belong to one object.
  auto& own_trigger = probe.object().add<hm::SphereCollider>();
  own_trigger.is_trigger = true;
  log_on(probe.object());

  world.step_frames(5, 0.02f);
  EXPECT_THAT(take(), IsEmpty());
}

TEST_F(TriggerEvents, EventsFollowRegistrationOrder) {
  runner({0, 1, 0});
  // Each gem overlaps the runner but not the other gem.
  gem("Second", {0.6f, 1, 0});
  gem("First", {-0.6f, 1, 0});
  world.step_frame(0.02f);
  EXPECT_THAT(take(), ElementsAre("Second enter Runner/Player", "Runner enter Second/Gem",
                                  "First enter Runner/Player", "Runner enter First/Gem"));
}

// A way to take a gem out of play during an overlap, and how to bring it back.
struct Withdrawal {
  const char* name;
  std::function<void(hm::SphereCollider&)> withdraw;
  std::function<void(hm::SphereCollider&)> restore;  // empty when it cannot come back
};

class TriggerWithdrawal : public TriggerEvents, public ::testing::WithParamInterface<Withdrawal> {};

TEST_P(TriggerWithdrawal, EndsTheOverlapWithoutLeaveAndRejoinsWithEnter) {
  auto& r = runner({0, 1, 0});
  auto& g = gem("Gem", {0, 1, 0});
  world.step_frame(0.02f);
  ASSERT_THAT(take(), ElementsAre("Gem enter Runner/Player", "Runner enter Gem/Gem"));

  // For the destroying cases the gem must not be used after this call, which is why the test
  // returns before restoring when there is no restore function.
  GetParam().withdraw(g);
  world.step_frames(2, 0.02f);
  // The runner leaves and comes back while the gem is withdrawn. It ends up overlapping again, so
  // the enter after a restore comes without another move.
  r.move({3, 0, 0});
  world.step_frames(2, 0.02f);
  r.move({-3, 0, 0});
  world.step_frames(2, 0.02f);
  EXPECT_THAT(take(), IsEmpty()) << "no leave, and nothing while withdrawn";

  if (!GetParam().restore) return;
  GetParam().restore(g);
  world.step_frame(0.02f);
  EXPECT_THAT(take(), ElementsAre("Gem enter Runner/Player", "Runner enter Gem/Gem"));
}

void PrintTo(const Withdrawal& c, std::ostream* out) { *out << c.name; }

// The generic lambdas take their parameter type from the std::function they are stored in, and
// nullptr makes an empty one, which tests as false.
INSTANTIATE_TEST_SUITE_P(
    Ways, TriggerWithdrawal,
    ::testing::Values(
        Withdrawal{"DeactivatedObject", [](auto& g) { g.object().set_active(false); },
                   [](auto& g) { g.object().set_active(true); }},
        Withdrawal{"DisabledCollider", [](auto& g) { g.set_enabled(false); },
                   [](auto& g) { g.set_enabled(true); }},
        Withdrawal{"DestroyedObject", [](auto& g) { g.object().destroy(); }, nullptr},
        Withdrawal{"DestroyedCollider", [](auto& g) { g.destroy(); }, nullptr}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// The actions change the set of colliders while the events of the step are still being delivered.
// Gem centres must stay over 0.6 apart to avoid events among gems; the closest pair, Hide and
// Guard, is about 0.62 apart.
TEST_F(TriggerEvents, CallbacksMayHideDestroyOrSpawnColliders) {
  // Gems around the runner, each touching the runner and no other gem.
  runner({0, 1, 0});
  gem("Hide", {0.6f, 1, 0}).object().add<OnEnter>([](hm::Component& c) {
    c.object().set_active(false);
  });
  gem("Eat", {-0.6f, 1, 0}).object().add<OnEnter>([](hm::Component& c) { c.object().destroy(); });
  gem("Spawn", {0, 1, 0.6f}).object().add<OnEnter>([this](hm::Component&) {
    // Created during delivery and already touching the runner, but its enter is expected only in a
    // later step.
    gem("Spawned", {0, 1, -0.6f});
  });
  // Hides a gem whose own enter is due later in the same step: that event is dropped.
  gem("Guard", {0.45f, 1.6f, 0}).object().add<OnEnter>([this](hm::Component&) {
    // Guard was registered before Victim, so Victim's enter is still waiting when this runs.
    world.find("Victim")->set_active(false);
  });
  gem("Victim", {-0.45f, 1.6f, 0});

  world.step_frame(0.02f);
  // The runner hears of every gem even when the gem went away in its own callback.
  EXPECT_THAT(take(), ElementsAre("Hide enter Runner/Player", "Runner enter Hide/Gem",
                                  "Eat enter Runner/Player", "Runner enter Eat/Gem",
                                  "Spawn enter Runner/Player", "Runner enter Spawn/Gem",
                                  "Guard enter Runner/Player", "Runner enter Guard/Gem"));

  world.step_frames(3, 0.02f);
  EXPECT_THAT(take(), ElementsAre("Spawned enter Runner/Player", "Runner enter Spawned/Gem"));
  EXPECT_EQ(world.find_any("Eat"), nullptr);
  // Seven colliders were made in total. Hide and Victim are inactive and Eat is destroyed, so none
  // of these three counts.
  EXPECT_EQ(physics().collider_count(), 4u);  // runner, Spawn, Guard and Spawned
}

// Loading a scene inside a callback removes the receivers of events still waiting. Even the
// runner's half of the Exit pair is missing, as is everything about Later. The new scene's only
// object has no collider, so the count must be 0.
TEST_F(TriggerEvents, SceneChangeFromACallbackDropsTheRemainingEvents) {
  world.scenes().add(0, "Next", [](hm::World& w) { w.create("Fresh"); });
  runner({0, 1, 0});
  gem("Exit", {-0.6f, 1, 0}).object().add<OnEnter>([](hm::Component& c) {
    c.world().load_scene_now(0);  // frees every collider of this scene, this one included
  });
  gem("Later", {0.6f, 1, 0});

  world.step_frame(0.02f);
  EXPECT_THAT(take(), ElementsAre("Exit enter Runner/Player"));
  EXPECT_EQ(physics().collider_count(), 0u);
  world.step_frames(2, 0.02f);
  EXPECT_THAT(take(), IsEmpty());
}

// Overlap is decided on the real shapes: each case below has overlapping bounding boxes, so a
// box-only test would report every one of them.
struct ShapeDef {
  hm::ShapeKind kind;
  hm::Vec3 dims;  // box: size; sphere: radius in x; capsule: radius in x, height in y
  hm::Vec3 euler{0, 0, 0};
};

// The trigger stays at the origin, so body_position is also the offset between the two centres.
struct OverlapCase {
  const char* name;
  ShapeDef trigger;  // at the origin
  ShapeDef body;
  hm::Vec3 body_position;
  bool overlap;
};

class TriggerShapes : public test::PhysicsTest, public ::testing::WithParamInterface<OverlapCase> {
protected:
  // Returns the base type so that the test can treat the three shapes alike. The throw covers a
  // kind outside the switch, where there would be no collider to return.
  hm::Collider& make(const std::string& name, const ShapeDef& def, const hm::Vec3& position) {
    hm::Object& o = place(name, position, def.euler);
    switch (def.kind) {
      case hm::ShapeKind::Box: {
        auto& b = o.add<hm::BoxCollider>();
        b.size = def.dims;
        return b;
      }
      case hm::ShapeKind::Sphere: {
        auto& s = o.add<hm::SphereCollider>();
        s.radius = def.dims.x;
        return s;
      }
      case hm::ShapeKind::Capsule: {
        auto& c = o.add<hm::CapsuleCollider>();
        c.radius = def.dims.x;
        c.height = def.dims.y;
        return c;
      }
    }
    throw std::logic_error("unknown shape");
  }
};

TEST_P(TriggerShapes, OverlapFollowsTheShapes) {
  const OverlapCase& c = GetParam();
  hm::Collider& trigger = make("Trigger", c.trigger, {0, 0, 0});
  trigger.is_trigger = true;
  hm::Collider& body = make("Body", c.body, c.body_position);
  // A pair in which neither side moves gives no events, so the body has to be a moving one.
  body.moving = true;
  log_on(trigger.object());
  world.step_frame(0.02f);

  // Guards the table itself: if the bounding boxes were apart, a case expecting no overlap would
  // pass without testing the shapes.
  ASSERT_TRUE(trigger.world_bounds().overlaps(body.world_bounds()));
  if (c.overlap) {
    // The body carries no log, so only the trigger's side is written, and its empty tag leaves the
    // trailing slash.
    EXPECT_THAT(take(), ElementsAre("Trigger enter Body/"));
  } else {
    EXPECT_THAT(take(), IsEmpty());
  }
}

constexpr auto kBox = hm::ShapeKind::Box;
constexpr auto kSphere = hm::ShapeKind::Sphere;
constexpr auto kCapsule = hm::ShapeKind::Capsule;
const hm::Vec3 kUnit{1, 1, 1};
// Turned this way, a unit box reaches about 0.707 along x and z, but only 0.5 along the diagonals,
// where its faces point.
const hm::Vec3 kYaw45{0, 45, 0};

void PrintTo(const OverlapCase& c, std::ostream* out) { *out << c.name; }

// Most cases come in pairs just either side of contact. SphereOffBoxCorner is 0.141 from the
// corner with radius 0.12, and SphereOnBoxCorner has 0.2. The turned boxes meet along the diagonal
// below 0.707 + 0.5 = 1.207: 0.95 on both axes gives 1.344, and 0.8 gives 1.131. A capsule's cap
// centre lies one radius inside its tip, so SphereBesideCapsuleCap is 0.707 from it against a
// reach of 0.65, and SphereOnCapsuleCap is 0.566.
INSTANTIATE_TEST_SUITE_P(
    Table, TriggerShapes,
    ::testing::Values(
        OverlapCase{"SpheresTouching", {kSphere, {0.5f, 0, 0}}, {kSphere, {0.5f, 0, 0}}, {0.95f, 0, 0}, true},
        OverlapCase{"SpheresDiagonallyApart", {kSphere, {0.5f, 0, 0}}, {kSphere, {0.5f, 0, 0}}, {0.75f, 0.75f, 0}, false},
        OverlapCase{"SphereOffBoxCorner", {kBox, kUnit}, {kSphere, {0.12f, 0, 0}}, {0.6f, 0, 0.6f}, false},
        OverlapCase{"SphereOnBoxCorner", {kBox, kUnit}, {kSphere, {0.2f, 0, 0}}, {0.6f, 0, 0.6f}, true},
        OverlapCase{"SphereFacingTurnedBoxFace", {kBox, kUnit, kYaw45}, {kSphere, {0.1f, 0, 0}}, {0.6f, 0, 0.6f}, false},
        OverlapCase{"SphereOnTurnedBoxCorner", {kBox, kUnit, kYaw45}, {kSphere, {0.1f, 0, 0}}, {0.75f, 0, 0}, true},
        OverlapCase{"TurnedBoxOffBoxCorner", {kBox, kUnit}, {kBox, kUnit, kYaw45}, {0.95f, 0, 0.95f}, false},
        OverlapCase{"TurnedBoxOnBoxCorner", {kBox, kUnit}, {kBox, kUnit, kYaw45}, {0.8f, 0, 0.8f}, true},
        OverlapCase{"SphereBesideCapsuleCap", {kCapsule, {0.5f, 2, 0}}, {kSphere, {0.15f, 0, 0}}, {0.5f, 1, 0}, false},
        OverlapCase{"SphereOnCapsuleCap", {kCapsule, {0.5f, 2, 0}}, {kSphere, {0.15f, 0, 0}}, {0.4f, 0.9f, 0}, true},
        OverlapCase{"CapsuleCapOffBoxEdge", {kBox, kUnit}, {kCapsule, {0.3f, 1.6f, 0}}, {0.7f, 1.25f, 0}, false},
        OverlapCase{"CapsuleCapOnBoxEdge", {kBox, kUnit}, {kCapsule, {0.3f, 1.6f, 0}}, {0.7f, 1.15f, 0}, true},
        OverlapCase{"CapsulesSideBySide", {kCapsule, {0.5f, 2, 0}}, {kCapsule, {0.5f, 2, 0}}, {0.95f, 0.5f, 0}, true},
        OverlapCase{"CapsuleCapsApart", {kCapsule, {0.5f, 2, 0}}, {kCapsule, {0.5f, 2, 0}}, {0.8f, 1.9f, 0}, false},
        // Turned onto its side, the capsule reaches along x, with a round end.
        OverlapCase{"SphereBesideLyingCapsuleEnd", {kCapsule, {0.25f, 2, 0}, {0, 0, 90}}, {kSphere, {0.15f, 0, 0}}, {1.0f, 0.35f, 0}, false},
        OverlapCase{"SphereOnLyingCapsuleEnd", {kCapsule, {0.25f, 2, 0}, {0, 0, 90}}, {kSphere, {0.2f, 0, 0}}, {1.1f, 0, 0}, true}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
