#pragma once
// The frame buffers the window draws into: the picture (multisampled when asked) and, with
// multisampling, a plain copy it resolves to. The plain one keeps the last frame after the
// swap, for screenshots.
#include <epoxy/gl.h>

namespace hm {

struct FrameTarget {
  GLuint draw_fbo = 0, draw_color = 0, depth = 0;
  GLuint resolved_fbo = 0, resolved_color = 0;
  int width = 0, height = 0, samples = 0;

  // The frame buffer that holds the finished picture; 0 when there is none.
  GLuint picture() const { return samples > 0 ? resolved_fbo : draw_fbo; }
  bool ready() const { return draw_fbo != 0; }

  // Makes the buffers for a w × h picture unless they are already that size. False, with the
  // call that failed in the log and nothing left behind, when the driver refuses them; the same
  // size is then not tried again, so a failure is logged once and not every frame.
  bool resize(int w, int h, int wanted_samples);
  // Multisampled pixels → plain ones.
  void resolve() const;
  void release();

private:
  bool make(int w, int h);
  int failed_width_ = 0, failed_height_ = 0, failed_samples_ = -1;
};

}  // namespace hm
