/*
 * Builds one JSON snapshot from two sources: the services object with its record, which supplies
 * the flags and counters whether or not a backend is attached, and the backend, which supplies
 * player name, standings, achievements and store problem. Without a backend those parts become
 * null, an empty object or an empty array, so the set of top-level keys stays the same. The
 * ordered JSON type keeps the keys in the order they are assigned here.
 */
#include "automation/game_services_state.hpp"

#include "platform/core/world.hpp"
#include "platform/services/game_services.hpp"

namespace automation {

nlohmann::ordered_json game_services_state(hm::World& world) {
  const hm::GameServices& services = hm::game_services(world);
  const hm::GameServicesRecord& r = services.record();
  const hm::GameServicesBackend* backend = services.backend();
  using json = nlohmann::ordered_json;
  json out;
  out["backend"] = backend != nullptr;
  out["activated"] = services.activated();
  out["signed_in"] = services.signed_in();
  const std::string player = backend ? backend->player_name() : std::string();
  out["player"] = player.empty() ? json(nullptr) : json(player);
  out["pending"] = services.sign_in_pending();
  const auto screen = services.screen();
  out["screen"] = screen ? json(hm::game_services_screen_name(*screen)) : json(nullptr);
  json boards = json::object();
  if (backend) {
    // An unset best is stored as an explicit null, which keeps a listed board without a score
    // distinct from one that is not listed.
    for (const hm::LeaderboardStanding& s : backend->standings()) boards[s.id] = s.best ? json(*s.best) : json(nullptr);
  }
  out["leaderboards"] = boards;
  out["achievements"] = backend ? json(backend->unlocked_achievements()) : json::array();
  out["reported"] = {{"scores", r.scores.size()}, {"progress", r.progress.size()}};
  out["sign_ins"] = {{"asked", r.sign_in_requests}, {"succeeded", r.sign_ins_succeeded}, {"failed", r.sign_ins_failed}};
  out["shown"] = {{"leaderboards", r.leaderboards_shown}, {"achievements", r.achievements_shown}};
  const auto problem = backend ? backend->store_problem() : std::nullopt;
  out["store_problem"] = problem ? json(*problem) : json(nullptr);
  return out;
}

}  // namespace automation
