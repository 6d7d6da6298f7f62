/*
 * Makes and checks OpenGL shaders, programs and textures, and logs what the driver reports. GL
 * keeps an error until it is read, so the creating functions first drain old errors, then make the
 * object, then read errors again; on failure they return 0 or false. A program is built by
 * compiling two stages, linking them and storing the id only once the checks pass. A texture gets
 * its full-size level first and, when smooth, a chain of smaller ones computed on the CPU. The
 * anisotropy limit is shared state read at upload time, so it must be set before the textures that
 * should use it. A current GL context is needed throughout.
 */
#include "platform/sdl/gl_util.hpp"

#include <algorithm>
#include <cstdio>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "platform/core/log.hpp"

namespace hm::gl {
namespace {

const char* stage_name(GLenum kind) { return kind == GL_VERTEX_SHADER ? "vertex" : "fragment"; }

std::string quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

// The info log of a shader or program, without the trailing line end drivers put there.
template <class GetLength, class GetLog>
std::string info_log(GLuint id, GetLength get_length, GetLog get_log) {
  GLint length = 0;
  get_length(id, GL_INFO_LOG_LENGTH, &length);
  // The length counts the closing null and is 0 when there is no log; at least one zero byte keeps
  // text.data() a valid empty string.
  std::vector<char> text(static_cast<std::size_t>(std::max(1, length)), '\0');
  get_log(id, static_cast<GLsizei>(text.size()), nullptr, text.data());
  std::string s(text.data());
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s.empty() ? "(the driver gives no message)" : s;
}

// One stage; 0 on failure (logged, nothing left behind).
GLuint compile(GLenum kind, const char* source, std::string_view name) {
  const std::string what = std::string(stage_name(kind)) + " shader of " + quoted(name);
  flush_earlier_errors("glCreateShader");
  const GLuint shader = glCreateShader(kind);
  // An error and a zero id are tested apart, because a zero id can come without a GL error and
  // would then leave nothing in the log.
  if (!check_errors("glCreateShader for the " + what) || shader == 0) {
    if (shader) glDeleteShader(shader);
    else log::error("window: glCreateShader for the " + what + " gave no shader");
    return 0;
  }
  // A null length array tells GL that the source is null-terminated.
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  // Faulty GLSL raises no GL error; only this status shows it.
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // The message belongs to the shader object, so it is read before the delete.
    log::error("window: " + what + " does not compile: " + info_log(shader, glGetShaderiv, glGetShaderInfoLog));
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

#ifndef NDEBUG
const char* debug_type(GLenum type) {
  switch (type) {
    case GL_DEBUG_TYPE_ERROR: return "error";
    case GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR: return "deprecated";
    case GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR: return "undefined behaviour";
    case GL_DEBUG_TYPE_PORTABILITY: return "portability";
    case GL_DEBUG_TYPE_PERFORMANCE: return "performance";
    default: return "other";
  }
}

const char* debug_severity(GLenum severity) {
  switch (severity) {
    case GL_DEBUG_SEVERITY_HIGH: return "high";
    case GL_DEBUG_SEVERITY_MEDIUM: return "medium";
    case GL_DEBUG_SEVERITY_LOW: return "low";
    default: return "notification";
  }
}

void GLAPIENTRY on_debug_message(GLenum /*source*/, GLenum type, GLuint id, GLenum severity, GLsizei length,
                                 const GLchar* message, const void* /*user*/) {
  // A negative length is taken to mean null-terminated text; otherwise exactly that many
  // characters are copied.
  std::string text = message ? (length >= 0 ? std::string(message, static_cast<std::size_t>(length)) : std::string(message))
                             : std::string("(no message)");
  while (!text.empty() && text.back() == '\n') text.pop_back();
  const std::string line = std::string("window: GL debug (") + debug_type(type) + ", " + debug_severity(severity) +
                           ", id " + std::to_string(id) + "): " + text;
  // The type outranks the severity: an error of low severity still goes to the error log, while a
  // performance message of medium severity is a warning.
  if (type == GL_DEBUG_TYPE_ERROR || severity == GL_DEBUG_SEVERITY_HIGH) {
    log::error(line);
  } else if (severity == GL_DEBUG_SEVERITY_MEDIUM) {
    log::warning(line);
  } else {
    log::info(line);
  }
}
#endif

}  // namespace

std::string error_name(GLenum error) {
  switch (error) {
    case GL_NO_ERROR: return "GL_NO_ERROR";
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW";
    case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW";
    default: {
      char buf[32];
      // Pads to four digits, so 0x507 reads "GL error 0x0507". The longest result, with eight
      // digits, takes 20 bytes with its null and fits the buffer.
      std::snprintf(buf, sizeof buf, "GL error 0x%04x", static_cast<unsigned>(error));
      return buf;
    }
  }
}

bool check_errors(std::string_view call) {
  bool clean = true;
  // A context that is lost answers every call with an error; the bound keeps this loop finite.
  for (int i = 0; i < 16; ++i) {
    // Each call returns one pending error and clears it. Several can be pending at once, hence the
    // loop.
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) break;
    log::error("window: " + std::string(call) + " failed: " + error_name(error));
    clean = false;
  }
  return clean;
}

void flush_earlier_errors(std::string_view before_call) {
  for (int i = 0; i < 16; ++i) {
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) break;
    log::warning("window: " + error_name(error) + " left by an earlier call, found before " + std::string(before_call));
  }
}

