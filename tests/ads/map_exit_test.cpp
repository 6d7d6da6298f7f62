// Interstitials on leaving the map view: every n-th exit of one level visit asks for one, n from
// the remote configuration's text (7 without it); the count starts over and the event is logged
// whether or not an interstitial was there to show, and one is loaded 2 s later if none is
// ready by then.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "flow/flow_scene.hpp"
#include "platform/prefs/preferences.hpp"
#include "services/firebase_init_bfr.hpp"
#include "support/run_binary.hpp"

namespace {

using Strings = std::vector<std::string>;
constexpr const char* kCountKey = "RCONF_ADS_COUTN_BETWEEN_MAP_EXIT";

class MapExit : public test::FlowScene {
protected:
  void SetUp() override {
    FlowScene::SetUp();
    game::firebase_init_bfr::isFirebaseInit = true;
  }

  // Opens and closes the map `times` times; returns the exits (1-based) that showed an
  // interstitial.
  std::vector<int> exits_with_interstitial(int times) {
    std::vector<int> shown;
    for (int i = 1; i <= times; ++i) {
      const long before = ad_count("show_interstitial ");
      gui().Map_Enable();
      h.step();
      gui().Map_Disable();
      h.step();
      if (ad_count("show_interstitial ") > before) shown.push_back(i);
    }
    return shown;
  }
};

struct Count {
  const char* name;
  const char* stored;  // null: the key is missing
  std::vector<int> shown_in_nine;
};

class MapExitCount : public MapExit, public ::testing::WithParamInterface<Count> {};

TEST_P(MapExitCount, EveryNthExitAsksForAnInterstitial) {
  const Count& c = GetParam();
  if (c.stored) h.prefs().set_string(kCountKey, c.stored);
  open(1);
  const std::vector<int> shown = exits_with_interstitial(9);
  EXPECT_EQ(shown, c.shown_in_nine);
  EXPECT_EQ(event_count("ad_interstitial_mapexit"), static_cast<long>(c.shown_in_nine.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Stored, MapExitCount,
    ::testing::Values(Count{"Missing", nullptr, {7}}, Count{"Three", "3", {3, 6, 9}}, Count{"Five", "5", {5}},
                      Count{"One", "1", {1, 2, 3, 4, 5, 6, 7, 8, 9}}, Count{"Zero", "0", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
                      Count{"Negative", "-4", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
                      // A 64-bit number counts by its low 32 bits: 2^32 + 4 is 4.
                      Count{"Past32Bits", "4294967300", {4, 8}},
                      // Not a number: the default, with a warning naming the key.
                      Count{"NotANumber", "four", {7}}, Count{"Trailing", "3 ", {7}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(MapExit, TheCountIsReadAsSixtyFourBitsAndItsLowHalfCounts) {
  h.prefs().set_string(kCountKey, "-4294967293");  // -(2^32) + 3
  open(1);
  EXPECT_EQ(gui().ads_count_between_map_exit, std::int64_t{-4294967293});
  EXPECT_EQ(gui().Int_ads_count_between_map_exit, 3);
}

TEST_F(MapExit, ABadCountIsLoggedWithItsKeyAndText) {
  h.prefs().set_string(kCountKey, "lots");
  open(1);
  EXPECT_EQ(gui().Int_ads_count_between_map_exit, 7);
  bool named = false;
  for (const hm::log::Line& line : hm::log::lines()) {
    named = named || (line.text.find(kCountKey) != std::string::npos && line.text.find("\"lots\"") != std::string::npos);
  }
  EXPECT_TRUE(named);
}

// With no interstitial ready (or the scene's ads blocked) the exit still counts as the n-th: the
// count starts over and the event is logged; 2 s later a load is asked for when none is ready.
TEST_F(MapExit, TheNthExitResetsTheCountEvenWithoutAnInterstitial) {
  h.prefs().set_string(kCountKey, "2");
  ad->interstitial_is_ready = false;
  open(1);
  exits_with_interstitial(2);
  EXPECT_EQ(gui().countAds_Map, 0);
  EXPECT_EQ(event_count("ad_interstitial_mapexit"), 1);
  EXPECT_EQ(ad_count("load_interstitial"), 0);
  h.step(static_cast<int>(1.9f / kDt));
  EXPECT_EQ(ad_count("load_interstitial"), 0) << "loaded before the 2 s";
  h.step(static_cast<int>(0.2f / kDt));
  EXPECT_EQ(ad_count("load_interstitial"), 1);
}

TEST_F(MapExit, NoLoadFollowsWhenAnInterstitialIsReadyBy2s) {
  h.prefs().set_string(kCountKey, "1");
  open(1);
  exits_with_interstitial(1);
  h.step(static_cast<int>(2.5f / kDt));
  EXPECT_EQ(ad_count("load_interstitial"), 0);
}

TEST_F(MapExit, BlockedInterstitialsStillCountAndLog) {
  h.prefs().set_string(kCountKey, "1");
  open(1);
  gui().DontShowAdOnLoadLevel();
  EXPECT_TRUE(exits_with_interstitial(2).empty());
  EXPECT_EQ(event_count("ad_interstitial_mapexit"), 2);
  h.prefs().set_string("RCONF_NOINTERSTITIAL_ADS", "no_ads");
  gui().dontShowAd = false;
  EXPECT_TRUE(exits_with_interstitial(1).empty());
  EXPECT_EQ(event_count("ad_interstitial_mapexit"), 3);
}

// The count belongs to one level visit: two exits, the level again, two more: none fires at 3.
TEST_F(MapExit, TheCountStartsOverWithEveryLevelVisit) {
  h.prefs().set_string(kCountKey, "3");
  open(1);
  exits_with_interstitial(2);
  gui().Load_ID_SameLevel();
  ASSERT_TRUE(finish_load());
  h.step();
  const long before = ad_count("show_interstitial ");
  EXPECT_TRUE(exits_with_interstitial(2).empty());
  EXPECT_EQ(ad_count("show_interstitial "), before);
  EXPECT_EQ(exits_with_interstitial(1), std::vector<int>{1});
}

// The whole game, headless: the player's map button and key open and close the map nine times
// with the remote count at 3 and the network on; the desktop network shows the third, sixth and
// ninth exit's interstitials, and the script closes each card through its close button.
TEST(MapExitRun, TheDesktopNetworkShowsEveryThirdExitsInterstitial) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("hm-mapexit-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string store = "--store '" + (dir / "prefs.sqlite").string() + "'";
  for (const char* set : {"GDPR_Accept string gacc", "RCONF_IRONSOURCE_ENABLED string rciron",
                          "RCONF_ADS_COUTN_BETWEEN_MAP_EXIT string 3"}) {
    ASSERT_EQ(hm::testing::run_binary(store + " prefs set " + set).exit_code, 0);
  }
  std::ofstream script(dir / "map.jsonl");
  script << "{\"repeat\": 60}\n";  // the network starts and loads its first interstitial
  for (int exit = 1; exit <= 9; ++exit) {
    // By the map buttons, and by the map shortcut, turn about.
    if (exit % 2) {
      script << "{\"click\": \"ButtonMap\"}\n{\"repeat\": 10}\n{\"click\": \"ButtonMap_Off\"}\n{\"repeat\": 10}\n";
    } else {
      script << "{\"press\": [\"map\"]}\n{\"repeat\": 10}\n{\"press\": [\"map\"]}\n{\"repeat\": 10}\n";
    }
    if (exit % 3 == 0) script << "{\"repeat\": 200}\n{\"click\": \"ad_close\"}\n{\"repeat\": 180}\n";
  }
  script.close();
  const auto r = hm::testing::run_binary(store + " --headless --level 1 --script '" + (dir / "map.jsonl").string() +
                                         "' --set ads.load_seconds=0.5 --dump-state");
  std::filesystem::remove_all(dir);
  ASSERT_EQ(r.exit_code, 0) << r.out;
  const auto dump = nlohmann::json::parse(r.out.substr(r.out.rfind("\n{", r.out.size() - 2) + 1));
  EXPECT_EQ(dump["ads"]["interstitial"]["shown"], 3) << dump["ads"].dump();
  EXPECT_EQ(dump["ads"]["showing"], nullptr);
  long logged = 0;
  for (const auto& e : dump["events"]) logged += e.dump().find("ad_interstitial_mapexit") != std::string::npos;
  EXPECT_EQ(logged, 3) << dump["events"].dump();
}

}  // namespace
