// The run replay codec: what is written reads back bit for bit, damaged bytes give an error that
// names what is wrong and where, and files are replaced whole.
#include "content/replay/run_replay.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <ostream>
#include <string>

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

namespace replay = content::replay;
namespace fs = std::filesystem;

using replay::ReplayFrame;
using replay::RunReplay;

// Exercises the replay codec from both sides. One rich run is encoded, decoded and compared by bit
// pattern, then damaged field by field to see the encoder refuse it. For the decoder, a small byte
// writer lays out headers, frames and tracks by hand, so a case knows the exact offset at which
// its fault starts and can demand that offset in the error. The packed deflate layer gets the same
// treatment with a declared size in front of the stream, and the file tests work in a temporary
// folder made afresh for each. The tables run through parameterised tests whose rows carry a name,
// a builder and the expected message.
float from_bits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// A run that uses every part of the format, with floats whose patterns are easy to lose: the
// negative zero, a subnormal, the values just inside the joystick's range, a delta that is no
// exact decimal.
RunReplay rich_fixture() {
  // Other tests index into this run by position (`frames[7]`, `stored[2]`, `frames[13]`), so
  // inserting or reordering entries here changes what they look at.
  RunReplay r;
  r.header.game_version = "0.1.0";
  r.header.level = 7;
  r.header.character = "fox";
  r.header.shirt = "stripes";
  r.header.control_mode = "swipe";
  r.header.shield = true;
  r.header.speed = false;
  // Two joysticks, three buttons and two click paths: frames below must hold exactly two joystick
  // pairs, button indices 0 to 2 and click indices 0 to 1, or `check_replay` refuses the run.
  r.header.joystick_names = {"move", "look"};
  r.header.button_names = {"jump", "turn", "pause"};
  r.header.click_paths = {"LevelCanvas/PauseButton", "LevelCanvas/PausePanel/Resume#2"};
  // Times that no decimal writes exactly; an accumulator a hair under the physics step.
  r.header.clock = {.game_time = 12.345678901234567,
                    .unscaled_time = 13.0 + 1e-12,
                    .physics_accumulator = std::nextafter(0.02, 0.0),
                    .time_scale = 1.0f,
                    .game_time_held = true};
  // Every kind of stored value, a negative zero and a text that is not ASCII among them.
  r.header.stored = {{"0HScoreLevel7", 95.25f},
                     {"Coins", std::int32_t{-2147483647 - 1}},
                     {"Name", std::string("Zo\xc3\xab \"fox\"\n")},
                     {"Volume", -0.0f}};
  r.header.outcome = {.finished = true, .time = 95.2504f, .points = 170, .stars = 3};
  r.track.interval = 0.1f;
  // The coordinates are whole millimetres (0.012 is 12 mm, -41.257 is -41257 mm), so storing them
  // in that unit loses nothing beyond float rounding. The last two positions are equal, which
  // gives a step of zero.
  r.track.positions = {{0.0f, 0.5f, 0.0f}, {0.012f, 0.5f, -0.3f}, {-41.257f, 0.5f, 1234.5f}, {-41.257f, 0.5f, 1234.5f}};
  r.track.checkpoint_times = {12.5f, 31.25f, 95.2504f};

  // Values in -1 to 1 only, since a joystick beyond that is refused. Frame `i` takes entries `i %
  // 6` and the one after it, so each value passes through both axes as the loop advances.
  const float odd[] = {-0.0f, from_bits(0x00000001u), std::nextafter(1.0f, 0.0f), -1.0f, 1.0f / 3.0f, 0.1f};
  for (int i = 0; i < 40; ++i) {
    ReplayFrame f;
    // 0.0166667f is close to 1/60 but has a different bit pattern, so deltas that look alike in
    // print still count as changes between frames.
    f.unscaled_dt = i % 5 == 0 ? 1.0f / 60.0f : (i % 7 == 0 ? from_bits(0x3c888889u) : 0.0166667f);
    // The second joystick's y flips between 0 and -0 from one frame to the next, a change that
    // comparing with == would miss.
    f.joysticks = {{odd[i % 6], odd[(i + 1) % 6]}, {0.0f, i % 2 ? -0.0f : 0.0f}};
    if (i % 4 == 1) f.pressed = {0};
    // Runs after the line above and so replaces its value when both match, as at i = 29. The list
    // holds an index twice and out of order; both the order and the repeat have to survive.
    if (i % 9 == 2) f.pressed = {2, 1, 1};
    f.covered = i >= 20 && i < 24;
    if (i == 13) f.clicks = {0};
    if (i == 14) f.clicks = {1, 0, 1};
    if (i >= 3 && i < 12) {
      hm::Touch t;
      // The id changes from 4 to -2 at i = 8 while touches go on, so a negative id and a change of
      // finger are both covered.
      t.id = i < 8 ? 4 : -2;
      t.phase = i == 3 ? hm::TouchPhase::Began : (i == 11 ? hm::TouchPhase::Ended : hm::TouchPhase::Moved);
      t.position = {100.25f + static_cast<float>(i), from_bits(0x80000000u)};
      t.delta = {from_bits(0x007fffffu), -3.5f};
      t.on_button = i % 2 == 0;
      f.touches.push_back(t);
      if (i > 5) {
        hm::Touch second;
        // The largest 32-bit id, next to a touch with a small or negative one, so ids are tested
        // at the end of their range.
        second.id = 2147483647;
        second.phase = hm::TouchPhase::Canceled;
        second.position = {1279.0f, 719.0f};
        f.touches.push_back(second);
      }
    }
    // Each repeat pushed below shifts later frames: i = 4 sits at indices 4 and 5, so i = 6 lands
    // at index 7. The 40 steps, 4 single repeats and 300 more make 344 frames.
    r.frames.push_back(f);
    if (i % 10 == 4) r.frames.push_back(f);  // runs of identical frames among the changes
    if (i == 30)
      for (int k = 0; k < 300; ++k) r.frames.push_back(f);
  }
  return r;
}

