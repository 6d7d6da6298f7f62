#include "platform/sdl/frame_target.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/core/log.hpp"

namespace hm {
namespace {

std::string size_text(int w, int h, int samples) {
  return std::to_string(w) + "x" + std::to_string(h) + (samples > 0 ? ", " + std::to_string(samples) + " samples" : "");
}

std::string layout_text(const FrameLayout& l) {
  std::string text = size_text(l.width, l.height, 0);
  if (l.separate_scene()) text += " (scene " + size_text(l.scene_width, l.scene_height, l.samples) + (l.fxaa ? ", FXAA" : "") + ")";
  return text;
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

// A colour texture the FXAA pass reads, filtered linearly (the pass samples between pixels and,
// with a render scale, between the scene's pixels and the window's); 0 on failure.
GLuint color_texture(const char* what, int w, int h) {
  GLuint id = 0;
  glGenTextures(1, &id);
  if (!gl::check_errors(std::string("glGenTextures for the ") + what) || id == 0) return 0;
  glBindTexture(GL_TEXTURE_2D, id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  if (!gl::check_errors(std::string("glTexImage2D for the ") + what + " (" + size_text(w, h, 0) + ")")) {
    glDeleteTextures(1, &id);
    return 0;
  }
  return id;
}

// A frame buffer with the given colour (a texture or a render buffer) and, when there is one,
// depth-stencil attachment; 0 on failure.
GLuint frame_buffer(const char* what, GLuint color, bool color_is_texture, GLuint depth_stencil) {
  GLuint id = 0;
  glGenFramebuffers(1, &id);
  if (!gl::check_errors(std::string("glGenFramebuffers for the ") + what) || id == 0) return 0;
  glBindFramebuffer(GL_FRAMEBUFFER, id);
  if (color_is_texture) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
  } else {
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  }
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

// One triangle over the whole picture; each pixel reads the scene where it lies, so a smaller
// scene is stretched by the same pass.
const char* kFxaaVertex = R"(#version 330 core
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Fast approximate anti-aliasing: the brightness of four diagonal neighbours (each read between
// four pixels, so the filter averages them) tells whether the pixel sits on an edge and the
// edge's direction; two pairs of reads along that direction blend across the stair-step, the
// far pair only when it does not cross another edge. Pixels with little contrast keep their
// colour. No loop and no search along the edge: a software renderer runs a group of pixels in
// step and pays for every branch any of them takes (a version with a search cost more there).
const char* kFxaaFragment = R"(#version 330 core
uniform sampler2D u_scene;
uniform vec2 u_picture_size;
uniform vec2 u_texel;
out vec4 frag_color;
const float kEdgeThreshold = 0.125;
const float kEdgeThresholdMin = 0.0312;
const float kSharpness = 8.0;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  vec2 uv = gl_FragCoord.xy / u_picture_size;
  vec4 centre = textureLod(u_scene, uv, 0.0);
  float m = luma(centre.rgb);
  vec2 h = 0.5 * u_texel;
  float nw = luma(textureLod(u_scene, uv + vec2(-h.x, h.y), 0.0).rgb);
  float ne = luma(textureLod(u_scene, uv + h, 0.0).rgb);
  float sw = luma(textureLod(u_scene, uv - h, 0.0).rgb);
  float se = luma(textureLod(u_scene, uv + vec2(h.x, -h.y), 0.0).rgb);
  float lo = min(min(nw, ne), min(sw, se)), hi = max(max(nw, ne), max(sw, se));
  if (max(hi, m) - min(lo, m) < max(kEdgeThresholdMin, hi * kEdgeThreshold)) {
    frag_color = centre;
    return;
  }
  // Across the brightness change, along the edge.
  vec2 dir = vec2((sw + se) - (nw + ne), (ne + se) - (nw + sw));
  dir = dir / max(length(dir), 1e-6);
  vec2 dir2 = clamp(dir / (min(abs(dir.x), abs(dir.y)) * kSharpness + 1e-6), -2.0, 2.0);
  vec3 a = 0.5 * (textureLod(u_scene, uv - dir * h, 0.0).rgb + textureLod(u_scene, uv + dir * h, 0.0).rgb);
  vec3 b = 0.5 * a + 0.25 * (textureLod(u_scene, uv - dir2 * 2.0 * u_texel, 0.0).rgb +
                             textureLod(u_scene, uv + dir2 * 2.0 * u_texel, 0.0).rgb);
  float lb = luma(b);
  // The far pair crossed another edge: keep to the near pair.
  frag_color = vec4((lb < min(lo, m) || lb > max(hi, m)) ? a : b, centre.a);
}
)";

}  // namespace

FrameLayout layout_for(int width, int height, float scale, int samples, bool fxaa) {
  auto side = [scale](int full) { return std::clamp(static_cast<int>(std::lround(static_cast<float>(full) * scale)), 1, full); };
  return {width, height, side(width), side(height), std::max(0, samples), fxaa};
}

bool FrameTarget::prepare(FrameLayout wanted) {
  if (wanted.fxaa && !fxaa_tried_) {
    fxaa_tried_ = true;
    fxaa_ = std::make_unique<gl::Program>();
    gl::flush_earlier_errors("glGenVertexArrays");
    if (fxaa_->build("fxaa", kFxaaVertex, kFxaaFragment)) {
      glGenVertexArrays(1, &fxaa_vao_);
      if (!gl::check_errors("glGenVertexArrays for the FXAA pass")) fxaa_vao_ = 0;
    }
    if (!fxaa_->ready() || !fxaa_vao_) log::error("window: no FXAA pass (see above); edges stay as drawn");
  }
  if (wanted.fxaa && (!fxaa_ || !fxaa_->ready() || !fxaa_vao_)) wanted.fxaa = false;
  if (wanted == layout_ && picture_fbo_) return true;
  if (has_failed_ && wanted == failed_) return false;
  release_buffers();
  layout_ = wanted;
  gl::flush_earlier_errors("making the frame buffers");
  if (make()) {
    has_failed_ = false;
    return true;
  }
  release_buffers();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  failed_ = wanted;
  has_failed_ = true;
  log::error("window: no frame buffers for a " + layout_text(wanted) + " picture; drawing straight to the window");
  return false;
}

bool FrameTarget::make() {
  const FrameLayout& l = layout_;
  const bool separate = l.separate_scene();
  if (!(picture_color_ = render_buffer(GL_RGBA8, "picture", 0, l.width, l.height))) return false;
  if (!separate && !(picture_depth_ = render_buffer(GL_DEPTH24_STENCIL8, "depth buffer", 0, l.width, l.height))) return false;
  if (!(picture_fbo_ = frame_buffer("picture frame buffer", picture_color_, false, picture_depth_))) return false;
  if (!separate) return true;
  // The FXAA pass reads a texture: the scene's own colour, or the resolved copy of it.
  scene_color_is_texture_ = l.fxaa && l.samples == 0;
  scene_color_ = scene_color_is_texture_ ? color_texture("scene", l.scene_width, l.scene_height)
                                         : render_buffer(GL_RGBA8, "scene", l.samples, l.scene_width, l.scene_height);
  if (!scene_color_) return false;
  if (!(scene_depth_ = render_buffer(GL_DEPTH24_STENCIL8, "scene depth buffer", l.samples, l.scene_width, l.scene_height))) return false;
  if (!(scene_fbo_ = frame_buffer("scene frame buffer", scene_color_, scene_color_is_texture_, scene_depth_))) return false;
  // Multisampled pixels resolve only to a buffer of their own size.
  if (l.samples > 0 && (l.scaled() || l.fxaa)) {
    resolved_is_texture_ = l.fxaa;
    resolved_color_ = resolved_is_texture_ ? color_texture("resolved scene", l.scene_width, l.scene_height)
                                           : render_buffer(GL_RGBA8, "resolved scene", 0, l.scene_width, l.scene_height);
    if (!resolved_color_) return false;
    if (!(resolved_fbo_ = frame_buffer("resolved scene frame buffer", resolved_color_, resolved_is_texture_, 0))) return false;
  }
  return true;
}

void FrameTarget::begin_scene() const {
  glBindFramebuffer(GL_FRAMEBUFFER, layout_.separate_scene() ? scene_fbo_ : picture_fbo_);
}

GLuint FrameTarget::fxaa_source() const { return resolved_fbo_ ? resolved_color_ : scene_color_; }

void FrameTarget::finish_scene() {
  const FrameLayout& l = layout_;
  if (!l.separate_scene() || !scene_fbo_) {
    glBindFramebuffer(GL_FRAMEBUFFER, picture_fbo_);
    return;
  }
  GLuint source = scene_fbo_;
  if (l.samples > 0) {
    const GLuint into = resolved_fbo_ ? resolved_fbo_ : picture_fbo_;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, into);
    glBlitFramebuffer(0, 0, l.scene_width, l.scene_height, 0, 0, l.scene_width, l.scene_height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    source = into;
  }
  if (l.fxaa) {
    glBindFramebuffer(GL_FRAMEBUFFER, picture_fbo_);
    glViewport(0, 0, l.width, l.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    fxaa_->use();
    fxaa_->set("u_scene", 0);
    fxaa_->set("u_picture_size", Vec2{static_cast<float>(l.width), static_cast<float>(l.height)});
    fxaa_->set("u_texel", Vec2{1.0f / static_cast<float>(l.scene_width), 1.0f / static_cast<float>(l.scene_height)});
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, fxaa_source());
    glBindVertexArray(fxaa_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
  } else if (source != picture_fbo_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, picture_fbo_);
    glBlitFramebuffer(0, 0, l.scene_width, l.scene_height, 0, 0, l.width, l.height, GL_COLOR_BUFFER_BIT,
                      l.scaled() ? GL_LINEAR : GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, picture_fbo_);
}

void FrameTarget::release_buffers() {
  for (GLuint* f : {&picture_fbo_, &scene_fbo_, &resolved_fbo_}) {
    if (*f) glDeleteFramebuffers(1, f);
    *f = 0;
  }
  for (GLuint* r : {&picture_color_, &picture_depth_, &scene_depth_}) {
    if (*r) glDeleteRenderbuffers(1, r);
    *r = 0;
  }
  for (auto [id, is_texture] : {std::pair{&scene_color_, &scene_color_is_texture_}, std::pair{&resolved_color_, &resolved_is_texture_}}) {
    if (*id) {
      if (*is_texture) glDeleteTextures(1, id);
      else glDeleteRenderbuffers(1, id);
    }
    *id = 0;
    *is_texture = false;
  }
}

void FrameTarget::release() {
  release_buffers();
  layout_ = {};
  fxaa_.reset();
  fxaa_tried_ = false;
  if (fxaa_vao_) glDeleteVertexArrays(1, &fxaa_vao_);
  fxaa_vao_ = 0;
}

}  // namespace hm
