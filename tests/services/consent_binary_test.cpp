// The consent dialog through the game binary, headless, as a fresh install meets it: a script
// clicks through it and the state dump shows what was recorded and told the services; the next
// start asks no more and applies the stored choices again; a region without consent shows no
// dialog; nothing under the dialog can be clicked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "prefs/temp_dir.hpp"
#include "support/run_binary.hpp"

namespace {

using nlohmann::json;

class ConsentBinary : public ::testing::Test {
protected:
  hm::testing::TempDir dir;
  std::string store = "--store '" + (dir.path() / "prefs.sqlite").string() + "'";
  hm::testing::BinaryOutcome last;

  // Runs the menu headless with the script and returns the state dump (null when the run failed).
  json run(const std::string& script, const std::string& extra = "") {
    const auto file = dir.path() / "consent.jsonl";
    std::ofstream(file, std::ios::trunc) << script;
    last = hm::testing::run_binary(store + " --headless --frames 120 --dump-state " + extra + " --script '" + file.string() + "'");
    const auto at = last.out.rfind("\n{\"prefs\"");
    if (last.exit_code != 0 || at == std::string::npos) return nullptr;
    return json::parse(last.out.substr(at + 1), nullptr, false);
  }
};

TEST_F(ConsentBinary, TheScriptClicksThroughTheDialogAndTheNextStartAsksNoMore) {
  json d = run("{\"repeat\": 5}\n{\"click\": \"consent_analytics\"}\n{\"repeat\": 3}\n{\"click\": \"consent_accept\"}\n");
  ASSERT_FALSE(d.is_null()) << last.out;
  const json& c = d["consent"];
  EXPECT_EQ(c["status"], "Obtained");
  EXPECT_EQ(c["dialog"], false);
  EXPECT_EQ(c["choices"], (json{{"personalised_ads", false}, {"analytics", true}}));
  EXPECT_EQ(c["recorded"], (json{{"GDPR_Accept", true}, {"GDPR_PersonalAds", 0}, {"GDPR_Analytics", 1}}));
  EXPECT_EQ(c["splash"]["shown"], true);
  EXPECT_EQ(c["splash"]["showing"], true) << "4.5 s of splash after the answer";
  EXPECT_EQ(d["ads"]["consent"], false);
  EXPECT_EQ(d["ads"]["metadata"]["do_not_sell"], "true");
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "consent-choices.json")) << "kept beside the store";

  d = run("{\"repeat\": 30}\n");
  ASSERT_FALSE(d.is_null()) << last.out;
  EXPECT_EQ(d["consent"]["status"], "Obtained");
  EXPECT_EQ(d["consent"]["dialog"], false) << "no dialog at a later start";
  EXPECT_EQ(d["consent"]["updates"], 1);
  EXPECT_EQ(d["ads"]["consent"], false) << "the stored choice told the ad network again";
  EXPECT_EQ(d["ads"]["metadata"]["do_not_sell"], "true");
}

TEST_F(ConsentBinary, NothingUnderTheDialogCanBeClicked) {
  EXPECT_TRUE(run("{\"repeat\": 5}\n{\"click\": \"Play_Button\"}\n").is_null());
  EXPECT_EQ(last.exit_code, 2);
  EXPECT_NE(last.out.find("no visible button \"Play_Button\" (covered by \"consent_"), std::string::npos) << last.out;
}

TEST_F(ConsentBinary, WhereConsentIsNotRequiredThereIsNoDialogAndBothAreGranted) {
  const json d = run("{\"repeat\": 5}\n{\"click\": \"Play_Button\"}\n", "--set consent.region=other");
  ASSERT_FALSE(d.is_null()) << last.out;
  EXPECT_EQ(d["consent"]["status"], "NotRequired");
  EXPECT_EQ(d["consent"]["choices"], nullptr);
  EXPECT_EQ(d["consent"]["recorded"], (json{{"GDPR_Accept", true}, {"GDPR_PersonalAds", 1}, {"GDPR_Analytics", 1}}));
  EXPECT_EQ(d["ads"]["consent"], true);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "consent-choices.json"));
}

}  // namespace
