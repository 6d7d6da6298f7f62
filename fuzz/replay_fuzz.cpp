// Fuzz target: the replay files of the rewarded ad card, from text. Every input either loads or
// fails with an error that names the file; whatever loads keeps the limits the card relies on
// (a bounded number of finite samples, an interval in range) and, played on a small maze, either
// becomes a clip whose every point lies on the picture or fails naming a line of the file.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "content/maze/maze_file.hpp"
#include "content/replay/ad_replay.hpp"

namespace {

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "replay_fuzz: %s\n", what);
  std::abort();
}

const content::maze::Maze& small_maze() {
  static const content::maze::Maze maze = *content::maze::parse_maze(
      "level 1\ncell 2\norigin -4 -4\ntheme ice\ngrid\n#######\n#..E..#\n#.#.#.#\n#..S..#\n#..P..#\n#######\n", "fuzz.txt");
  return maze;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace replay = content::replay;
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto r = replay::parse_replay(text, "fuzz.replay");
  if (!r) {
    require(r.error().file == "fuzz.replay", "an error that does not name the file");
    require(!r.error().message.empty(), "an error without a message");
    return 0;
  }
  require(r->samples.size() >= static_cast<std::size_t>(replay::kMinSamples) &&
              r->samples.size() <= static_cast<std::size_t>(replay::kMaxSamples),
          "a sample count out of its limits");
  require(r->interval >= replay::kMinInterval && r->interval <= replay::kMaxInterval, "an interval out of range");
  require(r->level >= 1 && r->level <= 8, "a level out of range");
  for (const hm::Vec2& s : r->samples) {
    require(std::isfinite(s.x) && std::isfinite(s.y) && std::abs(s.x) <= content::maze::kMaxCoordinate &&
                std::abs(s.y) <= content::maze::kMaxCoordinate,
            "a sample that is not a finite number in range");
  }
  // What the tool writes of it reads back with the same samples.
  auto back = replay::parse_replay(replay::format_replay(*r, "again"), "again");
  require(back && back->samples.size() == r->samples.size(), "a replay that does not read back as written");

  r->level = 1;
  auto clip = replay::make_clip(*r, small_maze());
  if (!clip) {
    require(clip.error().line >= r->first_sample_line, "a clip error that names no sample line");
    return 0;
  }
  for (const hm::Vec2& p : clip->track) require(p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1, "a track point off the picture");
  return 0;
}
