#pragma once
// A bare World on an in-memory store, for tests of the render, interface and audio state.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/prefs/memory_store.hpp"
#include "platform/prefs/preferences.hpp"

namespace hm::testing {

class WorldTest : public ::testing::Test {
protected:
  Preferences prefs{std::make_unique<MemoryStore>()};
  World world{prefs};

  void step(int frames = 1) { world.step_frames(frames, 1.0f / 60.0f); }
};

}  // namespace hm::testing
