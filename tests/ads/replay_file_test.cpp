// The level runs of the rewarded card: replay files read as untrusted input (every broken file
// refused with its file and line named), the maze picture and the track agreeing on where
// things are (also with the maze turned a quarter), the committed runs going along the
// corridors, and the app's loader leaving out a missing or broken file with one line naming it.
#include <gtest/gtest.h>

#include <string>

#include "content/maze/maze_file.hpp"
#include "content/replay/ad_replay.hpp"
#include "platform/core/data_dir.hpp"
#include "platform/core/log.hpp"
#include "prefs/temp_dir.hpp"

namespace {

namespace maze = content::maze;
namespace replay = content::replay;

std::string header(int samples = 2) {
  return "# a run\nreplay 1\nlevel 1\ninterval 0.1\nsamples " + std::to_string(samples) + "\n";
}
const std::string kGood = header() + "1.5 -2.25\n3 4\n";

TEST(ReplayFile, AGoodFileReadsBackAsWritten) {
  auto r = replay::parse_replay(kGood, "good.replay");
  ASSERT_TRUE(r) << r.error().to_string();
  EXPECT_EQ(r->level, 1);
  EXPECT_DOUBLE_EQ(r->interval, 0.1);
  ASSERT_EQ(r->samples.size(), 2u);
  EXPECT_FLOAT_EQ(r->samples[0].y, -2.25f);
  EXPECT_EQ(r->first_sample_line, 6);
  EXPECT_NEAR(r->seconds(), 0.1, 1e-9);

  // What the tool writes reads back the same, to the centimetre, comments, CRLF and all.
  replay::Replay made{"made", 3, 0.25, {{-0.004f, 12.3456f}, {7, -8.125f}, {1e3f, -1e3f}}, 0};
  std::string text = replay::format_replay(made, "two\nlines");
  auto back = replay::parse_replay(text, "made");
  ASSERT_TRUE(back) << back.error().to_string() << "\n" << text;
  EXPECT_EQ(back->level, 3);
  EXPECT_DOUBLE_EQ(back->interval, 0.25);
  ASSERT_EQ(back->samples.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(back->samples[i].x, made.samples[i].x, 0.006f);
    EXPECT_NEAR(back->samples[i].y, made.samples[i].y, 0.006f);
  }
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_TRUE(replay::parse_replay(crlf, "crlf"));
}

struct Broken {
  const char* name;
  std::string text;
  int line;             // 0: the file as a whole
  const char* message;  // a fragment of the error
};

void PrintTo(const Broken& b, std::ostream* out) { *out << b.name; }

class BrokenReplay : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenReplay, IsRefusedNamingFileAndLine) {
  const Broken& b = GetParam();
  auto r = replay::parse_replay(b.text, "data/replays/level1.replay");
  ASSERT_FALSE(r) << "accepted";
  EXPECT_EQ(r.error().file, "data/replays/level1.replay");
  EXPECT_EQ(r.error().line, b.line) << r.error().to_string();
  EXPECT_NE(r.error().message.find(b.message), std::string::npos) << r.error().to_string();
}

