#pragma once
// The scene flow with the game's reward panels: the flow's small menu and levels, the menu
// carrying the real congratulations, need-more-points and offer panels and each level the real
// points burst. The splash has run its full time unless a test says otherwise; the later services
// are a stand-in the test sets (the remote number of the offer's threshold).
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
#include "services/played_games_counter.hpp"
#include "services/splash_screen.hpp"

namespace test {

class SetLaterServices : public game::LaterServices {
public:
  explicit SetLaterServices(CallLog& log) : log_(log) {}
  std::optional<std::int64_t> offer_threshold;  // none: the remote configuration has no value
  std::int64_t remote_integer(const std::string& key, std::int64_t in_app_default) override {
    log_.add("remote_integer " + key);
    return offer_threshold.value_or(in_app_default);
  }

private:
  CallLog& log_;
};

class RewardPanels : public FlowScene {
protected:
  SetLaterServices* services = nullptr;

  void SetUp() override {
    FlowScene::SetUp();
    reward_panels = true;
    content::register_procedural_assets(h.world());
    game::seed_offer_random(20261224);
    auto later = std::make_unique<SetLaterServices>(log);
    services = later.get();
    game::later_parts(h.world()).services = std::move(later);
    game::splash_screen::normalSplashDone = true;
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
