// `hedra-maze prefs ...` against a memory store.
#include <sstream>

#include <gtest/gtest.h>

#include "platform/prefs/memory_store.hpp"

#include "app/prefs_command.hpp"

namespace hm {
namespace {

using Words = std::vector<std::string>;

// Googletest builds a new fixture for each test, so every test starts from the same four entries
// and changes made by one never reach another. The tests go through run() and then look at the
// exit code, the two streams and the store itself.
class PrefsCommandTest : public ::testing::Test {
protected:
  // The keys go in out of order on purpose of the sorted listing: digits sort before capitals, so
  // 0HScoreLevel0 is listed first although it is set second. 95.25 is exact in binary, so its
  // printed text involves no rounding.
  void SetUp() override {
    prefs.set_int("SaveTotalScore", 1200);
    prefs.set_float("0HScoreLevel0", 95.25f);
    prefs.set_string("Mute", "Muting");
    prefs.set_string("CharacterToRestore", "Instantiate_Maze");
  }

  // Both streams are emptied first, so after a call they hold the text of that call alone, and
  // loops over cases can compare whole outputs.
  int run(const Words& args) {
    out.str("");
    err.str("");
    return run_prefs_command(args, prefs, out, err);
  }

  // Writes to streams of its own, so taking a snapshot leaves the out and err of the last run() as
  // they were.
  std::string listing() {
    std::ostringstream text, ignored;
    run_prefs_command({"list"}, prefs, text, ignored);
    return text.str();
  }

