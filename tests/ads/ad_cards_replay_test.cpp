// The rewarded card's replay, headless: the runner moves along the clip's track over the 15 s
// (the run sped up to fit), its trail behind it, the run's clock beside; the maze keeps its
// shape and its room at any window size; the shows take the clips in turn; without a playable
// clip the card shows its bar, as before.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/core/object.hpp"
#include "platform/desktop/desktop_ad_network.hpp"
#include "platform/headless/harness.hpp"
#include "platform/services/ad_network.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/widgets.hpp"

namespace hm {
namespace {

AdReplayClip clip(std::string title, std::vector<Vec2> track, double seconds, int width = 4, int height = 2) {
  AdReplayClip c;
  c.title = std::move(title);
  c.picture = Texture(width, height, {0.3f, 0.6f, 0.3f, 1});
  c.track = std::move(track);
  c.seconds = seconds;
  return c;
}

class AdReplayCard : public ::testing::Test {
protected:
  Harness h;
  AdNetwork& ads = ad_network(h.world());
  int rewards = 0;

  void SetUp() override { log::set_quiet(true); }
  void TearDown() override { log::set_quiet(false); }

  void start(std::vector<AdReplayClip> clips) {
    ads.set_backend(make_desktop_ad_network(h.world(), {}, std::move(clips)));
    ads.init("85460dcd", AdUnit::RewardedVideo);
    ads.listen(AdEventKind::RewardedRewarded, [this](const AdEvent&) { ++rewards; });
    h.step(40);  // the first video loads
  }
  void show() {
    ASSERT_TRUE(ads.rewarded_available());
    ads.show_rewarded("Rewarded_ContinueLevel");
  }
  // Frames of the card: `seconds` after the show.
  void watch(double seconds) { h.step(static_cast<int>(std::lround(seconds * 60))); }

  RectLayout& layout(const char* name) { return *h.object(name)->get<RectLayout>(); }
  bool shown(const char* name) {
    Object* o = h.world().find(name);
    return o && o->active_in_hierarchy();
  }
  Vec2 runner() { return layout("AdReplayRunner").anchor_min; }
};

// Right along the bottom, then up the right side: a run of 90 s in the card's 15 s.
const std::vector<Vec2> kTrack{{0, 0}, {1, 0}, {1, 1}};

TEST_F(AdReplayCard, TheRunnerFollowsTheTrackOverTheFifteenSeconds) {
  start({clip("Level 3, run by our bot", kTrack, 90)});
  show();
  EXPECT_TRUE(shown("AdReplayMaze"));
  EXPECT_FALSE(shown("AdReplayTrail")) << "no trail before the runner has moved";
  EXPECT_EQ(h.text_of("AdReplayTitle"), "Level 3, run by our bot");
  struct At {
    double seconds;
    Vec2 where;
    const char* clock;
  };
  double watched = 0;
  for (const At& at : {At{3.75, {0.5f, 0}, "0:22 / 1:30   x6 speed"}, At{7.5, {1, 0}, "0:45 / 1:30   x6 speed"},
                       At{11.25, {1, 0.5f}, "1:07 / 1:30   x6 speed"}}) {
    SCOPED_TRACE(at.seconds);
    watch(at.seconds - watched);
    watched = at.seconds;
    EXPECT_NEAR(runner().x, at.where.x, 0.01f);
    EXPECT_NEAR(runner().y, at.where.y, 0.01f);
    EXPECT_EQ(h.text_of("AdReplayClock"), at.clock);
    EXPECT_NEAR(layout("AdProgressFill").anchor_max.x, at.seconds / 15, 0.01) << "the bar is the time line";
  }
  // The trail lies where the runner was: behind it on the track, none of it ahead.
  int trail = 0;
  for (const auto& o : h.world().objects()) {
    if (o->name != "AdReplayTrail" || !o->active_in_hierarchy()) continue;
    ++trail;
    const Vec2 p = o->get<RectLayout>()->anchor_min;
    const bool on_track = (std::abs(p.y) < 1e-4f && p.x <= 1) || (std::abs(p.x - 1) < 1e-4f && p.y < 0.5f);
    EXPECT_TRUE(on_track) << p.x << "," << p.y;
  }
  EXPECT_GT(trail, 0);
  watch(15 - watched - 0.1);
  EXPECT_NEAR(runner().x, 1, 0.01f);
  EXPECT_GT(runner().y, 0.97f) << "at the end of its run as the countdown ends";
  EXPECT_EQ(rewards, 0);
  watch(0.2);
  EXPECT_EQ(rewards, 1) << "the replay changes nothing of the reward";
  EXPECT_FALSE(shown("AdRewarded"));
}

struct Screen {
  const char* name;
  Vec2 size;
  int picture_width, picture_height;
};

void PrintTo(const Screen& s, std::ostream* out) { *out << s.name; }

class AdReplayFit : public AdReplayCard, public ::testing::WithParamInterface<Screen> {};

// Whatever the window and the maze's shape, the maze shows whole, undistorted, filling the
// stage along one side; the runner stays big enough to follow.
TEST_P(AdReplayFit, TheMazeKeepsItsShapeAndFillsItsRoom) {
  const Screen& s = GetParam();
  h.input().screen_size = s.size;
  start({clip("run", kTrack, 60, s.picture_width, s.picture_height)});
  show();
  watch(1);
  const Vec2 size = layout("AdReplayMaze").size;
  EXPECT_NEAR(size.x / size.y, static_cast<float>(s.picture_width) / static_cast<float>(s.picture_height), 0.01f);
  const Rect canvas = h.object("AdOverlay")->get<Canvas>()->scaler.canvas_rect(s.size);
  const Rect stage = layout_rect(*h.object("AdReplayStage"), canvas);
  EXPECT_LE(size.x, stage.width + 0.01f);
  EXPECT_LE(size.y, stage.height + 0.01f);
  EXPECT_GT(std::max(size.x / stage.width, size.y / stage.height), 0.999f);
  const Rect area = layout_rect(*h.object("AdReplay"), canvas);
  EXPECT_GE(area.x, canvas.x) << "the replay area stays on the screen";
  EXPECT_LE(area.x + area.width, canvas.x + canvas.width);
  EXPECT_GE(layout("AdReplayRunner").size.x, 24) << "reference pixels";
}

INSTANTIATE_TEST_SUITE_P(Screens, AdReplayFit,
                         ::testing::Values(Screen{"Wide1280x720", {1280, 720}, 125, 41},
                                           Screen{"Small640x400", {640, 400}, 125, 41},
                                           Screen{"TallWindowSquareMaze", {600, 900}, 141, 113},
                                           Screen{"VeryWideWindowLongMaze", {2400, 600}, 300, 20}),
                         [](const ::testing::TestParamInfo<Screen>& p) { return std::string(p.param.name); });

TEST_F(AdReplayCard, TheShowsTakeTheClipsInTurn) {
  start({clip("first", kTrack, 30), clip("second", kTrack, 30)});
  std::vector<std::string> titles, sprites;
  for (int k = 0; k < 3; ++k) {
    show();
    titles.push_back(*h.text_of("AdReplayTitle"));
    sprites.push_back(h.object("AdReplayMaze")->get<Image>()->sprite);
    watch(15.7);  // to its end, and the next video loaded
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"first", "second", "first"}));
  EXPECT_NE(sprites[0], sprites[1]);
  EXPECT_EQ(sprites[0], sprites[2]);
}