TEST(RunReplay, RichRunReadsBackBitForBit) {
  const RunReplay original = rich_fixture();
  const std::string bytes = replay::encode(original);
  const replay::Result back = replay::decode(bytes);
  // The assertion ends the test on failure, so the `back->` reads below happen only when a value
  // is there.
  ASSERT_TRUE(back) << back.error().message;
  EXPECT_TRUE(replay::same_replay(original, back.value()));
  EXPECT_EQ(back->header.format, replay::kRunReplayFormat);
  EXPECT_EQ(back->header.control_mode, "swipe");
  EXPECT_TRUE(back->header.shield);
  EXPECT_FALSE(back->header.speed);
  // The bit patterns themselves, not only float equality.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(back->frames[0].joysticks[0].x), 0x80000000u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(back->frames[1].joysticks[0].x), 0x00000001u);
  EXPECT_EQ(back->frames[2].pressed, (std::vector<std::uint8_t>{2, 1, 1}));
  // Index 7 is step i = 6 of the fixture, because step 4 was pushed twice; it is the first step
  // with two touches.
  EXPECT_EQ(back->frames[7].touches.size(), 2u);
  EXPECT_EQ(back->frames[7].touches[1].id, 2147483647);
  // A click belongs to its frame: the frames of its run repeat it, the next changed one has none.
  std::size_t last_click = 0;
  // Searches for the index instead of fixing it, since the repeats shift positions. Step 14 has
  // the last clicks and is pushed twice, at 15 and 16, so this ends at 16 and the frame after it
  // is step 15, which has none.
  for (std::size_t i = 0; i < original.frames.size(); ++i)
    if (!original.frames[i].clicks.empty()) last_click = i;
  ASSERT_EQ(back->frames[last_click].clicks, (std::vector<std::uint16_t>{1, 0, 1}));
  EXPECT_TRUE(back->frames[last_click + 1].clicks.empty());
  EXPECT_EQ(std::bit_cast<std::uint64_t>(back->header.clock.game_time), std::bit_cast<std::uint64_t>(12.345678901234567));
  EXPECT_EQ(std::get<std::string>(back->header.stored[2].value), "Zo\xc3\xab \"fox\"\n");
  EXPECT_EQ(std::bit_cast<std::uint32_t>(std::get<float>(back->header.stored[3].value)), 0x80000000u);
  // Track positions come back to the millimetre.
  EXPECT_NEAR(back->track.positions[2].x, -41.257f, 1e-4f);
  EXPECT_NEAR(back->track.positions[1].x, 0.012f, 1e-6f);
  // And the same bytes again when written once more.
  EXPECT_EQ(replay::encode(back.value()), bytes);
}

TEST(RunReplay, EmptyAndSingleFrameRunsReadBack) {
  RunReplay empty;
  // The one field that has to be filled: an empty game version is refused by the encoder, so
  // without it the test would throw before reading anything back.
  empty.header.game_version = "0.1.0";
  auto back = replay::decode(replay::encode(empty));
  ASSERT_TRUE(back) << back.error().message;
  EXPECT_TRUE(replay::same_replay(empty, back.value()));

  RunReplay one = empty;
  // The number of names must match the number of joystick pairs in the frame below; one name, one
  // pair.
  one.header.joystick_names = {"move"};
  one.frames.push_back({0.02f, {{0.5f, -0.5f}}, {}, false, {}, {}});
  back = replay::decode(replay::encode(one));
  ASSERT_TRUE(back) << back.error().message;
  EXPECT_TRUE(replay::same_replay(one, back.value()));
}

TEST(RunReplay, ChangedFramesAndIdenticalOnesAreDistinguishedByBitPattern) {
  // 0 and -0 compare equal as floats but are different inputs: both must survive the run length.
  RunReplay r;
  r.header.game_version = "0.1.0";
  r.header.joystick_names = {"move"};
  // The three frames differ only in the sign bit of one axis. If repeats were found with ==,
  // frames 1 and 2 would be folded into a run of frame 0 and frame 1 would come back as 0x00000000
  // in place of 0x80000000.
  r.frames.push_back({0.02f, {{0.0f, 0.0f}}, {}, false, {}, {}});
  r.frames.push_back({0.02f, {{-0.0f, 0.0f}}, {}, false, {}, {}});
  r.frames.push_back({0.02f, {{0.0f, 0.0f}}, {}, false, {}, {}});
  const auto back = replay::decode(replay::encode(r));
  ASSERT_TRUE(back) << back.error().message;
  EXPECT_EQ(std::bit_cast<std::uint32_t>(back->frames[1].joysticks[0].x), 0x80000000u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(back->frames[2].joysticks[0].x), 0u);
}

// The game version is carried as text and is no condition for reading, unlike the format version,
// where a different number is an error.
TEST(RunReplay, AnotherGameVersionReadsAndSaysItsVersion) {
  RunReplay r = rich_fixture();
  r.header.game_version = "9.4.2-beta";
  const auto back = replay::decode(replay::encode(r));
  ASSERT_TRUE(back) << back.error().message;
  EXPECT_EQ(back->header.game_version, "9.4.2-beta");
}

// One way to spoil a run that is otherwise valid. `name` becomes the test's suffix, so it has to
// be unique in the table and made of letters, digits and underscores; `message` is a part of the
// expected problem text, not the whole of it.
struct Unwritable {
  std::string name;
  std::function<void(RunReplay&)> damage;
  std::string message;
};

// GoogleTest finds this by argument-dependent lookup and prints the name for the parameter;
// without it, a failure would show the object's raw bytes.
void PrintTo(const Unwritable& c, std::ostream* os) { *os << c.name; }

class RunReplayUnwritable : public testing::TestWithParam<Unwritable> {};

// Damages a fresh copy of the rich run, then asks twice: `check_replay` must return a text naming
// the fault, and `encode` must throw for the same run rather than write bytes that `decode` would
// reject.
TEST_P(RunReplayUnwritable, EncodeRefusesWhatCouldNotBeReadBack) {
  RunReplay r = rich_fixture();
  GetParam().damage(r);
  const auto problem = replay::check_replay(r);
  // Must be fatal, since the next line dereferences the optional.
  ASSERT_TRUE(problem.has_value());
  EXPECT_NE(problem->find(GetParam().message), std::string::npos) << *problem;
  EXPECT_THROW((void)replay::encode(r), std::invalid_argument);
}