std::string repeated(const std::string& line, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += line;
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenReplay,
    ::testing::Values(
        Broken{"Empty", "", 0, "no \"samples\" line"},
        Broken{"OnlyComments", "# nothing\n\n", 0, "no \"samples\" line"},
        Broken{"UnknownKey", "replay 1\nspeed 3\n", 2, "unknown header key \"speed\""},
        Broken{"KeyTwice", "replay 1\nlevel 1\nlevel 2\n", 3, "\"level\" is given twice"},
        Broken{"KeyWithoutValue", "replay 1\nlevel\n", 2, "takes one value"},
        Broken{"KeyWithTwoValues", "replay 1\nlevel 1 2\n", 2, "takes one value"},
        Broken{"NewerFormat", "replay 2\n", 1, "replay format \"2\" is not one this game reads"},
        Broken{"LevelZero", "replay 1\nlevel 0\n", 2, "level \"0\" is not a level from 1 to 8"},
        Broken{"LevelNine", "replay 1\nlevel 9\n", 2, "not a level from 1 to 8"},
        Broken{"LevelNotANumber", "replay 1\nlevel one\n", 2, "not a level from 1 to 8"},
        Broken{"LevelOverflow", "replay 1\nlevel 99999999999999999999\n", 2, "not a level from 1 to 8"},
        Broken{"IntervalZero", "replay 1\ninterval 0\n", 2, "interval \"0\" is not a number of seconds"},
        Broken{"IntervalTooLong", "replay 1\ninterval 2\n", 2, "from 0.02 to 1"},
        Broken{"IntervalNotANumber", "replay 1\ninterval nan\n", 2, "interval \"nan\""},
        Broken{"OneSample", "replay 1\nlevel 1\ninterval 0.1\nsamples 1\n", 4, "is not a count from 2 to 12000"},
        Broken{"TooManySamples", "replay 1\nlevel 1\ninterval 0.1\nsamples 12001\n", 4, "from 2 to 12000"},
        Broken{"NegativeSamples", "replay 1\nlevel 1\ninterval 0.1\nsamples -5\n", 4, "samples \"-5\""},
        Broken{"SamplesBeforeLevel", "replay 1\ninterval 0.1\nsamples 2\n1 2\n3 4\n", 3, "lacks its \"level\" line"},
        Broken{"SamplesBeforeFormat", "level 1\ninterval 0.1\nsamples 2\n", 3, "lacks its \"replay\" line"},
        Broken{"SampleBeforeHeader", "replay 1\n1 2\n", 2, "a sample before the header's \"samples\" line"},
        Broken{"SampleOfOneNumber", header() + "1\n2 3\n", 6, "a sample is two numbers"},
        Broken{"SampleOfThreeNumbers", header() + "1 2 3\n2 3\n", 6, "a sample is two numbers"},
        Broken{"SampleNotANumber", header() + "1 x\n2 3\n", 6, "sample \"1\" \"x\" is not two numbers"},
        Broken{"SampleInfinite", header() + "inf 0\n2 3\n", 6, "is not two numbers"},
        Broken{"SampleNaN", header() + "0 nan\n2 3\n", 6, "is not two numbers"},
        Broken{"SampleFarAway", header() + "0 0\n1e9 3\n", 7, "from -10000 to 10000"},
        Broken{"SampleWithTrailingJunk", header() + "0 0\n1 3m\n", 7, "\"3m\""},
        Broken{"MoreSamplesThanDeclared", header() + "0 0\n1 1\n2 2\n", 8, "more samples than the 2"},
        Broken{"FewerSamplesThanDeclared", header(3) + "0 0\n1 1\n", 0, "ends after 2 samples; the header gives 3"},
        Broken{"LongLine", header() + "0 0\n" + std::string(300, '1') + " 1\n", 7, "longer than 200 characters"},
        Broken{"NulByte", header() + std::string("0 0\n1\0 1\n", 9), 7, "NUL byte"},
        Broken{"BinaryToken", header() + "0 0\n\x01\xff\x02 1\n", 7, "sample \"???\""},
        Broken{"TooLarge", header(10000) + repeated("1234.56 -1234.56\n", 16000), 0, "larger than 256 KiB"}),
    [](const ::testing::TestParamInfo<Broken>& p) { return std::string(p.param.name); });

TEST(ReplayFile, UnreadableFilesAreNamed) {
  hm::testing::TempDir dir;
  auto missing = replay::load_replay(dir / "level1.replay");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().to_string(), (dir / "level1.replay").string() + ": no such file");
  auto folder = replay::load_replay(dir.path());
  ASSERT_FALSE(folder);
  EXPECT_NE(folder.error().message.find("not a plain file"), std::string::npos);
  // A large file is read only up to its limit, then refused for its size.
  hm::testing::write_file(dir / "big.replay", header() + std::string(replay::kMaxFileBytes, '#'));
  auto big = replay::load_replay(dir / "big.replay");
  ASSERT_FALSE(big);
  EXPECT_NE(big.error().message.find("larger than"), std::string::npos);
}

