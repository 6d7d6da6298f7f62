// The OpenGL backend's error checks, against a real context: a hidden window under the test
// display (Xvfb in CI). A shader that does not compile or link fails cleanly, names its stage
// in the log and leaves no shader or program behind; a resource the driver refuses is logged
// with the call that failed; a null glGetString is survived; debug builds log the driver's own
// messages through KHR_debug.
#ifdef HM_HAS_WINDOW
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/sdl/frame_target.hpp"
#include "platform/sdl/gl_util.hpp"

// The sanitizer build's leak checker: what the system's D-Bus client and OpenGL driver keep
// for the life of the process is theirs, not a leak of the game's.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:_dri.so\n"
         "leak:libgallium\n"
         "leak:libLLVM\n";
}

namespace hm {
namespace {

const char* const kVertex = R"(#version 330 core
layout(location = 0) in vec2 a_position;
out vec2 v_uv;
void main() {
  v_uv = a_position;
  gl_Position = vec4(a_position, 0.0, 1.0);
}
)";
const char* const kFragment = R"(#version 330 core
in vec2 v_uv;
out vec4 frag_color;
void main() { frag_color = vec4(v_uv, 0.0, 1.0); }
)";
const char* const kBrokenFragment = R"(#version 330 core
out vec4 frag_color;
void main() { frag_color = vec4(no_such_value, 1.0); }
)";
const char* const kBrokenVertex = R"(#version 330 core
void main() { gl_Position = vec4(missing_semicolon) }
)";
// Compiles, but declares the vertex stage's uniform with another type: the link fails.
const char* const kVertexWithUniform = R"(#version 330 core
layout(location = 0) in vec2 a_position;
uniform float u_scale;
void main() { gl_Position = vec4(a_position * u_scale, 0.0, 1.0); }
)";
const char* const kUnmatchedFragment = R"(#version 330 core
uniform vec2 u_scale;
out vec4 frag_color;
void main() { frag_color = vec4(u_scale, 0.0, 1.0); }
)";

class GlChecks : public ::testing::Test {
protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the OpenGL tests run under Xvfb";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#ifndef NDEBUG
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_DEBUG_FLAG);
#endif
    window_ = SDL_CreateWindow("gl checks", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    context_ = SDL_GL_CreateContext(window_);
    ASSERT_NE(context_, nullptr) << SDL_GetError();
    log::set_quiet(true);
    log::clear();
  }
  void TearDown() override {
    log::set_quiet(false);
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    // The video system stays up for the rest of the process: shutting it down unloads the GL
    // driver, and the leak checker could then no longer tell the driver's own allocations
    // (suppressed below) from ours.
  }

  // Names in use of one kind, among the first few thousand: a fresh context has none, so
  // anything found was left behind by the code under test.
  template <class IsName>
  static int objects(IsName is_name) {
    int n = 0;
    for (GLuint id = 1; id < 4096; ++id) n += is_name(id) == GL_TRUE;
    return n;
  }
  static int shaders() { return objects([](GLuint id) { return glIsShader(id); }); }
  static int programs() { return objects([](GLuint id) { return glIsProgram(id); }); }
  static int textures() { return objects([](GLuint id) { return glIsTexture(id); }); }
  static int frame_buffers() {
    return objects([](GLuint id) { return glIsFramebuffer(id); }) + objects([](GLuint id) { return glIsRenderbuffer(id); });
  }

  static std::vector<std::string> errors() {
    std::vector<std::string> out;
    for (const auto& line : log::lines())
      if (line.level == log::Level::Error) out.push_back(line.text);
    return out;
  }

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

TEST_F(GlChecks, AProgramThatBuildsKeepsOnlyItself) {
  {
    gl::Program program;
    ASSERT_TRUE(program.build("probe", kVertex, kFragment));
    EXPECT_TRUE(program.ready());
    EXPECT_EQ(programs(), 1);
    EXPECT_EQ(shaders(), 0) << "the stages are freed once the program is linked";
  }
  EXPECT_EQ(programs(), 0);
  EXPECT_TRUE(errors().empty());
  EXPECT_TRUE(gl::check_errors("the test"));
}

struct BrokenProgramCase {
  const char* name;
  const char* vertex;
  const char* fragment;
  const char* logged;  // what the error line must say
};

