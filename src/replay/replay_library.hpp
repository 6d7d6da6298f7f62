#pragma once
// The replays folder of the per-user data folder ("replays/" beside the preference store):
// every finished run is kept there as a run replay, each level's best run apart from the rest.
//
//   replays/level3-best.hmr            the best finished run of level 3 (lowest time)
//   replays/run-20261225-031502-level3.hmr   recent runs, the oldest rotated out beyond the
//                                      build setting "replays.keep_recent"
#include <filesystem>
#include <optional>
#include <string>

#include "content/replay/run_replay.hpp"
#include "platform/core/fwd.hpp"

namespace replay {

inline constexpr const char* kReplayExtension = ".hmr";

std::filesystem::path replays_folder(hm::World& world);
std::filesystem::path best_run_path(const std::filesystem::path& folder, int level);

// The level's best run, when there is one that reads; a damaged file is logged (its path and
// what is wrong) and treated as none.
std::optional<content::replay::RunReplay> read_best_run(hm::World& world, int level);

// Keeps a finished run: among the recent runs, and as the level's best when it is faster than
// the best kept (or none is); the oldest recent runs beyond the setting go. Returns an empty
// text, else what could not be written (the run goes on either way).
std::string keep_run(hm::World& world, const content::replay::RunReplay& run);

}  // namespace replay
