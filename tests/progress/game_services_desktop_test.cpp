// The desktop game service headless, with the game's catalogue: the sign-in card (taken with a
// tap or Enter, cancelled, skipped by a silent sign-in of a profile that signed in before), the
// card and screens taking the whole input, the leaderboards screen's clock texts and whole
// milliseconds, the achievements screen's unlocked and locked rows, the store beside the
// preferences surviving a restart, and reports the service refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "automation/game_services_state.hpp"
#include "content/menu/menu_config.hpp"
#include "content/menu/menu_game_services.hpp"
#include "platform/core/log.hpp"
#include "platform/core/object.hpp"
#include "platform/core/process_state.hpp"
#include "platform/core/settings.hpp"
#include "platform/desktop/desktop_game_services.hpp"
#include "platform/headless/harness.hpp"
#include "platform/input/keys.hpp"
#include "platform/services/user_data_folder.hpp"
#include "platform/ui/interface_input.hpp"
#include "platform/ui/screen_cover.hpp"
#include "platform/ui/ui_tree.hpp"
#include "prefs/temp_dir.hpp"

namespace {

using hm::GameServicesScreen;

// Runs the desktop service inside a harness: a test asks for a sign-in or a screen, lets frames
// pass, then reads the widgets, the completion's answers and the backend's records. start() makes
// up one run of the app and may be called again within a test, which replaces the harness, the
// service and its backend. The temporary folder, the collected outcomes and the press count
// outlive such a restart, so what a later run knows of an earlier one comes from the folder. The
// helpers that tap widgets advance the frames themselves.
class DesktopGameServices : public ::testing::Test {
protected:
  // Declared before the harness and so destroyed after it: the folder is still there while the
  // last run shuts down.
  hm::testing::TempDir dir;
  std::optional<hm::Harness> h;
  // Points into the current harness's world, so it is good for one run; start() clears it before
  // the harness goes and takes it anew.
  hm::GameServices* services = nullptr;
  // Answers in the order they arrived, over all the runs of a test, since start() does not empty
  // it.
  std::vector<bool> outcomes;
  int under_presses = 0;

  void SetUp() override {
    // A quiet log still keeps its lines, which the test of refused reports searches. Clearing it
    // keeps lines of earlier tests from matching there.
    hm::log::set_quiet(true);
    hm::log::clear();
    start();
  }
  // The setting belongs to the process and not to this fixture, so it is put back for the tests
  // that run next.
  void TearDown() override { hm::log::set_quiet(false); }

  // A run of the app: a scene with a button of its own under wherever the service's cards come,
  // and the service with its store in the test's folder (none: in memory).
  void start(bool with_folder = true, std::string player = "Ada Lovelace") {
    services = nullptr;
    h.reset();
    // Falls between the two harnesses: the old one is already gone and the new one not yet built,
    // as when the process itself starts again.
    hm::reset_process_state();
    h.emplace();
    // Given before the backend is made below, so that the service has its folder from its first
    // moment.
    if (with_folder) hm::user_data_folder(h->world()).use(dir.path());
    h->load(0, "menu", [this](hm::World& w) {
      hm::Object& canvas = w.create("Canvas");
      canvas.add<hm::Canvas>();
      hm::Object& under = w.create("UnderButton", &canvas);
      // Anchors from corner to corner with no extra size stretch the button over the whole canvas,
      // so its centre is the centre of the screen.
      auto& layout = under.add<hm::RectLayout>();
      layout.anchor_min = {0, 0};
      layout.anchor_max = {1, 1};
      layout.size = {0, 0};
      under.add<hm::Image>();
      auto& button = under.add<hm::Button>();
      button.operation = "under";
      button.on_click = [this] { ++under_presses; };
    });
    services = &hm::game_services(h->world());
    // The catalogue comes from the game's own settings and the default level names, which is why
    // the tests can expect real board titles.
    services->set_backend(hm::make_desktop_game_services(
        h->world(), {content::menu::game_services_catalogue(hm::settings(h->world()), content::MenuConfig{}.level_names),
                     std::move(player)}));
    services->activate();
    h->step();
  }

