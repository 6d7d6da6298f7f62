/*
 * Checks what the end-of-level panel shows once the exit is reached: stars, effects, times and gem
 * points. Tests call open_level, which builds the panel and steps once; those about a finished run
 * then call finish, which fakes the clock and score before walking into the exit, and read the
 * widgets straight after. Two tables cover the star ratings and the points held per level index.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "progress/end_level.hpp"
#include "support/minimal_level_fixture.hpp"

namespace {

// The minimal lane with an end panel: the panel object (inactive) holding the three texts, the
// star image and the three star effects (inactive).
class EndPanel : public test::MinimalLevel {
protected:
  game::EndLevel* end = nullptr;
  hm::Object* panel = nullptr;
  hm::Image* stars = nullptr;
  hm::Object* effects[3] = {};

  void SetUp() override {}

  // The content callback runs after the wiring and before the first step, so a test can replace
  // field values before the component has had a frame.
  void open_level(const std::string& scene, int build_index, const std::function<void(game::EndLevel&)>& content = {}) {
    open(scene, build_index);
    hm::World& w = h.world();
    panel = &w.create("EndLevelPanel");
    panel->set_active(false);
    end = &w.create("EndLevel").add<game::EndLevel>();
    end->EndTimer2Script = exit;
    end->endlevelGUI = panel;
    end->YourTimeTextUI = &w.create("YourTime", panel).add<hm::Text>();
    end->BestTimeTextUI = &w.create("BestTime", panel).add<hm::Text>();
    end->GemsTextUI = &w.create("Gems", panel).add<hm::Text>();
    stars = &w.create("Stars", panel).add<hm::Image>();
    // A marker no rating uses, so an untouched image can be told from a rated one.
    stars->sprite = "as_built";
    end->starsImg = stars;
    end->star1Goldsprite = "star1";
    end->star2Goldsprite = "star2";
    end->star3Goldsprite = "star3";
    for (int i = 0; i < 3; ++i) {
      effects[i] = &w.create("StarEffect" + std::to_string(i + 1), panel);
      effects[i]->set_active(false);
    }
    end->starParticle1 = effects[0];
    end->starParticle2 = effects[1];
    end->starParticle3 = effects[2];
    if (content) content(*end);
    h.step();
  }

  // Freezes the clock at a chosen run and walks into the exit.
  void finish(float seconds, const char* text, int points) {
    // The score is shared by the whole process, so each run sets it, even to 0, or points from an
    // earlier test could remain.
    game::scoreCounter::score = points;
    clock->guiTime = seconds;
    // The same time in whole milliseconds, rounded down: 95.5 seconds gives 95500.
    clock->guiTimeGP = static_cast<int>(std::floor(static_cast<double>(seconds) * 1000.0));
    clock->textTime = text;
    reach_exit();
  }

  int effects_on() const {
    int on = 0;
    for (const hm::Object* e : effects) on += e->active_self() ? 1 : 0;
    return on;
  }
};

struct StarsCase {
  const char* name;
  const char* scene;
  int level_index;
  float run;
  const char* sprite;
  int effects;
};

class EndPanelStars : public EndPanel, public ::testing::WithParamInterface<StarsCase> {};

TEST_P(EndPanelStars, ShowTheRunsRatingWithOneEffectPerStar) {
  const StarsCase c = GetParam();
  open_level(c.scene, c.level_index);
  finish(c.run, "0:00:00", 0);
  EXPECT_TRUE(panel->active_self());
  EXPECT_EQ(stars->sprite, c.sprite);
  EXPECT_EQ(effects_on(), c.effects);
  // Together with the count above, this rules out gaps: two stars mean effects 1 and 2, not 1 and
  // 3.
  for (int i = 0; i < c.effects; ++i) EXPECT_TRUE(effects[i]->active_self()) << "effects go in order";
}

void PrintTo(const StarsCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(Table, EndPanelStars,
                         ::testing::Values(StarsCase{"L1_150", "level0", 1, 150.0f, "star3", 3},
                                           StarsCase{"L1_150_5", "level0", 1, 150.5f, "star2", 2},
                                           StarsCase{"L1_270", "level0", 1, 270.0f, "star1", 1},
                                           StarsCase{"L7_570", "level6", 7, 570.0f, "star3", 3},
                                           StarsCase{"L8_570", "level7", 8, 570.0f, "star1", 1},
                                           // A clock that never ran leaves the stars as they are.
                                           StarsCase{"L1_0", "level0", 1, 0.0f, "as_built", 0}),
                         [](const auto& p) { return std::string(p.param.name); });

// The saved record is 280 seconds, so 95.5 beats it. The new record is already stored when the
// panel is read, yet BestTime shows the old text, so that text has to be taken before it is
// overwritten.
TEST_F(EndPanel, ARecordRunShowsItsOwnStarsButTheOldRecordAsBestTime) {
  h.prefs().set_float("0HScoreLevel0", 280.0f);
  h.prefs().set_string("0HScoreStringLevel0", "0:04:40");
  open_level("level0", 1);
  EXPECT_FALSE(panel->active_self()) << "closed until the exit";
  finish(95.5f, "0:01:35", 35);

  EXPECT_EQ(h.prefs().get_string("0HScoreStringLevel0"), "0:01:35") << "the record was beaten";
  EXPECT_EQ(h.text_of("YourTime"), "0:01:35");
  EXPECT_EQ(h.text_of("BestTime"), "0:04:40");
  EXPECT_EQ(h.text_of("Gems"), "35/100");
  EXPECT_EQ(stars->sprite, "star3") << "the old record would have earned one star";
}

TEST_F(EndPanel, AFirstFinishShowsAnEmptyBestTime) {
  open_level("level2", 3);
  finish(200.0f, "0:03:20", 0);
  EXPECT_EQ(h.text_of("BestTime"), "");
  EXPECT_EQ(h.text_of("Gems"), "0/200");
}

// Five more frames with a changed score and time leave the texts alone: the panel is a snapshot of
// the finish, not a live view.
TEST_F(EndPanel, IsFilledOnceInTheFrameTheLevelIsFinished) {
  open_level("level0", 1);
  finish(100.0f, "0:01:40", 20);
  ASSERT_EQ(h.text_of("Gems"), "20/100");
  EXPECT_TRUE(end->stopUpdate);

  game::scoreCounter::score = 45;  // a late change is not shown
  exit->scoreHMS = "9:99:99";
  h.step(5);
  EXPECT_EQ(h.text_of("Gems"), "20/100");
  EXPECT_EQ(h.text_of("YourTime"), "0:01:40");
}

struct PointsCase {
  const char* name;
  const char* scene;
  int level_index;
  // Empty leaves the field's own default alone, which differs from setting 0.
  std::optional<int> content_level4;  // PointsGemL4 as the content sets it
  int content_points;                 // PointsGem as the content sets it
  int expected;
};

class LevelPoints : public EndPanel, public ::testing::WithParamInterface<PointsCase> {};

// The index overrides PointsGem: the content's 0 becomes 100 on index 1. Index 4 takes
// PointsGemL4, 250 unless the content sets it, as with 260. Index 0 overrides nothing, so 77
// stays.
TEST_P(LevelPoints, PointsTheLevelHoldsComeFromItsIndex) {
  const PointsCase c = GetParam();
  open_level(c.scene, c.level_index, [&](game::EndLevel& e) {
    e.PointsGem = c.content_points;
    if (c.content_level4) e.PointsGemL4 = *c.content_level4;
  });
  EXPECT_EQ(end->whatLevelID, c.level_index);
  EXPECT_EQ(end->PointsGem, c.expected);
}

void PrintTo(const PointsCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(Table, LevelPoints,
                         ::testing::Values(PointsCase{"First", "level0", 1, std::nullopt, 0, 100},
                                           PointsCase{"Fourth", "level3", 4, std::nullopt, 0, 250},
                                           PointsCase{"FourthSetByContent", "level3", 4, 260, 0, 260},
                                           PointsCase{"Last", "level7", 8, std::nullopt, 0, 450},
                                           PointsCase{"MenuKeepsTheContentsValue", "menu", 0, std::nullopt, 77, 77}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
