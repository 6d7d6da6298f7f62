/*
 * Turns a recorded run into bytes and back, and reads and writes those bytes as files. Writing
 * goes check_replay, encode_unpacked, encode, then a temporary file renamed over the target;
 * reading goes read_replay_file, decode, unpack where the packed magic is found, then
 * decode_unpacked. Frames are stored as changes from the frame before, so the writer and reader
 * must start from the same base_frame and handle fields in the same order. Inside the reader a
 * problem is thrown as Failure with its byte offset, and the decode functions turn it into a
 * DecodeError. The check functions apply bounds matching the reader's before anything is encoded.
 */
#include "content/replay/run_replay.hpp"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <unordered_set>

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

namespace content::replay {

namespace {

// A frame's first varint: low bit clear, the rest is a run of (value >> 1) + 1 frames identical
// to the one before; low bit set, a frame follows as its change from the one before, the other
// bits saying which parts changed.
constexpr std::uint32_t kChanged = 1u << 0;
// A frame where only the delta differs has bits 1 | 2 = 3: one varint byte, then four bytes of
// float.
constexpr std::uint32_t kDeltaChanged = 1u << 1;
constexpr std::uint32_t kCovered = 1u << 2;  // the cover's value itself
constexpr std::uint32_t kJoysticksChanged = 1u << 3;
constexpr std::uint32_t kPressedChanged = 1u << 4;
constexpr std::uint32_t kTouchesChanged = 1u << 5;
constexpr std::uint32_t kClicks = 1u << 6;  // the frame's clicks follow (they never carry over)
// Seven bits, so the value is 127 and a frame's first varint takes one byte. read_changed_frame
// refuses a bit above these, so a new field needs its bit added here too.
constexpr std::uint32_t kKnownFrameBits = (1u << 7) - 1;

// A touch's mask byte: which fields differ from the touch at the same place in the frame
// before (or from a default touch); on_button is carried as a value.
constexpr std::uint8_t kTouchId = 1u << 0;
constexpr std::uint8_t kTouchPhase = 1u << 1;
constexpr std::uint8_t kTouchOnButton = 1u << 2;
constexpr std::uint8_t kTouchPosX = 1u << 3;
constexpr std::uint8_t kTouchPosY = 1u << 4;
constexpr std::uint8_t kTouchDeltaX = 1u << 5;
// Bits 0 to 6 are taken; read_touch refuses a mask with bit 7 set.
constexpr std::uint8_t kTouchDeltaY = 1u << 6;

// The header's power-up byte. A bit other than these two makes read_header fail.
constexpr std::uint8_t kFlagShield = 1u << 0;
constexpr std::uint8_t kFlagSpeed = 1u << 1;

// The outcome byte; read_outcome fails on a bit other than this one.
constexpr std::uint8_t kOutcomeFinished = 1u << 0;
constexpr int kMaxStars = 3;

// A stored value's type byte.
constexpr std::uint8_t kStoredInt = 0;
// These numbers are part of the file format: changing one would make stored values in existing
// files read as another type.
constexpr std::uint8_t kStoredFloat = 1;
constexpr std::uint8_t kStoredString = 2;

// Phases are accepted from 0 up to Canceled's number. One numbered above it would be refused by
// both check_replay and read_touch.
constexpr int kMaxPhase = static_cast<int>(hm::TouchPhase::Canceled);

// Compares the bits, not the numbers: 0.0 and -0.0 differ, and a NaN equals itself if its bits
// match. With == a change from 0.0 to -0.0 would not be written, and the decoded frame would not
// match the recorded one.
bool same_bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

bool same_touch(const hm::Touch& a, const hm::Touch& b) {
  return a.id == b.id && a.phase == b.phase && a.on_button == b.on_button && same_bits(a.position.x, b.position.x) &&
         same_bits(a.position.y, b.position.y) && same_bits(a.delta.x, b.delta.x) && same_bits(a.delta.y, b.delta.y);
}

// Sizes are compared first, as the loop indexes both lists by the same i.
bool same_joysticks(const std::vector<hm::Vec2>& a, const std::vector<hm::Vec2>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!same_bits(a[i].x, b[i].x) || !same_bits(a[i].y, b[i].y)) return false;
  return true;
}

// Touches are matched by place, not by id, so the same touches in another order count as a change.
// write_touch works by place as well.
bool same_touches(const std::vector<hm::Touch>& a, const std::vector<hm::Touch>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!same_touch(a[i], b[i])) return false;
  return true;
}

// Accepts the bytes 0x20 to 0x7e. The cast matters where char is signed: a byte such as 0xe9 would
// otherwise be negative. Empty text passes, so callers that need a name test for empty themselves.
bool printable(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) return false;
  return true;
}

// A delta of 0 is valid; negative, infinite and NaN ones are not.
bool delta_ok(float dt) { return std::isfinite(dt) && dt >= 0; }
bool axis_ok(float v) { return v >= -1.0f && v <= 1.0f; }  // false for NaN
bool coordinate_ok(float v) { return std::isfinite(v) && std::abs(v) <= kMaxTouchCoordinate; }
bool track_coordinate_ok(float v) { return std::isfinite(v) && std::abs(v) <= kMaxTrackCoordinate; }
bool seconds_ok(double v) { return std::isfinite(v) && v >= 0; }
// Zero is refused here, unlike for the clock's times: samples need some time between them.
bool interval_ok(float v) { return std::isfinite(v) && v > 0 && v <= 10; }

// A track coordinate as whole millimetres, as the file keeps it.
std::int32_t millimetres(float v) { return static_cast<std::int32_t>(std::lround(static_cast<double>(v) / kTrackResolution)); }
// Rounding to the millimetre loses what lies below it: 1.2344 is stored as 1234 and comes back as
// 1.234. That is why same_track compares millimetres and not float bits.
float from_millimetres(std::int64_t mm) { return static_cast<float>(static_cast<double>(mm) * kTrackResolution); }

// An int 1 and a float 1.0 are different values here, because the type is stored too. Floats go
// through same_bits, since the variant's own == would call a NaN unequal to itself.
bool same_value(const hm::PrefValue& a, const hm::PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (const float* f = std::get_if<float>(&a)) return same_bits(*f, std::get<float>(b));
  return a == b;
}

// The order of the entries counts: the same pairs in another order are not the same, as the file
// keeps the order.
bool same_stored(const std::vector<hm::PrefEntry>& a, const std::vector<hm::PrefEntry>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].key != b[i].key || !same_value(a[i].value, b[i].value)) return false;
  return true;
}

// Times are compared by bits, as f64 and f32 carry them through the file unchanged.
bool same_clock(const hm::WorldClock& a, const hm::WorldClock& b) {
  return std::bit_cast<std::uint64_t>(a.game_time) == std::bit_cast<std::uint64_t>(b.game_time) &&
         std::bit_cast<std::uint64_t>(a.unscaled_time) == std::bit_cast<std::uint64_t>(b.unscaled_time) &&
         std::bit_cast<std::uint64_t>(a.physics_accumulator) == std::bit_cast<std::uint64_t>(b.physics_accumulator) &&
         same_bits(a.time_scale, b.time_scale) && a.game_time_held == b.game_time_held;
}