  // The completion writes into the fixture, so it may be called in any later frame of the test,
  // but not after the test has ended.
  hm::SignInCompletion recording() {
    return [this](bool ok) { outcomes.push_back(ok); };
  }

  bool shown(std::string_view name) {
    const hm::Object* o = h->object(name);
    // An object that does not exist counts as not shown, so a check for false holds both for a
    // card that was removed and for one that is merely inactive.
    return o && o->active_in_hierarchy();
  }

  // A finger on the centre of the top-most visible widget of that name, lifted a frame later.
  void tap(const std::string& name) {
    const auto items = hm::collect_ui(h->world(), h->input().screen_size);
    // The top-most widgets are at the back of the list, hence the reverse search. Covered widgets
    // are listed too, so a test can aim at the button under a card.
    const auto it = std::find_if(items.rbegin(), items.rend(), [&](const hm::UiItem& i) { return i.object->name == name; });
    // A fatal assertion leaves this helper alone: the calling test goes on with the failure
    // recorded, and its later checks may fail because of it.
    ASSERT_NE(it, items.rend()) << name << " is not on screen";
    // The tap goes to a point and not to the widget: whatever lies on top at that pixel receives
    // it.
    hm::interface_input(h->world()).tap(it->pixels.center());
    h->step(2);
  }

  // The text of the label `label` under the object `parent` (a row of a screen).
  std::string text_in(const std::string& parent, const std::string& label) {
    hm::Object* p = h->object(parent);
    // The placeholders in angle brackets make a failed comparison say whether the row or the label
    // was missing. Only direct children of the row are searched.
    if (!p) return "<no " + parent + ">";
    for (hm::Object* child : p->children()) {
      if (child->name == label) {
        if (auto* t = child->get<hm::Text>()) return t->text;
      }
    }
    return "<no " + label + ">";
  }

