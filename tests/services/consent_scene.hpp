#pragma once
// A small menu for the consent flow: the scene controller with the privacy panel and the two
// checkboxes (each a pair of objects), the consent flow CMP, the splash with its picture, the
// privacy-options button (CMP_Button) on the panel, and the start-up gate with its sleeping
// remote-configuration object. The ad network and the consent service run on recording fakes;
// an analytics sink notes each event the service was handed with collection on.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "flow/gui_controller.hpp"
#include "platform/core/log.hpp"
#include "platform/core/object.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"
#include "platform/services/analytics.hpp"
#include "platform/services/crash_reporter.hpp"
#include "services/cmp.hpp"
#include "services/cmp_button.hpp"
#include "services/firebase_init_bfr.hpp"
#include "services/gdpr_boot.hpp"
#include "services/splash_screen.hpp"
#include "support/fake_ads.hpp"
#include "support/fake_consent.hpp"

namespace test {

// Events as the analytics service got them (only while collection is on).
class CollectionSink : public hm::AnalyticsSink {
public:
  explicit CollectionSink(std::vector<std::string>& out) : out_(out) {}
  void log_event(std::string_view name) override { out_.push_back(std::string(name)); }

private:
  std::vector<std::string>& out_;
};

// Runs a test's check on the first frame of its object, before the components added after it.
class FirstFrameProbe : public hm::Component {
public:
  std::function<void()> check;
  void on_first_frame() override {
    if (check) check();
  }
};

// What the services had been told when the remote configuration's first frame came.
struct AtRemoteStart {
  bool reached = false;
  std::vector<std::string> ad_calls;
  bool analytics = false, crashes = false;
};

class ConsentScene : public ::testing::Test {
protected:
  hm::Harness h;
  hm::FakeAdBackend* ad = nullptr;
  hm::FakeConsentBackend* cmp = nullptr;
  std::vector<std::string> sent;  // what reached the analytics service
  AtRemoteStart at_remote_start;

  void SetUp() override {
    hm::reset_process_state();
    hm::log::clear();
    h.frame_delta = 0.02f;
    ad = start_fake_ad_network(h.world());
    cmp = hm::use_fake_consent(h.world());
    hm::analytics(h.world()).set_sink(std::make_unique<CollectionSink>(sent));
    h.world().scenes().add(0, "menu", [this](hm::World& w) { build(w); });
  }

  // Builds the menu and runs `frames` frames: the answers of the fake reach the flow at the ends
  // of the first two, and the remote configuration's first frame comes in the third.
  void open_menu(int frames = 3) {
    h.world().load_scene_now(0);
    h.step(frames);
  }

  // The app closed and started again on the same store.
  void restart() {
    hm::reset_process_state();
    cmp->now = cmp->now == hm::ConsentStatus::Obtained ? hm::ConsentStatus::Obtained : hm::ConsentStatus::Unknown;
    cmp->calls.clear();
    ad->calls.clear();
    sent.clear();
    at_remote_start = {};
  }

  game::GUIController& gui() { return *game::GUIController::Instance->get(); }

  bool shown(std::string_view name) const {
    const hm::Object* o = h.object(name);
    return o && o->active_in_hierarchy();
  }
  bool firebase_up() const { return shown("FirebaseOBJ"); }

  std::vector<std::string> recorded_events() {
    std::vector<std::string> names;
    for (const hm::LoggedEvent& e : hm::analytics(h.world()).events()) names.push_back(e.name);
    return names;
  }

private:
  static hm::Object& part(hm::World& w, const char* name, bool on, hm::Object* parent = nullptr) {
    hm::Object& o = w.create(name, parent);
    o.set_active(on);
    return o;
  }

  void build(hm::World& w) {
    hm::Object& g = w.create("GUIController");
    auto& c = g.add<game::GUIController>();
    hm::Object& settings = part(w, "Panel_Settings", true);
    c.pp_ads_checked = &part(w, "pp_ads_checked", false, &settings);
    c.pp_ads_unchecked = &part(w, "pp_ads_unchecked", true, &settings);
    c.pp_anal_checked = &part(w, "pp_anal_checked", false, &settings);
    c.pp_anal_unchecked = &part(w, "pp_anal_unchecked", true, &settings);
    hm::Object& pp = part(w, "ppPanel", false);
    c.ppPanel = &pp;
    hm::Object& options = part(w, "privacy_options_button", true, &pp);
    options.add<game::CMP_Button>()._privacyButton = &options;

    w.create("CMP").add<game::CMP>();
    hm::Object& picture = part(w, "fakeSplash", false);
    w.create("SplashScreen").add<game::splash_screen>().fakeSplash = &picture;

    auto& gate = w.create("GDPRboot").add<game::GDPRboot>();
    hm::Object& firebase = part(w, "FirebaseOBJ", false);
    firebase.add<FirstFrameProbe>().check = [this, &w] {
      at_remote_start = {true, ad->calls, hm::analytics(w).collection_enabled(), hm::crash_reporter(w).collection_enabled()};
    };
    firebase.add<game::firebase_init_bfr>();
    gate.FirebaseOBJ = &firebase;
  }
};

}  // namespace test
