#pragma once
// A finished run recorded as its input, frame by frame, so it can be played back exactly: per
// frame the unscaled delta the world was stepped with and what the game read from hm::Input
// after the interface step (joystick positions, pressed buttons, the cover, the touches).
//
// The file is binary and compact (docs/replays.md): a header, then each frame as its change
// from the frame before, with a run length for frames identical to the one before, then the
// race track; the whole deflated. Floats are stored as their 32-bit patterns, so deltas and
// positions come back bit for bit.
//
// Reading treats the bytes as untrusted: the magic and the format version are checked, every
// count and length is bounded before anything is allocated from it, and an error names what is
// wrong and the byte offset where it was found. A replay from another game version reads fine;
// its header says the version, and the player decides what to do with it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/prefs/preferences.hpp"

namespace content::replay {

inline constexpr char kRunReplayMagic[4] = {'H', 'M', 'R', 'R'};
// A file as written: this magic, the unpacked size, then the "HMRR" bytes deflated.
inline constexpr char kPackedRunReplayMagic[4] = {'H', 'M', 'R', 'Z'};
inline constexpr std::uint32_t kRunReplayFormat = 2;

// Bounds the reader enforces (and the writer checks, so every file written reads back).
inline constexpr std::size_t kMaxRunReplayBytes = 32u * 1024u * 1024u;
inline constexpr std::uint32_t kMaxRunFrames = 432000;  // two hours at 60 frames a second
inline constexpr std::size_t kMaxTextBytes = 64;        // versions, keys and names
inline constexpr std::size_t kMaxJoysticks = 8;
inline constexpr std::size_t kMaxButtons = 16;
inline constexpr std::size_t kMaxPressedPerFrame = 16;
inline constexpr std::size_t kMaxTouchesPerFrame = 10;
inline constexpr float kMaxTouchCoordinate = 1.0e6f;  // screen pixels, positions and deltas
inline constexpr std::size_t kMaxStoredEntries = 2048;  // stored values at the level's start
inline constexpr std::size_t kMaxStoredKeyBytes = 256;
inline constexpr std::size_t kMaxStoredStringBytes = 4096;
inline constexpr std::size_t kMaxClickPaths = 256;      // buttons a run pressed
inline constexpr std::size_t kMaxClickPathBytes = 256;
inline constexpr std::size_t kMaxClicksPerFrame = 16;
inline constexpr std::size_t kMaxCheckpoints = 64;
inline constexpr float kMaxTrackCoordinate = 1.0e5f;    // world units
inline constexpr float kTrackResolution = 0.001f;       // track positions are kept to the millimetre

// How the recorded run ended, as its summary line said it: what a replay must come to again.
struct RunOutcome {
  bool finished = false;
  float time = 0;            // the exit's score, seconds
  std::int32_t points = 0;   // the level's points
  int stars = 0;
};

// Where the runner was, for the shadow runner that races it and the splits: its position every
// `interval` seconds of the level timer from the moment the timer started, and the timer's
// reading at each of the level's checkpoints, in order.
struct RaceTrack {
  float interval = 0.1f;
  std::vector<hm::Vec3> positions;     // stored to kTrackResolution
  std::vector<float> checkpoint_times;
};

struct RunReplayHeader {
  std::uint32_t format = kRunReplayFormat;  // set by decode from the file
  std::string game_version;                 // hm::app_version() of the recording game
  int level = 1;                            // 1..8
  std::string character;                    // character key
  std::string shirt;                        // shirt key
  std::string control_mode = "joystick";    // "joystick" or "swipe"
  bool shield = false;                      // power-ups the run started with
  bool speed = false;
  // The names frames refer to by index: ReplayFrame::joysticks[i] is joystick_names[i],
  // ReplayFrame::pressed holds indices into button_names.
  std::vector<std::string> joystick_names;
  std::vector<std::string> button_names;
  // The buttons the run pressed through the interface (hm::unique_object_path), which frames
  // refer to by index in ReplayFrame::clicks.
  std::vector<std::string> click_paths;
  // The World's clock and the whole store as they were just before the level was built: a
  // replay starts from them, so it plays the same whatever the watcher's own store holds.
  hm::WorldClock clock;
  std::vector<hm::PrefEntry> stored;
  RunOutcome outcome;
};

struct ReplayFrame {
  float unscaled_dt = 0;               // what World::step_frame was given
  std::vector<hm::Vec2> joysticks;     // one per header joystick name, each axis in -1..1
  std::vector<std::uint8_t> pressed;   // indices into the header's button names, in order
  bool covered = false;
  std::vector<hm::Touch> touches;
  std::vector<std::uint16_t> clicks;   // indices into the header's click paths, in order pressed
};

struct RunReplay {
  RunReplayHeader header;
  std::vector<ReplayFrame> frames;
  RaceTrack track;
};

// Bit-exact equality (floats compared by pattern, so -0 differs from 0 and NaNs by payload).
bool same_frame(const ReplayFrame& a, const ReplayFrame& b);
bool same_outcome(const RunOutcome& a, const RunOutcome& b);
bool same_replay(const RunReplay& a, const RunReplay& b);

// The first thing that keeps `replay` from being written (a bound, an index out of range, a
// value out of range), or nothing when it can be encoded.
std::optional<std::string> check_replay(const RunReplay& replay);

// The file's bytes, packed ("HMRZ"). Throws std::invalid_argument with check_replay's text for
// a replay that cannot be written, so what is written always reads back.
std::string encode(const RunReplay& replay);
// The same replay unpacked ("HMRR"): the layout docs/replays.md describes.
std::string encode_unpacked(const RunReplay& replay);

struct DecodeError {
  std::string message;  // what is wrong, including "at byte N"
  std::size_t offset = 0;
  bool in_unpacked = false;  // the offset counts in a packed replay's unpacked bytes
};

class Result {
public:
  Result(RunReplay replay) : replay_(std::move(replay)) {}  // NOLINT: implicit on purpose
  Result(DecodeError error) : error_(std::move(error)) {}   // NOLINT: implicit on purpose
  bool ok() const { return replay_.has_value(); }
  explicit operator bool() const { return ok(); }
  const RunReplay& value() const& { return *replay_; }
  RunReplay&& value() && { return std::move(*replay_); }
  const RunReplay* operator->() const { return &*replay_; }
  const DecodeError& error() const { return error_; }

private:
  std::optional<RunReplay> replay_;
  DecodeError error_;
};

// Reads a packed or an unpacked replay. An error in the unpacked bytes of a packed one starts
// "unpacked replay: " and its offset counts in the unpacked bytes.
Result decode(std::string_view bytes);
Result decode_unpacked(std::string_view bytes);

// Reads a replay file (bounded in size); errors start with the path as given.
Result read_replay_file(const std::filesystem::path& path);
// Writes the replay to a temporary file beside `path`, flushes it to disk and renames it over
// `path`, so a crash leaves either the old file or the new one. Returns an empty string on
// success, else what went wrong, naming the file.
std::string write_replay_file(const std::filesystem::path& path, const RunReplay& replay);

}  // namespace content::replay
