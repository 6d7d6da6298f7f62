// Rich text as labels show it: colour tags, line breaks and wrapping.
#include <gtest/gtest.h>

#include "platform/ui/rich_text.hpp"

namespace hm {
namespace {

// Checks rich text in two stages: parse_rich_text turns a string into TextLines made of coloured
// runs, and wrap_lines then breaks such lines to fit a pixel width measured by a callback. The
// base colour differs from both tag colours, so an expected run shows whether a tag took effect or
// the text fell back to the base.
constexpr Color kBase{0.2f, 0.4f, 0.6f, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kYellow{1, 0.92f, 0.016f, 1};

struct ParseCase {
  const char* name;
  const char* text;
  bool rich;
  // One entry per line of text. An empty line is a TextLine without runs, so empty text still
  // gives one line, and neighbouring pieces of the same colour are expected as a single run.
  std::vector<TextLine> expected;
};

class ParseRichText : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseRichText, SplitsIntoColouredRunsAndLines) {
  const auto& c = GetParam();
  EXPECT_EQ(parse_rich_text(c.text, kBase, c.rich), c.expected);
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ParseCase.
void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseRichText,
    ::testing::Values(
        ParseCase{"plain", "0:01:05", true, {{{{"0:01:05", kBase}}}}},
        ParseCase{"empty", "", true, {TextLine{}}},
        ParseCase{"colour_tag", "Best <COLOR=YELLOW>0:00:42</COLOR> s", true,
                  {{{{"Best ", kBase}, {"0:00:42", kYellow}, {" s", kBase}}}}},
        ParseCase{"lowercase_and_hex", "<color=#FF0000>x</color><color=red>y</color>", true, {{{{"xy", kRed}}}}},
        ParseCase{"quoted_value", "<color=\"red\">x</color>", true, {{{{"x", kRed}}}}},
        ParseCase{"nested_tags_restore_outer", "<COLOR=RED>a<COLOR=YELLOW>b</COLOR>c</COLOR>d", true,
                  {{{{"a", kRed}, {"b", kYellow}, {"c", kRed}, {"d", kBase}}}}},
        ParseCase{"line_breaks_keep_colour", "<COLOR=RED>one\ntwo</COLOR>\n\nend", true,
                  {{{{"one", kRed}}}, {{{"two", kRed}}}, TextLine{}, {{{"end", kBase}}}}},
        ParseCase{"unknown_colour_stays_visible", "<COLOR=PURPLISH>x</COLOR>", true,
                  {{{{"<COLOR=PURPLISH>x</COLOR>", kBase}}}}},
        ParseCase{"unknown_tag_stays_visible", "<b>bold</b>", true, {{{{"<b>bold</b>", kBase}}}}},
        ParseCase{"stray_closing_tag_stays", "a</COLOR>b", true, {{{{"a</COLOR>b", kBase}}}}},
        ParseCase{"unclosed_angle", "3 < 4", true, {{{{"3 < 4", kBase}}}}},
        ParseCase{"not_rich_keeps_tags", "<COLOR=RED>x</COLOR>", false, {{{{"<COLOR=RED>x</COLOR>", kBase}}}}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(ParseColor, NamesAndHexAreUnderstoodAndNonsenseIsNot) {
  EXPECT_EQ(parse_color("YELLOW"), kYellow);
  // The last two of eight digits are alpha: 80 hex is 128, hence 128/255. Five digits, as below,
  // are refused.
  EXPECT_EQ(parse_color("#00FF0080"), (Color{0, 1, 0, 128.0f / 255.0f}));
  EXPECT_FALSE(parse_color("#12345"));
  EXPECT_FALSE(parse_color("#GG0000"));
  EXPECT_FALSE(parse_color(""));
}

// Every character is 10 pixels wide.
float ten_per_char(std::string_view s) { return static_cast<float>(s.size()) * 10.0f; }

std::vector<std::string> plain(const std::vector<TextLine>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(l.plain());
  return out;
}

TEST(WrapLines, BreaksAtSpacesToFitTheWidth) {
  const auto lines = parse_rich_text("the quick brown fox jumps", kBase);
  // "the quick" is 9 characters, 90 pixels; adding " brown" would make 150, over 110. The space at
  // a break is dropped.
  EXPECT_EQ(plain(wrap_lines(lines, 110, ten_per_char)), (std::vector<std::string>{"the quick", "brown fox", "jumps"}));
  // Exactly fitting is not too wide.
  EXPECT_EQ(plain(wrap_lines(lines, 250, ten_per_char)), (std::vector<std::string>{"the quick brown fox jumps"}));
}

TEST(WrapLines, AWordWiderThanTheLineStaysWholeOnItsOwnLine) {
  const auto lines = parse_rich_text("a extraordinarily b", kBase);
  // The long word measures 150 pixels against a width of 50, yet it is not split.
  EXPECT_EQ(plain(wrap_lines(lines, 50, ten_per_char)), (std::vector<std::string>{"a", "extraordinarily", "b"}));
}

TEST(WrapLines, ColoursSurviveTheBreakAndExplicitBreaksStay) {
  const auto lines = parse_rich_text("pay <COLOR=RED>20 points</COLOR> now\nor wait", kBase);
  const auto wrapped = wrap_lines(lines, 60, ten_per_char);
  // "pay 20" and "points" are exactly 60 pixels. "now or" would fit as well, but the explicit
  // break keeps them apart. The assertion stops the test before the indexing below if lines are
  // missing.
  ASSERT_EQ(plain(wrapped), (std::vector<std::string>{"pay 20", "points", "now", "or", "wait"}));
  // The break falls inside the red run, so the red carries on into the next line.
  EXPECT_EQ(wrapped[0].runs, (std::vector<TextRun>{{"pay ", kBase}, {"20", kRed}}));
  EXPECT_EQ(wrapped[1].runs, (std::vector<TextRun>{{"points", kRed}}));
  EXPECT_EQ(wrapped[2].runs, (std::vector<TextRun>{{"now", kBase}}));
}

}  // namespace
}  // namespace hm
