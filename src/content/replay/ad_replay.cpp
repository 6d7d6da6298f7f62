/*
 * Reads recorded maze runs from text files, checks them strictly and turns them into clips for the
 * rewarded card: a small map of the maze and a track of points on it. For each card level the run
 * is loaded and parsed, the maze is loaded, and the samples are converted from world positions to
 * fractions of the picture. Faults travel as error values carrying the source and a line, and a
 * level that fails is logged and left out. Runs can also be written as text in the layout the
 * parser reads.
 */
#include "content/replay/ad_replay.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/core/data_dir.hpp"
#include "platform/core/log.hpp"

namespace content::replay {
namespace {

using maze::MazeError;

// A token as an error message may quote it: printable, and not too long.
std::string quoted(std::string_view token) {
  // Works byte by byte, so a character of several UTF-8 bytes comes out as several question marks.
  std::string out = "\"";
  for (const char c : token.substr(0, 24)) out += (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) ? '?' : c;
  if (token.size() > 24) out += "...";
  return out + "\"";
}

// The whole token must be a number, so "1.5x" is refused. from_chars ignores the locale but
// accepts "inf" and "nan", which is why the value is also tested for being finite.
std::optional<double> number(std::string_view token) {
  double value = 0;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (ec != std::errc() || end != token.data() + token.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// "3.0" is refused because parsing stops at the point, and a value too large for an int comes back
// as an error rather than wrapping.
std::optional<int> whole(std::string_view token) {
  int value = 0;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (ec != std::errc() || end != token.data() + token.size()) return std::nullopt;
  return value;
}

// Splits at runs of spaces and tabs, so no token is ever empty and a blank line gives an empty
// list. The tokens are views into `line` and last only as long as its text.
std::vector<std::string_view> tokens_of(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// Keeps six significant digits. This is used for the interval in written files as well as for
// messages, so a longer fraction is rounded there.
std::string text_of(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", v);
  return buffer;
}

// The picture's colours: the theme's walls over a dark floor, the start line and the exit lit.
struct Palette {
  hm::Color wall;
  hm::Color grass;
  hm::Color sidewalk;
};
Palette palette(maze::Theme theme) {
  switch (theme) {
    case maze::Theme::Hedge: return {{0.30f, 0.62f, 0.30f, 1}, {0.10f, 0.16f, 0.12f, 1}, {0.17f, 0.19f, 0.22f, 1}};
    case maze::Theme::Desert: return {{0.80f, 0.64f, 0.40f, 1}, {0.20f, 0.16f, 0.11f, 1}, {0.24f, 0.21f, 0.18f, 1}};
    case maze::Theme::Rainy: return {{0.32f, 0.56f, 0.62f, 1}, {0.09f, 0.14f, 0.17f, 1}, {0.16f, 0.19f, 0.23f, 1}};
    case maze::Theme::Circle: return {{0.62f, 0.62f, 0.70f, 1}, {0.12f, 0.13f, 0.17f, 1}, {0.19f, 0.20f, 0.25f, 1}};
    case maze::Theme::Volcano: return {{0.74f, 0.32f, 0.18f, 1}, {0.16f, 0.09f, 0.08f, 1}, {0.23f, 0.16f, 0.15f, 1}};
    case maze::Theme::Ice: return {{0.62f, 0.80f, 0.92f, 1}, {0.10f, 0.15f, 0.22f, 1}, {0.17f, 0.21f, 0.28f, 1}};
    case maze::Theme::Night: return {{0.46f, 0.40f, 0.74f, 1}, {0.08f, 0.08f, 0.16f, 1}, {0.15f, 0.14f, 0.24f, 1}};
    case maze::Theme::Crystal: return {{0.78f, 0.46f, 0.80f, 1}, {0.14f, 0.09f, 0.17f, 1}, {0.21f, 0.16f, 0.25f, 1}};
  }
  // Reached only by a value outside the cases above; it gives a neutral grey map.
  return {{0.5f, 0.5f, 0.5f, 1}, {0.1f, 0.1f, 0.1f, 1}, {0.2f, 0.2f, 0.2f, 1}};
}

hm::Color scaled(hm::Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// Parses one replay in a single pass over its lines. Header lines fill r_ and samples_ until the
// "samples" line is accepted; from then on each line that is neither blank nor a comment must be a
// sample. The text is only viewed, so it must outlive the reader, and run() moves the result out,
// so it may be called once.
class Reader {
public:
  Reader(std::string_view text, std::string source) : text_(text) { r_.source = std::move(source); }

  maze::Result<Replay> run() {
    if (text_.size() > kMaxFileBytes) return fail(0, "is larger than " + std::to_string(kMaxFileBytes / 1024) + " KiB");
    // Stays -1 while the header is being read, so it also tells which part of the file the loop is
    // in.
    int declared = -1;
    int line_no = 0;
    std::size_t at = 0;
    while (at < text_.size()) {
      // find returns the largest size_t when no newline is left, so the minimum is the end of the
      // text: a last line without a newline is still read.
      const std::size_t end = std::min(text_.find('\n', at), text_.size());
      std::string_view line = text_.substr(at, end - at);
      at = end + 1;
      ++line_no;
      // Lets files with Windows line ends read the same as others.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (line.size() > kMaxLineBytes) return fail(line_no, "the line is longer than " + std::to_string(kMaxLineBytes) + " characters");
      if (line.find('\0') != std::string_view::npos) return fail(line_no, "the line holds a NUL byte: not a replay file");
      const auto tokens = tokens_of(line);
      // Comments are skipped only after the length and NUL checks, so those limits bind them too.
      // A '#' counts only at the start of a line's first token; after a sample it would be an
      // extra token and an error.
      if (tokens.empty() || tokens.front().front() == '#') continue;
      if (declared < 0) {
        if (auto error = header(tokens, line_no)) return *error;
        if (samples_ > 0) {
          // Zero stands for "not given yet": header() accepts no level below 1. The other three
          // keys may come in any order, but "samples" must come last because it ends the header.
          if (r_.level == 0 || r_.interval == 0 || !format_seen_) {
            return fail(line_no, std::string("the header lacks its ") +
                                     (!format_seen_ ? "\"replay\"" : r_.level == 0 ? "\"level\"" : "\"interval\"") +
                                     " line before \"samples\"");
          }
          declared = samples_;
          // The count has already been checked against kMaxSamples, so a file cannot ask for an
          // unbounded reservation.
          r_.samples.reserve(static_cast<std::size_t>(declared));
        }
        continue;
      }
      // Tested before the line is parsed, so the first surplus line is the one reported, whatever
      // it holds.
      if (static_cast<int>(r_.samples.size()) == declared) {
        return fail(line_no, "more samples than the " + std::to_string(declared) + " the header gives");
      }
      if (tokens.size() != 2) return fail(line_no, "a sample is two numbers, X Z");
      const auto x = number(tokens[0]), z = number(tokens[1]);
      const double limit = static_cast<double>(maze::kMaxCoordinate);
      // The tests for missing values must come first, since the later ones read through the
      // optionals.
      if (!x || !z || std::abs(*x) > limit || std::abs(*z) > limit) {
        return fail(line_no, "sample " + quoted(tokens[0]) + " " + quoted(tokens[1]) + " is not two numbers from " +
                                 text_of(-limit) + " to " + text_of(limit));
      }
      // make_clip counts on from this line when it reports a sample.
      if (r_.samples.empty()) r_.first_sample_line = line_no;
      r_.samples.push_back({static_cast<float>(*x), static_cast<float>(*z)});
    }
    if (declared < 0) return fail(0, "no \"samples\" line: the header is incomplete");
    if (static_cast<int>(r_.samples.size()) != declared) {
      return fail(0, "ends after " + std::to_string(r_.samples.size()) + " samples; the header gives " + std::to_string(declared));
    }
    return std::move(r_);
  }

private:
  std::optional<MazeError> header(const std::vector<std::string_view>& tokens, int line_no) {
    const std::string_view key = tokens.front();
    if (key != "replay" && key != "level" && key != "interval" && key != "samples") {
      // A number in the key's place is most likely a sample that comes too early, so it gets a
      // clearer message than an unknown key.
      if (number(key)) return fail(line_no, "a sample before the header's \"samples\" line");
      return fail(line_no, "unknown header key " + quoted(key));
    }
    // Without this check a second value would silently replace the first.
    if (std::find(seen_.begin(), seen_.end(), key) != seen_.end()) return fail(line_no, "\"" + std::string(key) + "\" is given twice");
    seen_.emplace_back(key);
    if (tokens.size() != 2) return fail(line_no, "\"" + std::string(key) + "\" takes one value");
    const std::string_view v = tokens[1];
    if (key == "replay") {
      // An empty optional never equals a number, so text that is not a whole number fails here as
      // well.
      if (whole(v) != kFormat) return fail(line_no, "replay format " + quoted(v) + " is not one this game reads (" + std::to_string(kFormat) + ")");
      format_seen_ = true;
    } else if (key == "level") {
      const auto level = whole(v);
      if (!level || *level < 1 || *level > 8) return fail(line_no, "level " + quoted(v) + " is not a level from 1 to 8");
      r_.level = *level;
    } else if (key == "interval") {
      const auto interval = number(v);
      if (!interval || *interval < kMinInterval || *interval > kMaxInterval) {
        return fail(line_no, "interval " + quoted(v) + " is not a number of seconds from " + text_of(kMinInterval) + " to " + text_of(kMaxInterval));
      }
      r_.interval = *interval;
    } else {
      // Only "samples" is left at this point, because the key was checked at the top.
      const auto samples = whole(v);
      if (!samples || *samples < kMinSamples || *samples > kMaxSamples) {
        return fail(line_no, "samples " + quoted(v) + " is not a count from " + std::to_string(kMinSamples) + " to " + std::to_string(kMaxSamples));
      }
      samples_ = *samples;
    }
    return std::nullopt;
  }

  MazeError fail(int line, std::string message) const { return MazeError{r_.source, line, 0, std::move(message)}; }

  std::string_view text_;
  Replay r_;
  std::vector<std::string> seen_;
  bool format_seen_ = false;
  int samples_ = 0;
};

}  // namespace

maze::Result<Replay> parse_replay(std::string_view text, std::string source) { return Reader(text, std::move(source)).run(); }

maze::Result<Replay> load_replay(const std::filesystem::path& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) return MazeError{path.string(), 0, 0, "no such file"};
  // status follows links, so a link to a plain file passes, while a directory or a pipe is turned
  // away before it is opened.
  if (!std::filesystem::is_regular_file(status)) return MazeError{path.string(), 0, 0, "is not a plain file"};
  // Cleared so that the message cannot quote an error left over from some earlier call.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // Saved at once, because building the message may itself change errno.
    const int open_error = errno;
    return MazeError{path.string(), 0, 0, std::string("cannot be read") + (open_error ? std::string(" (") + std::strerror(open_error) + ")" : "")};
  }
  // At most one byte over the limit is read: the parser then names the size as the fault.
  std::string text(kMaxFileBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer sets the end and fail flags, which is the normal case here;
  // only the bad flag means that reading went wrong.
  if (in.bad()) return MazeError{path.string(), 0, 0, "read error"};
  // Drops the unused zero bytes, which the parser would otherwise reject as NULs.
  text.resize(static_cast<std::size_t>(in.gcount()));
  return parse_replay(text, path.string());
}

std::string format_replay(const Replay& replay, std::string_view comment) {
  std::ostringstream out;
  std::size_t at = 0;
  while (at < comment.size()) {
    const std::size_t end = std::min(comment.find('\n', at), comment.size());
    // Every line of the comment gets its own "#", or the parser would take the second one for a
    // header key.
    out << "# " << comment.substr(at, end - at) << "\n";
    at = end + 1;
  }
  // "samples" goes last because the parser starts reading positions right after it.
  out << "replay " << kFormat << "\nlevel " << replay.level << "\ninterval " << text_of(replay.interval) << "\nsamples "
      << replay.samples.size() << "\n";
  char buffer[64];
  for (const hm::Vec2& s : replay.samples) {
    // "-0.00" reads back as 0 all the same; written plainly it keeps the file tidy.
    const double x = std::round(static_cast<double>(s.x) * 100) / 100, z = std::round(static_cast<double>(s.y) * 100) / 100;
    // Negative zero compares equal to 0, so the test catches it: -0.004 rounds to -0.0 and is
    // written as "0.00". Positions are kept to two decimals, and the y of a sample is the world's
    // z.
    std::snprintf(buffer, sizeof buffer, "%.2f %.2f\n", x == 0 ? 0.0 : x, z == 0 ? 0.0 : z);
    out << buffer;
  }
  return out.str();
}

std::filesystem::path replay_file(int level_index) {
  return hm::data_dir() / "replays" / ("level" + std::to_string(level_index) + ".replay");
}

// Tall mazes are laid on their side so that the picture is never taller than wide. maze_picture
// and picture_point must both follow this, or the track would not match the map.
bool turned(const maze::Maze& maze) { return maze.rows > maze.columns; }

hm::Texture maze_picture(const maze::Maze& maze) {
  const bool turn = turned(maze);
  // A maze of 10 columns and 30 rows gives a picture 30 wide and 10 high.
  hm::Texture picture(turn ? maze.rows : maze.columns, turn ? maze.columns : maze.rows);
  picture.repeat = false;
  picture.smooth = false;  // one texel a cell, drawn as crisp squares at any size
  const Palette colours = palette(maze.theme);
  for (int row = 0; row < maze.rows; ++row) {
    for (int col = 0; col < maze.columns; ++col) {
      const maze::Cell cell{col, row};
      // The floor colour is the starting point, and only the tiles listed below replace it.
      hm::Color c = maze.floor(cell) == maze::Floor::Sidewalk ? colours.sidewalk : colours.grass;
      switch (maze.tile(cell)) {
        case maze::Tile::Wall: c = colours.wall; break;
        case maze::Tile::Tree: case maze::Tile::Rock: case maze::Tile::Lamp: c = scaled(colours.wall, 0.6f); break;
        case maze::Tile::StartLine: c = {0.92f, 0.94f, 0.98f, 1}; break;
        case maze::Tile::Exit: c = {1.0f, 0.80f, 0.18f, 1}; break;
        default: break;
      }
      // Turned a quarter clockwise: forward (+z) runs to the right, +x down the picture.
      if (turn) {
        // In a maze of 10 columns, the cell at column 0, row 5 lands on pixel (5, 9). Counting the
        // columns backwards matches the 1 - u in picture_point.
        picture.set_pixel(row, maze.columns - 1 - col, c);
      } else {
        picture.set_pixel(col, row, c);
      }
    }
  }
  return picture;
}

// Takes world x and z to fractions of the picture. In a turned maze u = 0.25, v = 0.5 becomes
// (0.5, 0.75). Nothing is clamped: a point off the maze gives a value outside 0 to 1, which
// make_clip looks for.
hm::Vec2 picture_point(const maze::Maze& maze, hm::Vec2 world_xz) {
  const float u = (world_xz.x - maze.min_x()) / (maze.max_x() - maze.min_x());
  const float v = (world_xz.y - maze.min_z()) / (maze.max_z() - maze.min_z());
  return turned(maze) ? hm::Vec2{v, 1 - u} : hm::Vec2{u, v};
}

maze::Result<hm::AdReplayClip> make_clip(const Replay& replay, const maze::Maze& maze) {
  // A track from another level would run through this maze's walls even where its points fit
  // inside the picture.
  if (replay.level != maze.level) {
    return MazeError{replay.source, 0, 0, "is a run of level " + std::to_string(replay.level) + ", not of level " + std::to_string(maze.level)};
  }
  hm::AdReplayClip clip;
  clip.title = "Level " + std::to_string(replay.level) + ", run by our bot";
  clip.picture = maze_picture(maze);
  clip.seconds = replay.seconds();
  clip.track.reserve(replay.samples.size());
  for (std::size_t i = 0; i < replay.samples.size(); ++i) {
    const hm::Vec2 world = replay.samples[i];
    const hm::Vec2 p = picture_point(maze, world);
    // Written as a negated "inside" test so that a NaN, for which every comparison is false, is
    // refused too.
    if (!(p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1)) {
      return MazeError{replay.source, replay.first_sample_line + static_cast<int>(i), 0,
                       "sample " + text_of(world.x) + " " + text_of(world.y) + " lies off the maze of level " + std::to_string(maze.level)};
    }
    clip.track.push_back(p);
  }
  return clip;
}

std::vector<hm::AdReplayClip> card_replays() {
  std::vector<hm::AdReplayClip> clips;
  for (const int level : kCardLevels) {
    const std::filesystem::path file = replay_file(level);
    auto replay = load_replay(file);
    // Each step runs only if the one before succeeded and otherwise passes its error along, so the
    // single test of `clip` below covers loading the run, loading the maze and joining the two.
    auto maze = replay ? maze::load_level(level) : maze::Result<maze::Maze>(replay.error());
    auto clip = maze ? make_clip(*replay, *maze) : maze::Result<hm::AdReplayClip>(maze.error());
    if (!clip) {
      hm::log::error("ad replay: " + clip.error().to_string() + "; the rewarded card goes without this level's run");
      continue;
    }
    // Clips keep the order of kCardLevels, but a skipped level leaves no gap, so an index here
    // does not identify a level.
    clips.push_back(std::move(*clip));
  }
  if (clips.empty()) hm::log::warning("ad replay: no level run to play; the rewarded card shows its progress bar");
  return clips;
}

}  // namespace content::replay
