#pragma once
// For tests that open a window inside the test process: SDL's video system (and with it the GL
// driver) is held open until the process ends, so that the driver is still loaded when the
// sanitizer build's leak checker runs at exit. The driver keeps its allocations for the life of
// the library; unloaded, they would read as leaks with no stack to name them.
#include <SDL.h>

namespace hm::testing {

inline bool hold_video_system() {
  static const bool held = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  return held;
}

}  // namespace hm::testing
