#include "replay/replay_library.hpp"

#include "platform/core/log.hpp"
#include "platform/services/user_data_folder.hpp"

namespace replay {

std::filesystem::path replays_folder(hm::World& world) { return hm::user_data_folder(world).path() / "replays"; }

std::filesystem::path best_run_path(const std::filesystem::path& folder, int level) {
  return folder / ("level" + std::to_string(level) + "-best" + kReplayExtension);
}

std::optional<content::replay::RunReplay> read_best_run(hm::World& world, int level) {
  const std::filesystem::path path = best_run_path(replays_folder(world), level);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return std::nullopt;
  auto read = content::replay::read_replay_file(path);
  if (!read) {
    hm::log::warning("best run of level " + std::to_string(level) + " left aside: " + read.error().message);
    return std::nullopt;
  }
  return std::move(read).value();
}

// Only the best run is written so far; the recent runs and their rotation come with the recorder.
std::string keep_run(hm::World& world, const content::replay::RunReplay& run) {
  const int level = run.header.level;
  const auto best = read_best_run(world, level);
  if (best && best->header.outcome.finished && best->header.outcome.time <= run.header.outcome.time) return {};
  std::error_code ec;
  std::filesystem::create_directories(replays_folder(world), ec);
  return content::replay::write_replay_file(best_run_path(replays_folder(world), level), run);
}

}  // namespace replay
