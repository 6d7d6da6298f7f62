// Script lines that name what they touch: {"tap": NAME} on a 3D object where the main camera
// sees it, {"click": NAME} on a visible button by object or operation name, {"key": NAME}
// through the keys' own path. A name that is not on screen stops the script with a failure
// naming the line.
#include <gtest/gtest.h>

#include "platform/headless/input_script.hpp"
#include "platform/headless/touch_targets.hpp"
#include "platform/ui/interface_input.hpp"
#include "ui/ui_fixture.hpp"

namespace hm {
namespace {

// A script that fails to parse is reported with the parser's message, and std::get then throws, so
// no test goes on with an empty script.
std::vector<ScriptFrame> parse_ok(const std::string& text) {
  auto result = parse_input_script(text, "script.jsonl");
  if (auto* error = std::get_if<ScriptError>(&result)) ADD_FAILURE() << error->message;
  return std::get<std::vector<ScriptFrame>>(result);
}

class ScriptTargets : public ::testing::Test {
protected:
  // Must stay declared before scene: members are built in this order, and scene is constructed
  // from the harness.
  Harness h;
  testing::UiScene scene{h};
  // Empty until play is called. failure() dereferences it unchecked, so a test has to call play
  // first.
  std::optional<ScriptPlayer> player;

  // Installs the script as the harness's automation, so that h.step() plays it one frame at a
  // time. The result of apply is dropped here; a script that stopped shows up through failure()
  // instead. The lambda reads player through this, so a second play call replaces the running
  // script.
  void play(const std::string& text) {
    player.emplace(parse_ok(text));
    h.automation = [this](World& w) { player->apply(w); };
  }
  std::string failure() const { return player->failure() ? player->failure()->message : ""; }
};

TEST_F(ScriptTargets, ATapIsATouchWhereTheCameraSeesTheObject) {
  scene.box("L4", {1, 0.5f, 5});
  std::string why;
  // The touch is later compared with this point exactly, so the tap has to aim through the same
  // projection. why explains a failed lookup.
  const auto point = screen_point_of(h.world(), "L4", why);
  ASSERT_TRUE(point) << why;
  EXPECT_GT(point->x, 640) << "right of the middle";
  EXPECT_GT(point->y, 360) << "above the middle";
  play("{\"tap\": \"L4\"}\n");
  h.step();
  ASSERT_EQ(h.input().touches.size(), 1u);
  EXPECT_EQ(h.input().touches[0].phase, TouchPhase::Began);
  EXPECT_EQ(h.input().touches[0].position, *point);
  // The script has a single line, yet the touch ends one step later: a tap lifts its own finger in
  // the following frame.
  h.step();
  ASSERT_EQ(h.input().touches.size(), 1u);
  EXPECT_EQ(h.input().touches[0].phase, TouchPhase::Ended);
  EXPECT_EQ(failure(), "");
}

TEST_F(ScriptTargets, AClickPressesTheButtonThroughItsTouch) {
  scene.button("Play", {300, 200}).operation = "Play_Button";
  scene.button("Characters", {900, 200}).operation = "Open_Characters";
  // A press counts when the touch is released, one frame after the click line. The empty third
  // line gives the second click the frame it needs for that.
  play("{\"click\": \"Play_Button\"}\n{\"click\": \"Characters\"}\n{}\n");
  h.step();
  EXPECT_EQ(scene.presses, "") << "the touch has only begun";
  h.step(2);
  EXPECT_EQ(scene.presses, "Play Characters ") << "by operation, then by object name";
}

// The buttons stand 600 apart, so neither has to cover the other: the one added last counts as the
// top one.
TEST_F(ScriptTargets, OfSeveralButtonsOfOneNameTheTopOneIsClicked) {
  scene.button("Under", {300, 200}).operation = "Hub_Pause_Resume";
  scene.button("Over", {900, 200}).operation = "Hub_Pause_Resume";
  play("{\"click\": \"Hub_Pause_Resume\"}\n{}\n");
  h.step(2);
  EXPECT_EQ(scene.presses, "Over ");
}

// The script names keys only. Escape has to arrive as the "pause" press, and enter has to reach
// the button without any touch.
TEST_F(ScriptTargets, AKeyGoesThroughTheKeysPath) {
  scene.button("Resume", {640, 360});
  play("{\"key\": \"escape\"}\n{\"key\": \"enter\"}\n");
  h.step();
  EXPECT_TRUE(h.input().was_pressed("pause"));
  EXPECT_TRUE(h.input().key_held(Key::Escape)) << "down for its frame";
  h.step();
  EXPECT_FALSE(h.input().key_held(Key::Escape)) << "and up the next";
  EXPECT_EQ(scene.presses, "Resume ") << "enter activated the focused button";
}

// Here expected is the whole message after the file and line prefix, as the test compares it for
// equality.
struct NotOnScreen {
  const char* name;
  const char* line;
  const char* expected;
};

// ScriptTargets is already a Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class ScriptTargetErrors : public ScriptTargets, public ::testing::WithParamInterface<NotOnScreen> {};

TEST_P(ScriptTargetErrors, StopTheScriptNamingTheLine) {
  // The same scene serves every case, and each target in it is out of reach for one reason of its
  // own. Wall shares x and y with Hidden but is nearer, at z 8 against 12. Cover is added after
  // Under at the same centre, so it lies on top. Outside is centred at x 1500, past the right edge
  // of a window whose middle is at 640.
  scene.box("Behind", {0, 0, -5});
  scene.box("Beside", {40, 0, 5});
  scene.box("Hidden", {3, 0, 12});
  scene.box("Wall", {3, 0, 8}, 3);
  scene.box("Asleep", {0, 0, 5}).set_active(false);
  scene.button("Locked", {300, 200}).interactable = false;
  scene.button("Under", {900, 200});
  scene.button("Cover", {900, 200}, {400, 200});
  scene.button("Outside", {1500, 200});
  scene.button("Closed", {640, 600}).object().set_active(false);  // on a panel that is switched off
  play(std::string("{\"repeat\": 2}\n") + GetParam().line + "\n{\"press\": [\"jump\"]}\n");
  h.step(4);
  EXPECT_EQ(failure(), std::string("script.jsonl:2: ") + GetParam().expected);
  EXPECT_FALSE(h.input().was_pressed("jump")) << "the script stopped at the failing line";
  EXPECT_FALSE(player->apply(h.world()));
  EXPECT_EQ(scene.presses, "");
}

// An object that is switched off and one that was never made give the same message, as Asleep and
// L12 show; Closed and Play_Button do the same for buttons.
INSTANTIATE_TEST_SUITE_P(
    Table, ScriptTargetErrors,
    ::testing::Values(
        NotOnScreen{"behind_the_camera", "{\"tap\": \"Behind\"}", "\"Behind\" is not on screen (behind the camera)"},
        NotOnScreen{"off_screen", "{\"tap\": \"Beside\"}", "\"Beside\" is not on screen (off screen)"},
        NotOnScreen{"hidden", "{\"tap\": \"Hidden\"}", "\"Hidden\" is not on screen (hidden behind \"Wall\")"},
        NotOnScreen{"inactive_object", "{\"tap\": \"Asleep\"}", "\"Asleep\" is not on screen (no active object of that name)"},
        NotOnScreen{"no_object", "{\"tap\": \"L12\"}", "\"L12\" is not on screen (no active object of that name)"},
        NotOnScreen{"button_not_interactable", "{\"click\": \"Locked\"}", "no visible button \"Locked\" (not interactable)"},
        NotOnScreen{"button_covered", "{\"click\": \"Under\"}", "no visible button \"Under\" (covered by \"Cover\")"},
        NotOnScreen{"button_off_screen", "{\"click\": \"Outside\"}", "no visible button \"Outside\" (its centre is off screen)"},
        NotOnScreen{"button_hidden", "{\"click\": \"Closed\"}", "no visible button \"Closed\" (none of that name or operation is shown)"},
        NotOnScreen{"no_button", "{\"click\": \"Play_Button\"}",
                    "no visible button \"Play_Button\" (none of that name or operation is shown)"}),
    [](const ::testing::TestParamInfo<NotOnScreen>& p) { return std::string(p.param.name); });

// The press, the key and the touch on this line are all valid by themselves. None may get through,
// so the target has to be found before any other input of the line is applied.
TEST_F(ScriptTargets, ALineWhoseTargetIsNotOnScreenPlaysNothing) {
  scene.box("Behind", {0, 0, -5});
  play("{\"tap\": \"Behind\", \"press\": [\"turn\"], \"key\": \"escape\", \"touches\": [{\"phase\": \"began\"}]}\n");
  h.step();
  EXPECT_NE(failure(), "");
  EXPECT_FALSE(h.input().was_pressed("turn"));
  EXPECT_FALSE(h.input().was_pressed("pause"));
  EXPECT_TRUE(h.input().touches.empty());
}

// These mistakes can be seen without a scene, so they are caught while reading, before any frame
// plays. Key names are case-sensitive: "Escape" is refused although "escape" is known.
TEST(ScriptTargetLines, BadNamesAreRejectedWhenRead) {
  struct Case {
    const char* line;
    const char* expected;
  };
  for (const Case& c : {Case{"{\"key\": \"jump\"}", "script.jsonl:1: \"key\": no key is named \"jump\" (known: escape, enter,"},
                        Case{"{\"key\": \"Escape\"}", "no key is named \"Escape\""},
                        Case{"{\"key\": 27}", "\"key\" must be the name of a key, got 27"},
                        Case{"{\"tap\": \"\"}", "\"tap\" must be the name of a 3D object, got \"\""},
                        Case{"{\"click\": [\"Play\"]}", "\"click\" must be the name of a button or operation"}}) {
    auto result = parse_input_script(c.line, "script.jsonl");
    auto* error = std::get_if<ScriptError>(&result);
    ASSERT_NE(error, nullptr) << c.line;
    EXPECT_NE(error->message.find(c.expected), std::string::npos) << error->message;
  }
  // No scene exists here, yet these targets are accepted: whether a tap or click target exists is
  // decided only when its line plays.
  const auto frames = parse_ok("{\"tap\": \"L1\", \"click\": \"Play_Button\", \"key\": \"pad_start\"}");
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].tap, "L1");
  EXPECT_EQ(frames[0].click, "Play_Button");
  EXPECT_EQ(frames[0].key, "pad_start");
}

}  // namespace
}  // namespace hm
