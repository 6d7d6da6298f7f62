#pragma once
// The replays folder of the per-user data folder ("replays/" beside the preference store):
// every finished run is kept there as a run replay, each level's best run apart from the rest.
//
//   replays/level3-best.hmr                  the best finished run of level 3 (lowest time)
//   replays/run-20261225-031502-level3.hmr   recent runs, named by when they were kept (UTC),
//   replays/run-20261225-031502-level3-2.hmr a second one in the same second; the oldest
//                                            rotate out beyond the build setting
//                                            "replays.keep_recent"
//
// Nothing in the folder stops a run: a damaged best run is logged with its path and set aside
// as "<name>.damaged-<time>" when a new best takes its place; files of other names are left as
// they are.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "content/replay/run_replay.hpp"
#include "platform/core/fwd.hpp"

namespace replay {

inline constexpr const char* kReplayExtension = ".hmr";

// "replays" in the World's data folder; empty when it has none (a store in memory), and then
// runs are neither kept nor read.
std::filesystem::path replays_folder(hm::World& world);
std::filesystem::path best_run_path(const std::filesystem::path& folder, int level);

// The level's best run, when there is one that reads and is a run of that level; a damaged
// file, or one holding another level's run, is logged (its path and what is wrong) and treated
// as none.
std::optional<content::replay::RunReplay> read_best_run(hm::World& world, int level);

// Keeps a finished run: among the recent runs, and as the level's best when it is faster than
// the best kept (or none is); the oldest recent runs beyond the setting go. Returns an empty
// text, else what could not be written (the run goes on either way). `kept`, when given, gets
// the recent run's path (the best's when no recent runs are kept, empty when none was written).
std::string keep_run(hm::World& world, const content::replay::RunReplay& run, std::string* kept = nullptr);

// The same on a folder of one's own, at the time given (tests, tools).
struct KeepResult {
  std::string problem;                 // empty when everything was written
  std::filesystem::path recent;        // the recent run written, if any
  bool best = false;                   // whether it became the level's best
};
KeepResult keep_run_in(const std::filesystem::path& folder, const content::replay::RunReplay& run, int keep_recent,
                       std::chrono::system_clock::time_point now);

// The recent runs of the folder, oldest first (by the time in their names, then the number
// after it).
std::vector<std::filesystem::path> recent_runs(const std::filesystem::path& folder);

// The recent run's file name for a run of `level` kept at `now`, the `n`th in that second (1: no number).
std::string recent_run_name(int level, std::chrono::system_clock::time_point now, int n = 1);

}  // namespace replay
