/*
 * Checks that adding to the saved points total stops at the ends of the 32-bit range instead of
 * wrapping round. Every row of the table goes through the bare addition and then through the
 * preferences, where the stored total must match the returned one.
 */
#include "progress/hedra_points.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "platform/prefs/memory_store.hpp"
#include "platform/prefs/preferences.hpp"

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

struct AddCase {
  const char* name;
  std::int32_t total;
  std::int32_t amount;
  std::int32_t expected;
};

class HedraPointsAdd : public ::testing::TestWithParam<AddCase> {};

TEST_P(HedraPointsAdd, StaysInsideTheStoredRange) {
  const AddCase& c = GetParam();
  EXPECT_EQ(game::saturating_add(c.total, c.amount), c.expected);

  hm::Preferences prefs(std::make_unique<hm::MemoryStore>());
  prefs.set_int("SaveTotalScore", c.total);
  EXPECT_EQ(game::add_hedra_points(prefs, c.amount), c.expected);
  EXPECT_EQ(prefs.get_int("SaveTotalScore"), c.expected);
  // The sum must be written back as an Int, the type it was set with.
  EXPECT_EQ(hm::type_of(*prefs.value("SaveTotalScore")), hm::PrefType::Int);
}

// 2147483600 + 100 would be 53 above the maximum, so it stops at 2147483647. The rows that take
// away show that a total at the maximum can still fall, and minimum plus maximum gives an exact
// -1.
INSTANTIATE_TEST_SUITE_P(
    Table, HedraPointsAdd,
    ::testing::Values(AddCase{"Ordinary", 100, 15, 115}, AddCase{"Nothing", 42, 0, 42},
                      AddCase{"TakesAway", 120, -100, 20},
                      AddCase{"JustFits", kMax - 100, 100, kMax},
                      AddCase{"NearTheMaximum", 2147483600, 100, kMax},
                      AddCase{"AtTheMaximum", kMax, 1, kMax},
                      AddCase{"MaximumOnMaximum", kMax, kMax, kMax},
                      AddCase{"TakingFromTheMaximum", kMax, -10, kMax - 10},
                      AddCase{"NegativeTotalTakesAwayMore", kMin + 5, -10, kMin},
                      AddCase{"MinimumTakesAnything", kMin, kMin, kMin},
                      AddCase{"MinimumPlusMaximum", kMin, kMax, -1}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(HedraPoints, AFreshStoreStartsFromNothing) {
  hm::Preferences prefs(std::make_unique<hm::MemoryStore>());
  EXPECT_EQ(game::add_hedra_points(prefs, 10), 10);
  EXPECT_EQ(prefs.get_int("SaveTotalScore"), 10);
}

}  // namespace
