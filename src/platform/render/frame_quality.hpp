#pragma once
// How the window draws its frames: smooth edges and the 3D scene's share of the window's
// pixels. Settings for slow machines; the headless test bed draws nothing and ignores them.
namespace hm {

enum class AntiAliasing {
  Auto,  // what costs least for the look on this driver (see sdl_frontend.cpp)
  Off,
  Fxaa,  // a smoothing pass over the finished 3D picture
  Msaa,  // several depth and coverage samples per pixel
};

// The 3D scene is drawn at this fraction of the window's width and height and stretched to
// fill it; the interface is always drawn at the window's full size on top.
inline constexpr float kMinRenderScale = 0.5f;
inline constexpr float kMaxRenderScale = 1.0f;

}  // namespace hm
