// The interface as the window draws it and routes taps: order, pixel rectangles, buttons.
#include <gtest/gtest.h>

#include "platform/input/joystick.hpp"
#include "platform/ui/button_router.hpp"
#include "platform/ui/ui_tree.hpp"
#include "platform/ui/widgets.hpp"
#include "window/world_fixture.hpp"

namespace hm {
namespace {

// Small object trees and touches made by hand check the two halves of the interface: collect_ui,
// which turns canvases and layouts into an ordered list of pixel rectangles, and ButtonRouter,
// which turns touches into clicks. The tree tests settle the world after building and before
// collecting. The button tests give the router its rectangles directly, so they do not depend on
// the layout, and they keep one router over several updates because a press spans more than one.
class UiTree : public testing::WorldTest {
protected:
  Object& canvas(const char* name, int sort_order = 0) {
    Object& o = world.create(name);
    o.add<Canvas>().sort_order = sort_order;
    return o;
  }
  // One point serves as both anchors and as pivot, so the widget's own point sits on the same
  // point of its parent: {1, 1} puts its top right corner into the parent's, {0.5, 0.5} centres
  // it. Siblings take their order from the order of these calls.
  Object& widget(const char* name, Object& parent, Vec2 anchor, Vec2 size, Vec2 offset = {0, 0}) {
    Object& o = world.create(name, &parent);
    auto& l = o.add<RectLayout>();
    l.anchor_min = l.anchor_max = l.pivot = anchor;
    l.size = size;
    l.offset = offset;
    return o;
  }
  std::vector<std::string> names(Vec2 screen = {1280, 720}) {
    std::vector<std::string> out;
    for (const auto& item : collect_ui(world, screen)) out.push_back(item.object->name);
    return out;
  }
};

// Top is made first but has sort order 5, so its Popup comes last. Title and Close come between
// Panel and Hud because a whole branch is finished before the next sibling. The canvases
// themselves are not in the list.
TEST_F(UiTree, CanvasesBySortOrderThenParentsBeforeChildrenInSiblingOrder) {
  Object& top = canvas("Top", 5);
  Object& base = canvas("Base", 0);
  widget("Popup", top, {0.5f, 0.5f}, {10, 10});
  Object& panel = widget("Panel", base, {0.5f, 0.5f}, {400, 300});
  widget("Title", panel, {0.5f, 1}, {100, 20});
  widget("Close", panel, {1, 1}, {20, 20});
  widget("Hud", base, {0, 0}, {50, 50});
  world.settle();
  EXPECT_EQ(names(), (std::vector<std::string>{"Panel", "Title", "Close", "Hud", "Popup"}));
}

TEST_F(UiTree, InactiveObjectsAndWhatIsBelowThemAreLeftOut) {
  Object& c = canvas("Canvas");
  Object& panel = widget("Panel", c, {0.5f, 0.5f}, {400, 300});
  widget("Inside", panel, {0.5f, 0.5f}, {10, 10});
  widget("Other", c, {0, 0}, {10, 10});
  Object& hidden_canvas = canvas("HiddenCanvas");
  widget("Ghost", hidden_canvas, {0, 0}, {10, 10});
  world.settle();
  // Only the panel and the canvas are switched off, not the widgets below them, and no settle
  // follows: collecting has to look at the ancestors as they are now.
  panel.set_active(false);
  hidden_canvas.set_active(false);
  EXPECT_EQ(names(), (std::vector<std::string>{"Other"}));
}

// Both canvases have sort order 0, so only the tie rule decides. If switching on moved a canvas to
// the end, A would be drawn over B after the second switch.
TEST_F(UiTree, ACanvasSwitchedOffAndOnAgainKeepsItsPlace) {
  Object& first = canvas("First");
  Object& second = canvas("Second");
  widget("A", first, {0, 0}, {10, 10});
  widget("B", second, {0, 0}, {10, 10});
  world.settle();
  first.set_active(false);
  EXPECT_EQ(names(), (std::vector<std::string>{"B"}));
  first.set_active(true);
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "B"})) << "ties go by creation, not by the last switch on";
  // Disabling the component while its object stays active must hide the branch just as well.
  first.get<Canvas>()->set_enabled(false);
  EXPECT_EQ(names(), (std::vector<std::string>{"B"}));
}

TEST_F(UiTree, RectanglesScaleFromReferenceToScreenPixels) {
  Object& c = canvas("Canvas");
  Object& clock = widget("Clock", c, {0.5f, 1}, {320, 64}, {0, -24});
  clock.add<Text>();
  world.settle();
  // 1280×720 is the reference: reference pixels are screen pixels.
  auto items = collect_ui(world, {1280, 720});
  ASSERT_EQ(items.size(), 1u);
  // Measured from the bottom left: x is 640 less half the width, 480, and y is 720 less the offset
  // of 24 and the height of 64, 632.
  EXPECT_EQ(items[0].pixels, (Rect{480, 632, 320, 64}));
  EXPECT_NE(items[0].text, nullptr);
  // Twice the size in both directions: everything doubles, still centred at the top.
  items = collect_ui(world, {2560, 1440});
  EXPECT_EQ(items[0].pixels, (Rect{960, 1264, 640, 128}));
  EXPECT_FLOAT_EQ(items[0].scale, 2);
}

