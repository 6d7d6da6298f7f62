/*
 * Runs short JSON-lines scripts through the parser, then plays some of them into a live input
 * model. parse_ok serves scripts that must be valid and hands back their frames, while the error
 * table calls the parser itself because it needs the ScriptError side of the result. The playing
 * tests load an empty scene and give the frames to a ScriptPlayer. In their frame loop begin_frame
 * comes before apply, so that what the script writes belongs to the new frame and can be read
 * straight afterwards.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "platform/headless/harness.hpp"
#include "platform/headless/input_script.hpp"

namespace {

// ADD_FAILURE records the parser's message but does not return. On an error the std::get below
// then throws, which ends the calling test with the reason already logged.
std::vector<hm::ScriptFrame> parse_ok(const std::string& text) {
  auto result = hm::parse_input_script(text, "run.jsonl");
  if (auto* error = std::get_if<hm::ScriptError>(&result)) ADD_FAILURE() << error->message;
  return std::get<std::vector<hm::ScriptFrame>>(result);
}

TEST(InputScript, ReadsEveryKindOfInputAndSkipsBlankAndCommentLines) {
  // Four script lines give two frames: the comment and the blank line produce none. The last two
  // string pieces have no newline between them, so they form a single line.
  const auto frames = parse_ok(
      "# a run\n"
      "{\"joystick\": [0, 1], \"repeat\": 3}\n"
      "\n"
      "{\"touches\": [{\"id\": 2, \"phase\": \"began\", \"x\": 10, \"y\": 20}], \"press\": [\"jump\"],"
      " \"buttons\": [\"Jump_Joy\"]}\n");
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].repeat, 3);
  EXPECT_EQ(frames[0].joystick, hm::Vec2(0, 1));
  ASSERT_EQ(frames[1].touches.size(), 1u);
  EXPECT_EQ(frames[1].touches[0].id, 2);
  EXPECT_EQ(frames[1].touches[0].phase, hm::TouchPhase::Began);
  EXPECT_EQ(frames[1].touches[0].position, hm::Vec2(10, 20));
  EXPECT_EQ(frames[1].press, std::vector<std::string>{"jump"});
  EXPECT_EQ(frames[1].buttons, std::vector<std::string>{"Jump_Joy"});
}

TEST(InputScript, TakesWholeNumbersUpToTheirLimitsAndFloatsOfAnySize) {
  // 2147483647 is the largest 32-bit int. -1e38 and 3e38 still fit a float, whose limit is about
  // 3.4e38. 1e-300 is too small for a float and comes out as 0, and -0.0 compares equal to 0.
  const auto frames = parse_ok(
      "{\"repeat\": 2147483647, \"touches\": [{\"id\": 2147483647, \"phase\": \"began\"}]}\n"
      "{\"repeat\": 3.0, \"touches\": [{\"id\": 4.0, \"phase\": \"began\", \"x\": -1e38, \"y\": 3e38}]}\n"
      "{\"joystick\": [1e-300, -0.0]}\n");
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].repeat, 2147483647);
  EXPECT_EQ(frames[0].touches[0].id, 2147483647);
  EXPECT_EQ(frames[1].repeat, 3) << "3.0 is the whole number 3";
  EXPECT_EQ(frames[1].touches[0].id, 4);
  EXPECT_EQ(frames[1].touches[0].position, hm::Vec2(-1e38f, 3e38f));
  EXPECT_EQ(frames[2].joystick, hm::Vec2(0, 0));
}

// name becomes the end of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores. expected is a fragment of the message, not the whole of it.
struct BadLine {
  const char* name;
  const char* text;
  const char* expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the offending script line for a
// failing case.
void PrintTo(const BadLine& bad, std::ostream* out) { *out << bad.text; }

class InputScriptErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(InputScriptErrors, NameTheFileAndLine) {
  const auto [name, text, expected] = GetParam();
  // The bad line sits between two good ones, so the reported number must be 2: a parser that
  // always said 1, or that named the last line, would fail.
  auto result = hm::parse_input_script(std::string("{\"repeat\": 2}\n") + text + "\n{\"repeat\": 1}\n", "run.jsonl");
  auto* error = std::get_if<hm::ScriptError>(&result);
  ASSERT_NE(error, nullptr);
  // Searching backwards from position 0 can match only at the very start, so this is a "starts
  // with" check.
  EXPECT_EQ(error->message.rfind("run.jsonl:2: ", 0), 0u) << error->message;
  EXPECT_NE(error->message.find(expected), std::string::npos) << error->message;
}

// Several numbers are chosen to look harmless once truncated: 4294967297 is 2^32 + 1 and
// -4294967295 is -2^32 + 1, and both wrap to 1 in 32 bits, while 18446744073709551615 is 2^64 - 1
// and becomes -1 as a signed 64-bit value. The range check must therefore come before any
// narrowing, and the message must quote the number as written. Likewise 1e400 is beyond a double,
// but -1e39 fits a double and fails only as a float.
INSTANTIATE_TEST_SUITE_P(
    Table, InputScriptErrors,
    ::testing::Values(
        BadLine{"malformed_json", "{\"joystick\": [0, 1}", "not valid JSON"}, BadLine{"not_an_object", "[1, 2]", "JSON object"},
        BadLine{"joystick_one_number", "{\"joystick\": [1]}", "[x, y]"},
        BadLine{"joystick_text", "{\"joystick\": [\"a\", 1]}", "joystick x must be a number, got \"a\""},
        BadLine{"repeat_zero", "{\"repeat\": 0}", "\"repeat\" must be a whole number from 1 to 2147483647, got 0"},
        BadLine{"repeat_beyond_int", "{\"repeat\": 4294967297}", "\"repeat\" must be a whole number from 1 to 2147483647, got 4294967297"},
        BadLine{"repeat_beyond_int64", "{\"repeat\": 18446744073709551615}", "got 18446744073709551615"},
        BadLine{"repeat_negative", "{\"repeat\": -4294967295}", "got -4294967295"},
        BadLine{"repeat_fraction", "{\"repeat\": 2.5}", "\"repeat\" must be a whole number from 1 to 2147483647, got 2.5"},
        BadLine{"repeat_text", "{\"repeat\": \"2\"}", "\"repeat\" must be a whole number"},
        BadLine{"touch_id_beyond_int", "{\"touches\": [{\"id\": 1e10, \"phase\": \"began\"}]}",
                "touch \"id\" must be a whole number from 0 to 2147483647, got 10000000000.0"},
        BadLine{"touch_id_negative", "{\"touches\": [{\"id\": -1, \"phase\": \"began\"}]}", "got -1"},
        BadLine{"touch_id_fraction", "{\"touches\": [{\"id\": 1.5, \"phase\": \"began\"}]}", "got 1.5"},
        BadLine{"number_beyond_double", "{\"joystick\": [1e400, 0]}", "a number is out of range"},
        BadLine{"number_beyond_float", "{\"joystick\": [0, -1e39]}", "joystick y is out of range, got -1e+39"},
        BadLine{"touch_x_beyond_float", "{\"touches\": [{\"phase\": \"began\", \"x\": 3.5e38}]}", "touch \"x\" is out of range"},
        BadLine{"unknown_key", "{\"jump\": true}", "unknown key \"jump\""},
        BadLine{"unknown_phase", "{\"touches\": [{\"phase\": \"wiggle\"}]}", "wiggle"},
        BadLine{"press_number", "{\"press\": [3]}", "list of names"},
        BadLine{"wheel_text", "{\"wheel\": \"up\"}", "\"wheel\" must be a number, got \"up\""},
        BadLine{"wheel_too_far", "{\"wheel\": 101}", "\"wheel\" must be from -100 to 100 notches, got 101"},
        BadLine{"wheel_beyond_float", "{\"wheel\": -1e39}", "\"wheel\" is out of range"},
        BadLine{"hold_not_a_list", "{\"hold\": \"right\"}", "\"hold\" must be a list of key names"},
        BadLine{"hold_unknown_key", "{\"hold\": [\"right\", \"shift\"]}", "\"hold\": no key is named \"shift\" (known: escape,"},
        BadLine{"hold_and_key_alike", "{\"key\": \"plus\", \"hold\": [\"plus\"]}", "\"key\" and \"hold\" both name \"plus\""}),
    [](const ::testing::TestParamInfo<BadLine>& p) { return std::string(p.param.name); });

TEST(InputScript, PlaysFramesIntoTheInputModel) {
  hm::Harness h;
  h.load(1, "level0", [](hm::World&) {});
  // The script line gives a stick position without naming a stick; the value is read back from
  // this registered one.
  h.input().register_joystick("Movement");
  hm::ScriptPlayer player(parse_ok(
      "{\"joystick\": [0.5, 1], \"repeat\": 2, \"touches\": [{\"id\": 0, \"phase\": \"began\", \"x\": 5, \"y\": 5}]}\n"
      "{\"touches\": [{\"id\": 0, \"phase\": \"moved\", \"x\": 15, \"y\": 5}]}\n"));
  auto& in = h.input();
  in.begin_frame();
  ASSERT_TRUE(player.apply(h.world()));
  EXPECT_EQ(in.joystick("Movement"), hm::Vec2(0.5f, 1));
  ASSERT_EQ(in.touches.size(), 1u);
  in.begin_frame();
  ASSERT_TRUE(player.apply(h.world()));
  // The finger is still down although the second frame of the line sends no touch of its own, so
  // it reads as Stationary instead of beginning again.
  EXPECT_EQ(in.touches[0].phase, hm::TouchPhase::Stationary) << "a repeated line does not repeat its touches";
  in.begin_frame();
  ASSERT_TRUE(player.apply(h.world()));
  EXPECT_EQ(in.touches[0].phase, hm::TouchPhase::Moved);
  // The same id moved from x 5 to x 15, hence a delta of 10.
  EXPECT_EQ(in.touches[0].delta, hm::Vec2(10, 0));
  // The lines last 2 + 1 = 3 frames, so the fourth apply finds nothing left and returns false.
  EXPECT_FALSE(player.apply(h.world()));
  EXPECT_EQ(in.joystick("Movement"), hm::Vec2(0.5f, 1)) << "the stick stays where the script left it";
}

TEST(InputScript, HeldKeysStayDownForTheLinesFramesAndTheWheelTurnsOnce) {
  hm::Harness h;
  h.load(1, "level0", [](hm::World&) {});
  hm::ScriptPlayer player(parse_ok("{\"hold\": [\"right\", \"keypad_plus\"], \"wheel\": -2.5, \"repeat\": 3}\n{\"key\": \"minus\"}\n"));
  auto& in = h.input();
  std::vector<std::string> seen;
  // The script lasts 3 + 1 = 4 frames. The two extra rounds show that the last key comes up after
  // the script has ended.
  for (int frame = 0; frame < 6; ++frame) {
    in.begin_frame();
    player.apply(h.world());
    // Four characters are enough to tell the wheel values apart: -2.500000 is cut to "-2.5" and
    // 0.000000 to "0.00".
    std::string s = std::to_string(in.wheel()) .substr(0, 4) + ":";
    // One digit for each key, in the order right, keypad plus, minus: "110" means the two held
    // keys are down and minus is up.
    for (hm::Key k : {hm::Key::Right, hm::Key::KeypadPlus, hm::Key::Minus}) s += in.key_held(k) ? "1" : "0";
    // Added only in a frame where some key goes down, which separates the start of a hold from its
    // later frames.
    s += in.keys_down().empty() ? "" : " down";
    seen.push_back(s);
  }
  // Down once at the line's start, held through its frames, up after them; the wheel turns on
  // the first frame only.
  EXPECT_EQ(seen, (std::vector<std::string>{"-2.5:110 down", "0.00:110", "0.00:110", "0.00:001 down", "0.00:000", "0.00:000"}));
}

}  // namespace
