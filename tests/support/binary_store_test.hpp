#pragma once
// Tests that run the game binary on a store of their own: the store's flag for the command line
// and the preference tool to set a key before the run.
#include <gtest/gtest.h>

#include <string>

#include "prefs/temp_dir.hpp"
#include "support/run_binary.hpp"

namespace hm::testing {

class BinaryStoreTest : public ::testing::Test {
protected:
  TempDir dir;

  std::string store() const { return "--store '" + (dir / "prefs.sqlite").string() + "'"; }

  void set_pref(const std::string& key, const std::string& kind, const std::string& value) {
    const auto r = run_binary(store() + " prefs set " + key + " " + kind + " " + value);
    ASSERT_EQ(r.exit_code, 0) << r.out;
  }
};

}  // namespace hm::testing