// Tracks compare as stored: to the millimetre.
bool same_track(const RaceTrack& a, const RaceTrack& b) {
  // The interval and the checkpoint times are stored as whole floats, so they are compared by
  // bits; only positions are rounded.
  if (!same_bits(a.interval, b.interval) || a.positions.size() != b.positions.size() ||
      a.checkpoint_times.size() != b.checkpoint_times.size())
    return false;
  for (std::size_t i = 0; i < a.positions.size(); ++i) {
    const hm::Vec3 &p = a.positions[i], &q = b.positions[i];
    if (millimetres(p.x) != millimetres(q.x) || millimetres(p.y) != millimetres(q.y) || millimetres(p.z) != millimetres(q.z))
      return false;
  }
  for (std::size_t i = 0; i < a.checkpoint_times.size(); ++i)
    if (!same_bits(a.checkpoint_times[i], b.checkpoint_times[i])) return false;
  return true;
}

// What a frame is encoded against before the first one: no delta, joysticks at rest.
ReplayFrame base_frame(std::size_t joysticks) {
  ReplayFrame frame;
  // One entry for each joystick in the header: write_frame indexes the frame before by joystick,
  // and read_changed_frame writes into these entries in place.
  frame.joysticks.assign(joysticks, hm::Vec2{0, 0});
  return frame;
}

// --- writing ---------------------------------------------------------------------------------

class Writer {
public:
  void byte(std::uint8_t b) { out_.push_back(static_cast<char>(b)); }
  // Seven bits a byte, lowest first, with the high bit set on each byte but the last. 300 becomes
  // 0xAC 0x02: the low seven bits 0x2C with 0x80 added, then 300 >> 7 = 2. Values below 128 take
  // one byte, the largest take five.
  void varint(std::uint32_t v) {
    while (v >= 0x80) {
      byte(static_cast<std::uint8_t>(v | 0x80));
      v >>= 7;
    }
    byte(static_cast<std::uint8_t>(v));
  }
  // The lowest byte goes first whatever the machine's own byte order, so files can move between
  // machines. The bits are kept exactly, NaN and -0.0 included.
  void f32(float f) {
    const auto bits = std::bit_cast<std::uint32_t>(f);
    for (int i = 0; i < 4; ++i) byte(static_cast<std::uint8_t>(bits >> (8 * i)));
  }
  void f64(double d) {
    const auto bits = std::bit_cast<std::uint64_t>(d);
    for (int i = 0; i < 8; ++i) byte(static_cast<std::uint8_t>(bits >> (8 * i)));
  }
  // The length goes first as a varint, so the text needs no end mark and may hold zero bytes.
  void text(std::string_view s) {
    varint(static_cast<std::uint32_t>(s.size()));
    out_.append(s);
  }
  void raw(const char* data, std::size_t n) { out_.append(data, n); }
  // Moves the buffer out, so this is the last call on a Writer.
  std::string take() { return std::move(out_); }
  std::size_t size() const { return out_.size(); }

private:
  std::string out_;
};

// Folds the sign into the lowest bit so that small negative numbers stay short: 0, -1, 1, -2
// become 0, 1, 2, 3. Without it -1 would be 0xffffffff and take five varint bytes. The shift is
// done unsigned, where the bit pushed off the top is simply dropped.
std::uint32_t zigzag(int v) {
  const auto u = static_cast<std::uint32_t>(v);
  return (u << 1) ^ (v < 0 ? 0xffffffffu : 0u);
}

// The inverse of zigzag: for 3, 3 >> 1 = 1 is flipped by all ones, as the low bit is set, and
// gives -2.
int unzigzag(std::uint32_t u) { return static_cast<int>((u >> 1) ^ (0u - (u & 1u))); }

// Writes a mask byte, then just the fields that differ from `before`. A touch off a button that
// moved only in x costs five bytes: the mask 8 and one float. An unchanged touch still costs its
// mask byte.
void write_touch(Writer& w, const hm::Touch& t, const hm::Touch& before) {
  std::uint8_t mask = 0;
  if (t.id != before.id) mask |= kTouchId;
  if (t.phase != before.phase) mask |= kTouchPhase;
  // Set from the value, not from a comparison: the bit itself carries on_button and no byte
  // follows for it.
  if (t.on_button) mask |= kTouchOnButton;
  if (!same_bits(t.position.x, before.position.x)) mask |= kTouchPosX;
  if (!same_bits(t.position.y, before.position.y)) mask |= kTouchPosY;
  if (!same_bits(t.delta.x, before.delta.x)) mask |= kTouchDeltaX;
  if (!same_bits(t.delta.y, before.delta.y)) mask |= kTouchDeltaY;
  w.byte(mask);
  // The order from here on is the order read_touch reads in; nothing in the file names the fields
  // beyond the mask.
  if (mask & kTouchId) w.varint(zigzag(t.id));
  if (mask & kTouchPhase) w.byte(static_cast<std::uint8_t>(t.phase));
  if (mask & kTouchPosX) w.f32(t.position.x);
  if (mask & kTouchPosY) w.f32(t.position.y);
  if (mask & kTouchDeltaX) w.f32(t.delta.x);
  if (mask & kTouchDeltaY) w.f32(t.delta.y);
}

// Writes one frame as its change from `before`. kChanged is set even when nothing differs, since a
// clear low bit would be read as a run of repeats. Both frames must have the same number of
// joysticks, which check_replay ensures against the header.
void write_frame(Writer& w, const ReplayFrame& f, const ReplayFrame& before) {
  std::uint32_t bits = kChanged;
  if (!same_bits(f.unscaled_dt, before.unscaled_dt)) bits |= kDeltaChanged;
  if (f.covered) bits |= kCovered;
  if (!same_joysticks(f.joysticks, before.joysticks)) bits |= kJoysticksChanged;
  if (f.pressed != before.pressed) bits |= kPressedChanged;
  if (!same_touches(f.touches, before.touches)) bits |= kTouchesChanged;
  if (!f.clicks.empty()) bits |= kClicks;
  w.varint(bits);
  if (bits & kDeltaChanged) w.f32(f.unscaled_dt);
  if (bits & kJoysticksChanged) {
    // Bit i stands for joystick i: with joysticks 0 and 2 moved, `which` is 5, and two joystick
    // entries follow.
    std::uint32_t which = 0;
    for (std::size_t i = 0; i < f.joysticks.size(); ++i)
      if (!same_bits(f.joysticks[i].x, before.joysticks[i].x) || !same_bits(f.joysticks[i].y, before.joysticks[i].y))
        which |= 1u << i;
    w.varint(which);
    for (std::size_t i = 0; i < f.joysticks.size(); ++i) {
      if (!(which & (1u << i))) continue;
      // 1 for x, 2 for y, 3 for both. It cannot be 0, because a joystick is in `which` only when
      // one of its axes differs, and the reader refuses 0.
      const std::uint8_t axes = static_cast<std::uint8_t>((same_bits(f.joysticks[i].x, before.joysticks[i].x) ? 0 : 1) |
                                                          (same_bits(f.joysticks[i].y, before.joysticks[i].y) ? 0 : 2));
      w.byte(axes);
      if (axes & 1) w.f32(f.joysticks[i].x);
      if (axes & 2) w.f32(f.joysticks[i].y);
    }
  }
  if (bits & kPressedChanged) {
    // The whole list is written, not its difference, so a release of the last button is a count of
    // 0.
    w.varint(static_cast<std::uint32_t>(f.pressed.size()));
    for (std::uint8_t index : f.pressed) w.byte(index);
  }
  if (bits & kTouchesChanged) {
    w.varint(static_cast<std::uint32_t>(f.touches.size()));
    // A touch past the end of the earlier frame's list is written against a default one. The
    // reader gets the same start from resize, which fills new places with default touches.
    const hm::Touch none{};
    for (std::size_t i = 0; i < f.touches.size(); ++i)
      write_touch(w, f.touches[i], i < before.touches.size() ? before.touches[i] : none);
  }
  if (bits & kClicks) {
    // The count is at least 1 here, as kClicks is set only for a frame that has clicks; the reader
    // refuses 0.
    w.varint(static_cast<std::uint32_t>(f.clicks.size()));
    for (std::uint16_t index : f.clicks) w.varint(index);
  }
}

