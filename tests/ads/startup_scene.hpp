#pragma once
// The ad network's start-up on the menu's real ad content (the start-up gate with its five
// sleeping objects, timeInGame) over a recording fake network that no unit was started on, and
// an empty level (index 1) to load in between. The store gets consent and the remote switch as
// a test says, before the menu is opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/menu/menu_ads.hpp"
#include "platform/core/log.hpp"
#include "platform/core/process_state.hpp"
#include "platform/core/world.hpp"
#include "platform/headless/harness.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/services/ad_network.hpp"
#include "platform/services/ad_network_fake.hpp"
#include "platform/services/analytics.hpp"
#include "support/event_names.hpp"
#include "support/fake_ads.hpp"
#include "support/remote_settle.hpp"

namespace test {

class StartupScene : public ::testing::Test {
protected:
  static constexpr float kDt = 0.02f;
  hm::Harness h;
  hm::FakeAdBackend* ad = nullptr;

  void SetUp() override {
    hm::reset_process_state();
    hm::log::clear();
    h.frame_delta = kDt;
    auto fake = std::make_unique<hm::FakeAdBackend>();
    ad = fake.get();
    hm::ad_network(h.world()).set_backend(std::move(fake));
    h.world().scenes().add(0, "menu", [](hm::World& w) { content::menu::build_menu_ads(w); });
    h.world().scenes().add(1, "level0", [](hm::World& w) { w.create("Floor"); });
  }

  hm::Preferences& prefs() { return h.world().prefs(); }
  void consent() { prefs().set_string("GDPR_Accept", "gacc"); }
  void switch_on() { prefs().set_string("RCONF_IRONSOURCE_ENABLED", "rciron"); }

  // Builds the scene and runs its first frame, and the frames the remote configuration's
  // outcome takes to come back to the frame thread (the ad network's start check follows it).
  void open(int index) {
    h.world().load_scene_now(index);
    test::settle_remote(h);
  }

  long calls(std::string_view call) const { return call_count(*ad, call); }
  std::vector<std::string> init_calls() const {
    std::vector<std::string> out;
    for (const std::string& c : ad->calls) {
      if (c.rfind("init ", 0) == 0) out.push_back(c);
    }
    return out;
  }

  // Posts an event as the network would and delivers it at the end of the next frame.
  void post(hm::AdEventKind kind) {
    hm::AdEvent event;
    event.kind = kind;
    ad->post(event);
    h.step();
  }

  std::vector<std::string> events() { return hm::testing::event_names(h.world()); }
  long event_count(std::string_view name) { return hm::testing::event_count(h.world(), name); }

  long objects_named(std::string_view name) {
    long n = 0;
    for (const auto& o : h.world().objects()) {
      if (o->name == name && !o->destroy_pending()) ++n;
    }
    return n;
  }
};

}  // namespace test
