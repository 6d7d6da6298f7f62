#pragma once
// The desktop game service's own store: one SQLite file ("game-services.sqlite" in the user data
// folder), or memory when there is no folder.
//
//   profiles(id INTEGER PRIMARY KEY, name TEXT UNIQUE, signed_in_before INTEGER, last_sign_in TEXT)
//   scores(profile, leaderboard TEXT, score INTEGER, reported_at TEXT)       one best per board
//   achievements(profile, achievement TEXT, progress REAL, unlocked_at TEXT) null: still locked
//
// `PRAGMA user_version` is the layout version. Every statement is prepared with its values bound
// as parameters: names and ids, whatever characters they hold, are data and never SQL. Each
// change is committed before the call returns (WAL, synchronous=NORMAL, as the preference store).
//
// A file that is not SQLite, fails the integrity check or holds tables of another layout is set
// aside as "<name>.damaged-<time>" (platform/prefs/damaged_file.hpp) and a fresh store takes its
// place; problem() says so, naming both paths, and a warning is logged. A file written by a newer
// version is left as it is, and so is one that cannot be opened or set aside: the service then
// keeps this run in memory and problem() says why. Nothing is ever replaced without a word.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace hm {

class GameServicesStore {
public:
  // Opens (creating when missing) the store at `file`; an empty path keeps it in memory.
  explicit GameServicesStore(const std::filesystem::path& file);
  ~GameServicesStore();
  GameServicesStore(const GameServicesStore&) = delete;
  GameServicesStore& operator=(const GameServicesStore&) = delete;

  // Why the file could not be used as it was, or why a write failed; none while all is well.
  const std::optional<std::string>& problem() const { return problem_; }
  // The file in use; empty when the store is in memory.
  const std::filesystem::path& file() const { return file_; }

  // The profile of that name, made when it is new.
  std::int64_t profile(const std::string& name);
  bool signed_in_before(std::int64_t profile);
  void mark_signed_in(std::int64_t profile);

  // Keeps `score` when the profile has none on the board yet or it beats the best there
  // (smaller or larger being better, as the board has it). True when it was kept.
  bool record_score(std::int64_t profile, const std::string& leaderboard, std::int64_t score, bool smaller_is_better);
  std::optional<std::int64_t> best(std::int64_t profile, const std::string& leaderboard);

  // Raises the achievement's progress (0 … 100; never lowered); 100 unlocks it. True when this
  // report unlocked it.
  bool record_progress(std::int64_t profile, const std::string& achievement, double percent);
  bool unlocked(std::int64_t profile, const std::string& achievement);
  std::vector<std::string> unlocked_achievements(std::int64_t profile);

private:
  struct Db;
  void open_file(const std::filesystem::path& file);
  void open_memory();
  void write_failed(const std::string& doing, int code);

  std::filesystem::path file_;
  std::unique_ptr<Db> db_;
  std::optional<std::string> problem_;
};

}  // namespace hm