// The part of the header after the button names. read_header takes it back in this order: click
// paths, clock, stored values, outcome.
void write_header_tail(Writer& w, const RunReplayHeader& h) {
  w.varint(static_cast<std::uint32_t>(h.click_paths.size()));
  for (const std::string& path : h.click_paths) w.text(path);
  w.f64(h.clock.game_time);
  w.f64(h.clock.unscaled_time);
  w.f64(h.clock.physics_accumulator);
  w.f32(h.clock.time_scale);
  w.byte(h.clock.game_time_held ? 1 : 0);
  w.varint(static_cast<std::uint32_t>(h.stored.size()));
  for (const hm::PrefEntry& entry : h.stored) {
    w.text(entry.key);
    if (const auto* i = std::get_if<std::int32_t>(&entry.value)) {
      w.byte(kStoredInt);
      // Zigzag keeps small negative settings short; the reader undoes it with unzigzag.
      w.varint(zigzag(*i));
    } else if (const auto* f = std::get_if<float>(&entry.value)) {
      w.byte(kStoredFloat);
      w.f32(*f);
    } else {
      // Whatever is neither int nor float is written as a string.
      w.byte(kStoredString);
      w.text(std::get<std::string>(entry.value));
    }
  }
  w.byte(h.outcome.finished ? kOutcomeFinished : 0);
  w.f32(h.outcome.time);
  w.varint(zigzag(h.outcome.points));
  // One byte is enough, as check_header_tail has held the stars to 0..3.
  w.byte(static_cast<std::uint8_t>(h.outcome.stars));
}

void write_track(Writer& w, const RaceTrack& track) {
  w.f32(track.interval);
  w.varint(static_cast<std::uint32_t>(track.positions.size()));
  // Each position as its step from the one before, in millimetres: a runner moves a few
  // centimetres a sample, one or two bytes an axis. Coordinates are bounded, so every step
  // fits the zigzag varint.
  std::int32_t before[3] = {0, 0, 0};
  // Both ends of a step are already rounded, so rounding errors do not add up along the track.
  // From 1.234 to 1.250 the step is 1250 - 1234 = 16, zigzag 32, one byte. The first position is a
  // step from the origin.
  for (const hm::Vec3& p : track.positions) {
    const std::int32_t now[3] = {millimetres(p.x), millimetres(p.y), millimetres(p.z)};
    for (int a = 0; a < 3; ++a) {
      w.varint(zigzag(now[a] - before[a]));
      before[a] = now[a];
    }
  }
  w.varint(static_cast<std::uint32_t>(track.checkpoint_times.size()));
  // Checkpoint times are written whole as floats, so they come back bit for bit.
  for (float t : track.checkpoint_times) w.f32(t);
}

// Returns the first problem as text, or nothing when the names are fine. read_names applies the
// same rules on the way in: a bounded count, no empty, long or unprintable name, no duplicate.
std::optional<std::string> check_names(const std::vector<std::string>& names, std::size_t max, const char* what,
                                       std::size_t max_bytes = kMaxTextBytes) {
  if (names.size() > max) return std::string(what) + " names: " + std::to_string(names.size()) + " over the bound of " + std::to_string(max);
  // Holds views into `names`, which stays unchanged while they are in use.
  std::unordered_set<std::string_view> seen;
  for (const std::string& name : names) {
    if (name.empty() || name.size() > max_bytes || !printable(name))
      return std::string(what) + " name \"" + name + "\" is empty, longer than " + std::to_string(max_bytes) +
             " bytes or not printable";
    if (!seen.insert(name).second) return std::string(what) + " name \"" + name + "\" appears twice";
  }
  return std::nullopt;
}

// Checks what write_header_tail writes, apart from the click paths, which check_replay passes to
// check_names.
std::optional<std::string> check_header_tail(const RunReplayHeader& h) {
  const hm::WorldClock& c = h.clock;
  if (!seconds_ok(c.game_time) || !seconds_ok(c.unscaled_time) || !seconds_ok(c.physics_accumulator))
    return std::string("a clock time that is not a finite number of seconds from 0");
  if (!std::isfinite(c.time_scale) || c.time_scale < 0) return std::string("a clock time scale that is not a finite number from 0");
  if (h.stored.size() > kMaxStoredEntries)
    return std::to_string(h.stored.size()) + " stored values over the bound of " + std::to_string(kMaxStoredEntries);
  std::unordered_set<std::string_view> keys;
  for (const hm::PrefEntry& entry : h.stored) {
    // Stored keys are limited in length only and may hold any bytes, unlike the names, which must
    // be printable. The reader mirrors this by taking keys with bytes() and names with text().
    if (entry.key.empty() || entry.key.size() > kMaxStoredKeyBytes)
      return "stored key \"" + entry.key + "\" is empty or longer than " + std::to_string(kMaxStoredKeyBytes) + " bytes";
    if (!keys.insert(entry.key).second) return "stored key \"" + entry.key + "\" appears twice";
    // Only strings have a bound to check; any int and any float, NaN included, can be stored.
    if (const auto* text = std::get_if<std::string>(&entry.value); text && text->size() > kMaxStoredStringBytes)
      return "stored text of \"" + entry.key + "\" longer than " + std::to_string(kMaxStoredStringBytes) + " bytes";
  }
  if (!std::isfinite(h.outcome.time) || h.outcome.time < 0) return std::string("an outcome time that is not a finite number of seconds from 0");
  if (h.outcome.stars < 0 || h.outcome.stars > kMaxStars) return "outcome stars " + std::to_string(h.outcome.stars) + " out of 0..3";
  return std::nullopt;
}

// Has to pass before write_track runs: millimetres rounds and narrows to 32 bits, which has no
// useful result for a NaN or a huge coordinate.
std::optional<std::string> check_track(const RaceTrack& track) {
  if (!interval_ok(track.interval)) return std::string("a track interval that is not a number of seconds above 0 and up to 10");
  if (track.positions.size() > kMaxRunFrames)
    return std::to_string(track.positions.size()) + " track positions over the bound of " + std::to_string(kMaxRunFrames);
  for (const hm::Vec3& p : track.positions)
    if (!track_coordinate_ok(p.x) || !track_coordinate_ok(p.y) || !track_coordinate_ok(p.z))
      return std::string("a track position that is not finite or beyond the world bound");
  if (track.checkpoint_times.size() > kMaxCheckpoints)
    return std::to_string(track.checkpoint_times.size()) + " checkpoints over the bound of " + std::to_string(kMaxCheckpoints);
  for (float t : track.checkpoint_times)
    if (!std::isfinite(t) || t < 0) return std::string("a checkpoint time that is not a finite number of seconds from 0");
  return std::nullopt;
}

// --- reading ---------------------------------------------------------------------------------

struct Failure {
  // The text to show, which already ends in "at byte N" from Reader::fail.
  std::string message;
  // The same offset as a number, counted from the start of the bytes the Reader was given.
  std::size_t offset;
};

// Walks the bytes from front to back and throws Failure at the first that do not fit. It holds a
// view, not a copy, so the bytes must outlive it. The `what` arguments are for the messages only.
class Reader {
public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  std::size_t offset() const { return pos_; }
  // Cannot wrap below zero, since each read checks the length before it moves pos_.
  std::size_t left() const { return bytes_.size() - pos_; }