  Preferences prefs{std::make_unique<MemoryStore>()};
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(PrefsCommandTest, ListPrintsEveryKeySortedWithTypeAndValue) {
  EXPECT_EQ(run({"list"}), 0);
  EXPECT_EQ(out.str(),
            "0HScoreLevel0\tfloat\t95.25\n"
            "CharacterToRestore\tstring\tInstantiate_Maze\n"
            "Mute\tstring\tMuting\n"
            "SaveTotalScore\tint\t1200\n");
  EXPECT_EQ(err.str(), "");
}

TEST_F(PrefsCommandTest, GetPrintsTheValueAloneOrFailsQuietlyForAMissingKey) {
  struct Case {
    const char* key;
    int code;
    const char* out;
  };
  // The lower-case "mute" misses although "Mute" is set, which pins down that keys are
  // case-sensitive. A missing key gives exit code 1 and no text on either stream.
  const Case cases[] = {{"SaveTotalScore", 0, "1200\n"},
                        {"0HScoreLevel0", 0, "95.25\n"},
                        {"Mute", 0, "Muting\n"},
                        {"mute", 1, ""},
                        {"TimesLaunched", 1, ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(run({"get", c.key}), c.code) << c.key;
    EXPECT_EQ(out.str(), c.out) << c.key;
    EXPECT_EQ(err.str(), "") << c.key;
  }
}

TEST_F(PrefsCommandTest, ChangesReachTheStore) {
  struct Case {
    Words args;
    const char* key;
    // nullopt means that the key must be absent once the command has run.
    std::optional<PrefValue> expected;
  };
  // The rows share one store and run in order, so Mute turns from string to int and back before it
  // is deleted. Both ends of the 32-bit range are accepted here, while the numbers one step beyond
  // them are refused in the bad-argument test. Deleting a key that does not exist counts as
  // success.
  const Case cases[] = {
      {{"set", "TimesLaunched", "int", "-2147483648"}, "TimesLaunched", std::int32_t{INT32_MIN}},
      {{"set", "TimesLaunched", "int", "2147483647"}, "TimesLaunched", std::int32_t{INT32_MAX}},
      {{"set", "0HScoreLevel0", "float", "0.1"}, "0HScoreLevel0", 0.1f},
      {{"set", "Mute", "int", "5"}, "Mute", std::int32_t{5}},
      {{"set", "Mute", "string", ""}, "Mute", std::string()},
      {{"set", "Mute", "string", "12x"}, "Mute", std::string("12x")},
      {{"set", "Mute", "string", "a\tb c"}, "Mute", std::string("a\tb c")},
      {{"delete", "Mute"}, "Mute", std::nullopt},
      {{"delete", "NotThere"}, "NotThere", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.args), 0) << c.args[0] << " " << c.args[1];
    // The comparison covers the type as well as the value: an int 5 would not equal a string "5".
    EXPECT_EQ(prefs.value(c.key), c.expected) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(out.str() + err.str(), "");
  }
  // A key that no row touched must come through all the changes.
  EXPECT_EQ(prefs.get_int("SaveTotalScore"), 1200);
}

TEST_F(PrefsCommandTest, ResetDeletesEveryKey) {
  EXPECT_EQ(run({"reset"}), 0);
  EXPECT_TRUE(prefs.entries().empty());
}

// What `set` is given is what `get` prints back: the shortest text of the same 32-bit float.
TEST_F(PrefsCommandTest, FloatsPrintInTheShortestFormThatReadsBackExactly) {
  struct Case {
    const char* in;
    const char* out;
  };
  // 0.30000001 lies closer to the float nearest 0.3 (about 0.300000012) than to any other, so both
  // texts give the same 32 bits and the shorter one is printed. The last two rows are the smallest
  // positive and the largest finite float.
  const Case cases[] = {{"95.25", "95.25"},
                        {"0.1", "0.1"},
                        {"0.30000001", "0.3"},
                        {"100", "100"},
                        {"-0", "-0"},
                        {"1e-45", "1e-45"},
                        {"3.4028235e38", "3.4028235e+38"}};
  for (const auto& c : cases) {
    // Every row reuses the key "f", so a failed set must stop the test, or get would print the
    // value of the row before.
    ASSERT_EQ(run({"set", "f", "float", c.in}), 0) << c.in;
    ASSERT_EQ(run({"get", "f"}), 0);
    EXPECT_EQ(out.str(), std::string(c.out) + "\n") << c.in;
  }
}

TEST_F(PrefsCommandTest, BadArgumentsNameTheBadWordAndChangeNothing) {
  struct Case {
    Words args;
    const char* named;
  };
  // Each row must exit with 2 and mention the given text. 2147483648 is one above the int maximum,
  // and 1e39 exceeds the largest float, about 3.4e38. Tabs and line breaks are refused in keys,
  // though a string value may hold a tab, and the message shows them escaped: "a\\tb" here is a
  // backslash followed by a t.
  const Case cases[] = {
      {{}, "needs a command"},
      {{"frobnicate"}, "'frobnicate'"},
      {{"List"}, "'List'"},
      {{"list", "extra"}, "'extra'"},
      {{"get"}, "get is missing"},
      {{"get", "a", "b"}, "'b'"},
      {{"set", "K", "int"}, "set is missing"},
      {{"set", "K", "int", "1", "2"}, "'2'"},
      {{"set", "K", "double", "1"}, "'double'"},
      {{"set", "K", "Int", "1"}, "'Int'"},
      {{"set", "K", "int", "12x"}, "'12x'"},
      {{"set", "K", "int", "1.5"}, "'1.5'"},
      {{"set", "K", "int", " 5"}, "' 5'"},
      {{"set", "K", "int", ""}, "''"},
      {{"set", "K", "int", "2147483648"}, "'2147483648' is out of range"},
      {{"set", "K", "int", "-2147483649"}, "'-2147483649' is out of range"},
      {{"set", "K", "float", "abc"}, "'abc'"},
      {{"set", "K", "float", "1.5f"}, "'1.5f'"},
      {{"set", "K", "float", "1e39"}, "'1e39' is out of range"},
      {{"set", "K", "float", "nan"}, "'nan'"},
      {{"set", "K", "float", "inf"}, "'inf'"},
      {{"delete"}, "delete is missing"},
      {{"delete", "a", "b"}, "'b'"},
      {{"reset", "now"}, "'now'"},
      {{"set", "a\tb", "int", "1"}, "key 'a\\tb' contains a tab or line break"},
      {{"set", "line\n", "string", "x"}, "key 'line\\n' contains a tab or line break"},
      {{"set", "\r", "float", "1"}, "'\\r'"},
      {{"set", "", "int", "1"}, "the key is empty"},
  };
  const std::string before = listing();
  for (const auto& c : cases) {
    std::string shown;
    // The brackets keep word boundaries visible in a failure message, so an empty argument appears
    // as [] and " 5" as [ 5].
    for (const auto& word : c.args) shown += "[" + word + "]";
    EXPECT_EQ(run(c.args), 2) << shown;
    EXPECT_NE(err.str().find(c.named), std::string::npos) << shown << " -> " << err.str();
    EXPECT_EQ(out.str(), "") << shown;
    EXPECT_EQ(listing(), before) << shown;
  }
}

// A change the store could not save is a failure with the store's reason, for each command that
// changes something; reading commands are not affected.
TEST(PrefsCommandSaveProblemTest, ChangesThatAreNotSavedExitFourWithTheReason) {
  // The text given to the store becomes its reason for not saving. Nothing is set beforehand, so
  // deleting Mute must report the failure even though that key was never there.
  Preferences prefs{std::make_unique<MemoryStore>("disk full")};
  const Words changes[] = {{"set", "SaveTotalScore", "int", "5"}, {"delete", "Mute"}, {"reset"}};
  for (const auto& args : changes) {
    std::ostringstream out, err;
    EXPECT_EQ(run_prefs_command(args, prefs, out, err), 4) << args[0];
    EXPECT_EQ(err.str(), "prefs " + args[0] + ": not saved: disk full\n");
  }
  std::ostringstream out, err;
  // The same Preferences has just failed three changes, yet listing still succeeds and prints no
  // error.
  EXPECT_EQ(run_prefs_command({"list"}, prefs, out, err), 0);
  EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace hm
