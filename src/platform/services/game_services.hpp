#pragma once
// The game-services platform as the game sees it: leaderboards and achievements behind a
// signed-in player.
//
//   activate            makes the service the one the game talks to (the menu does it first)
//   signed_in           whether a player is signed in now
//   sign_in             asks to sign a player in; the completion gets the outcome
//   report_score        an integer score for a leaderboard; the service keeps it when it is
//                       better than the player's best there (which way is better is the
//                       leaderboard's own: for times, smaller)
//   report_progress     an achievement's progress in percent; 100 unlocks it
//   show_leaderboards   the service's own screens, over the game
//   show_achievements
//
// Every sign-in request gets exactly one completion call, with a success flag, always from the
// frame loop (the end of a frame, on the main thread) and never inside the call that asked,
// whatever thread the backend answers from. A backend that answers one request twice has the
// second answer dropped with a warning; a backend that is replaced or goes away with requests
// still open has them completed as failures. A completion whose owner (a component) is gone by
// then is not called.
//
// The service keeps a record of the run for tests and the state dump: activations, sign-in
// requests and their outcomes, every report and every screen asked for.
//
// Without a backend every call is recorded, nobody is ever signed in and every sign-in fails.
// The desktop backend is in platform/desktop/desktop_game_services.hpp; the test fake in
// tests/support/fake_game_services.hpp.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/ref.hpp"
#include "platform/core/subsystem.hpp"

namespace hm {

class Component;

// How a sign-in may go about it: a silent one never asks the player anything (it succeeds only
// for a player the service already knows), an interactive one may show its own sign-in screen.
enum class SignInMode { Interactive, Silent };

// What the service shows over the game, if anything.
enum class GameServicesScreen { SignIn, Leaderboards, Achievements };
const char* game_services_screen_name(GameServicesScreen screen);  // "sign_in", "leaderboards", "achievements"

// What a leaderboard's scores mean, for its own screen and for which score is better.
enum class ScoreOrder { SmallerIsBetter, LargerIsBetter };
enum class ScoreFormat { Milliseconds, Plain };  // Milliseconds: a time, shown as a clock and in ms

struct LeaderboardInfo {
  std::string id;     // as the service's console issues it
  std::string title;  // shown on the service's screen
  ScoreOrder order = ScoreOrder::SmallerIsBetter;
  ScoreFormat format = ScoreFormat::Milliseconds;
};

struct AchievementInfo {
  std::string id;
  std::string title;
  std::string description;
};

// The leaderboards and achievements a game has on the service, in the order its screens list them.
struct GameServicesCatalogue {
  std::vector<LeaderboardInfo> leaderboards;
  std::vector<AchievementInfo> achievements;
};

// What the service holds for the signed-in player (or the last one), for the state dump.
struct LeaderboardStanding {
  std::string id;
  std::optional<std::int64_t> best;  // none: never reported
};

struct GameServicesRecord {
  int activations = 0;
  int sign_in_requests = 0;
  int sign_ins_succeeded = 0;
  int sign_ins_failed = 0;
  int duplicate_answers = 0;  // dropped: a second answer to one request
  struct Score {
    std::string leaderboard;
    std::int64_t value = 0;
  };
  std::vector<Score> scores;  // every report, in order
  struct Progress {
    std::string achievement;
    double percent = 0;
  };
  std::vector<Progress> progress;  // every report, in order
  int leaderboards_shown = 0;
  int achievements_shown = 0;
};

// What a backend implements. The service calls it on the main thread only. A backend answers
// sign-ins through answer_sign_in(), from any thread; one that answers from threads of its own
// stops them in its destructor (the service owns it).
class GameServicesBackend {
public:
  virtual ~GameServicesBackend() = default;

  virtual void activate() {}
  virtual bool signed_in() const = 0;
  // Starts sign-in request `request`; answer it once with answer_sign_in(request, ok).
  virtual void sign_in(std::uint64_t request, SignInMode mode) = 0;
  virtual void report_score(const std::string& leaderboard, std::int64_t score) = 0;
  virtual void report_progress(const std::string& achievement, double percent) = 0;
  virtual void show_leaderboards() = 0;
  virtual void show_achievements() = 0;
  // Once per frame, with the frame's unscaled seconds.
  virtual void update(double /*unscaled_delta*/) {}
  // The backend is being replaced while the World goes on: it takes down what it shows. (Its
  // destructor may run while the World itself is torn down, when that is no longer possible.)
  virtual void shut_down() {}

  // For the state dump and tests: what the service shows now, who is signed in, the player's
  // best on each leaderboard of the catalogue and the achievements unlocked.
  virtual std::optional<GameServicesScreen> screen() const { return std::nullopt; }
  virtual std::string player_name() const { return {}; }
  virtual std::vector<LeaderboardStanding> standings() const { return {}; }
  virtual std::vector<std::string> unlocked_achievements() const { return {}; }
  // Why the service's own store could not be used as it was (set aside, kept in memory), if so.
  virtual std::optional<std::string> store_problem() const { return std::nullopt; }

  // Thread-safe: the outcome of a sign-in request, delivered at the end of a frame.
  void answer_sign_in(std::uint64_t request, bool success);

private:
  friend class GameServices;
  std::function<void(std::uint64_t, bool)> answerer_;
};

using SignInCompletion = std::function<void(bool success)>;

class GameServices : public Subsystem {
public:
  GameServices();
  ~GameServices() override;

  void set_backend(std::unique_ptr<GameServicesBackend> backend);
  bool has_backend() const { return backend_ != nullptr; }
  GameServicesBackend* backend() const { return backend_.get(); }

  void activate();
  bool activated() const { return record_.activations > 0; }
  bool signed_in() const;
  // The completion is called once, at the end of a frame. With an owner, it is skipped once the
  // component is gone (the scene that asked was replaced).
  void sign_in(SignInCompletion completion, SignInMode mode = SignInMode::Interactive);
  void sign_in(const Component& owner, SignInCompletion completion, SignInMode mode = SignInMode::Interactive);
  bool sign_in_pending() const;
  // Neither reaches the backend (nor the record) while a recorded run plays again: a replay,
  // perhaps another player's file, never posts a score or unlocks an achievement.
  void report_score(const std::string& leaderboard, std::int64_t score);
  void report_progress(const std::string& achievement, double percent);
  void set_replay_playing(bool playing) { replay_playing_ = playing; }
  void show_leaderboards();
  void show_achievements();

  std::optional<GameServicesScreen> screen() const;
  const GameServicesRecord& record() const { return record_; }

  // The frame loop: the backend's clock, then the sign-in answers that came in before this call.
  void after_frame(World& world) override;

private:
  struct Pending {
    std::uint64_t request = 0;
    SignInCompletion completion;
    bool owned = false;
    Ref<const Component> owner;
  };
  void start_sign_in(Pending request, SignInMode mode);
  void answer(std::uint64_t request, bool success);  // any thread
  void deliver(std::uint64_t request, bool success);
  void fail_open_requests();

  std::unique_ptr<GameServicesBackend> backend_;
  std::vector<Pending> pending_;
  std::uint64_t next_request_ = 1;
  GameServicesRecord record_;
  bool replay_playing_ = false;
  mutable std::mutex queue_mutex_;
  std::vector<std::pair<std::uint64_t, bool>> answers_;
};

GameServices& game_services(World& world);

}  // namespace hm
