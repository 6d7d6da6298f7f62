/*
 * Opens each frame's input, runs the interface step on it, and refuses screenshots with a warning;
 * begin_frame always returns true, so the caller has to end the run.
 */
#include "platform/headless/headless_frontend.hpp"

#include "platform/core/log.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/interface_input.hpp"

namespace hm {

bool HeadlessFrontEnd::begin_frame(World& world) {
  input(world).begin_frame();
  return true;
}

void HeadlessFrontEnd::finish_input(World& world) { interface_input_step(world); }

bool HeadlessFrontEnd::save_screenshot(const std::filesystem::path& file) {
  log::warning("no screenshot written to " + file.string() + ": a headless run draws nothing");
  return false;
}

}  // namespace hm
