// Scripted headless runs of the menu as the game builds it, the script's clicks being real taps
// at the buttons: Play makes the offer, the claim pays 1000 once. The ad network runs on the
// recording fake with a rewarded video available, as the start-up gate leaves it once consent
// and the remote go-ahead are stored.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "content/menu/menu_scene.hpp"
#include "content/procedural/assets.hpp"
#include "flow/offer_random.hpp"
#include "platform/core/log.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"
#include "platform/headless/input_script.hpp"
#include "services/splash_screen.hpp"
#include "support/fake_ads.hpp"

namespace {

class RewardPanelsScript : public ::testing::Test {
protected:
  hm::Harness h;
  hm::FakeAdBackend* ad = nullptr;

  void SetUp() override {
    hm::reset_process_state();
    // A menu visit after the start-up splash has run in this run: the offer waits for it.
    game::splash_screen::normalSplashDone = true;
    hm::log::clear();
    content::register_procedural_assets(h.world());
    game::seed_offer_random(11);
    ad = test::start_fake_ad_network(h.world());
    ad->rewarded_is_available = true;
  }

  // Opens the menu and plays the script to its end; the player's failure, if any.
  std::string run(const std::string& script) {
    auto parsed = hm::parse_input_script(script, "run.jsonl");
    if (auto* error = std::get_if<hm::ScriptError>(&parsed)) return error->message;
    hm::ScriptPlayer player(std::get<std::vector<hm::ScriptFrame>>(std::move(parsed)));
    bool more = true;
    h.automation = [&](hm::World& w) { more = player.apply(w); };
    h.load(0, "menu", [](hm::World& w) { content::build_menu(w, {}); });
    for (int frame = 0; more && frame < 2000; ++frame) h.step();
    h.automation = nullptr;
    return player.failure() ? player.failure()->message : "";
  }

  bool shown(std::string_view name) const {
    const hm::Object* o = h.object(name);
    return o && o->active_in_hierarchy();
  }
};

TEST_F(RewardPanelsScript, PlayOpensTheOfferAndNoThanksTheChooser) {
  h.prefs().set_string("RCONF_TEST_OFFERS", "rcto");
  h.prefs().set_int("TimesLaunched", 2);
  EXPECT_EQ(run("{\"repeat\": 5}\n{\"click\": \"Play\"}\n{\"repeat\": 5}\n"), "");
  ASSERT_TRUE(shown("testOfferPanel"));
  EXPECT_FALSE(shown("Panel_ChooseLevel"));
  EXPECT_EQ(run("{\"repeat\": 5}\n{\"click\": \"Play\"}\n{\"repeat\": 5}\n{\"click\": \"testoffer_close_button\"}\n"
                "{\"repeat\": 5}\n"),
            "");
  EXPECT_FALSE(shown("testOfferPanel"));
  EXPECT_TRUE(shown("Panel_ChooseLevel"));
}

TEST_F(RewardPanelsScript, TheClaimPaysAThousandOnceAndThePanelGoes) {
  for (int level = 0; level < 8; ++level) h.prefs().set_float("0HScoreLevel" + std::to_string(level), 45);
  h.prefs().set_int("SaveTotalScore", 20);
  // A second click during the celebration finds the button greyed: the player stops there.
  const std::string failure =
      run("{\"repeat\": 5}\n{\"click\": \"congrats_claim_button\"}\n{\"repeat\": 30}\n{\"click\": \"congrats_claim_button\"}\n");
  EXPECT_NE(failure.find("run.jsonl:4:"), std::string::npos) << failure;
  EXPECT_NE(failure.find("not interactable"), std::string::npos) << failure;
  EXPECT_EQ(h.prefs().get_int("SaveTotalScore"), 1020);
  h.step_seconds(4);
  EXPECT_FALSE(shown("Panel_Congrats")) << "closed after the celebration";

  // The next menu start: claimed, so no panel to click.
  EXPECT_NE(run("{\"repeat\": 5}\n{\"click\": \"congrats_claim_button\"}\n"), "");
  EXPECT_FALSE(shown("Panel_Congrats"));
  EXPECT_EQ(h.prefs().get_int("SaveTotalScore"), 1020);
}

}  // namespace