// Values sit one step past a limit where there is one: button index 3 with three names, click
// index 2 with two paths, 11 touches against 10, 4097 characters against 4096, 4 stars against 3.
// The frame and stored indices rely on the fixture: `frames[4]` has a touch to spoil and
// `stored[2]` is the text value.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunReplayUnwritable,
    testing::Values(
        Unwritable{"level_nine", [](RunReplay& r) { r.header.level = 9; }, "level 9"},
        Unwritable{"unknown_control_mode", [](RunReplay& r) { r.header.control_mode = "tilt"; }, "\"tilt\""},
        Unwritable{"empty_game_version", [](RunReplay& r) { r.header.game_version.clear(); }, "game version"},
        Unwritable{"duplicate_button", [](RunReplay& r) { r.header.button_names.push_back("jump"); }, "appears twice"},
        Unwritable{"button_index_out_of_range", [](RunReplay& r) { r.frames[3].pressed = {3}; }, "frame 3: button index 3"},
        Unwritable{"joystick_count_mismatch", [](RunReplay& r) { r.frames[5].joysticks.pop_back(); }, "frame 5: 1 joysticks"},
        Unwritable{"joystick_off_range", [](RunReplay& r) { r.frames[0].joysticks[1].y = 1.5f; }, "off its range"},
        Unwritable{"nan_delta", [](RunReplay& r) { r.frames[2].unscaled_dt = std::nanf(""); }, "frame 2: a delta"},
        Unwritable{"infinite_touch", [](RunReplay& r) { r.frames[4].touches[0].delta.x = INFINITY; }, "touch coordinate"},
        Unwritable{"too_many_touches", [](RunReplay& r) { r.frames[0].touches.resize(11); }, "more touches than 10"},
        Unwritable{"click_index_out_of_range", [](RunReplay& r) { r.frames[13].clicks = {2}; }, "frame 13: click index 2"},
        Unwritable{"clock_not_finite", [](RunReplay& r) { r.header.clock.game_time = NAN; }, "a clock time"},
        Unwritable{"stored_key_twice", [](RunReplay& r) { r.header.stored.push_back({"Coins", 1}); }, "\"Coins\" appears twice"},
        Unwritable{"stored_text_too_long", [](RunReplay& r) { r.header.stored[2].value = std::string(4097, 'x'); }, "longer than 4096"},
        Unwritable{"four_stars", [](RunReplay& r) { r.header.outcome.stars = 4; }, "outcome stars 4"},
        Unwritable{"track_interval_zero", [](RunReplay& r) { r.track.interval = 0; }, "track interval"},
        Unwritable{"track_beyond_the_world", [](RunReplay& r) { r.track.positions[1].z = 2.0e5f; }, "beyond the world bound"},
        Unwritable{"checkpoint_not_finite", [](RunReplay& r) { r.track.checkpoint_times[0] = INFINITY; }, "checkpoint time"}),
    [](const testing::TestParamInfo<Unwritable>& c) { return c.param.name; });

// --- damaged bytes ---------------------------------------------------------------------------

// Bytes written by hand, so each case can break exactly one thing and know its offset.
class Bytes {
public:
  // The other writers end up here or append straight to the string. Returning the object lets a
  // case chain its fields in the order they lie in the file.
  Bytes& byte(std::uint8_t b) {
    s_.push_back(static_cast<char>(b));
    return *this;
  }
  // Seven bits a byte, lowest first, with the top bit set while more follow. 300 is 0x12c: the
  // first pass writes 0xac and leaves 2, which is written as 0x02. Zero still takes one byte,
  // because the last write is outside the loop.
  Bytes& varint(std::uint32_t v) {
    while (v >= 0x80) {
      byte(static_cast<std::uint8_t>(v | 0x80));
      v >>= 7;
    }
    return byte(static_cast<std::uint8_t>(v));
  }
  Bytes& f32(float f) {
    const auto bits = std::bit_cast<std::uint32_t>(f);
    // Lowest byte first, whatever the machine's own order: 1.0f is 0x3f800000 and is written 00 00
    // 80 3f. Going through the bits also lets NaN and infinity be written unchanged.
    for (int i = 0; i < 4; ++i) byte(static_cast<std::uint8_t>(bits >> (8 * i)));
    return *this;
  }
  Bytes& f64(double d) {
    const auto bits = std::bit_cast<std::uint64_t>(d);
    for (int i = 0; i < 8; ++i) byte(static_cast<std::uint8_t>(bits >> (8 * i)));
    return *this;
  }
  // Length as a varint, then the characters. No bound or character check here, so a case can write
  // a text the decoder must refuse.
  Bytes& text(std::string_view t) {
    varint(static_cast<std::uint32_t>(t.size()));
    s_.append(t);
    return *this;
  }
  // No length in front, for the magic, for compressed streams and for fragments that end in the
  // middle of a value.
  Bytes& raw(std::string_view t) {
    s_.append(t);
    return *this;
  }
  // Counted from the start of the file, so taken just before a field is written it is that field's
  // offset.
  std::size_t size() const { return s_.size(); }
  // Refers to the member, so on a temporary such as `header().str()` it must be copied within the
  // same expression; the pairs and strings built from it here do so.
  const std::string& str() const { return s_; }

private:
  std::string s_;
};

// Takes the bytes by value and notes their length before `tail` appends, so the returned offset is
// that of the first byte `tail` writes, whether or not the fault itself lies deeper in.
std::pair<std::string, std::size_t> at_end(Bytes b, const std::function<void(Bytes&)>& tail) {
  const std::size_t at = b.size();
  tail(b);
  return {b.str(), at};
}

