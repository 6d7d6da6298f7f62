#pragma once
// A test fake for the ad network's backend: it records every call it gets, in order, answers
// the ready and available tests from fields the test sets, and posts whatever events the test
// asks for (as a real network would, from any thread). Game code under test then sees exactly
// the events the test wants, a duplicate reward included.
#include <optional>
#include <string>
#include <vector>

#include "platform/services/ad_network.hpp"

namespace hm {

class FakeAdBackend : public AdNetworkBackend {
public:
  bool accept_init = true;
  bool interstitial_is_ready = false;
  bool rewarded_is_available = false;
  bool banner_visible = false;
  std::optional<AdUnit> covering;
  std::string model;
  std::string os;
  // "init banner 1234abcd", "consent true", "metadata do_not_sell=false", "load_banner top",
  // "show_banner", "hide_banner", "destroy_banner", "load_interstitial", "show_interstitial P",
  // "show_rewarded P", "pause true", "validate", "debug true".
  std::vector<std::string> calls;

  bool init(const std::string& app_key, AdUnit unit, std::string& error) override {
    calls.push_back(std::string("init ") + ad_unit_name(unit) + " " + app_key);
    if (!accept_init) error = "refused by the fake";
    return accept_init;
  }
  void set_consent(bool consent) override { calls.push_back(std::string("consent ") + (consent ? "true" : "false")); }
  void set_metadata(const std::string& key, const std::string& value) override {
    calls.push_back("metadata " + key + "=" + value);
  }
  std::vector<std::string> validate_integration() override {
    calls.push_back("validate");
    return {"fake network"};
  }
  void set_adapters_debug(bool on) override { calls.push_back(std::string("debug ") + (on ? "true" : "false")); }
  void load_banner(BannerSize /*size*/, BannerPosition position) override {
    calls.push_back(std::string("load_banner ") + (position == BannerPosition::Top ? "top" : "bottom"));
  }
  void show_banner() override { calls.push_back("show_banner"); }
  void hide_banner() override { calls.push_back("hide_banner"); }
  void destroy_banner() override { calls.push_back("destroy_banner"); }
  bool banner_on_screen() const override { return banner_visible; }
  bool interstitial_ready() const override { return interstitial_is_ready; }
  void load_interstitial() override { calls.push_back("load_interstitial"); }
  void show_interstitial(const std::string& placement) override { calls.push_back("show_interstitial " + placement); }
  bool rewarded_available() const override { return rewarded_is_available; }
  void show_rewarded(const std::string& placement) override { calls.push_back("show_rewarded " + placement); }
  std::optional<AdUnit> full_screen() const override { return covering; }
  void set_app_paused(bool paused) override { calls.push_back(std::string("pause ") + (paused ? "true" : "false")); }
  std::string device_model() const override { return model; }
  std::string os_description() const override { return os; }
};

}  // namespace hm
