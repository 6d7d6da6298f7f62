#include "platform/sdl/frame_target.hpp"

#include <cstdio>
#include <string>

#include "platform/core/log.hpp"
#include "platform/sdl/gl_util.hpp"

namespace hm {
namespace {

std::string size_text(int w, int h, int samples) {
  return std::to_string(w) + "x" + std::to_string(h) + (samples > 0 ? ", " + std::to_string(samples) + " samples" : "");
}

// A render buffer of `format`; 0 on failure (logged; the buffer is freed).
GLuint render_buffer(GLenum format, const char* what, int samples, int w, int h) {
  GLuint id = 0;
  glGenRenderbuffers(1, &id);
  if (!gl::check_errors(std::string("glGenRenderbuffers for the ") + what) || id == 0) return 0;
  glBindRenderbuffer(GL_RENDERBUFFER, id);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, w, h);
  if (!gl::check_errors(std::string("glRenderbufferStorageMultisample for the ") + what + " (" + size_text(w, h, samples) + ")")) {
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glDeleteRenderbuffers(1, &id);
    return 0;
  }
  return id;
}

// A frame buffer with the given attachments; 0 on failure.
GLuint frame_buffer(const char* what, GLuint color, GLuint depth_stencil) {
  GLuint id = 0;
  glGenFramebuffers(1, &id);
  if (!gl::check_errors(std::string("glGenFramebuffers for the ") + what) || id == 0) return 0;
  glBindFramebuffer(GL_FRAMEBUFFER, id);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  if (depth_stencil) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_stencil);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  const bool attached = gl::check_errors(std::string("glFramebufferRenderbuffer for the ") + what);
  if (status != GL_FRAMEBUFFER_COMPLETE || !attached) {
    if (status != GL_FRAMEBUFFER_COMPLETE) {
      char code[16];
      std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(status));
      log::error(std::string("window: glCheckFramebufferStatus: the ") + what + " is incomplete (status " + code + ")");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &id);
    return 0;
  }
  return id;
}

}  // namespace

bool FrameTarget::resize(int w, int h, int wanted_samples) {
  if (w == width && h == height && wanted_samples == samples && draw_fbo) return true;
  if (w == failed_width_ && h == failed_height_ && wanted_samples == failed_samples_) return false;
  release();
  width = w;
  height = h;
  samples = wanted_samples;
  gl::flush_earlier_errors("making the frame buffers");
  if (make(w, h)) {
    failed_samples_ = -1;
    return true;
  }
  release();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  failed_width_ = w;
  failed_height_ = h;
  failed_samples_ = wanted_samples;
  log::error("window: no frame buffers for a " + size_text(w, h, wanted_samples) + " picture; drawing straight to the window");
  return false;
}

bool FrameTarget::make(int w, int h) {
  if (!(draw_color = render_buffer(GL_RGBA8, "picture", samples, w, h))) return false;
  if (!(depth = render_buffer(GL_DEPTH24_STENCIL8, "depth buffer", samples, w, h))) return false;
  if (!(draw_fbo = frame_buffer("picture frame buffer", draw_color, depth))) return false;
  if (samples > 0) {
    if (!(resolved_color = render_buffer(GL_RGBA8, "resolved picture", 0, w, h))) return false;
    if (!(resolved_fbo = frame_buffer("resolved frame buffer", resolved_color, 0))) return false;
  }
  return true;
}

void FrameTarget::resolve() const {
  if (samples == 0 || !draw_fbo || !resolved_fbo) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, draw_fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved_fbo);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void FrameTarget::release() {
  for (GLuint* f : {&draw_fbo, &resolved_fbo}) {
    if (*f) glDeleteFramebuffers(1, f);
    *f = 0;
  }
  for (GLuint* r : {&draw_color, &depth, &resolved_color}) {
    if (*r) glDeleteRenderbuffers(1, r);
    *r = 0;
  }
}

}  // namespace hm
