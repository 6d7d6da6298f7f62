/*
 * Exercises a cache that hands out assets by name, either added ready-made or built by a maker on
 * first lookup. Each test gets its own cache and an emptied log, registers entries, then checks
 * what lookups return and what they log.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/asset_cache.hpp"
#include "platform/core/log.hpp"

namespace {

struct Note {
  std::string name;
  int value = 0;
};

class AssetCacheTest : public ::testing::Test {
protected:
  // The log outlives a single test, so leftover lines would upset the exact count of warnings
  // below.
  AssetCacheTest() { hm::log::clear(); }
  // The makers leave the name empty, so a name found on an asset came from this callback. "note"
  // is the word that the warning puts before "named".
  hm::AssetCache<Note> cache{"note", [](Note& n, const std::string& name) { n.name = name; }};
};

TEST_F(AssetCacheTest, AMakerRunsOnceOnFirstUseAndTheAssetTakesItsName) {
  int made = 0;
  cache.add_maker("c", [&] {
    ++made;
    return Note{"", 3};
  });
  // Asking for the name must not run the maker: the count is still 0 afterwards.
  EXPECT_TRUE(cache.has("c"));
  EXPECT_EQ(made, 0);
  auto first = cache.get("c");
  auto again = cache.get("c");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, again);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(first->name, "c");
  EXPECT_EQ(first->value, 3);
  EXPECT_EQ(cache.size(), 1u);
}

TEST_F(AssetCacheTest, TheLastAddOrMakerUnderANameWins) {
  cache.add_maker("a", [] { return Note{"", 1}; });
  cache.add("a", Note{"", 2});
  EXPECT_EQ(cache.get("a")->value, 2);
  // Replaces an asset that was already fetched: the value goes from 2 to 3 and the size stays 1.
  cache.add_maker("a", [] { return Note{"", 3}; });
  EXPECT_EQ(cache.get("a")->value, 3);
  EXPECT_EQ(cache.size(), 1u);
}

TEST_F(AssetCacheTest, AnUnknownNameGivesNothingAndOneWarningPerName) {
  EXPECT_EQ(cache.get("missing"), nullptr);
  EXPECT_EQ(cache.get("missing"), nullptr);
  EXPECT_FALSE(cache.has("missing"));
  ASSERT_EQ(hm::log::lines().size(), 1u);
  EXPECT_EQ(hm::log::lines()[0].level, hm::log::Level::Warning);
  EXPECT_EQ(hm::log::lines()[0].text, "no note named \"missing\"");
}

TEST_F(AssetCacheTest, AMakerMayUseTheCacheItself) {
  cache.add_maker("base", [] { return Note{"", 5}; });
  // The 64 insertions can make a container move its entries, so a lookup must not rely on a
  // reference held across the maker call.
  cache.add_maker("derived", [this] {
    // Adds makers and makes others while its own entry is looked up.
    for (int i = 0; i < 64; ++i) cache.add_maker("filler" + std::to_string(i), [] { return Note{}; });
    return Note{"", cache.get("base")->value + 1};
  });
  EXPECT_EQ(cache.get("derived")->value, 6);
  EXPECT_EQ(cache.get("base")->value, 5);
}

}  // namespace
