/*
 * Pins down where the preferences file lives: store_path_for is given the two folders as plain
 * values and checked by table, then default_store_path is run against the real environment
 * variable to show that it is read.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/prefs/store_location.hpp"

namespace hm {
namespace {

using Text = std::optional<std::string>;

TEST(StoreLocationTest, FollowsTheUserDataFolderRules) {
  struct Case {
    Text xdg_data_home;
    Text home;
    const char* expected;
  };
  // An absolute XDG folder wins; unset, empty or relative falls back to home, and with no home
  // either the path is relative to the working folder.
  const Case cases[] = {
      {"/data", "/home/ada", "/data/hedra-maze/preferences.sqlite"},
      {"/data/", "/home/ada", "/data/hedra-maze/preferences.sqlite"},
      {std::nullopt, "/home/ada", "/home/ada/.local/share/hedra-maze/preferences.sqlite"},
      {"", "/home/ada", "/home/ada/.local/share/hedra-maze/preferences.sqlite"},
      {"relative/data", "/home/ada", "/home/ada/.local/share/hedra-maze/preferences.sqlite"},
      {"/data", std::nullopt, "/data/hedra-maze/preferences.sqlite"},
      {std::nullopt, std::nullopt, "hedra-maze/preferences.sqlite"},
      {std::nullopt, "", "hedra-maze/preferences.sqlite"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(store_path_for(c.xdg_data_home, c.home).lexically_normal(),
              std::filesystem::path(c.expected))
        << c.xdg_data_home.value_or("(unset)") << " / " << c.home.value_or("(unset)");
  }
}

TEST(StoreLocationTest, DefaultPathReadsTheEnvironment) {
  const char* saved = std::getenv("XDG_DATA_HOME");
  // Copied, because setenv may invalidate the pointer getenv gave.
  const Text restore = saved ? Text(saved) : std::nullopt;
  setenv("XDG_DATA_HOME", "/tmp/hm-data", 1);
  const auto path = default_store_path();
  // Put back before the check; unset stays distinct from empty.
  if (restore) {
    setenv("XDG_DATA_HOME", restore->c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
  EXPECT_EQ(path, std::filesystem::path("/tmp/hm-data/hedra-maze/preferences.sqlite"));
}

}  // namespace
}  // namespace hm
