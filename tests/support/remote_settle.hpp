#pragma once
// Steps a harness until the remote configuration is quiet: no request in flight on a worker
// thread and nothing waiting for the frame thread. The service's work ends by itself (a fetch
// has its own time limit), so this returns after a few frames; the wall-clock bound only keeps a
// broken build from hanging the suite, and a test that reaches it fails.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/main_thread.hpp"
#include "platform/headless/harness.hpp"
#include "platform/services/remote_config.hpp"

namespace test {

inline bool remote_quiet(hm::World& world) {
  return !hm::remote_config(world).busy() && hm::main_thread(world).queue()->waiting() == 0;
}

// Steps at least one frame, then until quiet; returns the frames stepped.
inline int settle_remote(hm::Harness& h, std::chrono::seconds bound = std::chrono::seconds(30)) {
  const auto give_up = std::chrono::steady_clock::now() + bound;
  int frames = 0;
  do {
    h.step();
    ++frames;
    if (!remote_quiet(h.world())) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  } while (!remote_quiet(h.world()) && std::chrono::steady_clock::now() < give_up);
  EXPECT_TRUE(remote_quiet(h.world())) << "the remote configuration was still busy after " << bound.count() << " s";
  return frames;
}

}  // namespace test
