#pragma once
// The per-user data folder the outside services keep their files in (the remote template's cache,
// the analytics log, crash reports, the game services' own store): the folder of the preference
// store, so one player's files stay together and a test's store brings its own folder. Empty
// when the run has no such folder (in-memory stores, tests): the services then keep nothing on
// disk.
#include <filesystem>

#include "platform/core/subsystem.hpp"

namespace hm {

class UserDataFolder : public Subsystem {
public:
  void use(std::filesystem::path folder) { folder_ = std::move(folder); }
  const std::filesystem::path& path() const { return folder_; }
  bool exists() const { return !folder_.empty(); }

private:
  std::filesystem::path folder_;
};

UserDataFolder& user_data_folder(World& world);

}  // namespace hm
