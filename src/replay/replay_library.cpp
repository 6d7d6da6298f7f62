/*
 * Stores replay runs as files in one folder and reads a level's best run back from it. The store
 * path runs from keep_run, which finds the folder and the retention setting, to keep_run_in, which
 * does the file work with a folder and time passed in. Recent runs have no index: the file name
 * carries the time and sequence number, so recent_run_name and parse_recent must agree on the
 * format for rotation to find what was written. File system errors are taken as error codes and
 * end up in the log or in a returned problem text.
 */
#include "replay/replay_library.hpp"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <tuple>

#include "platform/core/log.hpp"
#include "platform/core/settings.hpp"
#include "platform/services/user_data_folder.hpp"

namespace replay {
namespace {

namespace fs = std::filesystem;
using content::replay::RunReplay;

// The result must fit in 31 characters plus the terminator; the format used here, "%Y%m%d-%H%M%S",
// gives 15. UTC keeps stamps in order across time zone and daylight saving changes.
std::string utc_stamp(std::chrono::system_clock::time_point now, const char* format) {
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm parts{};
  gmtime_r(&t, &parts);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, format, &parts);
  return buffer;
}

// Empty text counts as not digits, so a name ending in a bare "-" is refused before std::stoi sees
// it.
bool digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "run-YYYYMMDD-HHMMSS-levelN[-n].hmr" → (stamp, n); nothing for any other name.
struct RecentName {
  std::string stamp;  // "YYYYMMDD-HHMMSS"
  int n = 1;
};
std::optional<RecentName> parse_recent(const std::string& name) {
  const std::string ext = kReplayExtension;
  // The length is compared first because the subtraction after it would wrap round for a name
  // shorter than the extension.
  if (name.size() < ext.size() || name.compare(name.size() - ext.size(), ext.size(), ext) != 0) return std::nullopt;
  const std::string_view stem(name.data(), name.size() - ext.size());
  // run- 8 digits - 6 digits -level digit
  if (stem.size() < 26 || stem.substr(0, 4) != "run-" || !digits(stem.substr(4, 8)) || stem[12] != '-' ||
      !digits(stem.substr(13, 6)) || stem.substr(19, 6) != "-level" || !digits(stem.substr(25, 1))) {
    return std::nullopt;
  }
  // For "run-20261225-031502-level3-2" the 15 characters from index 4 give the stamp
  // "20261225-031502", and what follows index 25 is "-2", so n becomes 2.
  RecentName parsed{std::string(stem.substr(4, 15)), 1};
  const std::string_view rest = stem.substr(26);
  if (rest.empty()) return parsed;
  // At most seven characters, the dash and six digits, so std::stoi cannot overflow.
  if (rest[0] != '-' || !digits(rest.substr(1)) || rest.size() > 7) return std::nullopt;
  parsed.n = std::stoi(std::string(rest.substr(1)));
  return parsed;
}

// Sets a damaged file aside under a name of its own, so a new one can take its place and the
// old bytes stay for whoever wants to look at them.
void set_aside(const fs::path& path, std::chrono::system_clock::time_point now) {
  const fs::path aside = path.string() + ".damaged-" + utc_stamp(now, "%Y%m%d-%H%M%S");
  std::error_code ec;
  fs::rename(path, aside, ec);
  if (ec) {
    hm::log::warning("damaged replay " + path.string() + " could not be set aside: " + ec.message());
  } else {
    hm::log::warning("damaged replay " + path.string() + " set aside as " + aside.filename().string());
  }
}

}  // namespace

fs::path replays_folder(hm::World& world) {
  const hm::UserDataFolder& folder = hm::user_data_folder(world);
  // The empty path is the signal for no storage; callers test for it before building file names.
  return folder.exists() ? folder.path() / "replays" : fs::path();
}

fs::path best_run_path(const fs::path& folder, int level) {
  return folder / ("level" + std::to_string(level) + "-best" + kReplayExtension);
}

std::optional<RunReplay> read_best_run(hm::World& world, int level) {
  const fs::path folder = replays_folder(world);
  if (folder.empty()) return std::nullopt;
  const fs::path path = best_run_path(folder, level);
  std::error_code ec;
  if (!fs::exists(path, ec)) return std::nullopt;
  auto read = content::replay::read_replay_file(path);
  if (!read) {
    hm::log::warning("best run of level " + std::to_string(level) + " left aside: " + read.error().message);
    return std::nullopt;
  }
  // A file holding another level's run (copied or renamed by hand) would play, or race, that
  // level in this one's place.
  if (read->header.level != level) {
    hm::log::warning(path.string() + ": holds a run of level " + std::to_string(read->header.level) + ", not of level " +
                     std::to_string(level) + "; left aside");
    return std::nullopt;
  }
  return std::move(read).value();
}

