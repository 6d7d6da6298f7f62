#pragma once
// The remote configuration on the start-up gate (GDPRboot with its sleeping FirebaseOBJ, as the
// menu holds them; the ad objects left out) over a fake ad network and a fake remote
// configuration backend,
// with consent stored, and an empty level (index 1) to leave the menu for. `start()` opens the
// menu and steps until the service is quiet: the dependency check, the defaults, the fetch, the
// activation and the settings pass have all run. `close_app()` ends the World as closing the app
// does (the store stays, the process state goes), `restart()` starts the next run on the store.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/core/process_state.hpp"
#include "platform/core/world.hpp"
#include "platform/headless/harness.hpp"
#include "platform/prefs/memory_store.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/services/ad_network.hpp"
#include "platform/services/ad_network_fake.hpp"
#include "platform/services/remote_config.hpp"
#include "platform/services/remote_config_fake.hpp"
#include "services/firebase_init_bfr.hpp"
#include "services/gdpr_boot.hpp"
#include "support/remote_settle.hpp"

namespace test {

using Store = std::map<std::string, std::string>;  // key → text (numbers written as text too)

class RemoteScene : public ::testing::Test {
protected:
  hm::Preferences kept{std::make_unique<hm::MemoryStore>()};
  std::optional<hm::Harness> harness{std::in_place, kept};
  hm::Harness& h = *harness;  // the same place after a restart
  hm::FakeAdBackend* ad = nullptr;
  hm::FakeRemoteConfigBackend* remote = nullptr;

  void SetUp() override {
    hm::reset_process_state();
    hm::log::clear();
    plug_in();
    prefs().set_string("GDPR_Accept", "gacc");
  }

  void close_app() {
    harness.reset();
    ad = nullptr;
    remote = nullptr;
  }
  // A new run on the same store; the fake remote backend starts with `cache`.
  void restart(std::optional<std::string> cache = std::nullopt) {
    if (harness) close_app();
    hm::reset_process_state();
    harness.emplace(kept);
    plug_in();
    remote->set_cache(std::move(cache));
  }

  // The backends and scenes of a run.
  void plug_in() {
    h.frame_delta = 0.02f;
    auto ads = std::make_unique<hm::FakeAdBackend>();
    ad = ads.get();
    hm::ad_network(h.world()).set_backend(std::move(ads));
    auto fake = std::make_unique<hm::FakeRemoteConfigBackend>();
    remote = fake.get();
    hm::remote_config(h.world()).set_backend(std::move(fake));
    h.world().scenes().add(0, "menu", [](hm::World& w) {
      auto& gate = w.create("GDPRboot").add<game::GDPRboot>();
      hm::Object& firebase = w.create("FirebaseOBJ");
      firebase.set_active(false);
      firebase.add<game::firebase_init_bfr>();
      gate.FirebaseOBJ = &firebase;
    });
    h.world().scenes().add(1, "level0", [](hm::World& w) { w.create("Floor"); });
  }

  hm::Preferences& prefs() { return h.world().prefs(); }

  // Opens the menu (the gate wakes FirebaseOBJ) and lets the whole sequence run.
  void start() {
    h.world().load_scene_now(0);
    settle_remote(h);
  }

  // Every key of the store but consent, as text.
  Store store() {
    Store out;
    for (const hm::PrefEntry& e : prefs().entries()) {
      if (e.key == "GDPR_Accept") continue;
      if (const auto* text = std::get_if<std::string>(&e.value)) {
        out[e.key] = *text;
      } else if (const auto* number = std::get_if<std::int32_t>(&e.value)) {
        out[e.key] = "int " + std::to_string(*number);
      } else {
        out[e.key] = "float " + std::to_string(std::get<float>(e.value));
      }
    }
    return out;
  }

  static std::vector<std::string> log_lines() {
    std::vector<std::string> out;
    for (const auto& line : hm::log::lines()) out.push_back(line.text);
    return out;
  }
  // Log lines that hold `fragment`.
  static std::vector<std::string> lines_with(const std::string& fragment) {
    std::vector<std::string> out;
    for (const auto& line : hm::log::lines()) {
      if (line.text.find(fragment) != std::string::npos) out.push_back(line.text);
    }
    return out;
  }
};

// What a pass writes for the defaults alone (a template without any key).
inline Store default_pass() {
  return {{"RCONF_TIMER_REMBADS_POPUP", "60"},
          {"RCONF_HELPPATH_UNLOCKS", "2"},
          {"RCONF_HELPPATH_REWARD", "2"},
          {"RCONF_ADS_COUTN_BETWEEN_MAP_EXIT", "5"}};
}

}  // namespace test