// The defaults form a valid header, so a case names just the field it breaks. Designated
// initialisers have to follow the declaration order. Changing the length of a default shifts the
// offsets that the table below writes as plain numbers.
struct HeaderFields {
  std::string magic = "HMRR";
  std::uint32_t format = 2;
  std::uint32_t level = 2;
  std::uint8_t mode = 0;
  std::uint8_t flags = 0;
  // With one frame declared, a single frame tag completes the frames and the decoder goes on to
  // the track.
  std::uint32_t frames = 1;
  // One joystick and one button, so index 0 is the only valid one for each and index 1 is already
  // out of range.
  std::vector<std::string> joysticks = {"move"};
  std::vector<std::string> buttons = {"jump"};
  std::vector<std::string> clicks = {};
  // What follows the click paths (clock, stored values, outcome); none: a valid one.
  std::function<void(Bytes&)> tail = nullptr;
};

// A clock at rest, no stored values, an unfinished outcome.
void valid_tail(Bytes& b) {
  // Game time, unscaled time, physics accumulator, time scale and hold: 8 + 8 + 8 + 4 + 1 = 29
  // bytes. With the stored count and the outcome the tail takes 37.
  b.f64(0).f64(0).f64(0).f32(1).byte(0);
  b.varint(0);
  b.byte(0).f32(0).varint(0).byte(0);
}

// An empty track: the interval, no positions, no checkpoints.
void empty_track(Bytes& b) { b.f32(0.1f).varint(0).varint(0); }

// Writes the fields in file order and stops where the frames begin; frames and track are left to
// the caller, so the result alone is a truncated replay.
Bytes header(const HeaderFields& h = {}) {
  Bytes b;
  // With the defaults the magic is at 0, the format at 4, the version text at 5, the level at 11,
  // the character at 12, the shirt at 16, the mode at 22, the flags at 23 and the frame count at
  // 24. The joystick count follows at 25, its first name at 26, the button count at 31 and the
  // first button name at 32.
  b.raw(h.magic).varint(h.format).text("0.1.0").varint(h.level).text("fox").text("plain").byte(h.mode).byte(h.flags).varint(h.frames);
  b.varint(static_cast<std::uint32_t>(h.joysticks.size()));
  for (const auto& n : h.joysticks) b.text(n);
  b.varint(static_cast<std::uint32_t>(h.buttons.size()));
  for (const auto& n : h.buttons) b.text(n);
  b.varint(static_cast<std::uint32_t>(h.clicks.size()));
  for (const auto& n : h.clicks) b.text(n);
  if (!h.tail) {
    valid_tail(b);
  } else {
    // The tail gets the same writer that holds the header so far, so sizes read inside it are file
    // offsets and not offsets within the tail.
    h.tail(b);
  }
  return b;
}

// A header whose tail is cut where the fault is: `before` writes what comes first, `fault`
// the broken part; the offset is where `fault` begins.
std::pair<std::string, std::size_t> tail_fault(const std::function<void(Bytes&)>& before, const std::function<void(Bytes&)>& fault) {
  // Captured by reference and set inside the lambda; `header` calls it before returning, so the
  // value is ready when the pair is built.
  std::size_t at = 0;
  const Bytes b = header({.tail = [&](Bytes& t) {
    before(t);
    // Taken between the two parts: `before` has to be valid up to here, or the decoder would stop
    // earlier and report another offset.
    at = t.size();
    fault(t);
  }});
  return {b.str(), at};
}

// One frame at rest, then a track: `before` writes its first part, `fault` the broken part.
std::pair<std::string, std::size_t> track_fault(const std::function<void(Bytes&)>& before, const std::function<void(Bytes&)>& fault) {
  Bytes b = header();
  // A changed frame with no field bits, which takes one byte and satisfies the default count of
  // one frame, so the next byte belongs to the track.
  b.byte(0x01);
  before(b);
  return at_end(b, fault);
}

// `make` returns the bytes together with the offset, so a row that builds its prefix never has to
// count it by hand. It runs in the test body, so large inputs exist only while their own case
// runs.
struct Damaged {
  std::string name;
  std::function<std::pair<std::string, std::size_t>()> make;  // the bytes and where the fault is
  std::string message;
};

void PrintTo(const Damaged& c, std::ostream* os) { *os << c.name; }

class RunReplayDamaged : public testing::TestWithParam<Damaged> {};

TEST_P(RunReplayDamaged, GivesAnErrorNamingWhatAndWhere) {
  const auto [bytes, offset] = GetParam().make();
  const replay::Result r = replay::decode(bytes);
  // Fatal because `error()` is read below, which needs a failed result.
  ASSERT_FALSE(r) << "decoded a damaged replay";
  EXPECT_NE(r.error().message.find(GetParam().message), std::string::npos) << r.error().message;
  // The offset is checked twice, as a number in the error and as text in the message, so the two
  // cannot drift apart.
  EXPECT_EQ(r.error().offset, offset) << r.error().message;
  EXPECT_NE(r.error().message.find("at byte " + std::to_string(offset)), std::string::npos) << r.error().message;
}

// Bit 0 tells a changed frame from a repeat, and the higher bits say which fields follow: 0x02 the
// delta, 0x08 joysticks, 0x10 pressed buttons, 0x20 touches, 0x40 clicks. Hence 0x09, 0x11, 0x21
// and 0x41 in the rows below.
constexpr std::uint8_t kChangedDelta = 0x03;  // a changed frame with a new delta

