#pragma once
// Small OpenGL helpers of the window backend: shader programs and uniform setters.
#include <epoxy/gl.h>

#include <string>
#include <string_view>

#include "platform/core/math.hpp"

namespace hm::gl {

class Program {
public:
  Program() = default;
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  ~Program();

  // Compiles and links; false (with the compiler's message in the log) on failure.
  bool build(std::string_view name, const char* vertex, const char* fragment);
  void use() const { glUseProgram(id_); }
  GLint location(const char* uniform) const { return glGetUniformLocation(id_, uniform); }

  void set(const char* u, float v) const { glUniform1f(location(u), v); }
  void set(const char* u, int v) const { glUniform1i(location(u), v); }
  void set(const char* u, Vec2 v) const { glUniform2f(location(u), v.x, v.y); }
  void set(const char* u, Vec3 v) const { glUniform3f(location(u), v.x, v.y, v.z); }
  void set(const char* u, Color c) const { glUniform4f(location(u), c.r, c.g, c.b, c.a); }
  void set(const char* u, const Mat4& m) const;

private:
  GLuint id_ = 0;
};

// A texture made from RGBA bytes, row 0 at the bottom.
GLuint upload_texture(int width, int height, const unsigned char* rgba, bool repeat, bool smooth);

}  // namespace hm::gl
