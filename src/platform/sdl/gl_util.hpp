#pragma once
// Small OpenGL helpers of the window backend: error checks, the debug-output log, shader
// programs, uniform setters and textures.
//
// Every resource the backend makes (buffers, textures, shaders, programs, frame buffers) is
// checked with `check_errors` right after it is made, in every build, and a failure is logged
// with the call that failed; the caller then frees what it made and carries on without it.
// Debug builds also ask for a debug context and log what the driver reports through KHR_debug.
#include <epoxy/gl.h>

#include <string>
#include <string_view>

#include "platform/core/math.hpp"

namespace hm::gl {

// "GL_INVALID_VALUE", ... ("GL error 0x1234" for a code without a name).
std::string error_name(GLenum error);

// Reads every pending GL error. Each is logged as "window: <call> failed: GL_..."; true when
// there was none.
bool check_errors(std::string_view call);

// Logs, without failing anything, errors an earlier unchecked call left behind, so that they
// are not taken for a fault of the call about to be made.
void flush_earlier_errors(std::string_view before_call);

// glGetString as text; "unknown" where the driver gives none (it may return null).
std::string string_of(GLenum name);

// In debug builds: when the context offers KHR_debug (or is OpenGL 4.3), logs every message
// of the driver above notification level, synchronously, as "window: GL debug ...". True when
// installed; always false in release builds.
bool install_debug_output();

class Program {
public:
  Program() = default;
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  ~Program();

  // Compiles both stages and links; false on failure, with the stage and the compiler's or
  // linker's message in the log. Nothing is left behind on failure: a stage that compiled is
  // freed when its partner does not, and a program that does not link is freed.
  bool build(std::string_view name, const char* vertex, const char* fragment);
  bool ready() const { return id_ != 0; }
  void use() const { glUseProgram(id_); }
  GLint location(const char* uniform) const { return glGetUniformLocation(id_, uniform); }

  void set(const char* u, float v) const { glUniform1f(location(u), v); }
  void set(const char* u, int v) const { glUniform1i(location(u), v); }
  void set(const char* u, Vec2 v) const { glUniform2f(location(u), v.x, v.y); }
  void set(const char* u, Vec3 v) const { glUniform3f(location(u), v.x, v.y, v.z); }
  void set(const char* u, Color c) const { glUniform4f(location(u), c.r, c.g, c.b, c.a); }
  void set(const char* u, const Mat4& m) const;

private:
  void release();
  GLuint id_ = 0;
};

// The most anisotropic filtering smooth textures get from now on (1: none). Clamped to what the
// driver offers, and none where it offers none. Returns what it will use.
float set_anisotropy(float most);

// A texture made from RGBA bytes, row 0 at the bottom; 0 (logged, nothing left behind) when the
// driver refuses it.
GLuint upload_texture(int width, int height, const unsigned char* rgba, bool repeat, bool smooth);

}  // namespace hm::gl