// The expected offset is in general the start of the value that fails, not the byte at which
// reading gave up. A text over its bound, repeated or unprintable is reported at its length byte,
// but one cut short at its first character: the version cut after "0.1" gives 6, one past the
// length at 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunReplayDamaged,
    testing::Values(
        Damaged{"empty", [] { return std::pair<std::string, std::size_t>{"", 0}; }, "truncated in the magic"},
        Damaged{"bad_magic", [] { return std::pair{header({.magic = "HMRX"}).str(), std::size_t{3}}; }, "bad magic"},
        Damaged{"wrong_format_version", [] { return std::pair{header({.format = 1}).str(), std::size_t{4}}; }, "format version 1 is not one this game reads (2)"},
        Damaged{"overlong_number", [] { return std::pair{std::string("HMRR\xff\xff\xff\xff\xff\x01", 10), std::size_t{4}}; }, "longer than five bytes"},
        Damaged{"truncated_game_version", [] { return std::pair{std::string("HMRR\x02\x05" "0.1", 9), std::size_t{6}}; }, "truncated in the game version"},
        Damaged{"text_over_bound", [] { return at_end(Bytes().raw("HMRR").varint(2), [](Bytes& b) { b.text(std::string(65, 'v')); }); }, "over the bound of 64"},
        Damaged{"unprintable_key", [] {
                  Bytes b;
                  b.raw("HMRR").varint(2).text("0.1.0").varint(1).text("fox");
                  // Two characters announced, the second a newline. The offset is that of the
                  // length, 16, and not of the newline itself.
                  return at_end(b, [](Bytes& rest) { rest.varint(2).raw("a\n"); });
                }, "not printable"},
        Damaged{"level_zero", [] { return std::pair{header({.level = 0}).str(), std::size_t{11}}; }, "level 0 out of 1..8"},
        Damaged{"control_mode_two", [] { return std::pair{header({.mode = 2}).str(), std::size_t{22}}; }, "control mode 2"},
        Damaged{"unknown_flags", [] { return std::pair{header({.flags = 4}).str(), std::size_t{23}}; }, "power-up flags"},
        Damaged{"frames_over_bound", [] { return std::pair{header({.frames = replay::kMaxRunFrames + 1}).str(), std::size_t{24}}; }, "frame count 432001 over the bound"},
        Damaged{"joysticks_over_bound", [] {
                  // Nine names are equal, yet the message is about the count: it is checked before
                  // the names are read, so the repeat is not reached.
                  return std::pair{header({.joysticks = std::vector<std::string>(9, "j")}).str(), std::size_t{25}};
                }, "joystick count 9 over the bound of 8"},
        Damaged{"duplicate_joystick", [] { return std::pair{header({.joysticks = {"move", "move"}}).str(), std::size_t{31}}; }, "\"move\" appears twice"},
        Damaged{"empty_button_name", [] { return std::pair{header({.buttons = {""}}).str(), std::size_t{32}}; }, "an empty button name"},
        Damaged{"truncated_frames", [] { return std::pair{header().str(), header().size()}; }, "truncated in a frame"},
        Damaged{"truncated_delta", [] {
                  Bytes b = header();
                  b.byte(kChangedDelta);
                  // Two of the four bytes of a float. The error points at the float's first byte,
                  // not at the end of the data.
                  return at_end(b, [](Bytes& rest) { rest.raw("\x01\x02"); });
                }, "truncated in a frame delta"},
        Damaged{"nan_delta", [] {
                  Bytes b = header();
                  b.byte(kChangedDelta);
                  return at_end(b, [](Bytes& rest) { rest.f32(std::nanf("")); });
                }, "frame delta that is not a finite number"},
        Damaged{"unknown_frame_fields", [] { return at_end(header(), [](Bytes& b) { b.varint(0x81); }); }, "unknown frame fields 129"},
        Damaged{"joystick_index_out_of_range", [] {
                  Bytes b = header();
                  b.byte(0x09);  // a changed frame, joysticks changed
                  // The first number is a mask of changed joysticks, so 0x02 means index 1, which
                  // a header naming one joystick does not have. The fault is the mask, so the
                  // offset lies there although an axis value follows.
                  return at_end(b, [](Bytes& rest) { rest.varint(0x02).byte(1).f32(0.5f); });
                }, "joystick index out of range"},
        Damaged{"joystick_off_range", [] {
                  Bytes b = header();
                  // Joystick 0, one axis changed: a single float follows, and that is where the
                  // offset must point.
                  b.byte(0x09).varint(0x01).byte(1);
                  return at_end(b, [](Bytes& rest) { rest.f32(1.5f); });
                }, "joystick \"move\" off its range"},
        Damaged{"truncated_joystick", [] {
                  Bytes b = header();
                  // Both axes changed. The first is complete, so the fault starts at the second
                  // float.
                  b.byte(0x09).varint(0x01).byte(3).f32(0.5f);
                  return at_end(b, [](Bytes& rest) { rest.raw("\x01"); });
                }, "truncated in a joystick position"},
        Damaged{"button_index_out_of_range", [] {
                  Bytes b = header();
                  // Two pressed buttons, the first of them valid, so the error has to point at the
                  // second index and not at the list.
                  b.byte(0x11).varint(2).byte(0);  // a changed frame, pressed changed
                  return at_end(b, [](Bytes& rest) { rest.byte(1); });
                }, "button index 1 out of range (the header names 1)"},
        Damaged{"pressed_over_bound", [] {
                  Bytes b = header();
                  b.byte(0x11);
                  // No indices follow the 17, so the bound must be checked on the count before the
                  // list is read; otherwise the message would be about truncation.
                  return at_end(b, [](Bytes& rest) { rest.varint(17); });
                }, "17 pressed buttons over the bound of 16"},
        Damaged{"touches_over_bound", [] {
                  Bytes b = header();
                  b.byte(0x21);  // a changed frame, touches changed
                  return at_end(b, [](Bytes& rest) { rest.varint(11); });
                }, "11 touches over the bound of 10"},
        Damaged{"truncated_touch", [] {
                  Bytes b = header();
                  // One touch with just its position given: each touch has its own byte of field
                  // bits, separate from the frame's.
                  b.byte(0x21).varint(1).byte(0x08);
                  return at_end(b, [](Bytes& rest) { rest.raw("\x01\x02\x03"); });
                }, "truncated in a touch position"},
        Damaged{"touch_phase_out_of_range", [] {
                  Bytes b = header();
                  // Here the touch's field bits announce a phase, and 5 is beyond the last one.
                  b.byte(0x21).varint(1).byte(0x02);
                  return at_end(b, [](Bytes& rest) { rest.byte(5); });
                }, "touch phase 5 out of range"},
        Damaged{"touch_unknown_fields", [] {
                  Bytes b = header();
                  b.byte(0x21).varint(1);
                  return at_end(b, [](Bytes& rest) { rest.byte(0x80); });
                }, "unknown touch fields 128"},
        Damaged{"repeat_before_first_frame", [] { return at_end(header(), [](Bytes& b) { b.varint(0); }); }, "before the first frame"},
        Damaged{"repeat_past_frame_count", [] {
                  Bytes b = header({.frames = 3});
                  b.byte(0x01);
                  // A tag with bit 0 clear repeats the last frame, and the rest is the run length
                  // less one: 4 << 1 means 5 repeats. Three frames are declared and one is read,
                  // so 2 are left.
                  return at_end(b, [](Bytes& rest) { rest.varint(4 << 1); });
                }, "a run of 5 repeated frames past the frame count (2 left)"},
        Damaged{"click_index_out_of_range", [] {
                  Bytes b = header({.clicks = {"Canvas/Pause"}});
                  b.byte(0x41).varint(1);  // a changed frame with one click
                  return at_end(b, [](Bytes& rest) { rest.varint(1); });
                }, "click index 1 out of range (the header names 1)"},
        Damaged{"no_clicks_where_clicks_are_said", [] {
                  Bytes b = header({.clicks = {"Canvas/Pause"}});
                  b.byte(0x41);
                  // A list of clicks is written only when there are some, so a set bit with a
                  // count of 0 contradicts itself.
                  return at_end(b, [](Bytes& rest) { rest.varint(0); });
                }, "0 clicks, not from 1 to the bound of 16"},
        Damaged{"click_path_over_bound", [] {
                  Bytes b;
                  // The header is spelled out here because the fault lies in the middle of it, in
                  // the first click path, and `header` would go on to write the tail after it.
                  b.raw("HMRR").varint(2).text("0.1.0").varint(1).text("fox").text("plain").byte(0).byte(0).varint(1);
                  b.varint(0).varint(0).varint(1);  // no joysticks, no buttons, one clicked button
                  return at_end(b, [](Bytes& rest) { rest.text(std::string(257, 'p')); });
                }, "over the bound of 256"},
        Damaged{"clock_not_finite", [] {
                  return tail_fault([](Bytes&) {}, [](Bytes& rest) { rest.f64(std::numeric_limits<double>::infinity()); });
                }, "the clock's game time is not a finite number"},
        Damaged{"clock_accumulator_negative", [] {
                  // A negative accumulator is finite but gets the same message as one that is not;
                  // the two clock times before it are valid, which puts the fault 16 bytes into
                  // the clock.
                  return tail_fault([](Bytes& head) { head.f64(1).f64(1); }, [](Bytes& rest) { rest.f64(-0.5); });
                }, "the clock's physics accumulator is not a finite number"},
        Damaged{"clock_hold_two", [] {
                  return tail_fault([](Bytes& head) { head.f64(0).f64(0).f64(0).f32(1); }, [](Bytes& rest) { rest.byte(2); });
                }, "the clock's hold 2"},
        Damaged{"stored_over_bound", [] {
                  return tail_fault([](Bytes& head) { head.f64(0).f64(0).f64(0).f32(1).byte(0); }, [](Bytes& rest) { rest.varint(2049); });
                }, "stored value count 2049 over the bound of 2048"},
        Damaged{"stored_unknown_type", [] {
                  return tail_fault([](Bytes& head) { head.f64(0).f64(0).f64(0).f32(1).byte(0).varint(1).text("Coins"); },
                                    [](Bytes& rest) { rest.byte(3); });
                }, "stored value type 3"},
        Damaged{"stored_key_twice", [] {
                  // The first entry has to be complete, key, type 0 and its number, so that the
                  // second key is read and compared. The offset is that of the second key.
                  return tail_fault([](Bytes& head) { head.f64(0).f64(0).f64(0).f32(1).byte(0).varint(2).text("Coins").byte(0).varint(4); },
                                    [](Bytes& rest) { rest.text("Coins"); });
                }, "stored key \"Coins\" appears twice"},
        Damaged{"stored_text_over_bound", [] {
                  // Type 2 is a text. Just the length is written, since 4097 is refused before the
                  // characters are needed.
                  return tail_fault([](Bytes& head) { head.f64(0).f64(0).f64(0).f32(1).byte(0).varint(1).text("Name").byte(2); },
                                    [](Bytes& rest) { rest.varint(4097); });
                }, "over the bound of 4096"},
        Damaged{"outcome_four_stars", [] {
                  // Finished, time and points are in place, so the stars are the next byte read.
                  return tail_fault([](Bytes& head) { head.f64(0).f64(0).f64(0).f32(1).byte(0).varint(0).byte(1).f32(95.25f).varint(170); },
                                    [](Bytes& rest) { rest.byte(4); });
                }, "the outcome's stars 4 out of 0..3"},
        Damaged{"track_interval_zero", [] { return track_fault([](Bytes&) {}, [](Bytes& rest) { rest.f32(0); }); }, "the track's interval"},
        Damaged{"track_over_bound", [] {
                  // The length alone is over the bound and no positions follow, so it has to be
                  // refused before reading them.
                  return track_fault([](Bytes& head) { head.f32(0.1f); }, [](Bytes& rest) { rest.varint(replay::kMaxRunFrames + 1); });
                }, "track length 432001 over the bound"},
        Damaged{"track_position_beyond_the_world", [] {
                  // Two steps of 6e7 mm: each fits a varint, their sum is past the 1e8 mm bound.
                  return track_fault([](Bytes& head) { head.f32(0.1f).varint(2).varint(120000000).varint(0).varint(0); },
                                     [](Bytes& rest) { rest.varint(120000000).varint(0).varint(0); });
                }, "a track position beyond the world bound"},
        Damaged{"truncated_track", [] { return track_fault([](Bytes& head) { head.f32(0.1f).varint(1).varint(4); }, [](Bytes&) {}); },
                "truncated in a track position"},
        Damaged{"checkpoints_over_bound", [] {
                  return track_fault([](Bytes& head) { head.f32(0.1f).varint(0); }, [](Bytes& rest) { rest.varint(65); });
                }, "checkpoint count 65 over the bound of 64"},
        Damaged{"checkpoint_time_negative", [] {
                  return track_fault([](Bytes& head) { head.f32(0.1f).varint(0).varint(1); }, [](Bytes& rest) { rest.f32(-1); });
                }, "a checkpoint time that is not a finite number"},
        Damaged{"trailing_bytes", [] {
                  // `empty_track` completes a valid replay; what comes after it is an error and
                  // not ignored.
                  return track_fault(empty_track, [](Bytes& rest) { rest.raw("zz"); });
                }, "2 bytes after the track"},
        Damaged{"file_over_bound", [] {
                  // Zero bytes would fail as a bad magic at offset 0, so this expects the size to
                  // be checked first. The offset given is the bound itself, the first byte too
                  // many.
                  return std::pair{std::string(replay::kMaxRunReplayBytes + 1, '\0'), replay::kMaxRunReplayBytes};
                }, "over the bound of"}),
    [](const testing::TestParamInfo<Damaged>& c) { return c.param.name; });