  // Never returns, so callers need no value or return after it. `at` is usually where the bad item
  // began, not where reading stopped.
  [[noreturn]] void fail(const std::string& what, std::size_t at) const {
    throw Failure{what + " at byte " + std::to_string(at), at};
  }

  std::uint8_t byte(const char* what) {
    if (pos_ >= bytes_.size()) fail(std::string("truncated in ") + what, pos_);
    return static_cast<std::uint8_t>(bytes_[pos_++]);
  }

  // The inverse of Writer::varint: 0xAC 0x02 gives 0x2C + (2 << 7) = 44 + 256 = 300. Five bytes
  // carry up to 35 bits, so the sum is kept in 64 and checked afterwards: ff ff ff ff 1f would be
  // above 32 bits and is refused.
  std::uint32_t varint(const char* what) {
    const std::size_t start = pos_;
    std::uint64_t value = 0;
    for (int shift = 0; shift < 35; shift += 7) {
      const std::uint8_t b = byte(what);
      value |= static_cast<std::uint64_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) {
        if (value > 0xffffffffu) fail(std::string("a number too large in ") + what, start);
        return static_cast<std::uint32_t>(value);
      }
    }
    // Reached when the fifth byte still has its high bit set.
    fail(std::string("a number longer than five bytes in ") + what, start);
  }

  // Any bit pattern is accepted, NaN and infinity included, so each caller checks the range its
  // value needs.
  float f32(const char* what) {
    if (left() < 4) fail(std::string("truncated in ") + what, pos_);
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes_[pos_ + i])) << (8 * i);
    pos_ += 4;
    return std::bit_cast<float>(bits);
  }

  double f64(const char* what) {
    if (left() < 8) fail(std::string("truncated in ") + what, pos_);
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(bytes_[pos_ + i])) << (8 * i);
    pos_ += 8;
    return std::bit_cast<double>(bits);
  }

  // Printable text of at most `max` bytes.
  std::string text(const char* what, std::size_t max = kMaxTextBytes) {
    // The offset before the length, so an error about the text points at the start of the whole
    // item.
    const std::size_t start = pos_;
    std::string s = bytes(what, max);
    if (!printable(s)) fail(std::string(what) + " holds a byte that is not printable text", start);
    return s;
  }

  // Any bytes, at most `max` of them.
  std::string bytes(const char* what, std::size_t max) {
    const std::size_t start = pos_;
    const std::uint32_t n = varint(what);
    // The bound and the bytes left are both tested before the string is built, so a false length
    // causes no allocation.
    if (n > max) fail(std::string(what) + " is " + std::to_string(n) + " bytes long, over the bound of " + std::to_string(max), start);
    if (left() < n) fail(std::string("truncated in ") + what, pos_);
    std::string s(bytes_.substr(pos_, n));
    pos_ += n;
    return s;
  }

private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

std::vector<std::string> read_names(Reader& r, std::size_t max, const char* what_count, const char* what_name,
                                    std::size_t max_bytes = kMaxTextBytes) {
  const std::size_t at = r.offset();
  const std::uint32_t n = r.varint(what_count);
  // Tested before reserve, so the count from the file cannot ask for more than `max` places.
  if (n > max) r.fail(std::string(what_count) + " " + std::to_string(n) + " over the bound of " + std::to_string(max), at);
  std::vector<std::string> names;
  names.reserve(n);
  // Owns copies rather than views, because each name is moved into `names` just after it is looked
  // up.
  std::unordered_set<std::string> seen;
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::size_t name_at = r.offset();
    std::string name = r.text(what_name, max_bytes);
    if (name.empty()) r.fail(std::string("an empty ") + what_name, name_at);
    if (!seen.insert(name).second) r.fail(std::string(what_name) + " \"" + name + "\" appears twice", name_at);
    names.push_back(std::move(name));
  }
  return names;
}

void read_clock(Reader& r, hm::WorldClock& clock) {
  // The two arrays run in step: times[i] is described by names[i]. Their order is the order
  // write_header_tail writes the clock in.
  double* times[3] = {&clock.game_time, &clock.unscaled_time, &clock.physics_accumulator};
  const char* names[3] = {"the clock's game time", "the clock's unscaled time", "the clock's physics accumulator"};
  for (int i = 0; i < 3; ++i) {
    const std::size_t at = r.offset();
    *times[i] = r.f64(names[i]);
    if (!seconds_ok(*times[i])) r.fail(std::string(names[i]) + " is not a finite number of seconds from 0", at);
  }
  // Taken before the read, as f32 moves the offset on and the error should name where the value
  // begins.
  std::size_t at = r.offset();
  clock.time_scale = r.f32("the clock's time scale");
  if (!std::isfinite(clock.time_scale) || clock.time_scale < 0) r.fail("the clock's time scale is not a finite number from 0", at);
  at = r.offset();
  const std::uint8_t held = r.byte("the clock's hold");
  // The writer puts only 0 or 1 here, so another value means the bytes are not what it wrote.
  if (held > 1) r.fail("the clock's hold " + std::to_string(held) + " is neither 0 nor 1", at);
  clock.game_time_held = held == 1;
}

std::vector<hm::PrefEntry> read_stored(Reader& r) {
  const std::size_t at = r.offset();
  const std::uint32_t n = r.varint("the stored value count");
  if (n > kMaxStoredEntries)
    r.fail("stored value count " + std::to_string(n) + " over the bound of " + std::to_string(kMaxStoredEntries), at);
  // Nothing is reserved from the count: the list grows as entries are actually read.
  std::vector<hm::PrefEntry> stored;
  std::unordered_set<std::string> seen;
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::size_t key_at = r.offset();
    std::string key = r.bytes("a stored key", kMaxStoredKeyBytes);
    if (key.empty()) r.fail("an empty stored key", key_at);
    if (!seen.insert(key).second) r.fail("stored key \"" + key + "\" appears twice", key_at);
    const std::size_t type_at = r.offset();
    const std::uint8_t type = r.byte("a stored value's type");
    hm::PrefValue value;
    if (type == kStoredInt) {
      value = static_cast<std::int32_t>(unzigzag(r.varint("a stored whole number")));
    } else if (type == kStoredFloat) {
      value = r.f32("a stored number");
    } else if (type == kStoredString) {
      value = r.bytes("a stored text", kMaxStoredStringBytes);
    } else {
      // fail does not return, so below this point `value` has been set by one of the three
      // branches.
      r.fail("stored value type " + std::to_string(type) + " is not int (0), float (1) or string (2)", type_at);
    }
    stored.push_back({std::move(key), std::move(value)});
  }
  return stored;
}

void read_outcome(Reader& r, RunOutcome& outcome) {
  std::size_t at = r.offset();
  const std::uint8_t flags = r.byte("the outcome");
  // Any bit besides kOutcomeFinished is refused rather than dropped, so data from an unknown flag
  // is not silently lost.
  if (flags & ~kOutcomeFinished) r.fail("unknown outcome flags " + std::to_string(flags), at);
  outcome.finished = (flags & kOutcomeFinished) != 0;
  at = r.offset();
  outcome.time = r.f32("the outcome's time");
  if (!std::isfinite(outcome.time) || outcome.time < 0) r.fail("the outcome's time is not a finite number of seconds from 0", at);
  outcome.points = unzigzag(r.varint("the outcome's points"));
  at = r.offset();
  outcome.stars = r.byte("the outcome's stars");
  if (outcome.stars > kMaxStars) r.fail("the outcome's stars " + std::to_string(outcome.stars) + " out of 0..3", at);
}

