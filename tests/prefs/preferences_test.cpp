// The rules of the preference store, checked against every backend the game can be given.
#include <bit>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "platform/prefs/memory_store.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/prefs/sqlite_store.hpp"
#include "prefs/temp_dir.hpp"

namespace hm {
namespace {

// Backend factories share one static make(dir), so the fixture can build either store in the same
// way. This one has no use for the directory.
struct MemoryBackend {
  static std::unique_ptr<PreferenceBackend> make(const std::filesystem::path&) {
    return std::make_unique<MemoryStore>();
  }
};

// The database lies in the test's own temporary directory, so tests do not see each other's keys.
struct SqliteBackend {
  static std::unique_ptr<PreferenceBackend> make(const std::filesystem::path& dir) {
    return std::make_unique<SqliteStore>(dir / "preferences.sqlite");
  }
};

// Every test below runs once per backend, each time on a new fixture with a new store.
template <typename Backend>
class PreferencesTest : public ::testing::Test {
protected:
  // Must be declared before prefs_: members are built in this order and destroyed in reverse, so
  // the path exists when the backend is made and the store is gone before the directory object is.
  testing::TempDir dir;
  Preferences prefs_{Backend::make(dir.path())};
};

using Backends = ::testing::Types<MemoryBackend, SqliteBackend>;
// Gives the typed suites readable names, PreferencesTest/Memory and PreferencesTest/Sqlite,
// instead of a bare index.
struct BackendName {
  template <typename Backend>
  static std::string GetName(int) {
    return std::is_same_v<Backend, MemoryBackend> ? "Memory" : "Sqlite";
  }
};
TYPED_TEST_SUITE(PreferencesTest, Backends, BackendName);

// Passes the value to the setter of the type it holds. A variant holds one alternative at a time,
// so only one of the three get_if calls returns a pointer.
void write(Preferences& prefs, std::string_view key, const PrefValue& value) {
  if (const auto* number = std::get_if<std::int32_t>(&value)) prefs.set_int(key, *number);
  if (const auto* real = std::get_if<float>(&value)) prefs.set_float(key, *real);
  if (const auto* text = std::get_if<std::string>(&value)) prefs.set_string(key, *text);
}

TYPED_TEST(PreferencesTest, AbsentKeysReadAsZeroEmptyOrTheDefault) {
  // The fixture is a template base here, so its members are found only through this->.
  auto& prefs = this->prefs_;
  // An unrelated key, so that the lookups below miss in a store that is not empty. The last check
  // reads it back with a default of 0 and must get 3: a default never hides a stored value.
  prefs.set_int("TimesLaunched", 3);

  EXPECT_EQ(prefs.get_int("SaveTotalScore"), 0);
  EXPECT_EQ(prefs.get_int("RCONF_ADS_COUTN_BETWEEN_MAP_EXIT", 7), 7);
  EXPECT_EQ(prefs.get_float("0HScoreLevel0"), 0.0f);
  EXPECT_EQ(prefs.get_string("0HScoreStringLevel0"), "");
  EXPECT_FALSE(prefs.has_key("Shield_On"));
  EXPECT_FALSE(prefs.value("Shield_On").has_value());
  EXPECT_EQ(prefs.get_int("TimesLaunched", 0), 3);
}

// Every key holds one type; a write replaces value and type, and a getter of another type
// sees the key as absent (0, 0.0, "" or the default) while has_key still sees it.
TYPED_TEST(PreferencesTest, WriteReplacesValueAndTypeAndOtherGettersGiveFallbacks) {
  // All nine pairs of types are tried, same type to same type included. The key is not deleted
  // between rounds, so apart from the very first write each one replaces an earlier value.
  const PrefValue before[] = {std::int32_t{7}, 1.5f, std::string("old")};
  const PrefValue after[] = {std::int32_t{42}, 95.25f, std::string("InMa")};
  for (const auto& first : before) {
    for (const auto& second : after) {
      SCOPED_TRACE(std::string(type_name(type_of(first))) + " then " +
                   std::string(type_name(type_of(second))));
      auto& prefs = this->prefs_;
      write(prefs, "Key", first);
      write(prefs, "Key", second);

      const PrefType type = type_of(second);
      EXPECT_EQ(prefs.value("Key"), second);
      EXPECT_TRUE(prefs.has_key("Key"));
      // No conversion takes place: after 7 is replaced by 95.25f, get_int gives 0, neither 95 nor
      // the old 7, and with a default of −9 it gives −9.
      EXPECT_EQ(prefs.get_int("Key"), type == PrefType::Int ? 42 : 0);
      EXPECT_EQ(prefs.get_int("Key", -9), type == PrefType::Int ? 42 : -9);
      EXPECT_EQ(prefs.get_float("Key"), type == PrefType::Float ? 95.25f : 0.0f);
      EXPECT_EQ(prefs.get_string("Key"), type == PrefType::String ? "InMa" : "");
      // One entry, not one per type: the old value must not linger beside the new one.
      EXPECT_EQ(prefs.entries().size(), 1u);
    }
  }
}

TYPED_TEST(PreferencesTest, KeysAreExactAndCaseSensitive) {
  auto& prefs = this->prefs_;
  prefs.set_float("0HScoreLevel0", 12.5f);
  prefs.set_int("0HScoreLevel0GP", 12500);
  prefs.set_string("Mute", "Muting");

  // Near misses of the stored keys: other case, a trailing space, a missing last character and a
  // missing first one.
  for (const char* other : {"mute", "MUTE", "Mute ", "Mut", "HScoreLevel0", "0HScoreLevel"}) {
    EXPECT_FALSE(prefs.has_key(other)) << other;
  }
  // This key is the beginning of the other one, so a delete that matched by prefix would take
  // both.
  prefs.delete_key("0HScoreLevel0");
  EXPECT_FALSE(prefs.has_key("0HScoreLevel0"));
  EXPECT_EQ(prefs.get_int("0HScoreLevel0GP"), 12500);
}

TYPED_TEST(PreferencesTest, DeleteRemovesOneKeyAndIgnoresMissingKeys) {
  auto& prefs = this->prefs_;
  prefs.set_int("ShowHelpCap", 2);
  prefs.set_float("0HScoreLevel1", 30.0f);
  prefs.set_string("Unlocked_African", "UnAf");

  prefs.delete_key("Unlocked_African");
  // The second delete finds the key already gone and the next names one never written; neither may
  // fail or touch the other entries.
  prefs.delete_key("Unlocked_African");
  prefs.delete_key("RCONF_SET_JOYSTICK_DEFAULT");

  EXPECT_FALSE(prefs.has_key("Unlocked_African"));
  EXPECT_EQ(prefs.get_int("ShowHelpCap"), 2);
  EXPECT_EQ(prefs.get_float("0HScoreLevel1"), 30.0f);

  // A deleted key can be written again like a new one.
  prefs.set_string("Unlocked_African", "UnAf");
  EXPECT_TRUE(prefs.has_key("Unlocked_African"));
}

// Keeping an on/off pair to one member is the writer's job: the store keeps what it is given.
TYPED_TEST(PreferencesTest, OnOffPairIsLeftToItsWriters) {
  auto& prefs = this->prefs_;
  prefs.set_string("Shield_On", "ShOn");
  prefs.set_string("Shield_Off", "ShOf");
  EXPECT_TRUE(prefs.has_key("Shield_On"));
  EXPECT_TRUE(prefs.has_key("Shield_Off"));

  // Deleting one half of the pair leaves the other in place; the store knows no link between them.
  prefs.delete_key("Shield_Off");
  EXPECT_TRUE(prefs.has_key("Shield_On"));
  EXPECT_FALSE(prefs.has_key("Shield_Off"));
}

// The order is by character code: digits, then capitals, then small letters, so "B" comes before
// "a". An order that ignored case would put "a" first of the two. The keys are written in a
// different order, so insertion order would fail as well.
TYPED_TEST(PreferencesTest, EntriesAreSortedByKeyAndDeleteAllEmptiesTheStore) {
  auto& prefs = this->prefs_;
  prefs.set_string("b", "2");
  prefs.set_int("a", 1);
  prefs.set_float("B", 0.5f);
  prefs.set_string("0HScoreStringLevel0", "0:30:00");

  const auto entries = prefs.entries();
  // An ASSERT, because the lines below index the entries and must not run on a shorter list.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].key, "0HScoreStringLevel0");
  EXPECT_EQ(entries[1].key, "B");
  EXPECT_EQ(entries[1].value, PrefValue(0.5f));
  EXPECT_EQ(entries[2].key, "a");
  EXPECT_EQ(entries[3].key, "b");

  prefs.delete_all();
  EXPECT_TRUE(prefs.entries().empty());
  EXPECT_FALSE(prefs.has_key("a"));
}

// Text that means something to SQL or to a C string must be neither interpreted nor cut.
TYPED_TEST(PreferencesTest, OddKeysAndTextsAreStoredVerbatim) {
  // The text with a NUL inside is given its length, 3 + 1 + 6 = 10 characters; built from the bare
  // literal it would end after "nul". The empty string is in the list too, and must work as a key.
  const std::string texts[] = {
      "it's",          "\"quoted\"", "'; DROP TABLE prefs; --", "%_", "a%", "", "x\ty\nz",
      "Ünïcødé ✓",     std::string("nul\0inside", 10), std::string(5000, 'k')};
  auto& prefs = this->prefs_;
  // Each text is used both as a key and inside its value, so both paths are tested.
  for (const auto& text : texts) prefs.set_string(text, "value of " + text);
  prefs.delete_key("%");  // as a pattern this would match every key; as a key it matches none

  // The count shows that no two keys were merged and that the delete above removed nothing.
  EXPECT_EQ(prefs.entries().size(), std::size(texts));
  for (const auto& text : texts) EXPECT_EQ(prefs.get_string(text), "value of " + text);
}

TYPED_TEST(PreferencesTest, FloatsAndIntsReadBackExactly) {
  // 0.1 and a third have no exact short decimal form, so a store that went through rounded text
  // would change them. The others cover the sign of zero, the smallest normal and denormal values,
  // the largest finite one and an infinity.
  const float floats[] = {95.25f,
                          0.1f,
                          1.0f / 3.0f,
                          -0.0f,
                          std::numeric_limits<float>::min(),
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::max(),
                          -std::numeric_limits<float>::infinity()};
  const std::int32_t ints[] = {0, -1, std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max()};
  auto& prefs = this->prefs_;
  for (float value : floats) {
    prefs.set_float("f", value);
    // Compares bits because == treats −0.0 and 0.0 as equal and would miss a lost sign.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(prefs.get_float("f")), std::bit_cast<std::uint32_t>(value))
        << value;
  }
  for (std::int32_t value : ints) {
    prefs.set_int("i", value);
    // The default of 5 is not among the values, so a stored 0 cannot be confused with a missing
    // key.
    EXPECT_EQ(prefs.get_int("i", 5), value);
  }
}

// Not a typed test, since no backend is passed: with a null one, Preferences must still keep what
// is written and give it back.
TEST(PreferencesFacadeTest, MissingBackendStillGivesAWorkingStore) {
  Preferences prefs(nullptr);
  prefs.set_int("TimesLaunched", 1);
  EXPECT_EQ(prefs.get_int("TimesLaunched"), 1);
}

}  // namespace
}  // namespace hm