// --- the packed layer ------------------------------------------------------------------------

std::string deflated(const std::string& bytes) {
  // In and out: the room available when `compress2` is called, the bytes written when it returns.
  // `compressBound` is large enough for one call to succeed.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                      static_cast<uLong>(bytes.size()), 9),
            Z_OK);
  // Drops the unused room; left in place, it would count as bytes after the stream.
  out.resize(size);
  return out;
}

// "HMRZ", the declared size, then `stream`.
std::string packed(std::uint32_t declared, const std::string& stream) { return Bytes().raw("HMRZ").varint(declared).raw(stream).str(); }

TEST(RunReplay, FilesArePackedAndReadBackEitherWay) {
  const RunReplay original = rich_fixture();
  const std::string file = replay::encode(original);
  const std::string unpacked = replay::encode_unpacked(original);
  EXPECT_EQ(file.substr(0, 4), "HMRZ");
  EXPECT_EQ(unpacked.substr(0, 4), "HMRR");
  // Holds because the fixture is full of repeated patterns; a very small run may grow when packed.
  EXPECT_LT(file.size(), unpacked.size());
  for (const std::string* bytes : {&file, &unpacked}) {
    const replay::Result back = replay::decode(*bytes);
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_TRUE(replay::same_replay(original, back.value()));
  }
}

