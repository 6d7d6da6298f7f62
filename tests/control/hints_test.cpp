// The first-run hint component on a small scene: a floor, the runner (tag "Player", a character
// mover) moved by hand into and out of the hint volumes, the swipe detector fed with real
// touches, and plain objects for the pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/infographics3d.hpp"
#include "control/swipe_manager.hpp"
#include "control/touch_camera.hpp"
#include "flow/control_choice.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"
#include "platform/physics/character_mover.hpp"
#include "platform/physics/colliders.hpp"
#include "support/solid_box.hpp"

namespace {

using game::infographics3d;

// Clear of every hint volume: the hints stand at z 0 with boxes 4 deep, so they end at z -2, while
// the floor runs on to z -100 and still lies below this point.
constexpr hm::Vec3 kAway{0, 1, -30};

// A non-null pointer in here does not tell whether its object still exists, so the tests prove
// removal by name with gone() and use the pointers for shown or hidden.
struct HintParts {
  hm::Object* hint = nullptr;
  hm::Object* picture = nullptr;   // slide_infographics
  hm::Object* second = nullptr;    // slide_up
  hm::Object* pinch = nullptr;     // slide_pinch
  hm::Object* extra = nullptr;     // infoToDestroy
  hm::Vec3 at{0, 0, 0};
};

class Hints : public ::testing::Test {
protected:
  hm::Harness h;
  hm::Object* player = nullptr;
  game::SwipeManager* detector = nullptr;

  void SetUp() override {
    // State kept for the whole process would otherwise carry over from the test that ran before.
    hm::reset_process_state();
    // A fixed frame length makes the step counts mean the same time on each run: h.step(2) is 0.04
    // s.
    h.frame_delta = 0.02f;
  }

  // Builds the scene with the hints `names`, one every 10 units along x, and runs its first frame.
  std::vector<HintParts> build(const std::vector<const char*>& names) {
    // Sized up front and never grown, so the reference taken to each element in the loop stays
    // valid.
    std::vector<HintParts> parts(names.size());
    h.load(1, "level0", [&](hm::World& w) {
      test::solid_box(w, "Floor", {0, -0.5f, 0}, {200, 1, 200});
      player = &w.create("Player");
      player->tag = "Player";
      player->transform.local_position = kAway;
      auto& mover = player->add<hm::CharacterMover>();
      mover.radius = 0.4f;
      mover.height = 1.8f;
      detector = &w.create("SwipeManager").add<game::SwipeManager>();
      for (std::size_t i = 0; i < names.size(); ++i) {
        HintParts& p = parts[i];
        // Half the box height, so the volume stands on the floor. With a spacing of 10 and a width
        // of 4 the first two volumes span x -2 to 2 and 8 to 12, and the runner is never in two at
        // once.
        p.at = {10.0f * static_cast<float>(i), 1.25f, 0};
        // Apart from its position, the name is the only thing that differs between hints, so it is
        // what selects the behaviour under test.
        p.hint = &w.create(names[i]);
        p.hint->transform.local_position = p.at;
        auto& box = p.hint->add<hm::BoxCollider>();
        box.is_trigger = true;
        box.size = {4, 2.5f, 4};
        auto& info = p.hint->add<infographics3d>();
        info.SwipeManagerScript = detector;
        // Makes an inactive object named after the hint, such as "infographics_STOP_picture",
        // which gone() can look up later. Starting inactive means that a picture found active was
        // switched on by the hint or by the test itself.
        auto picture = [&](const std::string& what) {
          hm::Object& o = w.create(std::string(names[i]) + "_" + what);
          o.set_active(false);
          return &o;
        };
        p.picture = picture("picture");
        p.second = picture("second");
        p.pinch = picture("pinch");
        p.extra = picture("extra");
        info.slide_infographics = p.picture;
        info.slide_up = p.second;
        info.slide_pinch = p.pinch;
        info.infoToDestroy = p.extra;
      }
    });
    // Preferences must be stored before build() to decide whether the hints are due: a seen key
    // stored after this frame no longer stops them from showing.
    h.step();
    return parts;
  }