// Reads what write_track wrote, adding each step to a running position to get absolute coordinates
// back.
RaceTrack read_track(Reader& r) {
  RaceTrack track;
  std::size_t at = r.offset();
  track.interval = r.f32("the track's interval");
  if (!interval_ok(track.interval)) r.fail("the track's interval is not a number of seconds above 0 and up to 10", at);
  at = r.offset();
  const std::uint32_t n = r.varint("the track's length");
  if (n > kMaxRunFrames) r.fail("track length " + std::to_string(n) + " over the bound of " + std::to_string(kMaxRunFrames), at);
  // Positions are allocated as they are read (each costs at least three bytes of the file).
  const auto bound = static_cast<std::int64_t>(std::lround(static_cast<double>(kMaxTrackCoordinate) / kTrackResolution));
  // Kept in 64 bits: each axis is within the bound before a step is added, so even the largest
  // 32-bit step cannot overflow the sum before it is tested.
  std::int64_t now[3] = {0, 0, 0};
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::size_t position_at = r.offset();
    for (auto& axis : now) {
      axis += unzigzag(r.varint("a track position"));
      // Tested after each step, so no later position is built on one out of bounds.
      if (axis > bound || axis < -bound) r.fail("a track position beyond the world bound", position_at);
    }
    track.positions.push_back({from_millimetres(now[0]), from_millimetres(now[1]), from_millimetres(now[2])});
  }
  at = r.offset();
  const std::uint32_t checkpoints = r.varint("the checkpoint count");
  if (checkpoints > kMaxCheckpoints)
    r.fail("checkpoint count " + std::to_string(checkpoints) + " over the bound of " + std::to_string(kMaxCheckpoints), at);
  for (std::uint32_t i = 0; i < checkpoints; ++i) {
    const std::size_t time_at = r.offset();
    const float t = r.f32("a checkpoint time");
    if (!std::isfinite(t) || t < 0) r.fail("a checkpoint time that is not a finite number of seconds from 0", time_at);
    track.checkpoint_times.push_back(t);
  }
  return track;
}

// Reads the header in the order encode_unpacked writes it. The frame count comes back through
// `frame_count`, since it is stored in the middle of the header but only decode_unpacked needs it.
// Names must be read before the frames, whose indices are checked against them.
RunReplayHeader read_header(Reader& r, std::uint32_t& frame_count) {
  RunReplayHeader h;
  // Compared byte by byte, so the error points at the first byte that differs, and a short file
  // fails as truncated.
  for (char m : kRunReplayMagic) {
    const std::size_t at = r.offset();
    if (r.byte("the magic") != static_cast<std::uint8_t>(m)) r.fail("not a run replay (bad magic)", at);
  }
  std::size_t at = r.offset();
  h.format = r.varint("the format version");
  // Checked before the rest, as the layout that follows is known for this one version only.
  if (h.format != kRunReplayFormat)
    r.fail("format version " + std::to_string(h.format) + " is not one this game reads (" + std::to_string(kRunReplayFormat) + ")", at);
  at = r.offset();
  h.game_version = r.text("the game version");
  if (h.game_version.empty()) r.fail("an empty game version", at);
  at = r.offset();
  const std::uint32_t level = r.varint("the level");
  // Checked while still unsigned, so a huge number cannot turn negative in the cast and look like
  // another problem.
  if (level < 1 || level > 8) r.fail("level " + std::to_string(level) + " out of 1..8", at);
  h.level = static_cast<int>(level);
  h.character = r.text("the character key");
  h.shirt = r.text("the shirt key");
  at = r.offset();
  const std::uint8_t mode = r.byte("the control mode");
  if (mode > 1) r.fail("control mode " + std::to_string(mode) + " is neither joystick (0) nor swipe (1)", at);
  // The file holds 0 or 1, the header in memory the word; encode_unpacked maps it the other way.
  h.control_mode = mode == 0 ? "joystick" : "swipe";
  at = r.offset();
  const std::uint8_t flags = r.byte("the power-up flags");
  if (flags & ~(kFlagShield | kFlagSpeed)) r.fail("unknown power-up flags " + std::to_string(flags), at);
  h.shield = (flags & kFlagShield) != 0;
  h.speed = (flags & kFlagSpeed) != 0;
  at = r.offset();
  frame_count = r.varint("the frame count");
  if (frame_count > kMaxRunFrames)
    r.fail("frame count " + std::to_string(frame_count) + " over the bound of " + std::to_string(kMaxRunFrames), at);
  h.joystick_names = read_names(r, kMaxJoysticks, "the joystick count", "joystick name");
  h.button_names = read_names(r, kMaxButtons, "the button count", "button name");
  h.click_paths = read_names(r, kMaxClickPaths, "the clicked button count", "clicked button path", kMaxClickPathBytes);
  read_clock(r, h.clock);
  h.stored = read_stored(r);
  read_outcome(r, h.outcome);
  return h;
}

// `t` comes in holding the touch this one was written against, and fields whose bit is clear keep
// that value. A failure halfway leaves `t` partly updated, which does no harm as the whole decode
// is then dropped.
void read_touch(Reader& r, hm::Touch& t) {
  const std::size_t at = r.offset();
  const std::uint8_t mask = r.byte("a touch");
  if (mask & 0x80) r.fail("unknown touch fields " + std::to_string(mask), at);
  if (mask & kTouchId) {
    const std::uint32_t id = r.varint("a touch id");
    t.id = unzigzag(id);
  }
  if (mask & kTouchPhase) {
    const std::size_t phase_at = r.offset();
    const std::uint8_t phase = r.byte("a touch phase");
    // Tested as a number before the cast, so `t` never holds a phase outside the accepted range.
    if (phase > kMaxPhase) r.fail("touch phase " + std::to_string(phase) + " out of range", phase_at);
    t.phase = static_cast<hm::TouchPhase>(phase);
  }
  // Set in both cases: a clear bit means off the button, not unchanged.
  t.on_button = (mask & kTouchOnButton) != 0;
  // fields[i] is the mask bit of values[i]. The order is the one write_touch puts the floats in.
  const std::uint8_t fields[4] = {kTouchPosX, kTouchPosY, kTouchDeltaX, kTouchDeltaY};
  float* values[4] = {&t.position.x, &t.position.y, &t.delta.x, &t.delta.y};
  for (int i = 0; i < 4; ++i) {
    if (!(mask & fields[i])) continue;
    const std::size_t value_at = r.offset();
    const float v = r.f32("a touch position");
    if (!coordinate_ok(v)) r.fail("a touch coordinate that is not a finite number within the screen bound", value_at);
    *values[i] = v;
  }
}