// No clip, or only clips it cannot play: the card shows the level name and the bar filling
// over the 15 s, and a broken clip is named in the log.
struct Fallback {
  const char* name;
  std::vector<AdReplayClip> clips;
  const char* logged;  // empty: nothing
};

void PrintTo(const Fallback& f, std::ostream* out) { *out << f.name; }

class AdReplayFallback : public AdReplayCard, public ::testing::WithParamInterface<Fallback> {};

TEST_P(AdReplayFallback, TheCardShowsItsBar) {
  log::clear();
  start(GetParam().clips);
  show();
  watch(5);
  EXPECT_FALSE(shown("AdReplayView"));
  EXPECT_TRUE(shown("AdProgressFill"));
  EXPECT_NEAR(layout("AdProgressFill").anchor_max.x, 1.0 / 3, 0.01);
  EXPECT_EQ(layout("AdProgress").size, Vec2(760, 28)) << "the bar across the middle";
  EXPECT_NE(h.text_of("AdReplayTitle")->find(" - a level run"), std::string::npos);
  if (*GetParam().logged) {
    EXPECT_TRUE(log::contains(GetParam().logged));
  }
}

AdReplayClip no_picture() {
  AdReplayClip c = clip("Level 8, run by our bot", kTrack, 30);
  c.picture = Texture{};
  return c;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdReplayFallback,
    ::testing::Values(Fallback{"NoClip", {}, ""},
                      Fallback{"OnePointTrack", {clip("Level 1, run by our bot", {{0.5f, 0.5f}}, 30)},
                               "the replay \"Level 1, run by our bot\" has fewer than two track points"},
                      Fallback{"NoPicture", {no_picture()}, "the replay \"Level 8, run by our bot\" has no picture"}),
    [](const ::testing::TestParamInfo<Fallback>& p) { return std::string(p.param.name); });

// Points off the picture or not numbers are put on its edge: the runner never leaves the maze.
TEST_F(AdReplayCard, TrackPointsOffThePictureAreKeptOnIt) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  start({clip("odd", {{-3, 0.5f}, {nan, 2}, {0.5f, 0.5f}}, 20)});
  show();
  for (const double at : {0.0, 7.5}) {
    watch(at);
    EXPECT_GE(runner().x, 0);
    EXPECT_LE(runner().x, 1);
    EXPECT_GE(runner().y, 0);
    EXPECT_LE(runner().y, 1);
  }
  EXPECT_EQ(h.text_of("AdReplayClock"), "0:10 / 0:20   x1.3 speed");
}

}  // namespace
}  // namespace hm
