// Cost of the preference operations the frame thread calls: a durable write, a cached read.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/prefs/memory_store.hpp"
#include "platform/prefs/sqlite_store.hpp"

namespace {

namespace fs = std::filesystem;

// Owns one temporary folder for the length of a benchmark function and deletes it with everything
// inside.
class ScratchDir {
public:
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "hm-prefs-bench-XXXXXX").string();
    // mkdtemp rewrites the X's in place, so pattern is the real folder name only after success;
    // otherwise path_ stays empty and the destructor removes nothing.
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchDir() {
    // With an error_code, remove_all reports filesystem errors there instead of throwing from a
    // destructor.
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  fs::path file() const { return path_ / "preferences.sqlite"; }

private:
  fs::path path_;
};

// About as many keys as a player who has seen most of the game has.
void fill(hm::Preferences& prefs) {
  // Three keys for each of eight levels, plus the total below, make 25; level 3 stores 63.0 and
  // 60003.
  for (int level = 0; level < 8; ++level) {
    const std::string n = std::to_string(level);
    prefs.set_float("0HScoreLevel" + n, 60.0f + static_cast<float>(level));
    prefs.set_string("0HScoreStringLevel" + n, "1:00:00");
    prefs.set_int("0HScoreLevel" + n + "GP", 60000 + level);
  }
  prefs.set_int("SaveTotalScore", 1200);
}

void BM_PrefSqliteSetInt(benchmark::State& state) {
  // Declared before prefs so it is destroyed after it, once the store is gone.
  ScratchDir dir;
  hm::Preferences prefs(std::make_unique<hm::SqliteStore>(dir.file()));
  fill(prefs);
  std::int32_t value = 0;
  // Counting up makes each write differ from the one before.
  for (auto _ : state) prefs.set_int("SaveTotalScore", ++value);
}
BENCHMARK(BM_PrefSqliteSetInt);

void BM_PrefSqliteGetInt(benchmark::State& state) {
  ScratchDir dir;
  hm::Preferences prefs(std::make_unique<hm::SqliteStore>(dir.file()));
  fill(prefs);
  for (auto _ : state) benchmark::DoNotOptimize(prefs.get_int("SaveTotalScore"));
}
BENCHMARK(BM_PrefSqliteGetInt);

// Same loop as the SQLite write, leaving the store as the difference.
void BM_PrefMemorySetInt(benchmark::State& state) {
  hm::Preferences prefs(std::make_unique<hm::MemoryStore>());
  fill(prefs);
  std::int32_t value = 0;
  for (auto _ : state) prefs.set_int("SaveTotalScore", ++value);
}
BENCHMARK(BM_PrefMemorySetInt);

}  // namespace