std::string string_of(GLenum name) {
  const GLubyte* text = glGetString(name);
  if (!text) {
    // A null answer comes with an error (an unknown name, no current context); it belongs here.
    while (glGetError() != GL_NO_ERROR) {
    }
    return "unknown";
  }
  return reinterpret_cast<const char*>(text);
}

bool install_debug_output() {
#ifdef NDEBUG
  // The callback above is compiled under the same NDEBUG condition, so the two guards must change
  // together.
  return false;
#else
  // epoxy gives the version as major × 10 + minor, so 43 is OpenGL 4.3, where debug output became
  // core.
  if (epoxy_gl_version() < 43 && !epoxy_has_gl_extension("GL_KHR_debug")) {
    log::info("window: no KHR_debug in this context; GL errors are checked after each resource is made");
    return false;
  }
  glEnable(GL_DEBUG_OUTPUT);
  // Messages arrive on the calling thread, inside the call that caused them: the log is not
  // shared between threads, and the message then sits next to its cause.
  glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
  glDebugMessageCallback(on_debug_message, nullptr);
  // A count of 0 with no id list selects by severity alone, whatever the source, type or id;
  // GL_FALSE turns the notifications off.
  glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DEBUG_SEVERITY_NOTIFICATION, 0, nullptr, GL_FALSE);
  return check_errors("glDebugMessageCallback");
#endif
}

// A program that was built needs its context still current here.
Program::~Program() { release(); }

void Program::release() {
  if (id_) glDeleteProgram(id_);
  // Zero makes a second release do nothing and ready() answer false.
  id_ = 0;
}

bool Program::build(std::string_view name, const char* vertex, const char* fragment) {
  // The old program goes first, so after a failed rebuild ready() is false and the former shaders
  // are not used by mistake.
  release();
  // Both stages are compiled, so one run reports the faults of both.
  const GLuint vs = compile(GL_VERTEX_SHADER, vertex, name);
  const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, name);
  // Skips a stage that failed, so it also serves when only one of the two compiled.
  const auto free_stages = [&] {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
  };
  if (!vs || !fs) {
    free_stages();
    return false;
  }
  flush_earlier_errors("glCreateProgram");
  const GLuint program = glCreateProgram();
  if (!check_errors("glCreateProgram for " + quoted(name)) || program == 0) {
    if (program) glDeleteProgram(program);
    else log::error("window: glCreateProgram for " + quoted(name) + " gave no program");
    free_stages();
    return false;
  }
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // The program keeps what it linked; the stages are no longer needed either way.
  glDetachShader(program, vs);
  glDetachShader(program, fs);
  // Deleting a shader that is still attached only marks it; after the detaches above it can be
  // freed at once.
  free_stages();
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    log::error("window: shader program " + quoted(name) + " does not link: " +
               info_log(program, glGetProgramiv, glGetProgramInfoLog));
    glDeleteProgram(program);
    return false;
  }
  // Catches errors from any call since glCreateProgram, even when the link status is good.
  if (!check_errors("glLinkProgram for " + quoted(name))) {
    glDeleteProgram(program);
    return false;
  }
  id_ = program;
  return true;
}