// A small maze whose every kind of cell sits at one place only, so a picture or a track that is
// mirrored or turned the wrong way shows at once. `wide` lays it across, else up the page.
maze::Maze small_maze(bool wide) {
  const std::string grid = wide ? "#########\n"
                                  "#P.S...E#\n"
                                  "#.###...#\n"
                                  "#########\n"
                                : "#####\n"
                                  "#.EE#\n"
                                  "#...#\n"
                                  "#.#.#\n"
                                  "#...#\n"
                                  "#SSS#\n"
                                  "#P..#\n"
                                  "#####\n";
  auto m = maze::parse_maze("level 1\ncell 2\norigin -4 10\ntheme hedge\ngrid\n" + grid, "small.txt");
  if (!m) throw std::runtime_error(m.error().to_string());
  return *m;
}

class ReplayPicture : public ::testing::TestWithParam<bool> {};

TEST_P(ReplayPicture, EveryCellCentreFallsOnItsOwnTexel) {
  const maze::Maze m = small_maze(GetParam());
  const hm::Texture picture = replay::maze_picture(m);
  EXPECT_EQ(replay::turned(m), !GetParam());
  EXPECT_GE(picture.width, picture.height) << "the longer side lies across";
  EXPECT_EQ(picture.width * picture.height, m.columns * m.rows);
  EXPECT_FALSE(picture.smooth) << "crisp cells";
  const hm::Color wall = picture.pixel(0, 0);
  for (int row = 0; row < m.rows; ++row) {
    for (int col = 0; col < m.columns; ++col) {
      const maze::Cell cell{col, row};
      const hm::Vec3 centre = m.centre(cell);
      const hm::Vec2 p = replay::picture_point(m, {centre.x, centre.z});
      ASSERT_TRUE(p.x > 0 && p.x < 1 && p.y > 0 && p.y < 1);
      const hm::Color texel = picture.pixel(static_cast<int>(p.x * static_cast<float>(picture.width)),
                                            static_cast<int>(p.y * static_cast<float>(picture.height)));
      const bool is_wall = m.tile(cell) == maze::Tile::Wall;
      EXPECT_EQ(texel == wall, is_wall) << "cell " << col << "," << row;
      if (m.tile(cell) == maze::Tile::Exit) {
        EXPECT_GT(texel.r, 0.9f) << "the exit is lit gold";
      }
      if (m.tile(cell) == maze::Tile::StartLine) {
        EXPECT_GT(texel.b, 0.9f) << "the start line is white";
      }
    }
  }
  // Not mirrored: going forward (+z) from the spawn, then right (+x), turns the same way in
  // the picture as on the ground (a right turn stays a right turn).
  const hm::Vec3 s = m.spawn.position;
  const hm::Vec2 a = replay::picture_point(m, {s.x, s.z});
  const hm::Vec2 b = replay::picture_point(m, {s.x, s.z + 1});
  const hm::Vec2 c = replay::picture_point(m, {s.x + 1, s.z + 1});
  const float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
  EXPECT_LT(cross, 0) << "clockwise on the ground is clockwise in the picture";
}

INSTANTIATE_TEST_SUITE_P(Shapes, ReplayPicture, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) { return std::string(p.param ? "Wide" : "Tall"); });

