#pragma once
// The frame buffers the window draws into. The 3D scene goes into a scene buffer (multisampled
// when asked, smaller than the window with a render scale below 1); finishing the scene turns it
// into the picture: multisampling resolved, the FXAA pass run or the smaller scene stretched, as
// the layout asks. The interface is then drawn into the picture at the window's full size. The
// picture keeps the last frame after the swap, for screenshots, and is always the window's size.
//
// With none of the three the scene is drawn straight into the picture: no extra buffer, no copy.
#include <epoxy/gl.h>

#include <memory>

#include "platform/sdl/gl_util.hpp"

namespace hm {

struct FrameLayout {
  int width = 0, height = 0;              // the picture: the window's drawable pixels
  int scene_width = 0, scene_height = 0;  // the 3D scene; the picture's size at render scale 1
  int samples = 0;                        // multisampling of the scene; 0 for none
  bool fxaa = false;                      // the smoothing pass from the scene to the picture

  bool scaled() const { return scene_width != width || scene_height != height; }
  // True when the scene has a buffer of its own rather than being drawn into the picture.
  bool separate_scene() const { return samples > 0 || fxaa || scaled(); }
  bool operator==(const FrameLayout&) const = default;
};

// The scene's size in pixels at `scale` of a width × height window: each side rounded, at least 1.
FrameLayout layout_for(int width, int height, float scale, int samples, bool fxaa);

class FrameTarget {
public:
  FrameTarget() = default;
  FrameTarget(const FrameTarget&) = delete;
  FrameTarget& operator=(const FrameTarget&) = delete;

  // Makes the buffers for `wanted` unless they are already made for it. False, with the call
  // that failed in the log and nothing left behind, when the driver refuses them; the same layout
  // is then not tried again, so a failure is logged once and not every frame. An FXAA pass whose
  // program does not compile is left out (logged once) and the layout goes on without it.
  bool prepare(FrameLayout wanted);
  const FrameLayout& layout() const { return layout_; }
  bool ready() const { return picture_fbo_ != 0; }

  // Binds the buffer the 3D scene is drawn into, of layout().scene_width × scene_height.
  void begin_scene() const;
  // Scene → picture (resolve, FXAA or stretch); leaves the picture bound for the interface.
  void finish_scene();
  // The frame buffer that holds the finished picture; 0 when there is none.
  GLuint picture() const { return picture_fbo_; }

  // Frees the buffers and the FXAA program; call while the context is current.
  void release();

private:
  bool make();
  void release_buffers();
  GLuint fxaa_source() const;

  FrameLayout layout_;
  FrameLayout failed_;
  bool has_failed_ = false;
  GLuint picture_fbo_ = 0, picture_color_ = 0, picture_depth_ = 0;
  GLuint scene_fbo_ = 0, scene_color_ = 0, scene_depth_ = 0;
  GLuint resolved_fbo_ = 0, resolved_color_ = 0;
  bool scene_color_is_texture_ = false, resolved_is_texture_ = false;
  std::unique_ptr<gl::Program> fxaa_;  // made on first use; freed with the buffers, while the context lives
  bool fxaa_tried_ = false;
  GLuint fxaa_vao_ = 0;
};

}  // namespace hm
