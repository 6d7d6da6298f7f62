#include <gtest/gtest.h>

#include "platform/headless/harness.hpp"
#include "platform/headless/input_script.hpp"

namespace {

std::vector<hm::ScriptFrame> parse_ok(const std::string& text) {
  auto result = hm::parse_input_script(text, "run.jsonl");
  if (auto* error = std::get_if<hm::ScriptError>(&result)) ADD_FAILURE() << error->message;
  return std::get<std::vector<hm::ScriptFrame>>(result);
}

TEST(InputScript, ReadsEveryKindOfInputAndSkipsBlankAndCommentLines) {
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

struct BadLine {
  const char* text;
  const char* expected;
};

class InputScriptErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(InputScriptErrors, NameTheFileAndLine) {
  const auto [text, expected] = GetParam();
  auto result = hm::parse_input_script(std::string("{\"repeat\": 2}\n") + text + "\n", "run.jsonl");
  auto* error = std::get_if<hm::ScriptError>(&result);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->message.rfind("run.jsonl:2: ", 0), 0u) << error->message;
  EXPECT_NE(error->message.find(expected), std::string::npos) << error->message;
}

void PrintTo(const BadLine& c, std::ostream* out) { *out << c.text; }

INSTANTIATE_TEST_SUITE_P(
    Table, InputScriptErrors,
    ::testing::Values(BadLine{"{\"joystick\": [0, 1}", "not valid JSON"}, BadLine{"[1, 2]", "JSON object"},
                      BadLine{"{\"joystick\": [1]}", "[x, y]"}, BadLine{"{\"joystick\": [\"a\", 1]}", "number"},
                      BadLine{"{\"repeat\": 0}", "repeat"}, BadLine{"{\"jump\": true}", "unknown key \"jump\""},
                      BadLine{"{\"touches\": [{\"phase\": \"wiggle\"}]}", "wiggle"},
                      BadLine{"{\"press\": [3]}", "list of names"}),
    [](const auto& p) {
      // The letters and digits of the line, each other run of characters one '_'.
      std::string name;
      for (const char c : std::string_view(p.param.text)) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
          name += c;
        else if (!name.empty() && name.back() != '_')
          name += '_';
      }
      if (!name.empty() && name.back() == '_') name.pop_back();
      return name;
    });

TEST(InputScript, PlaysFramesIntoTheInputModel) {
  hm::Harness h;
  h.load(1, "level0", [](hm::World&) {});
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
  EXPECT_EQ(in.touches[0].phase, hm::TouchPhase::Stationary) << "a repeated line does not repeat its touches";
  in.begin_frame();
  ASSERT_TRUE(player.apply(h.world()));
  EXPECT_EQ(in.touches[0].phase, hm::TouchPhase::Moved);
  EXPECT_EQ(in.touches[0].delta, hm::Vec2(10, 0));
  EXPECT_FALSE(player.apply(h.world()));
  EXPECT_EQ(in.joystick("Movement"), hm::Vec2(0.5f, 1)) << "the stick stays where the script left it";
}

}  // namespace