class GlBrokenProgram : public GlChecks, public ::testing::WithParamInterface<BrokenProgramCase> {};

TEST_P(GlBrokenProgram, FailsCleanlyNamingTheStageAndLeavesNothingBehind) {
  const BrokenProgramCase& c = GetParam();
  gl::Program program;
  EXPECT_FALSE(program.build("probe", c.vertex, c.fragment));
  EXPECT_FALSE(program.ready());
  EXPECT_EQ(shaders(), 0) << "the stage that compiled is freed with its partner";
  EXPECT_EQ(programs(), 0);
  const auto lines = errors();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.front().find(c.logged), std::string::npos) << lines.front();
  EXPECT_GT(lines.front().size(), std::string(c.logged).size() + 2) << "the driver's message follows";
  EXPECT_TRUE(gl::check_errors("the test")) << "no GL error is left pending";
}

INSTANTIATE_TEST_SUITE_P(
    Stages, GlBrokenProgram,
    ::testing::Values(
        BrokenProgramCase{"BadFragment", kVertex, kBrokenFragment, "window: fragment shader of \"probe\" does not compile: "},
        BrokenProgramCase{"BadVertex", kBrokenVertex, kFragment, "window: vertex shader of \"probe\" does not compile: "},
        BrokenProgramCase{"NoLink", kVertexWithUniform, kUnmatchedFragment, "window: shader program \"probe\" does not link: "}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_F(GlChecks, BothBrokenStagesAreReported) {
  gl::Program program;
  EXPECT_FALSE(program.build("probe", kBrokenVertex, kBrokenFragment));
  const auto lines = errors();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_NE(lines[0].find("vertex shader of \"probe\""), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("fragment shader of \"probe\""), std::string::npos) << lines[1];
  EXPECT_EQ(shaders(), 0);
}

TEST_F(GlChecks, ARebuiltProgramReplacesTheFirst) {
  gl::Program program;
  ASSERT_TRUE(program.build("probe", kVertex, kFragment));
  EXPECT_FALSE(program.build("probe", kVertex, kBrokenFragment));
  EXPECT_EQ(programs(), 0) << "the first program is freed, the second never made";
  EXPECT_FALSE(program.ready());
}

TEST_F(GlChecks, ATextureTheDriverRefusesIsLoggedWithItsCallAndFreed) {
  GLint max_size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
  ASSERT_GT(max_size, 0);
  const std::vector<unsigned char> row(static_cast<std::size_t>(max_size + 1) * 4, 200);
  EXPECT_EQ(gl::upload_texture(max_size + 1, 1, row.data(), false, true), 0u);
  EXPECT_EQ(textures(), 0);
  const auto lines = errors();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "window: glTexImage2D for a " + std::to_string(max_size + 1) + "x1 texture failed: GL_INVALID_VALUE");

  log::clear();
  const unsigned char white[4] = {255, 255, 255, 255};
  const GLuint ok = gl::upload_texture(1, 1, white, true, true);
  EXPECT_NE(ok, 0u);
  EXPECT_TRUE(errors().empty()) << "a good texture after a bad one is not blamed for it";
  glDeleteTextures(1, &ok);
}

TEST_F(GlChecks, AnErrorLeftByAnEarlierCallIsNotTakenForTheNextOnes) {
  glBindTexture(0x1234, 0);  // GL_INVALID_ENUM, never checked by its caller
  const unsigned char white[4] = {255, 255, 255, 255};
  const GLuint id = gl::upload_texture(1, 1, white, false, false);
  EXPECT_NE(id, 0u) << "the texture itself is fine";
  EXPECT_TRUE(errors().empty());
  EXPECT_TRUE(log::contains("window: GL_INVALID_ENUM left by an earlier call, found before glGenTextures"));
  glDeleteTextures(1, &id);
}

TEST_F(GlChecks, FrameBuffersTheDriverRefusesAreLoggedFreedAndNotRetriedEachFrame) {
  GLint max_size = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &max_size);
  FrameTarget target;
  EXPECT_FALSE(target.prepare(layout_for(max_size + 1, 16, 1, 0, false)));
  EXPECT_FALSE(target.ready());
  EXPECT_EQ(target.picture(), 0u);
  EXPECT_EQ(frame_buffers(), 0) << "nothing made on the way is left";
  const auto lines = errors();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "window: glRenderbufferStorageMultisample for the picture (" + std::to_string(max_size + 1) +
                               "x16) failed: GL_INVALID_VALUE");
  EXPECT_NE(lines.back().find("drawing straight to the window"), std::string::npos) << lines.back();

  log::clear();
  EXPECT_FALSE(target.prepare(layout_for(max_size + 1, 16, 1, 0, false)));
  EXPECT_TRUE(log::lines().empty()) << "the same refused size is not tried again";

  EXPECT_TRUE(target.prepare(layout_for(32, 16, 1, 0, false))) << "a size the driver takes works again";
  EXPECT_TRUE(target.ready());
  EXPECT_NE(target.picture(), 0u);
  target.release();
  EXPECT_EQ(frame_buffers(), 0);
}

