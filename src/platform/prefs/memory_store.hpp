#pragma once
// A preference backend that keeps everything in memory: the store of tests, and the fallback
// when no file can be used (values then last for this run only).
#include <map>
#include <utility>

#include "platform/prefs/preferences.hpp"

namespace hm {

class MemoryStore final : public PreferenceBackend {
public:
  MemoryStore() = default;
  // A store standing in for a file that cannot be written: `save_problem` says why.
  explicit MemoryStore(std::string save_problem) : save_problem_(std::move(save_problem)) {}

  std::optional<PrefValue> read(std::string_view key) const override;
  void write(std::string_view key, const PrefValue& value) override;
  void erase(std::string_view key) override;
  void erase_all() override;
  std::vector<PrefEntry> entries() const override;
  std::optional<std::string> save_problem() const override { return save_problem_; }

private:
  std::optional<std::string> save_problem_;
  // std::less<> lets string_view keys be looked up without building a std::string.
  std::map<std::string, PrefValue, std::less<>> values_;
};

}  // namespace hm
