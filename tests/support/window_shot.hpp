#pragma once
// One run of the game binary in a 1280×720 window (Xvfb in CI) that ends in a screenshot, read
// back as a picture. With HM_KEEP_SCREENSHOTS=DIR the picture is also copied there, to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "prefs/temp_dir.hpp"
#include "support/picture.hpp"
#include "support/run_binary.hpp"

namespace hm::testing {

// Reads a screenshot the test has just written to `shot`; with HM_KEEP_SCREENSHOTS=DIR it is
// also copied there as `name`.png.
inline Picture keep_and_load_shot(const std::filesystem::path& shot, const std::string& name) {
  if (const char* keep = std::getenv("HM_KEEP_SCREENSHOTS")) {
    std::filesystem::copy_file(shot, std::filesystem::path(keep) / (name + ".png"),
                               std::filesystem::copy_options::overwrite_existing);
  }
  auto pic = load_png(shot);
  EXPECT_TRUE(pic) << "not a PNG: " << stbi_failure_reason();
  return pic.value_or(Picture{});
}

// `args` are the run's own flags (level, frames, script); the screenshot, the store and the
// output go to `dir`, named after `name`.
inline Picture window_screenshot(const std::filesystem::path& dir, const std::string& args, const std::string& name) {
  const auto shot = dir / (name + ".png");
  // Leaks are not checked in the window run: the software GL driver leaves allocations behind
  // when it is unloaded at exit.
  const std::string command = std::string(kWindowRunPrefix) + "timeout 120 '" + HM_BINARY + "' --windowed 1280x720 " +
                              args + " --screenshot '" + shot.string() + "' --store '" +
                              (dir / (name + ".sqlite")).string() + "' > '" + (dir / "out.txt").string() + "' 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << read_file(dir / "out.txt");
  return keep_and_load_shot(shot, name);
}

}  // namespace hm::testing
