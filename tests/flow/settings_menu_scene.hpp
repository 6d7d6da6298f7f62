#pragma once
// The menu as the game builds it (settings, credits, shop and rate panels included), on an
// in-memory store, with the ad network on the recording fake and the start-up splash taken as
// run to its end unless a test says otherwise. A level scene (index 1) carries only what counts the time spent in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/menu/menu_scene.hpp"
#include "content/procedural/assets.hpp"
#include "flow/gui_controller.hpp"
#include "platform/core/log.hpp"
#include "platform/core/object.hpp"
#include "platform/core/process_state.hpp"
#include "platform/core/world.hpp"
#include "platform/headless/harness.hpp"
#include "platform/services/analytics.hpp"
#include "platform/services/url_opener.hpp"
#include "services/splash_screen.hpp"
#include "services/time_in_game.hpp"
#include "support/event_names.hpp"
#include "support/fake_ads.hpp"
#include "support/reward_routing.hpp"

namespace test {

class ServicePanels : public ::testing::Test {
protected:
  hm::Harness h;
  hm::FakeAdBackend* ad = nullptr;

  void SetUp() override {
    hm::reset_process_state();
    hm::log::clear();
    h.frame_delta = 1.0f / 50;
    content::register_procedural_assets(h.world());
    ad = start_fake_ad_network(h.world());
    game::splash_screen::normalSplashDone = true;
    h.world().scenes().add(0, "menu", [](hm::World& w) { content::build_menu(w, {}); });
    h.world().scenes().add(1, "level0", [](hm::World& w) { w.create("timeInGame").add<game::timeInGame>(); });
  }

  // Builds the menu and runs its first frames.
  void open_menu() {
    h.world().load_scene_now(0);
    h.step(2);
  }

  game::GUIController& gui() { return *game::GUIController::Instance->get(); }

  bool shown(std::string_view name) const {
    const hm::Object* o = h.object(name);
    return o && o->active_in_hierarchy();
  }

  void click(std::string_view name) {
    ASSERT_TRUE(h.press_button(name)) << name << " is not a live button";
    h.step();
  }

  std::vector<std::string> events() { return hm::testing::event_names(h.world()); }
  long event_count(std::string_view name) { return hm::testing::event_count(h.world(), name); }
  // The events logged from `from` on, in order.
  std::vector<std::string> events_since(std::size_t from) {
    auto all = events();
    return {all.begin() + static_cast<long>(std::min(from, all.size())), all.end()};
  }

  std::vector<std::string> urls_opened() {
    std::vector<std::string> out;
    for (const hm::UrlRequest& r : hm::url_opener(h.world()).requests()) out.push_back(r.url);
    return out;
  }

  // A rewarded video the player watches to its end.
  void watch_video_to_end() {
    ensure_reward_routing(h.world(), [this] { h.step(); });
    post_watched_video(*ad);
    h.step();
  }
};

}  // namespace test
