#pragma once
// The scene flow with the game's reward panels: the flow's small menu and levels, the menu
// carrying the real congratulations, need-more-points and offer panels and each level the real
// points burst. The splash has run its full time unless a test says otherwise; the offer's
// remote threshold comes from the remote configuration service over its fake backend, as the
// service would have fetched it.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/procedural/assets.hpp"
#include "flow/control_choice.hpp"
#include "flow/offer_random.hpp"
#include "flow/roster.hpp"
#include "flow_scene.hpp"
#include "platform/audio/audio.hpp"
#include "platform/services/remote_config.hpp"
#include "platform/services/remote_config_fake.hpp"
#include "services/played_games_counter.hpp"
#include "services/splash_screen.hpp"

namespace test {

class RewardPanels : public FlowScene {
protected:
  void SetUp() override {
    FlowScene::SetUp();
    reward_panels = true;
    content::register_procedural_assets(h.world());
    game::seed_offer_random(20261224);
    game::splash_screen::normalSplashDone = true;
    auto fake = std::make_unique<hm::FakeRemoteConfigBackend>();
    remote = fake.get();
    hm::remote_config(h.world()).set_backend(std::move(fake));
  }

  hm::FakeRemoteConfigBackend* remote = nullptr;

  // The offer's remote threshold as a fetched and activated template holds it; none leaves the
  // service without a value (the in-app default applies).
  void offer_threshold(std::optional<std::int64_t> threshold) {
    if (!threshold) return;
    remote->serve(R"({"rconf_test_offers_played_games": )" + std::to_string(*threshold) + "}");
    hm::RemoteConfig& service = hm::remote_config(h.world());
    ASSERT_TRUE(service.fetch(0).wait());
    service.activate();
    ASSERT_EQ(service.get_int64("rconf_test_offers_played_games"), *threshold);
  }

  // How often the offer's threshold was read from the remote configuration.
  int threshold_reads() {
    const auto reads = hm::remote_config(h.world()).record().reads;
    const auto it = reads.find("rconf_test_offers_played_games");
    return it == reads.end() ? 0 : it->second;
  }

  // The store of a player who has a best time on every maze.
  void best_times_on_all_levels() {
    for (int level = 0; level < kLevels; ++level) h.prefs().set_float("0HScoreLevel" + std::to_string(level), 60.0f + static_cast<float>(level));
  }

  // The store of a player the offer is made to on Play: switched on, launched before.
  void offer_switched_on(int times_launched = 2) {
    h.prefs().set_string("RCONF_TEST_OFFERS", "rcto");
    h.prefs().set_int("TimesLaunched", times_launched);
    ad->rewarded_is_available = true;
  }

  // Every offerable item unlocked except `locked`.
  void unlock_all_but(std::initializer_list<std::string_view> locked) {
    auto keep_locked = [&](std::string_view key) {
      for (std::string_view l : locked) {
        if (l == key) return true;
      }
      return false;
    };
    for (game::Character c : {game::Character::African, game::Character::Doogie, game::Character::Devil,
                              game::Character::Voxelkin}) {
      const auto& entry = game::entry_of(c);
      if (!keep_locked(entry.unlock_key)) h.prefs().set_string(entry.unlock_key, entry.unlock_code);
    }
    for (const auto& entry : game::kPowerUps) {
      if (!keep_locked(entry.unlock_key)) h.prefs().set_string(entry.unlock_key, entry.unlock_code);
    }
  }

  bool shown(std::string_view name) const {
    const hm::Object* o = h.object(name);
    return o && o->active_in_hierarchy();
  }

  void click(std::string_view name) {
    ASSERT_TRUE(h.press_button(name)) << name << " is not a live button";
    h.step();
  }

  // Starts level `index` from the menu as the level chooser does, runs its first frame, then
  // goes back to the menu through the pause panel, as a player does.
  void play_a_level_and_return(int index = 1) {
    game::choose_joystick_controls(h.prefs());
    gui().Load_ID_Level(index);
    ASSERT_TRUE(finish_load());
    h.step();
    gui().Menu_Button();
    ASSERT_TRUE(finish_load());
    h.step();
  }

  // The pictures of the offer panel now showing.
  std::vector<std::string> offer_pictures_shown() const {
    std::vector<std::string> out;
    for (const char* name : {"test_offer_afromaz", "test_offer_baron", "test_offer_devil", "test_offer_officer",
                             "test_offer_superShield", "test_offer_superSpeed"}) {
      if (shown(name)) out.emplace_back(name);
    }
    return out;
  }

  std::vector<std::string> one_shots() {
    std::vector<std::string> out;
    for (const auto& e : hm::audio(h.world()).events()) {
      if (e.kind == hm::AudioEvent::Kind::OneShot) out.push_back(e.clip);
    }
    return out;
  }
};

}  // namespace test