// Unlike the rows above, the offset is a member of its own. It counts in the packed file, except
// in the row whose fault lies inside the unpacked bytes.
struct PackedDamage {
  std::string name;
  std::function<std::string()> make;
  std::string message;
  std::size_t offset;
};
void PrintTo(const PackedDamage& c, std::ostream* os) { *os << c.name; }
class RunReplayPackedDamaged : public testing::TestWithParam<PackedDamage> {};

TEST_P(RunReplayPackedDamaged, GivesAnErrorAndUnpacksNoMoreThanDeclared) {
  const replay::Result r = replay::decode(GetParam().make());
  ASSERT_FALSE(r) << "decoded a damaged packed replay";
  EXPECT_NE(r.error().message.find(GetParam().message), std::string::npos) << r.error().message;
  EXPECT_EQ(r.error().offset, GetParam().offset) << r.error().message;
  // The flag tells which of the two byte counts the offset refers to; the comparison ties it to
  // the one row named `damage_inside`, so renaming that row breaks the test.
  EXPECT_EQ(r.error().in_unpacked, GetParam().name == "damage_inside");
}

// The smallest useful run, kept unpacked so the rows can compress it, cut it or declare a wrong
// size for it. It stays under 128 bytes, so its declared size takes one varint byte and the stream
// starts at 4 + 1 = 5.
const std::string kSmallRun = replay::encode_unpacked([] {
  RunReplay r;
  r.header.game_version = "0.1.0";
  r.frames.push_back({});
  return r;
}());

// Offsets follow from that layout. A wrong size is reported at the start of the stream: 5, or 6
// for a declared 1000, which takes two varint bytes. Text that is no stream gives 7, because zlib
// has read its two header bytes by then. A cut or extra bytes are reported where the stream stops,
// 5 plus its length.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunReplayPackedDamaged,
    testing::Values(
        PackedDamage{"size_over_bound", [] { return packed(replay::kMaxRunReplayBytes + 1, ""); }, "unpacked size 33554433 over the bound", 4},
        PackedDamage{"not_a_deflate_stream", [] { return packed(100, "not deflate at all"); }, "the packed replay is damaged (incorrect header check)", 7},
        PackedDamage{"cut_short", [] {
                       const std::string stream = deflated(kSmallRun);
                       return packed(static_cast<std::uint32_t>(kSmallRun.size()), stream.substr(0, stream.size() / 2));
                     }, "truncated in the packed replay", 5 + deflated(kSmallRun).size() / 2},
        PackedDamage{"longer_than_declared", [] { return packed(static_cast<std::uint32_t>(kSmallRun.size() - 1), deflated(kSmallRun)); },
                     "unpacks to more than the", 5},
        // A small file that would unpack to far more than it says: stops at what it declared.
        PackedDamage{"a_bomb", [] { return packed(1000, deflated(std::string(20u * 1024u * 1024u, '\0'))); }, "unpacks to more than the 1000 bytes", 6},
        PackedDamage{"shorter_than_declared", [] { return packed(static_cast<std::uint32_t>(kSmallRun.size() + 7), deflated(kSmallRun)); },
                     "unpacks to " + std::to_string(kSmallRun.size()) + " bytes, not the", 5},
        PackedDamage{"bytes_after_the_stream", [] {
                       return packed(static_cast<std::uint32_t>(kSmallRun.size()), deflated(kSmallRun) + "zz");
                     }, "2 bytes after the packed replay", 5 + deflated(kSmallRun).size()},
        PackedDamage{"damage_inside", [] {
                       std::string inner = kSmallRun;
                       // Spoils the magic before compressing, so the stream is intact and the
                       // error can only come from the inner decoder, at byte 3 of the unpacked
                       // data.
                       inner[3] = 'X';
                       return packed(static_cast<std::uint32_t>(inner.size()), deflated(inner));
                     }, "unpacked replay: not a run replay (bad magic) at byte 3", 3}),
    [](const testing::TestParamInfo<PackedDamage>& c) { return c.param.name; });