// Every way of drawing a frame makes its buffers without an error and frees all of them, the
// FXAA pass's program and texture too.
TEST_F(GlChecks, EveryFrameLayoutIsMadeAndFreedCleanly) {
  GLint max_samples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
  struct Case {
    const char* name;
    float scale;
    int samples;
    bool fxaa;
  };
  for (const Case& c : {Case{"plain", 1, 0, false}, Case{"multisampled", 1, 2, false}, Case{"fxaa", 1, 0, true},
                        Case{"scaled", 0.5f, 0, false}, Case{"multisampled and scaled", 0.75f, 2, false},
                        Case{"fxaa and scaled", 0.75f, 0, true}, Case{"multisampled with fxaa", 1, 2, true}}) {
    SCOPED_TRACE(c.name);
    if (c.samples > max_samples) continue;
    FrameTarget target;
    ASSERT_TRUE(target.prepare(layout_for(64, 32, c.scale, c.samples, c.fxaa)));
    EXPECT_EQ(target.layout().fxaa, c.fxaa) << "the FXAA program builds";
    target.begin_scene();
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    target.finish_scene();
    unsigned char pixel[4] = {};
    glReadPixels(63, 31, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255) << "the scene reaches the picture's far corner";
    EXPECT_EQ(pixel[1], 0);
    target.release();
    EXPECT_EQ(frame_buffers(), 0);
    EXPECT_EQ(textures(), 0);
    EXPECT_EQ(programs(), 0);
    EXPECT_TRUE(errors().empty());
    EXPECT_TRUE(gl::check_errors("the test"));
  }
}

TEST_F(GlChecks, ANullGlGetStringReadsAsUnknown) {
  EXPECT_EQ(gl::string_of(0x1234), "unknown");
  EXPECT_TRUE(gl::check_errors("the test")) << "the error that came with the null is taken away with it";
  EXPECT_NE(gl::string_of(GL_VERSION), "unknown");
}

TEST_F(GlChecks, ErrorNamesForTheLog) {
  EXPECT_EQ(gl::error_name(GL_OUT_OF_MEMORY), "GL_OUT_OF_MEMORY");
  EXPECT_EQ(gl::error_name(GL_INVALID_FRAMEBUFFER_OPERATION), "GL_INVALID_FRAMEBUFFER_OPERATION");
  EXPECT_EQ(gl::error_name(0x1234), "GL error 0x1234");
}

TEST_F(GlChecks, DebugBuildsLogTheDriversMessages) {
#ifdef NDEBUG
  EXPECT_FALSE(gl::install_debug_output()) << "release builds do without the debug output";
#else
  ASSERT_TRUE(gl::install_debug_output()) << "Mesa offers KHR_debug";
  glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_ERROR, 7, GL_DEBUG_SEVERITY_HIGH, -1, "probe message");
  EXPECT_TRUE(log::contains("window: GL debug (error, high, id 7): probe message"));
  // A real error is reported by the driver at once, inside the call that caused it.
  log::clear();
  glBindTexture(0x1234, 0);
  EXPECT_FALSE(errors().empty());
  EXPECT_TRUE(log::contains("window: GL debug (error"));
  while (glGetError() != GL_NO_ERROR) {
  }
  glDebugMessageCallback(nullptr, nullptr);
#endif
}

}  // namespace
}  // namespace hm
#endif  // HM_HAS_WINDOW