std::string recent_run_name(int level, std::chrono::system_clock::time_point now, int n) {
  return "run-" + utc_stamp(now, "%Y%m%d-%H%M%S") + "-level" + std::to_string(level) + (n > 1 ? "-" + std::to_string(n) : "") +
         kReplayExtension;
}

std::vector<fs::path> recent_runs(const fs::path& folder) {
  struct Entry {
    RecentName name;
    fs::file_time_type written;
    fs::path path;
  };
  std::vector<Entry> found;
  std::error_code ec;
  // A folder that cannot be opened gives an empty list, and an error part way ends the walk with
  // what was found so far. Each entry's own checks use a separate error code, so one unreadable
  // file does not stop the listing.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code file_ec;
    if (!it->is_regular_file(file_ec)) continue;
    auto parsed = parse_recent(it->path().filename().string());
    if (!parsed) continue;
    found.push_back({*parsed, it->last_write_time(file_ec), it->path()});
  }
  std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
    // Stamps have a fixed width, so text order is time order. The number is compared as an int,
    // which puts 10 after 2. Runs of different levels kept in the same second can share both, and
    // the write time and then the path settle those.
    return std::tie(a.name.stamp, a.name.n, a.written, a.path) < std::tie(b.name.stamp, b.name.n, b.written, b.path);
  });
  std::vector<fs::path> paths;
  for (Entry& entry : found) paths.push_back(std::move(entry.path));
  return paths;
}

KeepResult keep_run_in(const fs::path& folder, const RunReplay& run, int keep_recent, std::chrono::system_clock::time_point now) {
  KeepResult result;
  auto note = [&](const std::string& problem) {
    if (problem.empty()) return;
    if (!result.problem.empty()) result.problem += "; ";
    result.problem += problem;
  };
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    result.problem = "cannot make the replays folder " + folder.string() + ": " + ec.message();
    return result;
  }
  const int level = run.header.level;
  if (keep_recent > 0) {
    fs::path path;
    // Takes the first free number: with "-level3" present for this second, the next run gets
    // "-level3-2".
    for (int n = 1;; ++n) {
      path = folder / recent_run_name(level, now, n);
      if (!fs::exists(path, ec)) break;
    }
    const std::string problem = content::replay::write_replay_file(path, run);
    if (problem.empty()) result.recent = path;
    note(problem);
    // The oldest beyond the count go.
    const std::vector<fs::path> recent = recent_runs(folder);
    const std::size_t keep = static_cast<std::size_t>(keep_recent);
    // Adding on the left avoids an unsigned subtraction that would wrap when fewer files exist
    // than are kept. With 12 files and 10 to keep, indexes 0 and 1, the oldest, are removed.
    for (std::size_t i = 0; i + keep < recent.size(); ++i) {
      if (!fs::remove(recent[i], ec) && ec) note("cannot remove " + recent[i].string() + ": " + ec.message());
    }
  }
  // The level's best: the finished run with the lowest time; a tie keeps the one already there.
  if (run.header.outcome.finished) {
    const fs::path best_path = best_run_path(folder, level);
    // Stays true when there is no best file, or when the one there is damaged or unfinished; only
    // a finished run with an equal or lower time turns it off.
    bool faster = true;
    if (fs::exists(best_path, ec)) {
      auto best = content::replay::read_replay_file(best_path);
      if (!best) {
        hm::log::warning("best run of level " + std::to_string(level) + " is damaged: " + best.error().message);
        // Must come before the write below, which goes to this same path.
        set_aside(best_path, now);
      } else if (best->header.outcome.finished && best->header.outcome.time <= run.header.outcome.time) {
        faster = false;
      }
    }
    if (faster) {
      const std::string problem = content::replay::write_replay_file(best_path, run);
      result.best = problem.empty();
      note(problem);
    }
  }
  return result;
}

std::string keep_run(hm::World& world, const RunReplay& run, std::string* kept) {
  // Cleared first, so the early return also leaves the caller with an empty path.
  if (kept) kept->clear();
  if (replays_folder(world).empty()) return {};  // a store in memory: nowhere to keep runs
  const int keep_recent = static_cast<int>(hm::settings(world).whole_number("replays.keep_recent"));
  const KeepResult result = keep_run_in(replays_folder(world), run, keep_recent, std::chrono::system_clock::now());
  if (kept) {
    *kept = !result.recent.empty() ? result.recent.string()
            : result.best          ? best_run_path(replays_folder(world), run.header.level).string()
                                   : std::string();
  }
  return result.problem;
}

}  // namespace replay
