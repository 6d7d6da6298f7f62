#pragma once
// The desktop window: an SDL2 window with OpenGL 3.3 that draws the World's cameras and
// interface, plays its audio through SDL2_mixer, and turns mouse, keyboard, touch and gamepad
// into the one input model. Game code never sees SDL or GL; it talks to the platform layer.
#include <memory>

#include "platform/frontend.hpp"
#include "platform/render/frame_quality.hpp"

namespace hm {

struct WindowOptions {
  int width = 1280, height = 720;
  bool fullscreen = false;
  bool vsync = true;
  // Smooth edges. Auto: 4× multisampling on a graphics card, FXAA with a software renderer.
  AntiAliasing antialiasing = AntiAliasing::Auto;
  int multisample = 4;     // samples per pixel with Msaa, at most what the driver offers
  float render_scale = 1;  // the 3D scene's share of the window's width and height, kMinRenderScale..1
};

// The window, or nullptr (with a log line saying why) when there is no display.
std::unique_ptr<FrontEnd> open_window(const WindowOptions& options);

}  // namespace hm
