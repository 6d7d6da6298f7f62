/*
 * Forwards the game's calls to the backend, keeps the run's record and turns sign-in answers into
 * completions at the end of a frame. A sign-in gets a number and waits in pending_, which the
 * frame thread alone touches; answers land in answers_, under the mutex, from any thread.
 * after_frame() takes the answers and deliver() matches each to its request by number.
 */
#include "platform/services/game_services.hpp"

#include <algorithm>

#include "platform/core/component.hpp"
#include "platform/core/log.hpp"
#include "platform/core/time.hpp"
#include "platform/core/world.hpp"

namespace hm {

const char* game_services_screen_name(GameServicesScreen screen) {
  switch (screen) {
    case GameServicesScreen::SignIn: return "sign_in";
    case GameServicesScreen::Leaderboards: return "leaderboards";
    case GameServicesScreen::Achievements: return "achievements";
  }
  return "unknown";
}

void GameServicesBackend::answer_sign_in(std::uint64_t request, bool success) {
  // Empty until set_backend() plugs the backend in; an answer given before that goes nowhere.
  if (answerer_) answerer_(request, success);
}

GameServices::GameServices() = default;

// The backend goes first, while the queue it answers to is still whole.
GameServices::~GameServices() { backend_.reset(); }

void GameServices::set_backend(std::unique_ptr<GameServicesBackend> backend) {
  // Requests the old backend will never answer now: they fail, at the end of the frame.
  fail_open_requests();
  // The old backend takes down its screens and is destroyed before the new one is in place, so the
  // two never run side by side here.
  if (backend_) backend_->shut_down();
  backend_.reset();
  backend_ = std::move(backend);
  if (backend_) backend_->answerer_ = [this](std::uint64_t request, bool success) { answer(request, success); };
}

void GameServices::fail_open_requests() {
  const std::lock_guard lock(queue_mutex_);
  for (const Pending& p : pending_) {
    // An answer already queued keeps its real outcome: with requests 4 and 5 open and (4, true)
    // queued, only (5, false) is added. It also keeps a second backend change in the same frame
    // from failing a request twice.
    const bool answered = std::any_of(answers_.begin(), answers_.end(), [&](const auto& a) { return a.first == p.request; });
    if (!answered) answers_.emplace_back(p.request, false);
  }
}

void GameServices::activate() {
  ++record_.activations;
  if (backend_) backend_->activate();
}

bool GameServices::signed_in() const { return backend_ && backend_->signed_in(); }

void GameServices::sign_in(SignInCompletion completion, SignInMode mode) {
  start_sign_in({next_request_++, std::move(completion), false, {}}, mode);
}

void GameServices::sign_in(const Component& owner, SignInCompletion completion, SignInMode mode) {
  // The flag tells a request that never had an owner from one whose owner has gone; the reference
  // alone reads as empty in both cases.
  start_sign_in({next_request_++, std::move(completion), true, Ref<const Component>(&owner)}, mode);
}

void GameServices::start_sign_in(Pending request, SignInMode mode) {
  // Copied out first, because the request is moved into the list before its number is used again.
  const std::uint64_t id = request.request;
  ++record_.sign_in_requests;
  pending_.push_back(std::move(request));
  if (!backend_) {
    // Queued like a backend's answer, so the completion still runs at the end of the frame and not
    // inside sign_in().
    answer(id, false);
    return;
  }
  backend_->sign_in(id, mode);
}

// Stays true after the backend has answered, until after_frame() delivers that answer.
bool GameServices::sign_in_pending() const { return !pending_.empty(); }

void GameServices::report_score(const std::string& leaderboard, std::int64_t score) {
  // Checked before the record is written, so a replay leaves no trace there either.
  if (replay_playing_) return;
  record_.scores.push_back({leaderboard, score});
  if (backend_) backend_->report_score(leaderboard, score);
}

void GameServices::report_progress(const std::string& achievement, double percent) {
  if (replay_playing_) return;
  record_.progress.push_back({achievement, percent});
  if (backend_) backend_->report_progress(achievement, percent);
}

void GameServices::show_leaderboards() {
  ++record_.leaderboards_shown;
  if (backend_) backend_->show_leaderboards();
}

void GameServices::show_achievements() {
  ++record_.achievements_shown;
  if (backend_) backend_->show_achievements();
}

std::optional<GameServicesScreen> GameServices::screen() const {
  return backend_ ? backend_->screen() : std::nullopt;
}

void GameServices::answer(std::uint64_t request, bool success) {
  const std::lock_guard lock(queue_mutex_);
  answers_.emplace_back(request, success);
}

void GameServices::after_frame(World& world) {
  // Runs before the answers are taken, so a sign-in the backend settles during its update is
  // delivered in this same frame.
  if (backend_) backend_->update(static_cast<double>(world.time().unscaled_delta));
  std::vector<std::pair<std::uint64_t, bool>> due;
  {
    const std::lock_guard lock(queue_mutex_);
    due.swap(answers_);
  }
  // Answers that come in while these run (a completion that asks again) wait for the next frame.
  for (const auto& [request, success] : due) deliver(request, success);
}

void GameServices::deliver(std::uint64_t request, bool success) {
  const auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.request == request; });
  if (it == pending_.end()) {
    ++record_.duplicate_answers;
    log::warning("game services: a second answer to sign-in request " + std::to_string(request) + " is dropped");
    return;
  }
  // Taken out of the list before the completion runs: a completion that signs in again adds to
  // pending_, which could invalidate the iterator.
  Pending done = std::move(*it);
  pending_.erase(it);
  // Counted even when the owner is gone and the completion is skipped.
  ++(success ? record_.sign_ins_succeeded : record_.sign_ins_failed);
  if (done.owned && !done.owner) return;  // the component that asked has gone with its scene
  if (done.completion) done.completion(success);
}

GameServices& game_services(World& world) { return world.system<GameServices>(); }

}  // namespace hm