  // Adds one entry to the outcomes through recording(), which tests that compare the whole list
  // have to count in.
  void sign_in_through_the_card() {
    services->sign_in(recording());
    h->step();
    ASSERT_EQ(services->screen(), GameServicesScreen::SignIn);
    tap("gs_sign_in");
  }
};

TEST_F(DesktopGameServices, TheCardAsksToSignInAsTheLocalProfileAndSignsIn) {
  services->sign_in(recording());
  h->step();
  EXPECT_TRUE(outcomes.empty()) << "answered before the player chose";
  EXPECT_TRUE(shown("GsSignIn"));
  EXPECT_EQ(h->text_of("GsProfileName"), "Ada Lovelace");
  EXPECT_EQ(h->text_of("GsAvatarInitial"), "A");
  EXPECT_TRUE(hm::screen_cover(h->world()).covered_by("game_services"));
  EXPECT_FALSE(services->signed_in());

  tap("gs_sign_in");
  // The answer has arrived within the two frames that tap() runs.
  EXPECT_EQ(outcomes, std::vector<bool>{true});
  EXPECT_TRUE(services->signed_in());
  EXPECT_FALSE(shown("GsSignIn"));
  EXPECT_FALSE(hm::screen_cover(h->world()).covered());
  EXPECT_EQ(services->backend()->player_name(), "Ada Lovelace");
}

TEST_F(DesktopGameServices, CancelFailsTheSignInAndTheNextRequestAsksAgain) {
  services->sign_in(recording());
  h->step();
  tap("gs_cancel");
  EXPECT_EQ(outcomes, std::vector<bool>{false});
  EXPECT_FALSE(services->signed_in());
  EXPECT_FALSE(services->screen());
  // The same service is asked again without a restart: a cancelled request closes itself and does
  // not count as a lasting refusal.
  services->sign_in(recording());
  h->step();
  EXPECT_EQ(services->screen(), GameServicesScreen::SignIn);
}

TEST_F(DesktopGameServices, TheCardTakesTheWholeInputAndEnterSignsIn) {
  services->sign_in(recording());
  h->step();
  tap("GsSignIn");  // the backdrop round the card
  // The button spans the screen, so its centre is under the card and the tap must end there.
  tap("UnderButton");
  EXPECT_EQ(under_presses, 0) << "a tap under the card reached the game";
  EXPECT_EQ(services->screen(), GameServicesScreen::SignIn);
  h->key(hm::Key::Down);  // shows the focus
  h->step();
  h->key(hm::Key::Enter);
  h->step(2);
  EXPECT_EQ(outcomes, std::vector<bool>{true}) << "Enter presses the focused sign-in button";
  // The same tap now counts, which shows that the zero above was due to the card and not to a
  // button that does not work.
  tap("UnderButton");
  EXPECT_EQ(under_presses, 1) << "the game has its input back";
}

TEST_F(DesktopGameServices, ASilentSignInSucceedsWithoutACardOnlyForAProfileThatSignedInBefore) {
  services->sign_in(recording(), hm::SignInMode::Silent);
  h->step();
  EXPECT_EQ(outcomes, std::vector<bool>{false});
  EXPECT_FALSE(services->screen()) << "a silent sign-in shows nothing";

  sign_in_through_the_card();
  start();  // the app again, on the same folder
  services->sign_in(recording(), hm::SignInMode::Silent);
  h->step();
  // One entry from each request so far: the silent one refused in a new folder, the card's, and
  // the silent one of the second run.
  EXPECT_EQ(outcomes, (std::vector<bool>{false, true, true}));
  EXPECT_FALSE(services->screen());
  EXPECT_TRUE(services->signed_in());

  // The folder is the same and only the name differs, so the remembered sign-in has to be kept per
  // player.
  start(true, "Grace Hopper");  // another user of the machine has not signed in
  services->sign_in(recording(), hm::SignInMode::Silent);
  h->step();
  EXPECT_EQ(outcomes.back(), false);
}

TEST_F(DesktopGameServices, TheLeaderboardsShowTheBestTimesAsClockTextAndMillisecondsAndNoTimeYet) {
  sign_in_through_the_card();
  services->report_score("hm_lb_level0_times", 95250);
  services->report_score("hm_lb_level0_times", 99000);  // worse: kept out
  // 3723004 ms is 3723 whole seconds: one hour (3600), two minutes (120) and three seconds. The 4
  // ms left over appear in the milliseconds label alone.
  services->report_score("hm_lb_level2_times", 3723004);
  services->show_leaderboards();
  h->step();
  ASSERT_EQ(services->screen(), GameServicesScreen::Leaderboards);
  EXPECT_TRUE(hm::screen_cover(h->world()).covered_by("game_services"));
  EXPECT_EQ(text_in("GsBoard0", "GsBoardTitle"), "1  Hedge Garden");
  EXPECT_EQ(text_in("GsBoard0", "GsBoardTime"), "0:01:35");
  EXPECT_EQ(text_in("GsBoard0", "GsBoardMs"), "95250 ms");
  // Nothing was reported for this board. It keeps its row, with a placeholder for the time and an
  // empty milliseconds text.
  EXPECT_EQ(text_in("GsBoard1", "GsBoardTime"), "no time yet");
  EXPECT_EQ(text_in("GsBoard1", "GsBoardMs"), "");
  EXPECT_EQ(text_in("GsBoard2", "GsBoardTime"), "1:02:03");
  EXPECT_EQ(text_in("GsBoard2", "GsBoardMs"), "3723004 ms");
  // Rows are named from 0 and titles numbered from 1, so row 7 carries the number 8.
  EXPECT_EQ(text_in("GsBoard7", "GsBoardTitle"), "8  Crystal Heart");
  EXPECT_EQ(h->text_of("GsSignedInAs"), "Signed in as Ada Lovelace");

  // A better time while the screen is up shows at once.
  services->report_score("hm_lb_level0_times", 90001);
  // Read with no frame in between, so the report itself has to refresh the open row. 90001 ms is
  // 90 whole seconds, hence 0:01:30.
  EXPECT_EQ(text_in("GsBoard0", "GsBoardTime"), "0:01:30");
  tap("gs_close");
  EXPECT_FALSE(services->screen());
  EXPECT_FALSE(hm::screen_cover(h->world()).covered());
}

TEST_F(DesktopGameServices, TheAchievementsShowWhichAreUnlocked) {
  sign_in_through_the_card();
  services->report_progress("hm_ach_african_001", 100);
  services->report_progress("hm_ach_speed_00001", 100);
  // Progress short of 100 leaves the achievement locked, in its row, in the count and in the list
  // of unlocked ids.
  services->report_progress("hm_ach_doogie_0001", 40);
  services->show_achievements();
  h->step();
  ASSERT_EQ(services->screen(), GameServicesScreen::Achievements);
  // The expected order is that of the catalogue, and the index in this list is also the number in
  // the row's name.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"African", "UNLOCKED"}, {"Voxelkin", "LOCKED"},        {"Doogie", "LOCKED"},
      {"Devil", "LOCKED"},     {"Permanent shield", "LOCKED"}, {"Permanent speed", "UNLOCKED"}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string row = "GsAchievement" + std::to_string(i);
    EXPECT_EQ(text_in(row, "GsAchievementTitle"), rows[i].first) << i;
    EXPECT_EQ(text_in(row, "GsAchievementStatus"), rows[i].second) << i;
  }
  EXPECT_EQ(h->text_of("GsAchievementsCount"), "2 of 6 unlocked");
  EXPECT_EQ(services->backend()->unlocked_achievements(),
            (std::vector<std::string>{"hm_ach_african_001", "hm_ach_speed_00001"}));
  // The close button has the keyboard focus.
  h->key(hm::Key::Down);
  h->step();
  h->key(hm::Key::Enter);
  h->step(2);
  EXPECT_FALSE(services->screen());
}