// The object has two drawable components and loses one, so its item must stay in the list with a
// null image and the joystick still set.
TEST_F(UiTree, DisabledWidgetComponentsAreNotDrawn) {
  Object& c = canvas("Canvas");
  Object& stick = widget("Stick", c, {0, 0}, {200, 200});
  auto& joystick = stick.add<Joystick>();
  auto& image = stick.add<Image>();
  world.settle();
  image.set_enabled(false);
  const auto items = collect_ui(world, {1280, 720});
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].image, nullptr);
  EXPECT_EQ(items[0].joystick, &joystick);
}

class Buttons : public testing::WorldTest {
protected:
  // The click handler keeps a reference to the caller's counter, so the counter must live as long
  // as the button can be pressed.
  Button& button(const char* name, int& presses) {
    Object& o = world.create(name);
    auto& b = o.add<Button>();
    b.on_click = [&presses] { ++presses; };
    return b;
  }
  static Touch touch(int id, TouchPhase phase, Vec2 p) { return {id, phase, p, {0, 0}}; }
};

TEST_F(Buttons, ATapThatBeginsAndEndsOnTheButtonPressesItOnRelease) {
  int presses = 0;
  Button& b = button("Play", presses);
  world.settle();
  // The router has to remember where touch 0 began until it ends, so the same one takes all three
  // updates.
  ButtonRouter router;
  const std::vector<ButtonTarget> targets{{Ref<Button>(&b), {100, 100, 200, 80}}};
  router.update({touch(0, TouchPhase::Began, {150, 120})}, targets);
  router.update({touch(0, TouchPhase::Moved, {160, 130})}, targets);
  EXPECT_EQ(presses, 0);
  router.update({touch(0, TouchPhase::Ended, {160, 130})}, targets);
  EXPECT_EQ(presses, 1);
}

// Four gestures, each with its own touch id so that none continues another, share one counter that
// must stay at 0. The last one begins and ends on the button and fails only because interactable
// was cleared first.
TEST_F(Buttons, DraggingOffBeginningElsewhereCancelOrDisabledDoNotPress) {
  int presses = 0;
  Button& b = button("Play", presses);
  world.settle();
  ButtonRouter router;
  const std::vector<ButtonTarget> targets{{Ref<Button>(&b), {100, 100, 200, 80}}};
  router.update({touch(0, TouchPhase::Began, {150, 120})}, targets);
  router.update({touch(0, TouchPhase::Ended, {500, 500})}, targets);  // dragged off
  router.update({touch(1, TouchPhase::Began, {500, 500})}, targets);
  router.update({touch(1, TouchPhase::Ended, {150, 120})}, targets);  // slid on
  router.update({touch(2, TouchPhase::Began, {150, 120})}, targets);
  router.update({touch(2, TouchPhase::Canceled, {150, 120})}, targets);
  b.interactable = false;
  router.update({touch(3, TouchPhase::Began, {150, 120})}, targets);
  router.update({touch(3, TouchPhase::Ended, {150, 120})}, targets);
  EXPECT_EQ(presses, 0);
}

TEST_F(Buttons, WhereButtonsOverlapTheOneOnTopTakesTheTap) {
  int below = 0, above = 0;
  Button& under = button("Under", below);
  Button& over = button("Over", above);
  world.settle();
  ButtonRouter router;
  // Later entries lie on top, the same order in which collect_ui lists what is drawn. The point
  // (120, 120) is inside both rectangles and must go to Over; (10, 10) is inside Under alone.
  const std::vector<ButtonTarget> targets{{Ref<Button>(&under), {0, 0, 300, 300}}, {Ref<Button>(&over), {100, 100, 50, 50}}};
  // Both fingers are down in the same update, so the router must keep a separate press for each
  // touch id.
  router.update({touch(0, TouchPhase::Began, {120, 120}), touch(1, TouchPhase::Began, {10, 10})}, targets);
  router.update({touch(0, TouchPhase::Ended, {120, 120}), touch(1, TouchPhase::Ended, {10, 10})}, targets);
  EXPECT_EQ(above, 1);
  EXPECT_EQ(below, 1);
}

TEST_F(Buttons, AButtonDestroyedWhileHeldIsSkipped) {
  int presses = 0;
  Button& b = button("Gone", presses);
  world.settle();
  ButtonRouter router;
  std::vector<ButtonTarget> targets{{Ref<Button>(&b), {0, 0, 100, 100}}};
  router.update({touch(0, TouchPhase::Began, {50, 50})}, targets);
  // The target list still holds its Ref when the touch ends. The frame stepped in between lets the
  // destruction take effect, so the router must notice that the button is gone before it calls
  // on_click.
  b.object().destroy();
  step();
  router.update({touch(0, TouchPhase::Ended, {50, 50})}, targets);
  EXPECT_EQ(presses, 0);
}

}  // namespace
}  // namespace hm