// Reads one changed frame into `f`, which holds the frame before.
void read_changed_frame(Reader& r, std::uint32_t bits, std::size_t bits_at, ReplayFrame& f, const RunReplayHeader& h) {
  // For example 129 has the low bit set but also bit 7, which has no meaning here. It is refused
  // because the length of what follows it would be unknown.
  if (bits & ~kKnownFrameBits) r.fail("unknown frame fields " + std::to_string(bits), bits_at);
  if (bits & kDeltaChanged) {
    const std::size_t at = r.offset();
    const float dt = r.f32("a frame delta");
    if (!delta_ok(dt)) r.fail("a frame delta that is not a finite number of seconds from 0", at);
    f.unscaled_dt = dt;
  }
  // Assigned in both cases: the cover is stored as its value, so a clear bit uncovers.
  f.covered = (bits & kCovered) != 0;
  if (bits & kJoysticksChanged) {
    const std::size_t at = r.offset();
    const std::uint32_t which = r.varint("the joysticks");
    // Non-zero when a bit lies past the last joystick: with two joysticks 4 >> 2 = 1 is refused,
    // while 3 >> 2 = 0 passes.
    if (which >> h.joystick_names.size())
      r.fail("a joystick index out of range (the header names " + std::to_string(h.joystick_names.size()) + ")", at);
    for (std::size_t i = 0; i < h.joystick_names.size(); ++i) {
      if (!(which & (1u << i))) continue;
      const std::size_t axes_at = r.offset();
      const std::uint8_t axes = r.byte("a joystick");
      if (axes == 0 || axes > 3) r.fail("joystick axes " + std::to_string(axes) + " out of range", axes_at);
      float* values[2] = {&f.joysticks[i].x, &f.joysticks[i].y};
      for (int a = 0; a < 2; ++a) {
        if (!(axes & (1 << a))) continue;
        const std::size_t value_at = r.offset();
        const float v = r.f32("a joystick position");
        if (!axis_ok(v)) r.fail("joystick \"" + h.joystick_names[i] + "\" off its range -1..1", value_at);
        *values[a] = v;
      }
    }
  }
  if (bits & kPressedChanged) {
    const std::size_t at = r.offset();
    const std::uint32_t n = r.varint("the pressed buttons");
    if (n > kMaxPressedPerFrame)
      r.fail(std::to_string(n) + " pressed buttons over the bound of " + std::to_string(kMaxPressedPerFrame), at);
    // The file holds the full new list, so the old one goes first; a count of 0 leaves no button
    // pressed.
    f.pressed.clear();
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::size_t index_at = r.offset();
      const std::uint8_t index = r.byte("the pressed buttons");
      if (index >= h.button_names.size())
        r.fail("button index " + std::to_string(index) + " out of range (the header names " +
                   std::to_string(h.button_names.size()) + ")",
               index_at);
      f.pressed.push_back(index);
    }
  }
  if (bits & kTouchesChanged) {
    const std::size_t at = r.offset();
    const std::uint32_t n = r.varint("the touches");
    if (n > kMaxTouchesPerFrame) r.fail(std::to_string(n) + " touches over the bound of " + std::to_string(kMaxTouchesPerFrame), at);
    // Each touch starts from the one at its place in the frame before (a default touch past its end).
    f.touches.resize(n);
    // Touches are updated in place, so those whose mask has no change bits keep the earlier
    // frame's fields.
    for (std::uint32_t i = 0; i < n; ++i) read_touch(r, f.touches[i]);
  }
  // Cleared even when no clicks follow, since `f` still holds the earlier frame's. A run of
  // repeats does copy clicks, which agrees with same_frame comparing them.
  f.clicks.clear();
  if (bits & kClicks) {
    const std::size_t at = r.offset();
    const std::uint32_t n = r.varint("the clicks");
    // Zero is refused because the writer leaves the kClicks bit clear for a frame without clicks.
    if (n == 0 || n > kMaxClicksPerFrame)
      r.fail(std::to_string(n) + " clicks, not from 1 to the bound of " + std::to_string(kMaxClicksPerFrame), at);
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::size_t index_at = r.offset();
      const std::uint32_t index = r.varint("a click");
      if (index >= h.click_paths.size())
        r.fail("click index " + std::to_string(index) + " out of range (the header names " + std::to_string(h.click_paths.size()) + ")",
               index_at);
      f.clicks.push_back(static_cast<std::uint16_t>(index));
    }
  }
}

}  // namespace

bool same_outcome(const RunOutcome& a, const RunOutcome& b) {
  return a.finished == b.finished && same_bits(a.time, b.time) && a.points == b.points && a.stars == b.stars;
}

// encode_unpacked uses this to find repeats, so it must compare every field of a frame that is
// stored. A field left out would be lost whenever it alone changed.
bool same_frame(const ReplayFrame& a, const ReplayFrame& b) {
  return same_bits(a.unscaled_dt, b.unscaled_dt) && a.covered == b.covered && a.pressed == b.pressed &&
         same_joysticks(a.joysticks, b.joysticks) && same_touches(a.touches, b.touches) && a.clicks == b.clicks;
}

// Says whether two replays would be stored the same, with track positions compared to the
// millimetre. A replay that went through encode and decode therefore equals its original. The
// header's format is not compared; the writer puts kRunReplayFormat whatever that field holds.
bool same_replay(const RunReplay& a, const RunReplay& b) {
  const RunReplayHeader& x = a.header;
  const RunReplayHeader& y = b.header;
  if (x.game_version != y.game_version || x.level != y.level || x.character != y.character || x.shirt != y.shirt ||
      x.control_mode != y.control_mode || x.shield != y.shield || x.speed != y.speed ||
      x.joystick_names != y.joystick_names || x.button_names != y.button_names || x.click_paths != y.click_paths ||
      !same_clock(x.clock, y.clock) || !same_stored(x.stored, y.stored) || !same_outcome(x.outcome, y.outcome) ||
      !same_track(a.track, b.track) || a.frames.size() != b.frames.size())
    return false;
  for (std::size_t i = 0; i < a.frames.size(); ++i)
    if (!same_frame(a.frames[i], b.frames[i])) return false;
  return true;
}

// Returns the first reason the replay cannot be stored, or nothing. The encoders rely on it: they
// index, cast and narrow values without testing them again.
std::optional<std::string> check_replay(const RunReplay& replay) {
  const RunReplayHeader& h = replay.header;
  if (h.game_version.empty() || h.game_version.size() > kMaxTextBytes || !printable(h.game_version))
    return "game version \"" + h.game_version + "\" is empty, too long or not printable";
  if (h.level < 1 || h.level > 8) return "level " + std::to_string(h.level) + " out of 1..8";
  // An empty character or shirt key is allowed, unlike an empty game version; read_header agrees.
  if (h.character.size() > kMaxTextBytes || !printable(h.character)) return "character key \"" + h.character + "\" too long or not printable";
  if (h.shirt.size() > kMaxTextBytes || !printable(h.shirt)) return "shirt key \"" + h.shirt + "\" too long or not printable";
  if (h.control_mode != "joystick" && h.control_mode != "swipe")
    return "control mode \"" + h.control_mode + "\" is neither \"joystick\" nor \"swipe\"";
  if (auto e = check_names(h.joystick_names, kMaxJoysticks, "joystick")) return e;
  if (auto e = check_names(h.button_names, kMaxButtons, "button")) return e;
  if (auto e = check_names(h.click_paths, kMaxClickPaths, "clicked button", kMaxClickPathBytes)) return e;
  if (auto e = check_header_tail(h)) return e;
  if (auto e = check_track(replay.track)) return e;
  if (replay.frames.size() > kMaxRunFrames)
    return std::to_string(replay.frames.size()) + " frames over the bound of " + std::to_string(kMaxRunFrames);
  for (std::size_t i = 0; i < replay.frames.size(); ++i) {
    const ReplayFrame& f = replay.frames[i];
    const std::string where = "frame " + std::to_string(i) + ": ";
    if (!delta_ok(f.unscaled_dt)) return where + "a delta that is not a finite number of seconds from 0";
    // Keeps write_frame's indexing of the frame before in range, as all frames then have as many
    // joysticks as base_frame.
    if (f.joysticks.size() != h.joystick_names.size())
      return where + std::to_string(f.joysticks.size()) + " joysticks where the header names " + std::to_string(h.joystick_names.size());
    for (const hm::Vec2& j : f.joysticks)
      if (!axis_ok(j.x) || !axis_ok(j.y)) return where + "a joystick off its range -1..1";
    if (f.pressed.size() > kMaxPressedPerFrame) return where + "more pressed buttons than " + std::to_string(kMaxPressedPerFrame);
    for (std::uint8_t index : f.pressed)
      if (index >= h.button_names.size()) return where + "button index " + std::to_string(index) + " out of range";
    if (f.touches.size() > kMaxTouchesPerFrame) return where + "more touches than " + std::to_string(kMaxTouchesPerFrame);
    for (const hm::Touch& t : f.touches) {
      // The cast to int lets a phase be tested that is not one of the enum's names.
      if (static_cast<int>(t.phase) < 0 || static_cast<int>(t.phase) > kMaxPhase) return where + "a touch phase out of range";
      if (!coordinate_ok(t.position.x) || !coordinate_ok(t.position.y) || !coordinate_ok(t.delta.x) || !coordinate_ok(t.delta.y))
        return where + "a touch coordinate that is not a finite number within the screen bound";
    }
    if (f.clicks.size() > kMaxClicksPerFrame) return where + "more clicks than " + std::to_string(kMaxClicksPerFrame);
    for (std::uint16_t index : f.clicks)
      if (index >= h.click_paths.size()) return where + "click index " + std::to_string(index) + " out of range";
  }
  return std::nullopt;
}