TEST_F(DesktopGameServices, ScoresAndAchievementsAreThereAgainAfterARestart) {
  sign_in_through_the_card();
  services->report_score("hm_lb_level4_times", 128500);
  services->report_progress("hm_ach_devil_00001", 100);
  // Checked while the first run is still alive: the store has to be written by the reports or the
  // sign-in, not at shutdown.
  ASSERT_TRUE(std::filesystem::exists(dir / hm::kGameServicesStoreName));
  start();
  services->sign_in(recording(), hm::SignInMode::Silent);
  h->step();
  const auto standings = services->backend()->standings();
  ASSERT_EQ(standings.size(), 8u);
  EXPECT_EQ(standings[4].id, "hm_lb_level4_times");
  EXPECT_EQ(standings[4].best, 128500);
  // A board without a time is listed all the same, with an empty best, so the position in the list
  // matches the level.
  EXPECT_EQ(standings[0].best, std::nullopt);
  EXPECT_EQ(services->backend()->unlocked_achievements(), std::vector<std::string>{"hm_ach_devil_00001"});
}

TEST_F(DesktopGameServices, WithoutADataFolderNothingIsWritten) {
  // SetUp() has already started a run on the folder. This one replaces it, and only then is the
  // folder emptied, so the earlier run can add nothing afterwards.
  start(false);
  for (const auto& item : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(item.path());
  sign_in_through_the_card();
  services->report_score("hm_lb_level0_times", 95250);
  // Without a store the service still works from memory.
  EXPECT_EQ(services->backend()->standings()[0].best, 95250);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(DesktopGameServices, AScreenAskedForWhileSignedOutComesAfterTheCardWithWhatWasReportedMeanwhile) {
  // Both reports are made before anybody has signed in. They are held and must be found after the
  // sign-in below.
  services->report_score("hm_lb_level0_times", 95250);
  services->report_progress("hm_ach_african_001", 100);
  services->show_leaderboards();
  h->step();
  ASSERT_EQ(services->screen(), GameServicesScreen::SignIn);
  tap("gs_sign_in");
  // The request for the screen waited behind the card too: nothing asks for the leaderboards
  // again.
  ASSERT_EQ(services->screen(), GameServicesScreen::Leaderboards);
  EXPECT_EQ(text_in("GsBoard0", "GsBoardTime"), "0:01:35");
  EXPECT_EQ(services->backend()->unlocked_achievements(), std::vector<std::string>{"hm_ach_african_001"});

  tap("gs_close");
  start();
  // A new run starts signed out, even for a profile that signed in before, and asking for a screen
  // brings the card and not a silent sign-in.
  services->show_achievements();
  h->step();
  tap("gs_cancel");
  EXPECT_FALSE(services->screen()) << "cancelled: no screen";
}

TEST_F(DesktopGameServices, ReportsToIdsTheGameDoesNotHaveAreDroppedAndSaySo) {
  sign_in_through_the_card();
  services->report_score("hm_lb_level9_times", 1);
  services->report_progress("hm_ach_unknown", 100);
  EXPECT_TRUE(hm::log::contains("no leaderboard \"hm_lb_level9_times\""));
  EXPECT_TRUE(hm::log::contains("no achievement \"hm_ach_unknown\""));
  EXPECT_TRUE(services->backend()->unlocked_achievements().empty());
}

// An account's name is whatever its owner typed: markup, control characters, bytes that are not
// UTF-8. It shows as text, and the state dump (JSON, UTF-8 only) can still be written.
TEST_F(DesktopGameServices, AProfileNameIsShownAsTextNeverAsMarkupOrControlCharacters) {
  start(true, "<COLOR=RED>Eve</COLOR>\n\x07\xff");
  services->sign_in(recording());
  h->step();
  // The newline, the byte 07 and the byte FF each become one question mark, three in all, while
  // the tags stay letter for letter.
  EXPECT_EQ(h->text_of("GsProfileName"), "<COLOR=RED>Eve</COLOR>???");
  // With rich text off the label prints the tags and does not read them as a colour.
  EXPECT_FALSE(h->object("GsProfileName")->get<hm::Text>()->rich);
  tap("gs_sign_in");
  // The backend hands out the name with its replacements made, so other readers of it do not meet
  // the raw bytes.
  EXPECT_EQ(services->backend()->player_name(), "<COLOR=RED>Eve</COLOR>???");
  std::string dump;
  EXPECT_NO_THROW(dump = automation::game_services_state(h->world()).dump());
  EXPECT_NE(dump.find("Eve"), std::string::npos);
}

TEST_F(DesktopGameServices, TheClockTextOfMilliseconds) {
  EXPECT_EQ(hm::clock_text_of_milliseconds(0), "0:00:00");
  EXPECT_EQ(hm::clock_text_of_milliseconds(95250), "0:01:35");
  // Seconds are cut and not rounded: 3599999 ms is 3599 whole seconds, so 59:59 holds until the
  // very last millisecond of the hour.
  EXPECT_EQ(hm::clock_text_of_milliseconds(3599999), "0:59:59");
  EXPECT_EQ(hm::clock_text_of_milliseconds(3600000), "1:00:00");
  // The largest 32-bit value is 2147483 whole seconds: 596 hours take 2145600 and leave 1883,
  // which is 31 minutes and 23 seconds. Hours do not wrap into days.
  EXPECT_EQ(hm::clock_text_of_milliseconds(2147483647), "596:31:23");
  EXPECT_EQ(hm::clock_text_of_milliseconds(-5), "0:00:00");
}

}  // namespace
