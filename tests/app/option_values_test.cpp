// The readers of option values: what each accepts, and that every refusal ends with the text.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <utility>

#include "app/option_values.hpp"

namespace {

// One row of the table. The refusal is compared with the returned text word for word, so an
// accepted row carries an empty string there and a refused row's value is never looked at.
struct WholeCase {
  const char* name;
  const char* text;
  long min, max;
  long value;           // when accepted
  const char* refusal;  // empty when accepted
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. The quotes keep
// the empty text and the one with a leading space readable in a failure message.
void PrintTo(const WholeCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class WholeNumbers : public ::testing::TestWithParam<WholeCase> {};

TEST_P(WholeNumbers, AreDecimalDigitsWithinTheirRange) {
  const WholeCase& c = GetParam();
  // A start value that no accepted row expects, so a write on the refusing path shows up.
  long value = -12345;
  const std::string error = app::read_whole_number(c.text, c.min, c.max, value);
  EXPECT_EQ(error, c.refusal);
  // The first character of the refusal tells the two kinds of row apart: it is the terminating
  // zero when accepted. For "1.5" the expected value is thus -12345, not the 0 in its row.
  EXPECT_EQ(value, *c.refusal ? -12345 : c.value) << "a refused text leaves the value alone";
}

// Two refusals are told apart. Text that is not an optional sign followed by digits gets the
// message without a range; a well-formed number outside the bounds gets the one that names them.
// Twenty nines exceed even a 64-bit long, yet count as out of range, not as malformed.
INSTANTIATE_TEST_SUITE_P(
    Table, WholeNumbers,
    ::testing::Values(WholeCase{"plain", "120", 1, INT_MAX, 120, ""}, WholeCase{"leading_zeros", "007", 1, 8, 7, ""},
                      WholeCase{"plus_sign", "+3", 1, 8, 3, ""}, WholeCase{"top_of_range", "8", 1, 8, 8, ""},
                      WholeCase{"fraction", "1.5", 1, 8, 0, "expected a whole number, got \"1.5\""},
                      WholeCase{"exponent", "1e2", 1, INT_MAX, 0, "expected a whole number, got \"1e2\""},
                      WholeCase{"hex", "0x2", 1, 8, 0, "expected a whole number, got \"0x2\""},
                      WholeCase{"empty", "", 1, 8, 0, "expected a whole number, got \"\""},
                      WholeCase{"space", " 3", 1, 8, 0, "expected a whole number, got \" 3\""},
                      WholeCase{"sign_alone", "-", 1, 8, 0, "expected a whole number, got \"-\""},
                      WholeCase{"below", "0", 1, 8, 0, "expected a whole number from 1 to 8, got \"0\""},
                      WholeCase{"negative", "-3", 1, 8, 0, "expected a whole number from 1 to 8, got \"-3\""},
                      WholeCase{"beyond_long", "99999999999999999999", 1, INT_MAX, 0,
                                "expected a whole number from 1 to 2147483647, got \"99999999999999999999\""}),
    [](const ::testing::TestParamInfo<WholeCase>& p) { return std::string(p.param.name); });

TEST(OptionValues, SecondsArePositiveAndFinite) {
  // The first element fixes the list's type as a pair of const char* and double; the braced ones
  // convert to it.
  for (const auto& [text, value] : {std::pair{"6", 6.0}, {"0.25", 0.25}, {"1e3", 1000.0}, {"700", 700.0}}) {
    double seconds = 0;
    EXPECT_EQ(app::read_seconds(text, seconds), "") << text;
    // Exact comparison works here because 0.25 and the whole numbers have exact binary forms.
    EXPECT_EQ(seconds, value) << text;
  }
  // One message covers every reason: not above zero, too large for a double (1e400), not finite,
  // empty, or written in a form not taken. A leading plus is refused here, though the whole-number
  // reader takes "+3".
  for (const char* text : {"0", "-3", "1e400", "inf", "nan", "", "5s", "+5", "0x10"}) {
    double seconds = 42;
    EXPECT_EQ(app::read_seconds(text, seconds), std::string("expected a positive number of seconds, got \"") + text + "\"");
    EXPECT_EQ(seconds, 42) << text;
  }
}

TEST(OptionValues, WindowSizesAreTwoSidesWithinTheLimits) {
  int w = 0, h = 0;
  EXPECT_EQ(app::read_window_size("1280x720", w, h), "");
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
  // A capital X separates as well, and both limits are themselves allowed.
  EXPECT_EQ(app::read_window_size("64X16384", w, h), "");
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 16384);
  const std::string limits = "expected a width and a height from 64 to 16384, like 1280x720, got \"";
  // Digits on both sides of the x make the shape right, so these fail on the limits: 63 is one too
  // few, 16385 one too many. A side too long for an int gets the same message.
  for (const char* text : {"0x0", "00x00", "63x720", "1280x16385", "99999999999999999999x720"}) {
    EXPECT_EQ(app::read_window_size(text, w, h), limits + text + "\"");
  }
  const std::string shape = "expected WIDTHxHEIGHT, like 1280x720, got \"";
  // A sign or a space breaks the shape, so "-1280x720" is not reported as out of limits.
  for (const char* text : {"12x", "x720", "1280", "1280x720x2", "-1280x720", "1280 x 720", ""}) {
    EXPECT_EQ(app::read_window_size(text, w, h), shape + text + "\"");
  }
  EXPECT_EQ(w, 64) << "a refused size leaves the last good one";
}

TEST(OptionValues, PathsMustNotBeEmpty) {
  std::filesystem::path path = "before";
  // The caller's noun phrase is placed after "expected" in the message.
  EXPECT_EQ(app::read_path("", "a file path", path), "expected a file path, got \"\"");
  EXPECT_EQ(path, "before");
  EXPECT_EQ(app::read_path("shots/last.png", "a file path", path), "");
  EXPECT_EQ(path, "shots/last.png");
}

TEST(OptionValues, AntiAliasingIsANamedModeWithItsSamples) {
  struct Case {
    const char* text;
    hm::AntiAliasing mode;
    int samples;
  };
  // The samples are 4 unless a digit after msaa says otherwise, also for modes that are not msaa.
  for (const Case& c : {Case{"auto", hm::AntiAliasing::Auto, 4}, Case{"off", hm::AntiAliasing::Off, 4},
                        Case{"fxaa", hm::AntiAliasing::Fxaa, 4}, Case{"msaa", hm::AntiAliasing::Msaa, 4},
                        Case{"msaa2", hm::AntiAliasing::Msaa, 2}, Case{"msaa8", hm::AntiAliasing::Msaa, 8}}) {
    hm::AntiAliasing mode = hm::AntiAliasing::Auto;
    int samples = 0;
    EXPECT_EQ(app::read_antialiasing(c.text, mode, samples), "") << c.text;
    EXPECT_EQ(mode, c.mode) << c.text;
    EXPECT_EQ(samples, c.samples) << c.text;
  }
  // Names match by exact case and without surrounding spaces.
  for (const char* text : {"", "FXAA", "msaa3", "msaa16", "on", " off"}) {
    // Neither start value is what "auto" gives (Auto, 4), so falling back to that on a refusal
    // would be noticed.
    hm::AntiAliasing mode = hm::AntiAliasing::Fxaa;
    int samples = 2;
    EXPECT_EQ(app::read_antialiasing(text, mode, samples),
              std::string("expected auto, off, fxaa, msaa, msaa2, msaa4 or msaa8, got \"") + text + "\"");
    EXPECT_EQ(mode, hm::AntiAliasing::Fxaa) << "a refused mode leaves the last good one";
    EXPECT_EQ(samples, 2);
  }
}

TEST(OptionValues, RenderScaleIsAFractionFromAHalfToOne) {
  for (const auto& [text, value] : {std::pair{"0.75", 0.75f}, {"1", 1.0f}, {"0.5", 0.5f}, {"60%", 0.6f}, {"100%", 1.0f}}) {
    float scale = 0;
    EXPECT_EQ(app::read_render_scale(text, scale), "") << text;
    // Compared within a few rounding steps, since 60% need not come out as the very float written
    // 0.6f.
    EXPECT_FLOAT_EQ(scale, value) << text;
  }
  // Without a percent sign "75" means seventy-five, far above 1. "1e0" equals 1 but is refused for
  // its exponent, which the seconds reader accepts.
  for (const char* text : {"0.49", "1.01", "0", "-1", "2", "nan", "inf", "", "%", "0.75x", "1e0", "75"}) {
    float scale = 0.8f;
    EXPECT_EQ(app::read_render_scale(text, scale),
              std::string("expected a fraction from 0.5 to 1 (or 50% to 100%), got \"") + text + "\"");
    EXPECT_EQ(scale, 0.8f) << text;
  }
}

}  // namespace
