#pragma once
// The desktop window: an SDL2 window with OpenGL 3.3 that draws the World's cameras and
// interface, plays its audio through SDL2_mixer, and turns mouse, keyboard, touch and gamepad
// into the one input model. Game code never sees SDL or GL; it talks to the platform layer.
#include <memory>

#include "platform/frontend.hpp"

namespace hm {

struct WindowOptions {
  int width = 1280, height = 720;
  bool fullscreen = false;
  bool vsync = true;
  int multisample = -1;  // samples per pixel for smooth edges; -1: 4 on a graphics card, none in software
};

// The window, or nullptr (with a log line saying why) when there is no display.
std::unique_ptr<FrontEnd> open_window(const WindowOptions& options);

}  // namespace hm