  // Jumps to the x and z of `at` and ignores its y. At y 1 the mover, 1.8 high, has its feet at
  // 0.1, just clear of the floor. The frames afterwards let the physics notice the changed overlap
  // and the hint react to it.
  void walk_to(hm::Vec3 at) {
    player->transform.set_position({at.x, 1, at.z});
    h.step(2);
  }
  // Gives each touch phase a frame of its own, so the detector sees begin, move and end
  // separately. A travel of {0, 300} takes the finger from (640, 300) to (640, 600); the end has
  // no position, so the last move sets it.
  void swipe(hm::Vec2 travel) {
    const hm::Vec2 from{640, 300};
    h.touch_begin(0, from);
    h.step();
    h.touch_move(0, from + travel);
    h.step();
    h.touch_end(0);
    h.step(2);
  }
  // The same begin and end as swipe() but with no move between them, so the travel is zero.
  void tap() {
    h.touch_begin(0, {640, 300});
    h.step();
    h.touch_end(0);
    h.step(2);
  }
  // Relies on object names being unique in the scene, so a test should not build the same hint
  // twice.
  bool gone(const char* name) const { return h.object(name) == nullptr; }
};

// A null object counts as not showing.
bool on(const hm::Object* o) { return o && o->active_self(); }

struct GestureCase {
  const char* hint;
  const char* gesture;
  hm::Vec2 travel;
};
// Cuts the 13-character prefix "infographics_" and joins the rest to the gesture, so
// "infographics_STOP" with "SwipeUp" would give "STOPBySwipeUp". A hint name shorter than the
// prefix would make substr throw.
std::string name_of(const GestureCase& c) {
  std::string hint = std::string(c.hint).substr(std::string("infographics_").size());
  return hint + "By" + c.gesture;
}

// GoogleTest finds this by argument type and prints the readable name instead of the raw bytes of
// the struct.
void PrintTo(const GestureCase& c, std::ostream* out) { *out << name_of(c); }

class AnyGesture : public Hints, public ::testing::WithParamInterface<GestureCase> {};

// Taps first and swipes second on the same hint, so the removal can only come from the swipe. The
// direction of the swipe need not match the hint.
TEST_P(AnyGesture, RemovesTheHintButATapDoesNot) {
  const GestureCase& c = GetParam();
  auto parts = build({c.hint});
  HintParts& p = parts[0];
  EXPECT_FALSE(on(p.picture)) << "nothing shows before the runner walks in";
  walk_to(p.at);
  ASSERT_TRUE(on(p.picture));
  tap();
  ASSERT_FALSE(gone(c.hint)) << "a tap is not a gesture";
  EXPECT_TRUE(on(p.picture));
  swipe(c.travel);
  EXPECT_TRUE(gone(c.hint));
  // Converted to std::string so that the text is compared and not the addresses of the literals.
  const bool sideways = std::string(c.hint) == infographics3d::kLeft || std::string(c.hint) == infographics3d::kRight;
  if (sideways) {
    // The left and right hints take `infoToDestroy` with them: here, the picture's stand-in.
    EXPECT_TRUE(gone((std::string(c.hint) + "_extra").c_str()));
  } else {
    EXPECT_FALSE(on(p.picture));
  }
}

// Four hints by four gestures, 16 cases; positive y counts as up.
std::vector<GestureCase> every_hint_by_every_gesture() {
  std::vector<GestureCase> cases;
  for (const char* hint : {infographics3d::kLeft, infographics3d::kRight, infographics3d::kUp, infographics3d::kDown}) {
    cases.push_back({hint, "SwipeUp", {0, 300}});
    cases.push_back({hint, "SwipeDown", {0, -300}});
    cases.push_back({hint, "SwipeLeft", {-300, 0}});
    cases.push_back({hint, "SwipeRight", {300, 0}});
  }
  return cases;
}
INSTANTIATE_TEST_SUITE_P(EveryPair, AnyGesture, ::testing::ValuesIn(every_hint_by_every_gesture()),
                         [](const auto& p) { return name_of(p.param); });

// The stop hint has two stages: the tap swaps the first picture for the second, and the swipe then
// removes the hint together with both pictures.
TEST_F(Hints, StopShowsTheRunOnPictureAfterATapAndGoesAtTheSwipe) {
  auto parts = build({infographics3d::kStop});
  HintParts& p = parts[0];
  walk_to(p.at);
  EXPECT_TRUE(on(p.picture));
  EXPECT_FALSE(on(p.second));
  tap();
  EXPECT_FALSE(on(p.picture));
  EXPECT_TRUE(on(p.second));
  swipe({0, 300});
  EXPECT_TRUE(gone(infographics3d::kStop));
  EXPECT_TRUE(gone("infographics_STOP_picture"));
  EXPECT_TRUE(gone("infographics_STOP_second"));
}

// Here the pictures are only required to be hidden, whereas the swipe must remove them as well.
TEST_F(Hints, LeavingTheStopVolumeRemovesItUntapped) {
  auto parts = build({infographics3d::kStop});
  HintParts& p = parts[0];
  walk_to(p.at);
  ASSERT_TRUE(on(p.picture));
  walk_to(kAway);
  EXPECT_TRUE(gone(infographics3d::kStop));
  EXPECT_FALSE(on(p.picture));
  EXPECT_FALSE(on(p.second));
}

TEST_F(Hints, OnlyTheRunnerWalksIntoAHint) {
  // A gem's trigger inside the volume and a ghost passing through it say nothing about the player.
  auto parts = build({infographics3d::kStop});
  HintParts& p = parts[0];
  hm::Object& gem = h.world().create("Gem");
  gem.transform.local_position = p.at;
  gem.add<hm::SphereCollider>().is_trigger = true;
  hm::Object& ghost = h.world().create("Ghost");
  // Starts 5 units beside the waiting player, outside the volume, so that the later move into it
  // is a real entry.
  ghost.transform.local_position = kAway + hm::Vec3{5, 0, 0};
  auto& body = ghost.add<hm::CapsuleCollider>();
  body.moving = true;
  h.step(2);
  ghost.transform.local_position = p.at;
  h.step(2);
  EXPECT_FALSE(on(p.picture));
  ghost.transform.local_position = kAway + hm::Vec3{5, 0, 0};
  h.step(2);
  EXPECT_FALSE(gone(infographics3d::kStop)) << "a ghost leaving the volume does not end the stop hint";
  // Shows that the hint was still working, so the silence before was not caused by a broken setup.
  walk_to(p.at);
  EXPECT_TRUE(on(p.picture));
}

TEST_F(Hints, TheLeftHintMarksTheGestureHintsSeenWhenItShows) {
  // The right hint comes first because the key must still be absent while it shows; the left one
  // would write it.
  auto parts = build({infographics3d::kRight, infographics3d::kLeft});
  walk_to(parts[0].at);
  EXPECT_TRUE(on(parts[0].picture));
  EXPECT_FALSE(h.prefs().has_key(infographics3d::kSeenKey)) << "the right hint does not mark them";
  walk_to(parts[1].at);
  EXPECT_TRUE(on(parts[1].picture));
  EXPECT_EQ(h.prefs().get_string(infographics3d::kSeenKey), "FiTi") << "written at once, before any gesture";
}

TEST_F(Hints, TheDestroyMarkerMarksThemSeenAndClearsItsPictures) {
  auto parts = build({infographics3d::kDestroy});
  HintParts& p = parts[0];
  // Switched on by hand: the pictures start inactive, and the checks below would pass without the
  // marker doing anything.
  p.second->set_active(true);
  p.pinch->set_active(true);
  walk_to(p.at);
  EXPECT_EQ(h.prefs().get_string(infographics3d::kSeenKey), "FiTi");
  EXPECT_FALSE(on(p.second));
  EXPECT_FALSE(on(p.pinch));
  EXPECT_TRUE(gone(infographics3d::kDestroy));
}

TEST_F(Hints, TheDestroyMarkerDoesNothingOnceTheLeftHintMarkedThemSeen) {
  auto parts = build({infographics3d::kLeft, infographics3d::kDestroy});
  HintParts& destroy = parts[1];
  destroy.second->set_active(true);
  walk_to(parts[0].at);
  // Without the key in place the rest would not test the case where the marker finds the hints
  // already seen.
  ASSERT_TRUE(h.prefs().has_key(infographics3d::kSeenKey));
  walk_to(destroy.at);
  EXPECT_FALSE(gone(infographics3d::kDestroy));
  EXPECT_TRUE(on(destroy.second));
}

TEST_F(Hints, TheRunThatStartedWithThemDueKeepsShowingThem) {
  auto parts = build({infographics3d::kLeft, infographics3d::kRight});
  // Marked seen from elsewhere after the first frame (another copy of the game, say) and by the
  // left hint itself: the run goes on showing what it started with.
  h.prefs().set_string(infographics3d::kSeenKey, "FiTi");
  walk_to(parts[0].at);
  EXPECT_TRUE(on(parts[0].picture));
  swipe({-300, 0});
  walk_to(parts[1].at);
  EXPECT_TRUE(on(parts[1].picture));
}

struct NotDueCase {
  const char* name;
  bool joystick;
  bool seen;
};
void PrintTo(const NotDueCase& c, std::ostream* out) { *out << c.name; }

class NotDue : public Hints, public ::testing::WithParamInterface<NotDueCase> {};

TEST_P(NotDue, NoGestureHintEverShows) {
  // Both preferences go in before build(), whose first frame settles whether the hints are due.
  if (GetParam().joystick) game::choose_joystick_controls(h.prefs());
  if (GetParam().seen) h.prefs().set_string(infographics3d::kSeenKey, "FiTi");
  auto parts = build({infographics3d::kUp, infographics3d::kStop, infographics3d::kLeft, infographics3d::kDestroy});
  for (HintParts& p : parts) {
    walk_to(p.at);
    // A due stop hint would show its second picture after a tap, so both pictures are checked
    // here.
    tap();
    EXPECT_FALSE(on(p.picture)) << p.hint->name;
    EXPECT_FALSE(on(p.second)) << p.hint->name;
    swipe({300, 0});
    EXPECT_FALSE(on(p.picture)) << p.hint->name;
  }
  // The key exists afterwards exactly when the case stored it, so neither the left hint nor the
  // marker added it.
  EXPECT_EQ(h.prefs().has_key(infographics3d::kSeenKey), GetParam().seen) << "nothing is written";
}
INSTANTIATE_TEST_SUITE_P(Cases, NotDue,
                         ::testing::Values(NotDueCase{"JoystickMode", true, false}, NotDueCase{"AlreadySeen", false, true},
                                           NotDueCase{"JoystickModeAndSeen", true, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// The map hint: the map rig inactive until "opened", its camera's TouchCamera flags set by hand.
class MapHint : public Hints {
protected:
  hm::Object* rig = nullptr;
  game::TouchCamera* camera = nullptr;
  HintParts p;

  void make() {
    p = build({infographics3d::kMap})[0];
    rig = &h.world().create("MapRig");
    // A child of the rig, so opening and closing the rig takes the camera with it.
    camera = &h.world().create("MapCamera", rig).add<game::TouchCamera>();
    // Closed before the hint is given the rig, so the frame below is its first look at the map and
    // finds it shut.
    rig->set_active(false);
    auto* info = p.hint->get<infographics3d>();
    info->Camera2D = rig;
    info->touchcameraScript = camera;
    h.step();
  }
};

// The runner stays at kAway throughout: this hint follows the map being open and the camera's
// flags, not a volume.
TEST_F(MapHint, ShowsWhileOpenSwitchesAfterThePanAndGoesAtThePinch) {
  make();
  h.step(5);
  EXPECT_FALSE(on(p.picture)) << "nothing while the map is closed";
  EXPECT_FALSE(h.prefs().has_key(infographics3d::kMapSeenKey));
  rig->set_active(true);
  h.step();
  EXPECT_TRUE(on(p.picture));
  EXPECT_FALSE(on(p.pinch));
  EXPECT_EQ(h.prefs().get_string(infographics3d::kMapSeenKey), "FiTi2D") << "written as the map opens";
  camera->touching = true;
  h.step();
  EXPECT_FALSE(on(p.picture));
  EXPECT_TRUE(on(p.pinch));
  camera->pinching = true;
  h.step();
  EXPECT_TRUE(gone(infographics3d::kMap));
}

TEST_F(MapHint, NotDueOnceSeenNorInJoystickMode) {
  // Both passes share one harness, and make() loads the scene afresh in each.
  for (bool joystick : {false, true}) {
    SCOPED_TRACE(joystick ? "joystick mode" : "already seen");
    hm::reset_process_state();
    if (joystick) {
      game::choose_joystick_controls(h.prefs());
      // The first pass stored this key. Left in place, it would hide the hint by itself and the
      // joystick mode would go untested.
      h.prefs().delete_key(infographics3d::kMapSeenKey);
    } else {
      h.prefs().set_string(infographics3d::kMapSeenKey, "FiTi2D");
    }
    make();
    rig->set_active(true);
    h.step(3);
    EXPECT_FALSE(on(p.picture));
    EXPECT_FALSE(on(p.pinch));
    EXPECT_EQ(h.prefs().has_key(infographics3d::kMapSeenKey), !joystick);
  }
}

}  // namespace