TEST(ReplayClip, SamplesOffTheMazeOrAnotherLevelAreRefused) {
  const maze::Maze m = small_maze(true);  // x from -4 to 14, z from 10 to 18
  auto r = replay::parse_replay(header(3) + "0 11\n5 12\n20 12\n", "run.replay");
  ASSERT_TRUE(r);
  auto clip = replay::make_clip(*r, m);
  ASSERT_FALSE(clip);
  EXPECT_EQ(clip.error().to_string(), "run.replay:8: sample 20 12 lies off the maze of level 1");

  r->samples.back() = {13.9f, 17.9f};
  clip = replay::make_clip(*r, m);
  ASSERT_TRUE(clip) << clip.error().to_string();
  EXPECT_EQ(clip->title, "Level 1, run by our bot");
  EXPECT_NEAR(clip->seconds, 0.2, 1e-6);
  ASSERT_EQ(clip->track.size(), 3u);
  EXPECT_EQ(clip->picture.width, m.columns);

  r->level = 2;
  clip = replay::make_clip(*r, m);
  ASSERT_FALSE(clip);
  EXPECT_NE(clip.error().message.find("is a run of level 2, not of level 1"), std::string::npos);
}

// The committed runs are the bot's way through the maze: every sample on open floor, the run
// starting at the spawn's end of the maze and ending at the exit.
TEST(ReplayClip, TheCommittedRunsGoAlongTheCorridorsToTheExit) {
  for (const int level : replay::kCardLevels) {
    SCOPED_TRACE("level " + std::to_string(level));
    auto r = replay::load_replay(replay::replay_file(level));
    ASSERT_TRUE(r) << r.error().to_string();
    auto m = maze::load_level(level);
    ASSERT_TRUE(m);
    EXPECT_EQ(r->level, level);
    for (std::size_t i = 0; i < r->samples.size(); ++i) {
      const maze::Cell cell = m->cell_at({r->samples[i].x, 0, r->samples[i].y});
      ASSERT_TRUE(m->walkable(cell)) << "sample " << i << " stands in a wall";
    }
    const hm::Vec3 end{r->samples.back().x, 0, r->samples.back().y};
    EXPECT_LT(glm::distance(end, m->exit.centre), m->exit.size.x + m->exit.size.z + 2 * m->cell) << "ends at the exit";
    EXPECT_GT(r->seconds(), 15) << "a whole run, sped up to fit the card";
  }
}

// The app's loader: a good file plays, a missing one and a broken one are each one error line
// naming the file, and the others still play.
TEST(ReplayClip, TheCardLoaderLeavesOutMissingAndBrokenFilesNamingThem) {
  const std::filesystem::path real = hm::data_dir();
  hm::testing::TempDir dir;
  std::filesystem::copy(real / "levels", dir / "levels");
  std::filesystem::create_directory(dir / "replays");
  const int good = replay::kCardLevels[0], broken = replay::kCardLevels[1];
  std::filesystem::copy(real / "replays" / ("level" + std::to_string(good) + ".replay"), dir / "replays");
  hm::testing::write_file(dir / "replays" / ("level" + std::to_string(broken) + ".replay"), header() + "0 0\n");
  hm::use_data_dir(dir.path());
  hm::log::clear();
  hm::log::set_quiet(true);
  const auto clips = replay::card_replays();
  hm::log::set_quiet(false);
  hm::use_data_dir(real);

  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0].title, "Level " + std::to_string(good) + ", run by our bot");
  int errors = 0;
  for (const auto& line : hm::log::lines()) errors += line.level == hm::log::Level::Error ? 1 : 0;
  EXPECT_EQ(errors, static_cast<int>(std::size(replay::kCardLevels)) - 1) << "one line per file left out";
  EXPECT_TRUE(hm::log::contains((dir / "replays" / ("level" + std::to_string(broken) + ".replay")).string() +
                                ": ends after 1 samples"));
  EXPECT_TRUE(hm::log::contains((dir / "replays" / ("level" + std::to_string(replay::kCardLevels[2]) + ".replay")).string() +
                                ": no such file"));

  // With none left, a warning says the card shows its bar.
  std::filesystem::remove_all(dir / "replays");
  hm::use_data_dir(dir.path());
  hm::log::clear();
  hm::log::set_quiet(true);
  EXPECT_TRUE(replay::card_replays().empty());
  hm::log::set_quiet(false);
  hm::use_data_dir(real);
  EXPECT_TRUE(hm::log::contains("the rewarded card shows its progress bar"));
}

}  // namespace