// Builds the plain form: magic, header, frames, track. Throws std::invalid_argument when
// check_replay finds a problem or the result is over the size bound, so whatever it returns fits
// what decode_unpacked accepts.
std::string encode_unpacked(const RunReplay& replay) {
  if (auto problem = check_replay(replay)) throw std::invalid_argument("run replay cannot be written: " + *problem);
  const RunReplayHeader& h = replay.header;
  Writer w;
  w.raw(kRunReplayMagic, sizeof kRunReplayMagic);
  w.varint(kRunReplayFormat);
  w.text(h.game_version);
  w.varint(static_cast<std::uint32_t>(h.level));
  w.text(h.character);
  w.text(h.shirt);
  w.byte(h.control_mode == "joystick" ? 0 : 1);
  w.byte(static_cast<std::uint8_t>((h.shield ? kFlagShield : 0) | (h.speed ? kFlagSpeed : 0)));
  // Counts frames, not frame records: a run of repeats is one record but several frames.
  w.varint(static_cast<std::uint32_t>(replay.frames.size()));
  w.varint(static_cast<std::uint32_t>(h.joystick_names.size()));
  for (const std::string& name : h.joystick_names) w.text(name);
  w.varint(static_cast<std::uint32_t>(h.button_names.size()));
  for (const std::string& name : h.button_names) w.text(name);
  write_header_tail(w, h);

  const ReplayFrame base = base_frame(h.joystick_names.size());
  std::size_t i = 0;
  while (i < replay.frames.size()) {
    const ReplayFrame& before = i == 0 ? base : replay.frames[i - 1];
    // The first frame is always written out, even when it equals the base, because the reader
    // refuses a run before any frame.
    if (i > 0 && same_frame(replay.frames[i], before)) {
      std::size_t run = 1;
      while (i + run < replay.frames.size() && same_frame(replay.frames[i + run], before)) ++run;
      // The low bit stays clear to mark a run, and the length is stored less one: three repeats
      // give (3 - 1) << 1 = 4, which the reader turns back into (4 >> 1) + 1 = 3.
      w.varint(static_cast<std::uint32_t>((run - 1) << 1));
      i += run;
      continue;
    }
    write_frame(w, replay.frames[i], before);
    ++i;
  }
  write_track(w, replay.track);
  // The size is known only once everything is written, as it depends on how much the frames
  // repeat.
  if (w.size() > kMaxRunReplayBytes) throw std::invalid_argument("run replay cannot be written: over the file size bound");
  return w.take();
}

// The inverse of encode_unpacked. Any broken rule ends in a DecodeError with its offset; no partly
// read replay is returned.
Result decode_unpacked(std::string_view bytes) {
  if (bytes.size() > kMaxRunReplayBytes)
    return DecodeError{"file of " + std::to_string(bytes.size()) + " bytes over the bound of " + std::to_string(kMaxRunReplayBytes) +
                           " at byte " + std::to_string(kMaxRunReplayBytes),
                       kMaxRunReplayBytes};
  try {
    Reader r(bytes);
    RunReplay replay;
    std::uint32_t frame_count = 0;
    replay.header = read_header(r, frame_count);
    // Carried through the loop as the last frame read. Each changed frame edits it in place and a
    // copy is stored, so it must not be reset between frames.
    ReplayFrame current = base_frame(replay.header.joystick_names.size());
    // Frames are allocated as they are read, never up front from the count alone: a short file
    // can claim many frames only through runs it actually holds.
    while (replay.frames.size() < frame_count) {
      const std::size_t at = r.offset();
      const std::uint32_t bits = r.varint("a frame");
      if (bits & kChanged) {
        read_changed_frame(r, bits, at, current, replay.header);
        replay.frames.push_back(current);
        continue;
      }
      // A repeat needs a frame to repeat; base_frame is only a starting point and never a frame of
      // the run.
      if (replay.frames.empty()) r.fail("a run of repeated frames before the first frame", at);
      const std::uint64_t run = (static_cast<std::uint64_t>(bits) >> 1) + 1;
      const std::size_t remaining = frame_count - replay.frames.size();
      // Tested before the insert, so one varint cannot add more frames than the header's bounded
      // count.
      if (run > remaining)
        r.fail("a run of " + std::to_string(run) + " repeated frames past the frame count (" + std::to_string(remaining) + " left)", at);
      // `current` stays as it is: after a run the last frame is still the one the next change is
      // relative to.
      replay.frames.insert(replay.frames.end(), static_cast<std::size_t>(run), current);
    }
    replay.track = read_track(r);
    // The track is the last part, so bytes left over mean that the file and its counts do not
    // agree.
    if (r.left() != 0) r.fail(std::to_string(r.left()) + " bytes after the track", r.offset());
    return replay;
  } catch (const Failure& failure) {
    return DecodeError{failure.message, failure.offset};
  }
}

// The form written to files: the packed magic, the unpacked size as a varint, then the zlib stream
// of encode_unpacked's bytes. The size lets unpack allocate once and check the result.
std::string encode(const RunReplay& replay) {
  const std::string unpacked = encode_unpacked(replay);
  // The most room zlib can need for this input. compress2 then puts the size really used into
  // packed_size, and the buffer is cut to it.
  uLongf packed_size = compressBound(static_cast<uLong>(unpacked.size()));
  std::string packed(packed_size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size, reinterpret_cast<const Bytef*>(unpacked.data()),
                static_cast<uLong>(unpacked.size()), Z_BEST_COMPRESSION) != Z_OK)
    throw std::runtime_error("run replay cannot be packed");
  packed.resize(packed_size);
  Writer w;
  w.raw(kPackedRunReplayMagic, sizeof kPackedRunReplayMagic);
  w.varint(static_cast<std::uint32_t>(unpacked.size()));
  w.raw(packed.data(), packed.size());
  return w.take();
}