// glUniform calls act on the program in use, so use() must come before any set(). An unknown
// uniform has location -1, which GL ignores. glm stores columns first, as GL expects, hence no
// transpose.
void Program::set(const char* u, const Mat4& m) const { glUniformMatrix4fv(location(u), 1, GL_FALSE, glm::value_ptr(m)); }

namespace {
float anisotropy = 1;
}  // namespace

float set_anisotropy(float most) {
  // Back to no anisotropy first, so the early returns below leave it off.
  anisotropy = 1;
  if (most <= 1 || !(epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                     epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"))) {
    return anisotropy;
  }
  GLfloat offered = 1;
  glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &offered);
  if (!check_errors("glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY)")) return anisotropy;
  // With 16 asked and 8 offered the result is 8. The inner max keeps the upper bound from falling
  // below 1, which std::clamp requires.
  anisotropy = std::clamp(most, 1.0f, std::max(1.0f, offered));
  return anisotropy;
}

namespace {

// The smaller levels of a texture, each the average of 2 × 2 texels of the one above (a texel
// of an odd edge takes its last neighbour twice), uploaded one by one. Made here rather than by
// glGenerateMipmap: on a software renderer that compiles a blit program the first time, which
// costs more of the start-up than every texture's levels made here together.
bool upload_mipmaps(int width, int height, const unsigned char* rgba, const std::string& what) {
  // Reads width × height × 4 bytes, so the pixels must be present and tightly packed.
  std::vector<unsigned char> above(rgba, rgba + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  std::vector<unsigned char> level;
  // i is the GL level number. Sizes halve, rounding down but not below 1, until 1x1: 5x3 gives
  // 2x1, then 1x1. Mipmap filtering needs this whole chain.
  for (int i = 1; width > 1 || height > 1; ++i) {
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    level.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    for (int y = 0; y < h; ++y) {
      // The clamp takes effect when the side is already 1: a height of 1 gives y0 = y1 = 0, and
      // the single row counts twice.
      const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
      for (int x = 0; x < w; ++x) {
        const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
        for (int c = 0; c < 4; ++c) {
          const auto at = [&](int tx, int ty) {
            return static_cast<unsigned>(above[(static_cast<std::size_t>(ty) * static_cast<std::size_t>(width) + static_cast<std::size_t>(tx)) * 4 + static_cast<std::size_t>(c)]);
          };
          const unsigned sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
          // Adding 2 rounds to nearest: 10 + 11 + 11 + 11 = 43 gives 11, not 10. Four times 255
          // gives 255, so the byte cannot overflow.
          level[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4 + static_cast<std::size_t>(c)] =
              static_cast<unsigned char>((sum + 2) / 4);
        }
      }
    }
    glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
    // The finished level becomes the source of the next. Its width and height must follow, since
    // the lookup computes offsets from width.
    above.swap(level);
    width = w;
    height = h;
  }
  return check_errors("glTexImage2D for the mipmaps of a " + what);
}

}  // namespace

GLuint upload_texture(int width, int height, const unsigned char* rgba, bool repeat, bool smooth) {
  const std::string what = std::to_string(width) + "x" + std::to_string(height) + " texture";
  flush_earlier_errors("glGenTextures");
  GLuint id = 0;
  glGenTextures(1, &id);
  if (!check_errors("glGenTextures for a " + what) || id == 0) return 0;
  glBindTexture(GL_TEXTURE_2D, id);
  // This is context state and stays set after the return.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  bool ok = check_errors("glTexImage2D for a " + what);
  const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  if (ok && smooth) {
    ok = upload_mipmaps(width, height, rgba, what);
    // This filter reads the smaller levels, so they must be uploaded for the texture to be
    // complete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (anisotropy > 1) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
  } else {
    // GL's default minifying filter expects mipmaps; with only level 0 uploaded it has to be
    // replaced.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  if (!ok) {
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &id);
    return 0;
  }
  // The texture is still bound to the active unit, and the caller owns the id.
  return id;
}

}  // namespace hm::gl