TEST(RunReplay, EveryTruncationOfARichRunIsAnErrorAtOrBeforeTheCut) {
  const std::string bytes = replay::encode(rich_fixture());
  // Starts at zero bytes and stops one short of the full length, which would decode. The bytes are
  // packed, so the cuts fall in the magic, the declared size and the deflate stream.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    const replay::Result r = replay::decode(std::string_view(bytes).substr(0, cut));
    ASSERT_FALSE(r) << "a replay cut to " << cut << " of " << bytes.size() << " bytes decoded";
    // Not equality: the error may point at the start of the value that was cut, which lies before
    // the cut.
    EXPECT_LE(r.error().offset, cut) << r.error().message;
    EXPECT_NE(r.error().message.find("at byte"), std::string::npos) << r.error().message;
  }
}

// --- files -----------------------------------------------------------------------------------

class RunReplayFile : public testing::Test {
protected:
  void SetUp() override {
    // `mkdtemp` replaces the six X characters in place, so the pattern must be a writable string,
    // and it holds the folder's real name afterwards.
    std::string pattern = (fs::temp_directory_path() / "hm-run-replay-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // Passing an error code selects the overload that reports a failed removal through it, so
    // cleaning up does not fail a test that passed.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  fs::path dir_;
};

TEST_F(RunReplayFile, WritesWholeFileThatReadsBackAndLeavesNoTemporary) {
  const fs::path file = dir_ / "run.hmr";
  {
    // An existing file makes this a replacement, not a first write. The inner scope closes the
    // stream before the replay is written over it.
    std::ofstream old(file, std::ios::binary);
    old << "an older file";
  }
  const RunReplay original = rich_fixture();
  EXPECT_EQ(replay::write_replay_file(file, original), "");
  const auto back = replay::read_replay_file(file);
  ASSERT_TRUE(back) << back.error().message;
  EXPECT_TRUE(replay::same_replay(original, back.value()));
  // Counts what is in the folder, since a leftover's name is not known here; the replay itself
  // must be the single entry.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++entries;
  EXPECT_EQ(entries, 1) << "a temporary file was left beside the replay";
}

TEST_F(RunReplayFile, ErrorsNameTheFileAndKeepTheOldOne) {
  const fs::path file = dir_ / "run.hmr";
  ASSERT_EQ(replay::write_replay_file(file, rich_fixture()), "");
  const auto before = fs::file_size(file);

  RunReplay bad = rich_fixture();
  // A run the encoder refuses, so the failure comes before there is anything to write. The old
  // file's size, taken above, must be the same afterwards.
  bad.header.level = 0;
  const std::string problem = replay::write_replay_file(file, bad);
  EXPECT_NE(problem.find(file.string()), std::string::npos) << problem;
  EXPECT_NE(problem.find("level 0"), std::string::npos) << problem;
  EXPECT_EQ(fs::file_size(file), before);

  // The parent folder is not created on the way: its absence is an error that names the path.
  const std::string missing = replay::write_replay_file(dir_ / "no-such-folder" / "run.hmr", rich_fixture());
  EXPECT_NE(missing.find("no-such-folder"), std::string::npos) << missing;

  const auto absent = replay::read_replay_file(dir_ / "absent.hmr");
  ASSERT_FALSE(absent);
  EXPECT_NE(absent.error().message.find("absent.hmr"), std::string::npos) << absent.error().message;

  {
    std::ofstream junk(dir_ / "junk.hmr", std::ios::binary);
    // The right magic followed by format 7, so reading gets past the magic and the message must
    // join the file's name to the decoder's own text.
    junk << "HMRR\x07";
  }
  const auto damaged = replay::read_replay_file(dir_ / "junk.hmr");
  ASSERT_FALSE(damaged);
  EXPECT_NE(damaged.error().message.find("junk.hmr: format version 7"), std::string::npos) << damaged.error().message;
}

// Seeds for the fuzz target, written from encode() so they follow the format as it is:
//   HM_WRITE_RUN_REPLAY_SEEDS=fuzz/corpus/hm_run_replay_fuzz build/ci/tests/hm_tests --gtest_filter=RunReplay.*Seeds*
TEST(RunReplay, FuzzSeedsFromEncode) {
  RunReplay small;
  small.header.game_version = "0.1.0";
  small.header.joystick_names = {"move"};
  small.header.button_names = {"jump", "pause"};
  // The x axis cycles through 0, 0.25, 0.5, 0.75 and 1, the last being the edge of the allowed
  // range; neighbouring frames differ, so no two of them fold into a repeat.
  for (int i = 0; i < 12; ++i) small.frames.push_back({0.02f, {{0.25f * static_cast<float>(i % 5), -0.5f}}, {}, false, {}, {}});
  small.frames[4].pressed = {1};
  const std::pair<const char*, RunReplay> seeds[] = {{"rich.hmr", rich_fixture()}, {"small.hmr", small}};
  // Runs even when no seeds are asked for, so an ordinary test run still shows that both seeds
  // decode.
  for (const auto& [name, run] : seeds) ASSERT_TRUE(replay::decode(replay::encode(run))) << name;
  const char* dir = std::getenv("HM_WRITE_RUN_REPLAY_SEEDS");
  // Without the variable the test ends here and writes nothing.
  if (dir == nullptr) return;
  for (const auto& [name, run] : seeds) EXPECT_EQ(replay::write_replay_file(fs::path(dir) / name, run), "");
  // And one unpacked, so the mutations reach the layout itself and not only the deflate stream.
  std::ofstream(fs::path(dir) / "rich-unpacked.hmr", std::ios::binary) << replay::encode_unpacked(rich_fixture());
}

}  // namespace
