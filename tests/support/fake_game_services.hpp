#pragma once
// A test fake for the game services' backend: it records every call it gets, in order, keeps the
// sign-in requests for the test to answer (or answers them at once as the test says), keeps the
// best score per leaderboard (smaller is better, as for the game's times) and the achievements
// at 100 %, and shows no screen of its own: `screen` follows the last show call.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/world.hpp"
#include "platform/services/game_services.hpp"

namespace test {

class FakeGameServices : public hm::GameServicesBackend {
public:
  // The answer every sign-in gets at once; none: the requests wait for answer().
  std::optional<bool> answer_at_once;
  bool signed_in_now = false;
  std::optional<hm::GameServicesScreen> showing;
  // "activate", "sign_in", "sign_in silent", "score ID 95250", "progress ID 100", "show_leaderboards",
  // "show_achievements".
  std::vector<std::string> calls;
  std::vector<std::uint64_t> open_requests;
  std::map<std::string, std::int64_t> best;
  std::set<std::string> unlocked;

  void activate() override { calls.push_back("activate"); }
  bool signed_in() const override { return signed_in_now; }
  void sign_in(std::uint64_t request, hm::SignInMode mode) override {
    calls.push_back(mode == hm::SignInMode::Silent ? "sign_in silent" : "sign_in");
    open_requests.push_back(request);
    if (answer_at_once) answer(*answer_at_once);
  }
  void report_score(const std::string& leaderboard, std::int64_t score) override {
    calls.push_back("score " + leaderboard + " " + std::to_string(score));
    auto it = best.find(leaderboard);
    if (it == best.end() || score < it->second) best[leaderboard] = score;
  }
  void report_progress(const std::string& achievement, double percent) override {
    calls.push_back("progress " + achievement + " " + std::to_string(static_cast<int>(percent)));
    if (percent >= 100) unlocked.insert(achievement);
  }
  void show_leaderboards() override {
    calls.push_back("show_leaderboards");
    showing = hm::GameServicesScreen::Leaderboards;
  }
  void show_achievements() override {
    calls.push_back("show_achievements");
    showing = hm::GameServicesScreen::Achievements;
  }
  std::optional<hm::GameServicesScreen> screen() const override { return showing; }
  std::vector<std::string> unlocked_achievements() const override { return {unlocked.begin(), unlocked.end()}; }

  // Answers the oldest open sign-in request; a success signs the player in.
  void answer(bool success) {
    if (open_requests.empty()) return;
    const std::uint64_t request = open_requests.front();
    open_requests.erase(open_requests.begin());
    if (success) signed_in_now = true;
    answer_sign_in(request, success);
  }

  long count(std::string_view call) const { return std::count(calls.begin(), calls.end(), call); }
  // The calls that start with `prefix`, in order ("score ", "progress ").
  std::vector<std::string> calls_starting(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : calls) {
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    }
    return out;
  }
};

// Plugs a fake into `world`'s game services and returns it.
inline FakeGameServices* start_fake_game_services(hm::World& world) {
  auto fake = std::make_unique<FakeGameServices>();
  FakeGameServices* backend = fake.get();
  hm::game_services(world).set_backend(std::move(fake));
  return backend;
}

}  // namespace test
