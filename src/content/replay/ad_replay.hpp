#pragma once
// The level runs the rewarded ad card plays: a bot's run of a level, recorded by hm_replay_rec
// (tools/replay_rec.cpp) into data/replays/level{N}.replay, and turned here into what the card
// draws: the level's maze seen from above (from its maze file) and the runner's path over it.
//
// A replay file is plain text: `#` comment lines, then a header of `key value` lines, then one
// sample a line, the runner's world position "X Z" at equal steps of game time from the run's
// first frame to the exit:
//
//   replay 1
//   level 3
//   interval 0.1
//   samples 812
//   -12.35 -30.11
//   ...
//
// Files are read as untrusted input: the size, the line length and the number of samples are
// bounded, every number is checked, and every sample must lie on the level's maze. An error
// names the file and the line.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "content/maze/maze_file.hpp"
#include "platform/core/math.hpp"
#include "platform/desktop/desktop_ad_network.hpp"

namespace content::replay {

inline constexpr int kFormat = 1;                    // the `replay` line
inline constexpr std::size_t kMaxFileBytes = 256 * 1024;
inline constexpr std::size_t kMaxLineBytes = 200;
inline constexpr int kMinSamples = 2;
inline constexpr int kMaxSamples = 12000;            // 20 minutes at 0.1 s
inline constexpr double kMinInterval = 0.02;         // seconds of game time between samples
inline constexpr double kMaxInterval = 1;

// The levels whose runs the card plays, in the order the shows take them.
inline constexpr int kCardLevels[] = {1, 2, 3};

struct Replay {
  std::string source;  // the file name as given, for messages
  int level = 0;       // 1..8
  double interval = 0;
  std::vector<hm::Vec2> samples;  // world x, z
  int first_sample_line = 0;      // file line of samples[0]
  double seconds() const { return interval * static_cast<double>(samples.size() - 1); }
};

// Reads replay text; `source` names it in errors.
maze::Result<Replay> parse_replay(std::string_view text, std::string source);
// Reads a replay file (bounded in size); errors name `path` as given.
maze::Result<Replay> load_replay(const std::filesystem::path& path);
// The file's text, as parse_replay reads it back (positions to the centimetre).
std::string format_replay(const Replay& replay, std::string_view comment);

// replays/level{N}.replay under the game's data folder.
std::filesystem::path replay_file(int level_index);

// The maze from above, one texel a cell (drawn crisp), turned a quarter so that its longer side
// lies across: the card's area is wide.
bool turned(const maze::Maze& maze);
hm::Texture maze_picture(const maze::Maze& maze);
// Where a world point lies in maze_picture(maze): 0 … 1 from its bottom left.
hm::Vec2 picture_point(const maze::Maze& maze, hm::Vec2 world_xz);

// The card's clip of a replay on its maze; an error names the first sample off the maze, or a
// maze of another level.
maze::Result<hm::AdReplayClip> make_clip(const Replay& replay, const maze::Maze& maze);

// The clips of kCardLevels from the data folder. A file that is missing or broken is skipped
// with one error line naming it; with none left the card shows its bar instead.
std::vector<hm::AdReplayClip> card_replays();

}  // namespace content::replay