namespace {

// The deflate stream of a packed replay, unpacked to exactly the size it declares: never more
// (a small file cannot unpack into a large allocation), never less.
std::string unpack(Reader& r, std::string_view bytes) {
  const std::size_t size_at = r.offset();
  const std::uint32_t size = r.varint("the unpacked size");
  // Refused before `out` is allocated, so a false size costs no memory.
  if (size > kMaxRunReplayBytes)
    r.fail("unpacked size " + std::to_string(size) + " over the bound of " + std::to_string(kMaxRunReplayBytes), size_at);
  const std::size_t start = r.offset();
  std::string out(size, '\0');
  // Zeroed fields choose zlib's own allocator and tell inflateInit that there is no input yet.
  z_stream z{};
  if (inflateInit(&z) != Z_OK) r.fail("cannot start unpacking", start);
  // The cast is for the type of next_in only; inflate reads the input and does not write to it.
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + start));
  z.avail_in = static_cast<uInt>(bytes.size() - start);
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  // The whole input and the full declared output are there at once, so for a good stream this one
  // call ends in Z_STREAM_END.
  int status = inflate(&z, Z_FINISH);
  bool longer = false;
  if (status == Z_BUF_ERROR && z.avail_out == 0) {
    // The output is full before the stream ended: one byte more of room tells a stream that
    // goes on (a longer replay than declared) from one cut short.
    char probe = 0;
    z.next_out = reinterpret_cast<Bytef*>(&probe);
    z.avail_out = 1;
    status = inflate(&z, Z_FINISH);
    // A probe byte that was filled means the stream holds at least one byte beyond the declared
    // size.
    longer = z.avail_out == 0;
  }
  // The input used so far, as an offset in the whole file: where the stream starts plus the bytes
  // inflate took.
  const std::size_t consumed = start + (bytes.size() - start - z.avail_in);
  const std::uint64_t produced = z.total_out;
  // Copied before inflateEnd, while the stream it belongs to is still alive.
  const std::string zlib_message = z.msg != nullptr ? z.msg : "bad data";
  // Done before the checks below, because fail throws and would skip it, leaving zlib's memory
  // unreleased.
  inflateEnd(&z);
  if (longer) r.fail("the packed replay unpacks to more than the " + std::to_string(size) + " bytes it declares", start);
  if (status == Z_DATA_ERROR || status == Z_NEED_DICT) r.fail("the packed replay is damaged (" + zlib_message + ")", consumed);
  // Neither damaged nor too long, yet not ended: the input ran out, so the error points at the end
  // of the file.
  if (status != Z_STREAM_END) r.fail("truncated in the packed replay", bytes.size());
  // The stream ended properly but gave fewer bytes than declared; `out` would have zeros at its
  // end.
  if (produced != size)
    r.fail("the packed replay unpacks to " + std::to_string(produced) + " bytes, not the " + std::to_string(size) + " it declares", start);
  if (consumed != bytes.size()) r.fail(std::to_string(bytes.size() - consumed) + " bytes after the packed replay", consumed);
  return out;
}

}  // namespace

// Takes both forms and tells them apart by the packed magic. Anything else goes to
// decode_unpacked, whose header check reports a bad magic.
Result decode(std::string_view bytes) {
  if (bytes.size() < sizeof kPackedRunReplayMagic ||
      std::memcmp(bytes.data(), kPackedRunReplayMagic, sizeof kPackedRunReplayMagic) != 0)
    return decode_unpacked(bytes);
  if (bytes.size() > kMaxRunReplayBytes)
    return DecodeError{"file of " + std::to_string(bytes.size()) + " bytes over the bound of " + std::to_string(kMaxRunReplayBytes) +
                           " at byte " + std::to_string(kMaxRunReplayBytes),
                       kMaxRunReplayBytes};
  std::string unpacked;
  try {
    Reader r(bytes);
    // Already compared above; read again only to move the offset, so errors from unpack count from
    // the start of the file.
    for (std::size_t i = 0; i < sizeof kPackedRunReplayMagic; ++i) r.byte("the magic");
    unpacked = unpack(r, bytes);
  } catch (const Failure& failure) {
    return DecodeError{failure.message, failure.offset};
  }
  Result inner = decode_unpacked(unpacked);
  if (inner) return inner;
  // The last field marks that the offset counts in the unpacked bytes, not in the file.
  return DecodeError{"unpacked replay: " + inner.error().message, inner.error().offset, true};
}

Result read_replay_file(const std::filesystem::path& path) {
  const std::string name = path.string();
  std::ifstream in(path, std::ios::binary);
  if (!in) return DecodeError{name + ": cannot open the file: " + std::strerror(errno), 0};
  std::string bytes;
  char chunk[64 * 1024];
  // Stops as soon as the bound is passed, so at most one chunk beyond it is held, however large
  // the file is.
  while (in) {
    in.read(chunk, sizeof chunk);
    // The last read is usually short and ends the loop, but gcount still gives its bytes, so they
    // are added before the stream is tested again.
    bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > kMaxRunReplayBytes)
      return DecodeError{name + ": file larger than the bound of " + std::to_string(kMaxRunReplayBytes) + " bytes", kMaxRunReplayBytes};
  }
  // Reaching the end of the file also stops the loop; bad() tells a real read error from that.
  if (in.bad()) return DecodeError{name + ": read failed", bytes.size()};
  Result result = decode(bytes);
  if (result) return result;
  // Puts the path in front and keeps the offset and what it counts in.
  return DecodeError{name + ": " + result.error().message, result.error().offset, result.error().in_unpacked};
}

// Returns empty text on success and a message otherwise. The bytes go to a temporary file that is
// flushed and then renamed, so a failed write leaves an existing file at `path` as it was.
std::string write_replay_file(const std::filesystem::path& path, const RunReplay& replay) {
  const std::string name = path.string();
  std::string bytes;
  try {
    // Done before any file is created, so a replay that cannot be encoded leaves the disk
    // untouched.
    bytes = encode(replay);
  } catch (const std::invalid_argument& e) {
    return name + ": " + e.what();
  }
  // In the same folder as the target, since a rename works only within one file system. The
  // process id keeps two processes from writing the same temporary file.
  const std::string temp = name + ".tmp-" + std::to_string(::getpid());
  // O_TRUNC empties a file of this name left over from an earlier run.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return name + ": cannot create " + temp + ": " + std::strerror(errno);
  std::size_t done = 0;
  std::string problem;
  while (done < bytes.size()) {
    // write may take fewer bytes than asked, so the loop goes on from `done`.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      // A signal came before anything was written; the same bytes are tried again.
      if (errno == EINTR) continue;
      problem = std::string("write failed: ") + std::strerror(errno);
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // Has to come before the rename: otherwise a power cut could leave the final name on a file
  // whose contents never reached the disk.
  if (problem.empty() && ::fsync(fd) != 0) problem = std::string("flush to disk failed: ") + std::strerror(errno);
  // Closes in every case, but reports its own error only if nothing failed earlier, so the first
  // cause is the one shown.
  if (::close(fd) != 0 && problem.empty()) problem = std::string("close failed: ") + std::strerror(errno);
  if (problem.empty()) {
    std::error_code ec;
    // Replaces an existing file in one step, so another reader finds either the old replay or the
    // new one.
    std::filesystem::rename(temp, path, ec);
    if (ec) problem = "cannot rename " + temp + " over it: " + ec.message();
  }
  if (problem.empty()) {
    // The rename itself reaches the disk with the folder's entry.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // If the folder cannot be opened this step is left out and the write still counts as done, as
    // the file is already in place.
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
    return {};
  }
  // Removing the temporary file may fail too, for instance if it is gone; that error is dropped so
  // the message keeps the original problem.
  std::error_code ignored;
  std::filesystem::remove(temp, ignored);
  return name + ": " + problem;
}

}  // namespace content::replay
